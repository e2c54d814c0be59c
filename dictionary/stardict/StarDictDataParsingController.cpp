/*
 * Imports StarDict dictionaries from a compressed tar archive or from a folder into the
 * destination folder. An archive is first extracted into a temporary work folder; the files found
 * are then grouped by base name, and each complete dictionary goes through reading its name,
 * expanding its data, converting its index and being placed in a folder of its own. An Import
 * object carries the results and the last stage reached through these steps. A dictionary that
 * fails is recorded by file name and does not stop the others. Everything runs synchronously, and
 * the work folder is removed after the completion handler returns.
 */
#include "dictionary/stardict/StarDictDataParsingController.h"

#include "dictionary/core/OcrWordServices.h"
#include "dictionary/stardict/ArchiveExtraction.h"
#include "dictionary/stardict/DictZip.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/storage/CXPathController.h"
#include "foundation/text/StringAdditions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace {

const QString kDomain = QStringLiteral("StarDictDataParsingController");
// An ".ifo" file is a few lines of text; anything much larger is no information file.
constexpr qint64 kMaxIfoSize = 1 << 20;

// Returns false so that bool functions can report and leave in one statement. The line is passed
// in by the caller, since __LINE__ written here would name this function.
bool fail(ErrorPtr* error, const QString& detail, quint64 line, bool keepEarlier = false)
{
    ErrorCustom::makeErrorWithReason(error, kDomain, ErrorCustom::kCodeParameterInvalidity, line, detail, keepEarlier,
        ErrorCustom::kReasonParameterInvalidity);
    return false;
}

// The progress block is optional, so every report goes through this check.
void report(const StarDictDataParsingController::ProgressBlock& progressBlock, unsigned status, double progress)
{
    if (progressBlock)
        progressBlock(status, 0, progress);
}

QString lastComponent(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Only the ending counts, in any case: "Dict.TAR.BZ2" passes through ".bz2". The content is
// checked later, when libarchive opens the file.
bool isCompressedArchiveName(const QString& path)
{
    const QString lower = path.toLower();
    return lower.endsWith(QStringLiteral(".bz2")) || lower.endsWith(QStringLiteral(".gz"))
        || lower.endsWith(QStringLiteral(".tgz"));
}

bool isFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile();
}

// A dictionary's index is "<base>.idx" or gzip'd "<base>.idx.gz"; its data dictzip'd "<base>.dict.dz"
// or plain "<base>.dict". The first of each pair that exists is read.
const QString kIdx = QStringLiteral(".idx");
const QString kIdxGz = QStringLiteral(".idx.gz");
const QString kDictDz = QStringLiteral(".dict.dz");
const QString kDict = QStringLiteral(".dict");

// Returns a null string when neither file exists, which dictionaryFilesAmong() uses as its test.
// With both "eng.idx" and "eng.idx.gz" present, "eng.idx" wins.
QString firstFile(const QString& base, const QString& extension, const QString& alternative)
{
    if (isFile(base + extension))
        return base + extension;
    return isFile(base + alternative) ? base + alternative : QString();
}

// The dictionaries among the paths: the bases ("<folder>/<name>") of those with an ".ifo", an index
// and data, in the order of the paths, and for those with an ".ifo" alone, the names of the files
// they lack.
struct DictionaryFiles {
    QStringList completeBases;
    QStringList missingFiles;
};

