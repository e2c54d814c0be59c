#pragma once

// Operations on lists of texts.

#include "platform/core/Range.h"

#include <QString>
#include <QStringList>

namespace ArrayAdditions {

// The index of the first element equal to the string; kNotFound when none is.
qsizetype indexOfString(const QStringList& array, const QString& string);

} // namespace ArrayAdditions
