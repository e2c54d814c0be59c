/*
 * Packs a folder into a 7z archive and unpacks one by joining the item selection, the writer, the
 * reader and the extraction, and turns their statuses into error objects. The static 7z entry
 * points clear the shared cancel flag and run on a temporary controller, so progress state belongs
 * to one operation while the flag is process-wide. Writer and extraction call back into
 * forwardProgress, whose answer carries the flag to them. An instance operation called directly
 * does not clear the flag, so an earlier cancel still stops it.
 */
#include "foundation/archive/CXZipController.h"

#include "foundation/archive/ArchiveItemSelection.h"
#include "foundation/archive/sevenzip/SevenZipExtraction.h"
#include "foundation/archive/sevenzip/SevenZipReader.h"
#include "foundation/archive/sevenzip/SevenZipWriter.h"
#include "foundation/errors/ErrorCustom.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <filesystem>

namespace {

const QString kDomain = QStringLiteral("CXZipController");
constexpr uint32_t kCompressionLevel = 9;
// Progress between the ends is passed on in steps of this much, not for every piece of data.
constexpr double kProgressStep = 0.01;
constexpr std::filesystem::perms kExecutableMode = std::filesystem::perms(0755);

// Nothing reads the zip flag while the zip entry points write nothing; cancel() still sets it.
std::atomic<bool> zipCancelled {false};
std::atomic<bool> zip7Cancelled {false};

std::filesystem::path localPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The position of the dot that starts a file name's extension, or -1: the last dot of the last
// "/"-separated component, unless the name begins with it.
qsizetype extensionDot(const QString& fileName)
{
    // "archive.tar.gz" gives 11, the last dot; ".profile" gives position 0 and so counts as having
    // no extension.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? dot : -1;
}

QString lastPathComponent(const QString& path)
{
    // A path that ends in "/" has an empty last component, which the permission rule below uses to
    // recognise such names.
    return path.section(u'/', -1);
}

QString baseName(const QString& path)
{
    const QString name = lastPathComponent(path);
    const qsizetype dot = extensionDot(name);
    // "/tmp/Report.7z" becomes "Report", while ".7z" stays whole.
    return dot < 0 ? name : name.left(dot);
}

bool hasExtension(const QString& path)
{
    const QString name = lastPathComponent(path);
    const qsizetype dot = extensionDot(name);
    // A trailing dot starts no extension: "tool." answers false.
    return dot >= 0 && dot < name.size() - 1;
}

ErrorPtr errorFromStatus(const SevenZipStatus& status, quint64 lineNumber)
{
    return ErrorCustom::errorWithDomain(kDomain, ErrorCustom::kCodeOperationFailed, lineNumber,
        ErrorCustom::kReasonOperationFailed, QString::fromStdString(status.message));
}

ErrorPtr missingArgument(const QString& what, quint64 lineNumber)
{
    return ErrorCustom::errorWithDomain(
        kDomain, ErrorCustom::kCodeParameterInvalidity, lineNumber, ErrorCustom::kReasonParameterInvalidity, what);
}

// Fills the caller's error slot, when there is one, and answers whether there was no error.
bool report(ErrorPtr* slot, const ErrorPtr& error)
{
    // The slot is written on success too, so an error left from an earlier call is cleared.
    if (slot)
        *slot = error;
    return !error;
}

} // namespace

double CXZipController::contentSizeWithSrcDir(const QString& srcDir, const QStringList& excludeDirPatterns)
{
    if (srcDir.isEmpty())
        return 0;
    double total = 0;
    // Uses the same selection as packing, so both cover the same files; the sum is of uncompressed
    // sizes.
    for (const ArchiveItem& item : selectArchiveItems(srcDir, excludeDirPatterns))
        total += static_cast<double>(item.size);
    return total;
}

bool CXZipController::zipWithSrcDir(const QString& /*srcDir*/, const QStringList& /*excludeDirPatterns*/,
    const QString& /*dstFile*/, const QString& /*password*/, const ProgressHandler& progressHandler)
{
    zipCancelled = false;
    if (progressHandler)
        progressHandler(1.0);
    return false;
}

std::optional<QStringList> CXZipController::unzipWithSrcFile(const QString& /*srcFile*/, const QString& /*dstDir*/,
    const QString& /*password*/, const ProgressHandler& progressHandler)
{
    zipCancelled = false;
    if (progressHandler)
        progressHandler(1.0);
    return std::nullopt;
}

void CXZipController::cancel()
{
    zipCancelled = true;
}

bool CXZipController::zip7WithSrcDir(const QString& srcDir, const QStringList& excludeDirPatterns,
    const QString& dstFile, const QString& password, const ProgressHandler& progressHandler, ErrorPtr* error)
{
    // Cleared before the work begins: a cancel that arrives ahead of this line is lost, and one
    // that arrives after it stops the operation.
    zip7Cancelled = false;
    return CXZipController().zip7WithSrcDirExcludeDirPatterns(
        srcDir, excludeDirPatterns, dstFile, password, progressHandler, error);
}

