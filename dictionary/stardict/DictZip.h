#pragma once

// The data of a StarDict dictionary is stored dictzip'd: a gzip member with a table of chunks in its
// header, which a plain gzip reader skips. It is inflated whole here, through zlib.

#include <QByteArray>
#include <QString>

#include <optional>

namespace DictZip {

// The largest inflated dictionary: the word services map it whole with a signed 32-bit size.
inline constexpr qint64 kMaxInflatedSize = 0x7fffffff;

// The inflated data of the first gzip member; none with zlib's reason in *failure on any zlib error,
// a member cut short, or more than maxSize bytes.
std::optional<QByteArray> inflated(const QByteArray& gzipData, QString* failure, qint64 maxSize = kMaxInflatedSize);

} // namespace DictZip
