#pragma once

// The data of a StarDict dictionary is stored dictzip'd: a gzip member with a table of chunks in its
// header, which a plain gzip reader skips; an index may come gzip'd too. Either is inflated whole
// here, through zlib, streamed from file to file.

#include <QString>

namespace DictZip {

// The largest inflated file: the word services map it whole with a signed 32-bit size.
inline constexpr qint64 kMaxInflatedSize = 0x7fffffff;

// Inflates the first gzip member of the source into the target, which is replaced only once the
// member is complete. False with the reason in *failure when the source cannot be read, on any zlib
// error, a member cut short, more than maxSize bytes, or a target that cannot be written.
bool inflateFile(
    const QString& sourcePath, const QString& targetPath, QString* failure, qint64 maxSize = kMaxInflatedSize);

} // namespace DictZip
