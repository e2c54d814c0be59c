#pragma once

// The archive steps of a dictionary import, through libarchive: the decompression of a bzip2 or gzip
// file into memory, the extraction of tar data into a folder, and both at once, streamed from the
// compressed file to the folder without holding the archive in memory.
//
// Extraction only ever creates plain files and folders below the folder: an entry with an absolute
// name, a ".." in its path, or that is a link, a device or a pipe stops the extraction before it is
// written (libarchive's secure extraction flags guard the same again). Both steps stop at the size
// caps below, and a write that fails stops the extraction; what was extracted by then stays for the
// caller to remove. Reentrant; no state.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace ArchiveExtraction {

// The largest decompressed archive and the most bytes extracted from one.
inline constexpr qint64 kMaxDecompressedSize = qint64(1) << 30;
inline constexpr qint64 kMaxExtractedSize = qint64(1) << 30;
inline constexpr int kMaxEntryCount = 100'000;

// The content of a bzip2 or gzip file; none with the reason in *failure when the file cannot be
// read, is not compressed that way, is damaged, or decompresses past maxSize.
std::optional<QByteArray> decompressedFile(
    const QString& path, QString* failure, qint64 maxSize = kMaxDecompressedSize);

// Extracts every entry of the tar data under the folder (created when missing), reporting the share
// of the data read as a fraction after each entry. False with the reason in *failure.
bool extractTar(const QByteArray& tarData, const QString& folder, const std::function<void(double)>& progress,
    QString* failure, qint64 maxSize = kMaxExtractedSize);

// Extracts the tar archive of a bzip2 or gzip file under the folder as it decompresses it, reporting
// the share of the file read. None with the reason in *failure when the file cannot be opened or is
// not compressed that way; false with the reason when the data or the extraction fails later.
std::optional<bool> extractCompressedTar(const QString& path, const QString& folder,
    const std::function<void(double)>& progress, QString* failure, qint64 maxSize = kMaxExtractedSize);

} // namespace ArchiveExtraction
