#pragma once

// A keyed archive of our own: an object (its class name and its fields by key) written to bytes and
// rebuilt from them. The class name is part of the stored data, so renaming a class breaks its
// archives; readers check it themselves.
//
// A field holds an empty value, a bool, a signed or unsigned integer, a double, a text, bytes, a date
// and time, a list, a text list, a map keyed by text, or a nested KeyedArchive::Object. Integers come
// back as qint64 or quint64, dates in UTC. Anything else cannot be archived.
//
// Format (QDataStream, big-endian): the magic "LKAR", a 16-bit format version, then the root object
// as a tagged value. Reading refuses, with a message, every byte sequence that is not such an archive
// (wrong magic or version, cut short, lengths past the end, nesting deeper than a fixed limit,
// trailing bytes); it never reads past the data.

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace KeyedArchive {

inline constexpr quint16 kFormatVersion = 1;

struct Object {
    QString className;
    QVariantMap fields;

    bool operator==(const Object& other) const = default;
};

// The archive of root; empty when a field holds a value of a type the archive cannot hold (the
// message names the key).
std::optional<QByteArray> archivedData(const Object& root, QString* errorMessage = nullptr);

// The object archived in data; empty when data is not a well-formed archive of this format.
std::optional<Object> unarchivedObject(const QByteArray& data, QString* errorMessage = nullptr);

} // namespace KeyedArchive

Q_DECLARE_METATYPE(KeyedArchive::Object)