DictionaryFiles dictionaryFilesAmong(const QStringList& paths)
{
    DictionaryFiles found;
    QSet<QString> seen;
    for (const QString& path : paths) {
        // Cuts the last extension, but only when its dot lies in the file name: "/a.b/readme"
        // stays whole. "eng.idx.gz" gives "eng.idx", which normally has no ".ifo" and is dropped
        // below; the dictionary is still found through "eng.ifo", which gives "eng".
        const QString base
            = path.left(path.lastIndexOf(u'.') > path.lastIndexOf(u'/') ? path.lastIndexOf(u'.') : path.size());
        // The files of one dictionary share a base, for example "eng.ifo" and "eng.idx", so
        // without this it would be listed several times.
        if (seen.contains(base))
            continue;
        seen.insert(base);
        if (!isFile(base + QStringLiteral(".ifo")))
            continue;
        const bool hasIndex = !firstFile(base, kIdx, kIdxGz).isNull();
        const bool hasData = !firstFile(base, kDictDz, kDict).isNull();
        if (hasIndex && hasData)
            found.completeBases.append(base);
        // A missing file is named by the first choice of its pair, even though the alternative
        // would have done as well.
        if (!hasIndex)
            found.missingFiles.append(lastComponent(base + kIdx));
        if (!hasData)
            found.missingFiles.append(lastComponent(base + kDictDz));
    }
    return found;
}

// The slash is added so that "/docs/ab/x" does not count as lying in "/docs/a". The folder must
// come without a trailing slash.
bool isIn(const QString& path, const QString& folder)
{
    return path.startsWith(folder + u'/');
}

} // namespace

// State of one import, shared by phraseModelImportFromTarballBZ2File() and importDictionary(). The
// progress block is held by reference, so the object must not outlive the call that received it.
struct StarDictDataParsingController::Import {
    QString destinationFolder;
    QString workFolder; // where intermediate files go; removed at the end
    const ProgressBlock& progressBlock;
    // The last stage entered, which is passed to the completion handler. With several dictionaries
    // it belongs to the one handled last.
    unsigned status = 0;
    ModelList dictionaries {};
    QStringList errorFileNames {};
    QStringList duplicatedNames {};
};