ErrorPtr CXZipController::unzip7WithSrcFile(
    const QString& srcFile, const QString& dstDir, const QString& password, const ProgressHandler& progressHandler)
{
    zip7Cancelled = false;
    return CXZipController().unzip7WithSrcFileDstDir(srcFile, dstDir, password, progressHandler);
}

void CXZipController::cancelZip7()
{
    // Only raises the flag and returns at once; the operation may still be running until it next
    // looks.
    zip7Cancelled = true;
}

void CXZipController::beginProgress(const ProgressHandler& progressHandler)
{
    m_progressHandler = progressHandler;
    // A controller can be used again; without this reset the second operation's early fractions
    // would be measured against the first one's last and held back.
    m_lastProgress = 0.0;
    if (m_progressHandler)
        m_progressHandler(0.0);
}

void CXZipController::endProgress()
{
    if (m_progressHandler)
        m_progressHandler(1.0);
}

bool CXZipController::forwardProgress(double fraction)
{
    // After 0.50 was passed on, 0.505 is dropped and 0.52 goes through. The ends are left out
    // because beginProgress and endProgress report 0.0 and 1.0 themselves.
    if (m_progressHandler && fraction > 0.0 && fraction < 1.0 && fraction - m_lastProgress >= kProgressStep) {
        m_lastProgress = fraction;
        m_progressHandler(fraction);
    }
    // Answered on every call, even when the fraction was dropped or no handler is set, so
    // throttling never delays a cancel.
    return !zip7Cancelled;
}

bool CXZipController::zip7WithSrcDirExcludeDirPatterns(const QString& srcDir, const QStringList& excludeDirPatterns,
    const QString& dstFile, const QString& password, const ProgressHandler& progressHandler, ErrorPtr* error)
{
    // Arguments are checked before beginProgress, so a refused call reaches the error slot without
    // a progress call.
    if (srcDir.isEmpty())
        return report(error, missingArgument(QStringLiteral("No folder to pack given"), __LINE__));
    if (dstFile.isEmpty())
        return report(error, missingArgument(QStringLiteral("No archive file given"), __LINE__));
    if (!QFileInfo::exists(srcDir))
        return report(error, missingArgument(QStringLiteral("The folder %1 does not exist").arg(srcDir), __LINE__));
    beginProgress(progressHandler);

    SevenZipWriter writer;
    const QString archiveName = baseName(dstFile);
    for (const ArchiveItem& item : selectArchiveItems(srcDir, excludeDirPatterns)) {
        // The replacement works in place, so it is done on a copy; the item itself is const and
        // its path is still needed to open the file.
        const QString entryName = archiveName + QString(item.relativePath).replace(u'/', QStringLiteral("<++>"));
        writer.addFile(entryName.toStdU16String(), localPath(item.path));
    }
    const SevenZipWriteOptions options {password.toStdU16String(), kCompressionLevel, true};
    const SevenZipStatus status
        = writer.write(localPath(dstFile), options, [this](double fraction) { return forwardProgress(fraction); });
    // Returns without endProgress, so for packing a final 1.0 means success; extraction below
    // reports 1.0 either way.
    if (!status.ok())
        return report(error, errorFromStatus(status, __LINE__));
    endProgress();
    return report(error, nullptr);
}

ErrorPtr CXZipController::unzip7WithSrcFileDstDir(
    const QString& srcFile, const QString& dstDir, const QString& password, const ProgressHandler& progressHandler)
{
    if (srcFile.isEmpty() || dstDir.isEmpty()) {
        return missingArgument(
            srcFile.isEmpty() ? QStringLiteral("No archive given") : QStringLiteral("No destination folder given"),
            __LINE__);
    }
    SevenZipReader reader;
    // Opened before beginProgress: an archive that cannot be opened gives an error and no progress
    // call.
    const SevenZipStatus opened = reader.open(localPath(srcFile), password.toStdU16String());
    if (!opened.ok())
        return errorFromStatus(opened, __LINE__);

    beginProgress(progressHandler);
    // Opening takes no progress callback, so a cancel made meanwhile, or by the handler on
    // receiving 0.0, is first noticed here.
    if (zip7Cancelled)
        return errorFromStatus({SevenZipErrorKind::cancelled, "Cancelled"}, __LINE__);

    SevenZipExtractOptions options;
    // Entries with a stored mode get it from the extraction; this covers the others.
    options.permissions = [](const SevenZipEntry& entry) -> std::optional<std::filesystem::perms> {
        // "bin/tool" gets the mode 755; "bin/notes.txt" and "bin/" get none. A name such as
        // ".profile" counts as extension-less and gets it too.
        const QString name = QString::fromStdU16String(entry.name);
        if (lastPathComponent(name).isEmpty() || hasExtension(name))
            return std::nullopt;
        return kExecutableMode;
    };
    const SevenZipStatus extracted = extractSevenZipArchive(
        reader, localPath(dstDir), options, [this](double fraction) { return forwardProgress(fraction); });
    // The error is built before the handler hears 1.0, and the caller has to read the outcome from
    // the return value.
    const ErrorPtr error = extracted.ok() ? nullptr : errorFromStatus(extracted, __LINE__);
    endProgress();
    return error;
}
