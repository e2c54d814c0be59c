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

bool fail(ErrorPtr* error, const QString& detail, quint64 line, bool keepEarlier = false)
{
    ErrorCustom::makeErrorWithReason(error, kDomain, ErrorCustom::kCodeParameterInvalidity, line, detail, keepEarlier,
        ErrorCustom::kReasonParameterInvalidity);
    return false;
}

void report(const StarDictDataParsingController::ProgressBlock& progressBlock, unsigned status, double progress)
{
    if (progressBlock)
        progressBlock(status, 0, progress);
}

QString lastComponent(const QString& path)
{
    return QFileInfo(path).fileName();
}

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

} // namespace

struct StarDictDataParsingController::Import {
    QString destinationFolder;
    QString workFolder; // where intermediate files go; removed at the end
    const ProgressBlock& progressBlock;
    unsigned status = 0;
    ModelList dictionaries {};
    QStringList errorFileNames {};
    QStringList duplicatedNames {};
};

void StarDictDataParsingController::phraseModelImportFromTarballBZ2File(const QString& archivePath,
    const QString& destinationFolder, const ProgressBlock& progressBlock, const CompletionHandler& completionHandler)
{
    const auto complete = [&](unsigned status, const std::optional<QVariantMap>& result, const ErrorPtr& error) {
        if (completionHandler)
            completionHandler(status, result, error);
    };
    Import import {destinationFolder, QDir(CXPathController::documentsDirectory()).filePath(StringAdditions::GUID()),
        progressBlock};
    ErrorPtr error;
    QString dictionaryFolder = archivePath;
    if (!QFileInfo(archivePath).isDir()) {
        const std::optional<QByteArray> data
            = dataDecompressedWithFilePath(archivePath, StatusDecompressing, progressBlock, &error);
        if (!data) {
            if (!error)
                fail(&error, QStringLiteral("DecompressedData is nil"), __LINE__);
            complete(StatusDecompressing, userInfoOfFilePath(archivePath), error);
            return;
        }
        dictionaryFolder = import.workFolder;
        if (!extractTarballWithData(*data, dictionaryFolder, StatusExtracting, progressBlock, &error)) {
            complete(StatusExtracting, userInfoOfFilePath(archivePath), error);
            QDir(import.workFolder).removeRecursively();
            return;
        }
    }

    const std::optional<QStringList> bases = arrayOfValidStarDictFilePathFromDirectoryPath(
        dictionaryFolder, StatusFindingDictionaries, progressBlock, &error);
    if (!bases || bases->isEmpty()) {
        if (!error)
            fail(&error, QStringLiteral("validPathArray is nil or count 0"), __LINE__);
        complete(StatusFindingDictionaries, std::nullopt, error);
        QDir(import.workFolder).removeRecursively();
        return;
    }

    if (QDir().mkpath(import.workFolder)) {
        const double step = 0.333 / static_cast<double>(bases->size());
        double progress = 0;
        for (const QString& base : *bases)
            importDictionary(import, base, step, progress);
    } else {
        import.status = StatusExpandingData;
        for (const QString& base : *bases)
            import.errorFileNames.append(lastComponent(base + QStringLiteral(".dict.dz")));
    }

    QVariantMap result;
    if (!import.dictionaries.isEmpty())
        result.insert(kKeyDictionary, QVariant::fromValue(import.dictionaries));
    if (!import.errorFileNames.isEmpty())
        result.insert(kKeyErrorFileNames, import.errorFileNames);
    if (!import.duplicatedNames.isEmpty())
        result.insert(kKeyDuplicatedDictionaryNames, import.duplicatedNames);
    complete(import.status, result.isEmpty() ? std::nullopt : std::optional<QVariantMap>(result), nullptr);
    QDir(import.workFolder).removeRecursively();
}