// Runs the whole import before it returns and calls the completion handler, when there is one,
// exactly once on every path. A folder in place of an archive skips the extraction and is read
// where it lies.
void StarDictDataParsingController::phraseModelImportFromTarballBZ2File(const QString& archivePath,
    const QString& destinationFolder, const ProgressBlock& progressBlock, const CompletionHandler& completionHandler)
{
    const auto complete = [&](unsigned status, const std::optional<QVariantMap>& result, const ErrorPtr& error) {
        if (completionHandler)
            completionHandler(status, result, error);
    };
    // A fresh GUID gives each import its own work folder, so the final removal cannot touch the
    // files of another import.
    Import import {destinationFolder, QDir(CXPathController::documentsDirectory()).filePath(StringAdditions::GUID()),
        progressBlock};
    ErrorPtr error;
    QString dictionaryFolder = archivePath;
    if (!QFileInfo(archivePath).isDir()) {
        // The archive is decompressed and extracted in one stream, never held in memory whole.
        dictionaryFolder = import.workFolder;
        QString failure;
        // Three outcomes leave this expression. A failed path check gives false with error set; an
        // archive that cannot be opened or is not compressed gives nullopt; a failure during the
        // extraction gives false with only the failure text.
        const std::optional<bool> extracted = checkArchivePath(archivePath, StatusDecompressing, progressBlock, &error)
            ? ArchiveExtraction::extractCompressedTar(
                archivePath, dictionaryFolder,
                [&](double fraction) { report(progressBlock, StatusExtracting, fraction); }, &failure)
            : std::optional<bool>(false);
        if (!extracted || !*extracted) {
            // Only a failure during the extraction itself counts as StatusExtracting. A failed
            // path check also yields false, but is told apart by the error it has already set.
            const unsigned status = extracted && !error ? StatusExtracting : StatusDecompressing;
            if (!error)
                fail(&error, extracted ? QStringLiteral("UnTar Failed: ") + failure : failure, __LINE__);
            complete(status, userInfoOfFilePath(archivePath), error);
            // The extraction leaves behind what it had written when it stopped, so the partial
            // files are removed here.
            QDir(import.workFolder).removeRecursively();
            return;
        }
    }

    report(progressBlock, StatusFindingDictionaries, 0.0);
    const std::optional<QStringList> files = arrayOfFilesUnderDirectoryPath(dictionaryFolder, &error);
    const std::optional<QStringList> bases
        = files ? arrayOfValidStarDictFilePathFromArrayOfFile(*files, StatusFindingDictionaries, &error) : std::nullopt;
    // A dictionary that lacks a file is skipped by name.
    import.errorFileNames = files ? dictionaryFilesAmong(*files).missingFiles : QStringList();
    if (!bases || bases->isEmpty()) {
        // The search can come back empty without an error, for an empty folder or when no
        // dictionary is complete, so a general one is supplied.
        if (!error)
            fail(&error, QStringLiteral("validPathArray is nil or count 0"), __LINE__);
        // When dictionaries were found but lack files, the result still names those files;
        // otherwise there is no result at all.
        complete(StatusFindingDictionaries,
            import.errorFileNames.isEmpty()
                ? std::nullopt
                : std::optional<QVariantMap>(QVariantMap {{kKeyErrorFileNames, import.errorFileNames}}),
            error);
        QDir(import.workFolder).removeRecursively();
        return;
    }
    import.status = StatusFindingDictionaries;

    // After an extraction the folder is already there and mkpath() simply succeeds; for a folder
    // given by the user it is created here.
    if (QDir().mkpath(import.workFolder)) {
        // Each dictionary advances the progress by three steps. With two dictionaries a step is
        // 0.1665, one dictionary adds 0.4995 and the total ends at 0.999.
        const double step = 0.333 / static_cast<double>(bases->size());
        double progress = 0;
        for (const QString& base : *bases)
            importDictionary(import, base, step, progress);
    } else {
        import.status = StatusExpandingData;
        // Without a work folder nothing can be expanded, so every dictionary is reported as failed
        // by the name of its data file.
        for (const QString& base : *bases)
            import.errorFileNames.append(lastComponent(firstFile(base, kDictDz, kDict)));
    }

    // A key is present only when its list has content. Failures of single dictionaries travel in
    // this map and not as an error, which is null from here on.
    QVariantMap result;
    if (!import.dictionaries.isEmpty())
        result.insert(kKeyDictionary, QVariant::fromValue(import.dictionaries));
    if (!import.errorFileNames.isEmpty())
        result.insert(kKeyErrorFileNames, import.errorFileNames);
    if (!import.duplicatedNames.isEmpty())
        result.insert(kKeyDuplicatedDictionaryNames, import.duplicatedNames);
    complete(import.status, result.isEmpty() ? std::nullopt : std::optional<QVariantMap>(result), nullptr);
    // Comes last because placing a dictionary moves files out of the work folder; what remains is
    // no longer needed.
    QDir(import.workFolder).removeRecursively();
}

QString StarDictDataParsingController::description() const
{
    return u'<' + StringAdditions::objectAddress(this);
}

QString StarDictDataParsingController::debugDescription() const
{
    return QStringLiteral("<StarDictDataParsingController: %1>").arg(StringAdditions::objectAddress(this));
}

