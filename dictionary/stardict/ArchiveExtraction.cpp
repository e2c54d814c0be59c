#include "dictionary/stardict/ArchiveExtraction.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QFile>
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

bool fail(QString* failure, const QString& reason)
{
    if (failure)
        *failure = reason;
    return false;
}

QString archiveError(archive* handle)
{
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
    const QStringList parts = name.split(u'/');
    if (parts.contains(QStringLiteral("..")))
        return QStringLiteral("an entry name with \"..\": ") + name;
    if (archive_entry_hardlink(entry))
        return QStringLiteral("a link: ") + name;
    const auto type = archive_entry_filetype(entry);
    if (type != AE_IFREG && type != AE_IFDIR)
        return QStringLiteral("an entry that is no file or folder: ") + name;
    return QString();
}

} // namespace

std::optional<QByteArray> decompressedFile(const QString& path, QString* failure, qint64 maxSize)
{
    ReadArchive reader(archive_read_new());
    archive_read_support_filter_bzip2(reader.get());
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_raw(reader.get());
    archive_entry* entry = nullptr;
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), 65536) != ARCHIVE_OK
        || archive_read_next_header(reader.get(), &entry) != ARCHIVE_OK) {
        fail(failure, archiveError(reader.get()));
        return std::nullopt;
    }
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
        if (data.size() + count > maxSize) {
            fail(failure, QStringLiteral("the archive decompresses to more than %1 bytes").arg(maxSize));
            return std::nullopt;
        }
        data.append(buffer, count);
    }
}

bool extractTar(const QByteArray& tarData, const QString& folder, const std::function<void(double)>& progress,
    QString* failure, qint64 maxSize)
{
    if (!QDir().mkpath(folder))
        return fail(failure, QStringLiteral("the folder cannot be created: ") + folder);
    // Entry names are checked above before they are joined to the folder, whose own path may hold
    // links; libarchive then guards against links and ".." below it.
    const QString root = QDir(folder).canonicalPath() + u'/';

    ReadArchive reader(archive_read_new());
    archive_read_support_format_tar(reader.get());
    archive_read_support_format_gnutar(reader.get());
    if (archive_read_open_memory(reader.get(), tarData.constData(), static_cast<size_t>(tarData.size())) != ARCHIVE_OK)
        return fail(failure, archiveError(reader.get()));
    WriteArchive writer(archive_write_disk_new());
    archive_write_disk_set_options(
        writer.get(), ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);

    qint64 written = 0;
    int entries = 0;
    archive_entry* entry = nullptr;
    for (int status; (status = archive_read_next_header(reader.get(), &entry)) != ARCHIVE_EOF;) {
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return fail(failure, archiveError(reader.get()));
        if (++entries > kMaxEntryCount)
            return fail(failure, QStringLiteral("the archive holds more than %1 entries").arg(kMaxEntryCount));
        const char* rawName = archive_entry_pathname(entry);
        const QString name = rawName ? QString::fromUtf8(rawName) : QString();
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
        for (int read; (read = archive_read_data_block(reader.get(), &block, &size, &offset)) != ARCHIVE_EOF;) {
            if (read != ARCHIVE_OK)
                return fail(failure, archiveError(reader.get()));
            written += static_cast<qint64>(size);
            if (written > maxSize)
                return fail(failure, QStringLiteral("the archive extracts to more than %1 bytes").arg(maxSize));
            if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                return fail(failure, archiveError(writer.get()));
        }
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            return fail(failure, archiveError(writer.get()));
        if (progress && !tarData.isEmpty())
            progress(static_cast<double>(archive_filter_bytes(reader.get(), -1)) / static_cast<double>(tarData.size()));
    }
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return fail(failure, archiveError(writer.get()));
    return true;
}

} // namespace ArchiveExtraction
