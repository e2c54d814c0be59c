/*
 * Decompresses bzip2 and gzip files and unpacks tar data through libarchive. The two tar functions
 * differ in how they open a reader, from memory or from a compressed file, and then hand it to one
 * shared loop that vets an entry, points it below the target folder and copies its blocks to a
 * disk writer. Decompression into memory reads with the raw format instead, so it does not look at
 * what the content is. Handles are held by unique_ptr, so an early return frees them.
 */
#include "dictionary/stardict/ArchiveExtraction.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <memory>

namespace ArchiveExtraction {
namespace {

struct ReadArchiveDeleter {
    void operator()(archive* handle) const { archive_read_free(handle); }
};
struct WriteArchiveDeleter {
    void operator()(archive* handle) const { archive_write_free(handle); }
};
using ReadArchive = std::unique_ptr<archive, ReadArchiveDeleter>;
using WriteArchive = std::unique_ptr<archive, WriteArchiveDeleter>;

// Bytes read from a file at a time.
constexpr size_t kReadBlock = 1 << 17;

// Returns false so that a bool function can report and leave in one statement; functions with an
// optional result call it first and then return nullopt.
bool fail(QString* failure, const QString& reason)
{
    if (failure)
        *failure = reason;
    return false;
}

QString archiveError(archive* handle)
{
    // The text belongs to the handle, so it is copied into a QString before the handle is freed.
    // It is null when libarchive recorded no error.
    const char* text = archive_error_string(handle);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown archive error");
}

// Why an entry may not be extracted; null when it may.
QString refusal(archive_entry* entry, const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("an entry without a name");
    if (name.startsWith(u'/'))
        return QStringLiteral("an absolute entry name: ") + name;
    // Whole path components are compared, so "a/../b" is refused while a name such as "a..b"
    // passes.
    const QStringList parts = name.split(u'/');
    if (parts.contains(QStringLiteral("..")))
        return QStringLiteral("an entry name with \"..\": ") + name;
    // A hard link can carry the type of a regular file, so the type test below would not be enough
    // to catch it.
    if (archive_entry_hardlink(entry))
        return QStringLiteral("a link: ") + name;
    const auto type = archive_entry_filetype(entry);
    if (type != AE_IFREG && type != AE_IFDIR)
        return QStringLiteral("an entry that is no file or folder: ") + name;
    // Callers test isNull(), so permission is a null string and not merely an empty one.
    return QString();
}

} // namespace

std::optional<QByteArray> decompressedFile(const QString& path, QString* failure, qint64 maxSize)
{
    ReadArchive reader(archive_read_new());
    archive_read_support_filter_bzip2(reader.get());
    archive_read_support_filter_gzip(reader.get());
    // The raw format presents the whole decompressed stream as the data of a single entry, which
    // is why one header is read and then data until the end.
    archive_read_support_format_raw(reader.get());
    archive_entry* entry = nullptr;
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), kReadBlock) != ARCHIVE_OK
        || archive_read_next_header(reader.get(), &entry) != ARCHIVE_OK) {
        fail(failure, archiveError(reader.get()));
        return std::nullopt;
    }
    // The raw format accepts any bytes, so without this test an uncompressed file would be
    // returned unchanged as if it had been decompressed.
    if (archive_filter_code(reader.get(), 0) == ARCHIVE_FILTER_NONE) {
        fail(failure, QStringLiteral("the file is not compressed with bzip2 or gzip"));
        return std::nullopt;
    }
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const la_ssize_t count = archive_read_data(reader.get(), buffer, sizeof buffer);
        if (count == 0)
            return data;
        if (count < 0) {
            fail(failure, archiveError(reader.get()));
            return std::nullopt;
        }
        // Tested before the append, so the result never grows past maxSize; a content of exactly
        // maxSize bytes is still accepted.
        if (data.size() + count > maxSize) {
            fail(failure, QStringLiteral("the archive decompresses to more than %1 bytes").arg(maxSize));
            return std::nullopt;
        }
        data.append(buffer, count);
    }
}