// Takes one complete dictionary from its base path to its own folder. Each way out records the
// outcome in import, and each adds exactly three steps to progress in total, so the dictionaries
// after it start at the right value.
void StarDictDataParsingController::importDictionary(Import& import, const QString& base, double step, double& progress)
{
    ErrorPtr error;
    const QString ifoPath = base + QStringLiteral(".ifo");
    const QString name = dictionaryNameFromIfoFile(ifoPath, &error);
    progress += step;
    report(import.progressBlock, StatusReadingName, progress);
    import.status = StatusReadingName;
    // The delegate is asked before any expensive work. Only a clear yes skips the dictionary as a
    // duplicate; without a delegate, or without an answer from it, the import goes on.
    if (!name.isEmpty() && m_delegate && m_delegate->starDictDataParsingController(*this, name).value_or(false)) {
        import.duplicatedNames.append(name);
        progress += 2 * step;
        return;
    }
    if (name.isEmpty()) {
        import.errorFileNames.append(lastComponent(ifoPath));
        progress += 2 * step;
        return;
    }

    // Intermediate files go to the work folder, never beside a folder the user gave.
    const QString stem = QDir(import.workFolder).filePath(StringAdditions::GUID());
    // Cannot be null as long as the files stay in place, because only bases with an index and data
    // reach this method.
    const QString dataSource = firstFile(base, kDictDz, kDict);
    const bool zipped = dataSource.endsWith(kDictDz);
    // Plain data is used where it lies, so dictPath then equals dataSource and nothing is
    // expanded.
    const QString dictPath = zipped ? stem + kDict : dataSource;
    import.status = StatusExpandingData;
    const bool expanded = !zipped || extractDZipFilePath(dataSource, dictPath, StatusExpandingData, &error);
    progress += step;
    report(import.progressBlock, StatusExpandingData, progress);
    if (!expanded) {
        import.errorFileNames.append(lastComponent(dataSource));
        progress += step;
        return;
    }

    const QString idxSource = firstFile(base, kIdx, kIdxGz);
    const QString idxPath = idxSource.endsWith(kIdxGz) ? stem + kIdx : idxSource;
    const QString sortedPath = stem + QStringLiteral(".idx.dat");
    import.status = StatusConvertingIndex;
    report(import.progressBlock, StatusConvertingIndex, progress);
    OcrWordServices* services = OcrWordServices::installed();
    QString failure;
    // The order matters: without installed services nothing is inflated, and a gzip'd index must
    // be inflated before it can be converted. A plain index is read in place, and the converted
    // index goes to a separate file in the work folder.
    const bool converted = services && (idxPath == idxSource || DictZip::inflateFile(idxSource, idxPath, &failure))
        && services->convertStarDictIdxFile(idxPath, sortedPath, &error);
    progress += step;
    report(import.progressBlock, StatusConvertingIndex, progress);
    if (!converted) {
        // A single dictionary's error is not passed to the caller, who sees the file name; the log
        // keeps the conversion's own reason.
        qWarning("StarDict import: %s: %s", qPrintable(lastComponent(idxSource)),
            qPrintable(error ? ErrorCustom::detailDescription(error) : failure));
        fail(&error, QStringLiteral("convertStarDictIdxFile failed"), __LINE__);
        import.errorFileNames.append(lastComponent(idxSource));
        return;
    }

    // The same GUID names the folder on disk and identifies the dictionary in its model, which is
    // what links the two.
    const QString dictionaryID = StringAdditions::GUID();
    const QString folder = QDir(import.destinationFolder).filePath(dictionaryID) + u'/';
    // A folder that already exists is never reused, so the cleanup below can only remove files
    // placed by this import.
    if (QFileInfo::exists(folder) || !QDir().mkpath(folder)) {
        import.errorFileNames.append(lastComponent(idxSource));
        return;
    }
    // A dictionary is imported whole or not at all: a file that cannot be placed takes the folder
    // with it. Files of the work folder move; the user's own are copied.
    struct Placement {
        QString source;
        QString target;
        QString nameInResult;
    };
    // The files get fixed names in the dictionary's folder. The third value is the name reported
    // on failure: the source file's own, not the GUID name of an intermediate file.
    const Placement placements[] = {{sortedPath, QStringLiteral("dict.idx"), lastComponent(idxSource)},
        {dictPath, QStringLiteral("dict.dict"), lastComponent(dataSource)},
        {ifoPath, QStringLiteral("dict.ifo"), lastComponent(ifoPath)}};
    for (const Placement& placement : placements) {
        // From an archive all three files lie in the work folder and are moved. From a user's
        // folder the converted index and the expanded data are moved, while the ".ifo" and plain
        // data are copied.
        const bool placed = isIn(placement.source, import.workFolder)
            ? QFile::rename(placement.source, folder + placement.target)
            : QFile::copy(placement.source, folder + placement.target);
        if (!placed) {
            QDir(folder).removeRecursively();
            import.errorFileNames.append(placement.nameInResult);
            return;
        }
    }
    import.dictionaries.append(BaseSpecialDictionaryModel::modelWithDisplayName(name, dictionaryID));
}