void StarDictDataParsingController::importDictionary(Import& import, const QString& base, double step, double& progress)
{
    ErrorPtr error;
    const QString ifoPath = base + QStringLiteral(".ifo");
    const QString name = dictionaryNameFromIfoFile(ifoPath, &error);
    progress += step;
    report(import.progressBlock, StatusReadingName, progress);
    import.status = StatusReadingName;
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
    const QString dictZipPath = base + QStringLiteral(".dict.dz");
    const QString dictPath = stem + QStringLiteral(".dict");
    import.status = StatusExpandingData;
    const bool expanded = extractDZipFilePath(dictZipPath, dictPath, StatusExpandingData, &error);
    progress += step;
    if (!expanded) {
        import.errorFileNames.append(lastComponent(dictZipPath));
        progress += step;
        return;
    }
    report(import.progressBlock, StatusExpandingData, progress);

    const QString idxPath = base + QStringLiteral(".idx");
    const QString sortedPath = stem + QStringLiteral(".idx.dat");
    import.status = StatusConvertingIndex;
    report(import.progressBlock, StatusConvertingIndex, progress);
    OcrWordServices* services = OcrWordServices::installed();
    const bool converted = services && services->convertStarDictIdxFile(idxPath, sortedPath, &error);
    progress += step;
    report(import.progressBlock, StatusConvertingIndex, progress);
    if (!converted) {
        import.errorFileNames.append(lastComponent(idxPath));
        return;
    }

    const QString dictionaryID = StringAdditions::GUID();
    const QString folder = QDir(import.destinationFolder).filePath(dictionaryID) + u'/';
    if (QFileInfo::exists(folder) || !QDir().mkpath(folder)) {
        import.errorFileNames.append(lastComponent(idxPath));
        return;
    }
    // A dictionary is imported whole or not at all: a copy that fails takes the folder with it.
    const std::pair<QString, QString> copies[] = {{sortedPath, QStringLiteral("dict.idx")},
        {dictPath, QStringLiteral("dict.dict")}, {ifoPath, QStringLiteral("dict.ifo")}};
    for (const auto& [source, target] : copies) {
        if (!QFile::copy(source, folder + target)) {
            QDir(folder).removeRecursively();
            import.errorFileNames.append(lastComponent(source == sortedPath ? idxPath : source));
            return;
        }
    }
    import.dictionaries.append(BaseSpecialDictionaryModel::modelWithDisplayName(name, dictionaryID));
}

std::optional<QByteArray> StarDictDataParsingController::dataDecompressedWithFilePath(
    const QString& path, unsigned status, const ProgressBlock& progressBlock, ErrorPtr* error)
{
    if (path.isEmpty()) {
        fail(error, QStringLiteral("FilePath is nil or length 0"), __LINE__);
        return std::nullopt;
    }
    if (!isCompressedArchiveName(path)) {
        fail(error,
            StringFormat::format(QStringLiteral("filePath does not match extension:%@"), QStringLiteral(".bz2")),
            __LINE__);
        return std::nullopt;
    }
    report(progressBlock, status, 0.0);
    if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable()) {
        fail(error, QStringLiteral("Bzip2 from filePath not loaded"), __LINE__);
        return std::nullopt;
    }
    QString failure;
    std::optional<QByteArray> data = ArchiveExtraction::decompressedFile(path, &failure);
    if (!data)
        fail(error, failure, __LINE__);
    return data;
}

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
    while (iterator.hasNext())
        files.append(root + QDir(root).relativeFilePath(iterator.next()));
    if (files.isEmpty())
        return std::nullopt;
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<QStringList> StarDictDataParsingController::arrayOfValidStarDictFilePathFromArrayOfFile(
    const QStringList& paths, unsigned /*status*/, ErrorPtr* error)
{
    if (paths.size() < 3) {
        fail(error, QStringLiteral("Must contain at least 3 files in Tarball."), __LINE__);
        return std::nullopt;
    }
    QStringList bases;
    QSet<QString> seen;
    for (const QString& path : paths) {
        const QString base
            = path.left(path.lastIndexOf(u'.') > path.lastIndexOf(u'/') ? path.lastIndexOf(u'.') : path.size());
        if (seen.contains(base))
            continue;
        seen.insert(base);
        if (isFile(base + QStringLiteral(".ifo")) && isFile(base + QStringLiteral(".idx"))
            && isFile(base + QStringLiteral(".dict.dz")))
            bases.append(base);
    }
    if (bases.isEmpty())
        return std::nullopt;
    return bases;
}

QString StarDictDataParsingController::dictionaryNameFromIfoFile(const QString& path, ErrorPtr* error)
{
    if (path.isEmpty()) {
        fail(error, QStringLiteral("ifoFilePath is nil or length 0"), __LINE__);
        return QString();
    }
    QFile file(path);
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
        if (equals >= 0 && line.left(equals).trimmed().compare(QStringLiteral("bookname"), Qt::CaseInsensitive) == 0) {
            QString name = line.mid(equals + 1);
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
    QFile file(dictZipPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("dZipFile not loaded"), __LINE__);
    QString failure;
    const std::optional<QByteArray> data = DictZip::inflated(file.readAll(), &failure);
    if (!data)
        return fail(error, QStringLiteral("unzipData failed: ") + failure, __LINE__);
    QSaveFile target(dictPath);
    if (!target.open(QIODevice::WriteOnly) || target.write(*data) != data->size() || !target.commit())
        return fail(error, QStringLiteral("dictFile not written: ") + target.errorString(), __LINE__);
    return true;
}

std::optional<QVariantMap> StarDictDataParsingController::userInfoOfFilePath(const QString& path)
{
    if (path.isNull())
        return std::nullopt;
    return QVariantMap {{kKeyErrorFileNames, QStringList {lastComponent(path)}}};
}