namespace {

// Extracts every entry the reader has opened under the folder; `total` is the size of the reader's
// input, against which the progress is measured.
bool extractEntries(archive* reader, const QString& folder, qint64 total, const std::function<void(double)>& progress,
    QString* failure, qint64 maxSize)
{
    // The folder has to exist before canonicalPath() is asked for it below: for a missing path
    // that returns an empty string, and the root would become "/".
    if (!QDir().mkpath(folder))
        return fail(failure, QStringLiteral("the folder cannot be created: ") + folder);
    // Entry names are checked above before they are joined to the folder, whose own path may hold
    // links; libarchive then guards against links and ".." below it.
    const QString root = QDir(folder).canonicalPath() + u'/';
    WriteArchive writer(archive_write_disk_new());
    // The paths given to the writer are absolute, so the flag that forbids absolute paths cannot
    // be among these. Files that already exist are not overwritten.
    archive_write_disk_set_options(
        writer.get(), ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);

    // Both counters run over the whole archive, not over one entry.
    qint64 written = 0;
    int entries = 0;
    archive_entry* entry = nullptr;
    for (int status; (status = archive_read_next_header(reader, &entry)) != ARCHIVE_EOF;) {
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return fail(failure, archiveError(reader));
        // Folders count too. Exactly kMaxEntryCount entries pass; the next one ends the extraction
        // before it is written.
        if (++entries > kMaxEntryCount)
            return fail(failure, QStringLiteral("the archive holds more than %1 entries").arg(kMaxEntryCount));
        const char* rawName = archive_entry_pathname(entry);
        const QString name = rawName ? QString::fromUtf8(rawName) : QString();
        // The check needs the name as archived: once joined to the root, every name would be
        // absolute.
        if (const QString reason = refusal(entry, name); !reason.isNull())
            return fail(failure, QStringLiteral("refused ") + reason);
        const QByteArray target = QFile::encodeName(root + name);
        archive_entry_set_pathname(entry, target.constData());
        // Plain permissions only: nothing extracted becomes executable, set-id or unreadable to us.
        archive_entry_set_perm(entry, archive_entry_filetype(entry) == AE_IFDIR ? 0755 : 0644);
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            return fail(failure, archiveError(writer.get()));
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        // Each block comes with its offset in the file and is written at that offset, so the gaps
        // of a sparse entry are kept.
        for (int read; (read = archive_read_data_block(reader, &block, &size, &offset)) != ARCHIVE_EOF;) {
            if (read != ARCHIVE_OK)
                return fail(failure, archiveError(reader));
            // Added up before the block is written, so no more than maxSize bytes of data are
            // handed to the disk writer.
            written += static_cast<qint64>(size);
            if (written > maxSize)
                return fail(failure, QStringLiteral("the archive extracts to more than %1 bytes").arg(maxSize));
            if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                return fail(failure, archiveError(writer.get()));
        }
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            return fail(failure, archiveError(writer.get()));
        // Index -1 counts the bytes taken from the reader's raw input, before decompression, so
        // total must be the compressed size for a compressed file: 50 MB read of 200 MB reports
        // 0.25. An empty input is left out to avoid dividing by zero.
        if (progress && total > 0)
            progress(static_cast<double>(archive_filter_bytes(reader, -1)) / static_cast<double>(total));
    }
    // Closed explicitly because the deleter would drop the result, and libarchive leaves some
    // folder attributes to be set at this point.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return fail(failure, archiveError(writer.get()));
    return true;
}

// No compression filter is enabled here; a caller that reads compressed input adds its own before
// opening.
ReadArchive tarReader()
{
    ReadArchive reader(archive_read_new());
    archive_read_support_format_tar(reader.get());
    archive_read_support_format_gnutar(reader.get());
    return reader;
}

} // namespace

bool extractTar(const QByteArray& tarData, const QString& folder, const std::function<void(double)>& progress,
    QString* failure, qint64 maxSize)
{
    ReadArchive reader = tarReader();
    // libarchive reads straight from this memory without a copy, so tarData has to stay unchanged
    // until the extraction ends.
    if (archive_read_open_memory(reader.get(), tarData.constData(), static_cast<size_t>(tarData.size())) != ARCHIVE_OK)
        return fail(failure, archiveError(reader.get()));
    return extractEntries(reader.get(), folder, tarData.size(), progress, failure, maxSize);
}

std::optional<bool> extractCompressedTar(const QString& path, const QString& folder,
    const std::function<void(double)>& progress, QString* failure, qint64 maxSize)
{
    ReadArchive reader = tarReader();
    archive_read_support_filter_bzip2(reader.get());
    archive_read_support_filter_gzip(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), kReadBlock) != ARCHIVE_OK) {
        fail(failure, archiveError(reader.get()));
        return std::nullopt;
    }
    // The compression is recognised once the reader has opened the file.
    if (archive_filter_code(reader.get(), 0) == ARCHIVE_FILTER_NONE) {
        // The tar reader would accept a plain tar as well, so it is turned away here, before the
        // target folder is created.
        fail(failure, QStringLiteral("the file is not compressed with bzip2 or gzip"));
        return std::nullopt;
    }
    return extractEntries(reader.get(), folder, QFileInfo(path).size(), progress, failure, maxSize);
}

} // namespace ArchiveExtraction