// Checks an archive by its path alone, without reading it. The progress is reported once the name
// has passed, so a wrong extension fails without any report.
bool StarDictDataParsingController::checkArchivePath(
    const QString& path, unsigned status, const ProgressBlock& progressBlock, ErrorPtr* error)
{
    if (path.isEmpty())
        return fail(error, QStringLiteral("FilePath is nil or length 0"), __LINE__);
    if (!isCompressedArchiveName(path))
        return fail(error,
            StringFormat::format(QStringLiteral("filePath does not match extension:%@"), QStringLiteral(".bz2")),
            __LINE__);
    report(progressBlock, status, 0.0);
    if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable())
        return fail(error, QStringLiteral("Bzip2 from filePath not loaded"), __LINE__);
    return true;
}

// Holds the whole decompressed content in memory, unlike the import, which streams an archive
// straight to the work folder.
std::optional<QByteArray> StarDictDataParsingController::dataDecompressedWithFilePath(
    const QString& path, unsigned status, const ProgressBlock& progressBlock, ErrorPtr* error)
{
    if (!checkArchivePath(path, status, progressBlock, error))
        return std::nullopt;
    QString failure;
    std::optional<QByteArray> data = ArchiveExtraction::decompressedFile(path, &failure);
    if (!data)
        fail(error, failure, __LINE__);
    return data;
}

// Counterpart of dataDecompressedWithFilePath() for tar data already in memory. Progress is
// reported at 0 before the folder is checked, then after each extracted entry.
bool StarDictDataParsingController::extractTarballWithData(const QByteArray& tarData, const QString& folder,
    unsigned status, const ProgressBlock& progressBlock, ErrorPtr* error)
{
    report(progressBlock, status, 0.0);
    if (folder.isEmpty())
        return fail(error, QStringLiteral("destinationFilePath is nil or length 0"), __LINE__);
    QString failure;
    if (!ArchiveExtraction::extractTar(
            tarData, folder, [&](double fraction) { report(progressBlock, status, fraction); }, &failure))
        return fail(error, QStringLiteral("UnTar Failed: ") + failure, __LINE__);
    return true;
}

std::optional<QStringList> StarDictDataParsingController::arrayOfValidStarDictFilePathFromDirectoryPath(
    const QString& folder, unsigned status, const ProgressBlock& progressBlock, ErrorPtr* error)
{
    report(progressBlock, status, 0.0);
    const std::optional<QStringList> files = arrayOfFilesUnderDirectoryPath(folder, error);
    if (!files)
        return std::nullopt;
    return arrayOfValidStarDictFilePathFromArrayOfFile(*files, status, error);
}

