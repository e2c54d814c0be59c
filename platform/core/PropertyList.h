#pragma once

// Property-list files in the platform's XML form: dictionaries (QVariantMap), arrays
// (QVariantList), strings, integers (qint64), reals (double), booleans, data (QByteArray) and dates
// (QDateTime, UTC). Reentrant; no state.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace PropertyList {

// The value of an XML property list; empty for text that is not one.
std::optional<QVariant> fromXml(const QByteArray& xml);
// The XML property list of a value made of the types above; empty for a value of another type.
QByteArray toXml(const QVariant& value);

// Empty when the file is missing or is not a property list.
std::optional<QVariant> readFile(const QString& path);
// Writes through a temporary file that replaces the old one only when complete.
bool writeFileAtomically(const QString& path, const QVariant& value);

} // namespace PropertyList
