#pragma once

// Reading the fields of the dictionary preferences' keyed archives. An absent field reads as its
// empty value, as the preferences have always been read; a field of the wrong kind is refused with a
// message naming it, so a damaged setting is reported instead of being half read.

#include "platform/core/KeyedArchive.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace ArchiveFields {

// Fails with "<className> archive expected, found <name>" for an object of another class.
bool checkClass(const KeyedArchive::Object& object, const QString& className, QString* errorMessage);

// A text as a field: none for a null text, so that it reads back null.
QVariant archivedText(const QString& text);
// A text field: null when absent or archived as none.
std::optional<QString> text(const KeyedArchive::Object& object, const QString& key, QString* errorMessage);
// A signed 32-bit integer field: 0 when absent.
std::optional<qint32> integer(const KeyedArchive::Object& object, const QString& key, QString* errorMessage);
// A map of texts keyed by a 32-bit integer written as decimal text: empty when absent.
std::optional<QMap<qint32, QString>> textByInteger(
    const KeyedArchive::Object& object, const QString& key, QString* errorMessage);

} // namespace ArchiveFields