// Lists the files at every depth below the folder, sorted. An empty folder gives nullopt without
// setting an error, so callers must not rely on one being there.
std::optional<QStringList> StarDictDataParsingController::arrayOfFilesUnderDirectoryPath(
    const QString& folder, ErrorPtr* error)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        fail(error,
            StringFormat::format(QStringLiteral("documentPath:%@ is nil or not exist or not a directory."), folder),
            __LINE__);
        return std::nullopt;
    }
    const QString root = folder.endsWith(u'/') ? folder : folder + u'/';
    QStringList files;
    // Links are not followed: a folder the user gave may point anywhere.
    QDirIterator iterator(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    // Each path is rebuilt from the folder as it was given. That keeps the caller's own spelling
    // at the front, which isIn() depends on when it compares paths with the work folder as text.
    while (iterator.hasNext())
        files.append(root + QDir(root).relativeFilePath(iterator.next()));
    if (files.isEmpty())
        return std::nullopt;
    // QDirIterator promises no order; sorting makes the order in which dictionaries are imported
    // repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<QStringList> StarDictDataParsingController::arrayOfValidStarDictFilePathFromArrayOfFile(
    const QStringList& paths, unsigned /*status*/, ErrorPtr* error)
{
    // A dictionary needs an ".ifo", an index and data, so fewer than three files cannot hold one.
    if (paths.size() < 3) {
        fail(error, QStringLiteral("Must contain at least 3 files in Tarball."), __LINE__);
        return std::nullopt;
    }
    const QStringList bases = dictionaryFilesAmong(paths).completeBases;
    // No error is set here, unlike above; the import supplies its own.
    if (bases.isEmpty())
        return std::nullopt;
    return bases;
}

// Returns the text after "bookname=" in an ".ifo" file. An empty result means failure to the
// caller, whether the file could not be read, has no such line or has nothing after the sign.
QString StarDictDataParsingController::dictionaryNameFromIfoFile(const QString& path, ErrorPtr* error)
{
    if (path.isEmpty()) {
        fail(error, QStringLiteral("ifoFilePath is nil or length 0"), __LINE__);
        return QString();
    }
    QFile file(path);
    // The size is checked before opening, so an oversized file is not loaded. A missing file has
    // size 0, passes that test and then fails to open; both cases end in the empty text handled
    // below.
    const QString text
        = file.size() <= kMaxIfoSize && file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    if (text.isEmpty()) {
        fail(error, QStringLiteral("stringOfIfoFile is nil or length 0"), __LINE__, true);
        return QString();
    }
    const QStringList lines = text.split(u'\n');
    qsizetype index = 0;
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        // The key is matched without regard to case or surrounding spaces. Only the first "="
        // separates, so "BookName =A=B" gives the name "A=B".
        if (equals >= 0 && line.left(equals).trimmed().compare(QStringLiteral("bookname"), Qt::CaseInsensitive) == 0) {
            QString name = line.mid(equals + 1);
            // Splitting at the line feed leaves the carriage return of a Windows line ending on
            // the name. Other spaces are kept.
            if (name.endsWith(u'\r'))
                name.chop(1);
            return name;
        }
        ++index;
    }
    fail(error,
        StringFormat::format(
            QStringLiteral("indexOfBookName(%i) is NSNotfound or indexOfBookName + 1 >= arrayOfToken.count(%i)"), -1,
            static_cast<int>(lines.size())),
        __LINE__);
    return QString();
}

bool StarDictDataParsingController::extractDZipFilePath(
    const QString& dictZipPath, const QString& dictPath, unsigned /*status*/, ErrorPtr* error)
{
    if (dictZipPath.isEmpty())
        return fail(error, QStringLiteral("dZipFilePath is nil or length 0"), __LINE__);
    if (dictPath.isEmpty())
        return fail(error, QStringLiteral("dictFilePath is nil or length 0"), __LINE__);
    // Opened only to report an unreadable file with its own message; the file closes again with
    // the if statement, and inflateFile() opens it anew.
    if (QFile file(dictZipPath); !file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("dZipFile not loaded"), __LINE__);
    QString failure;
    if (!DictZip::inflateFile(dictZipPath, dictPath, &failure))
        return fail(error, QStringLiteral("unzipData failed: ") + failure, __LINE__);
    return true;
}

std::optional<QVariantMap> StarDictDataParsingController::userInfoOfFilePath(const QString& path)
{
    // Only a null path gives no result; an empty but non-null one still gives a list with one
    // empty name.
    if (path.isNull())
        return std::nullopt;
    return QVariantMap {{kKeyErrorFileNames, QStringList {lastComponent(path)}}};
}
