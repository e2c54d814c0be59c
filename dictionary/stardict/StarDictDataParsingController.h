#pragma once

// Imports StarDict dictionaries: from a bzip2- or gzip-compressed tar archive, or from a folder that
// holds them. Each complete dictionary found ("<name>.ifo" beside an index, "<name>.idx" or gzip'd
// "<name>.idx.gz", and data, dictzip'd "<name>.dict.dz" or plain "<name>.dict") is read for its name,
// its data inflated and its index sorted by the OCR engine's word services, and the three files land
// in a new folder, named by a fresh lower-case UUID, under the destination: "dict.ifo", "dict.idx"
// (sorted) and "dict.dict". An ".ifo" without its index or data is skipped, and the file it lacks is
// named in the result.
//
// The stages report to the progress and completion handlers by status code (Status below). An
// archive is decompressed and extracted in one stream into a temporary folder under the user's
// files folder, removed at the end, and the data is inflated from file to file, so the memory an
// import takes does not grow with the archive or the data (the index is sorted in memory); a folder
// given in place of an archive is only read. A dictionary that fails is skipped and named in the
// result; its half-made folder is removed. The import does not record the dictionaries: its caller
// adds the returned records to the controller's StarDict preference and saves it.
//
// Everything runs on the calling thread, handlers included. Errors are code 2, "Parameter
// Invalidity", in the domain "StarDictDataParsingController".

#include "dictionary/core/ImportedDictionaryModels.h"
#include "platform/core/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class StarDictDataParsingController;

class StarDictDataParsingControllerDelegate {
public:
    virtual ~StarDictDataParsingControllerDelegate() = default;
    // Optional: whether a dictionary of that name is imported already; none when not answered.
    virtual std::optional<bool> starDictDataParsingController(
        StarDictDataParsingController& /*controller*/, const QString& /*dictionaryName*/)
    {
        return std::nullopt;
    }
};

class StarDictDataParsingController {
public:
    enum Status : unsigned {
        StatusDecompressing = 1,
        StatusExtracting = 2,
        StatusFindingDictionaries = 3,
        StatusReadingName = 4,
        StatusExpandingData = 5,
        StatusConvertingIndex = 6,
    };

    // Result keys, each present only when its list is not empty: the imported records (a
    // QList<std::shared_ptr<BaseSpecialDictionaryModel>>), the last path components of the files
    // whose stage failed, and the names the delegate reported as imported already (QStringLists).
    static inline const QString kKeyDictionary = QStringLiteral("StarDictDataParsingController_Dictionary");
    static inline const QString kKeyErrorFileNames = QStringLiteral("StarDictDataParsingController_ErrorFileNames");
    static inline const QString kKeyDuplicatedDictionaryNames
        = QStringLiteral("StarDictDataParsingController_DuplicatedDictionaryNames");

    using ProgressBlock = std::function<void(unsigned status, unsigned always0, double progress)>;
    using CompletionHandler
        = std::function<void(unsigned status, const std::optional<QVariantMap>& result, const ErrorPtr& error)>;
    using ModelList = QList<std::shared_ptr<BaseSpecialDictionaryModel>>;

    StarDictDataParsingControllerDelegate* delegate() const { return m_delegate; }
    // Not owned.
    void setDelegate(StarDictDataParsingControllerDelegate* delegate) { m_delegate = delegate; }

    // "<0x..." (no closing bracket, as the platform's controller wrote it) and
    // "<StarDictDataParsingController: 0x...>".
    QString description() const;
    QString debugDescription() const;

    // The import. The archive's name ends in ".bz2", ".gz" or ".tgz" (any case); a folder is read
    // as it is.
    void phraseModelImportFromTarballBZ2File(const QString& archivePath, const QString& destinationFolder,
        const ProgressBlock& progressBlock, const CompletionHandler& completionHandler);

    // The stages, usable on their own; the first two hold the archive in memory, which the import
    // does not.
    std::optional<QByteArray> dataDecompressedWithFilePath(
        const QString& path, unsigned status, const ProgressBlock& progressBlock, ErrorPtr* error);
    bool extractTarballWithData(const QByteArray& tarData, const QString& folder, unsigned status,
        const ProgressBlock& progressBlock, ErrorPtr* error);
    std::optional<QStringList> arrayOfValidStarDictFilePathFromDirectoryPath(
        const QString& folder, unsigned status, const ProgressBlock& progressBlock, ErrorPtr* error);
    // Every file below the folder, at any depth, as a full path; none when there is none.
    std::optional<QStringList> arrayOfFilesUnderDirectoryPath(const QString& folder, ErrorPtr* error);
    // The bases ("<folder>/<name>") of the complete dictionaries among the paths, in their order.
    std::optional<QStringList> arrayOfValidStarDictFilePathFromArrayOfFile(
        const QStringList& paths, unsigned status, ErrorPtr* error);
    // The "bookname" of an ".ifo" file, as written (a carriage return before the line end dropped).
    QString dictionaryNameFromIfoFile(const QString& path, ErrorPtr* error);
    // Inflates a ".dict.dz" file into a new file, replaced only once complete (streamed).
    bool extractDZipFilePath(const QString& dictZipPath, const QString& dictPath, unsigned status, ErrorPtr* error);
    // {kKeyErrorFileNames: [the path's last component]}; none for a null path.
    static std::optional<QVariantMap> userInfoOfFilePath(const QString& path);

private:
    struct Import;
    // The checks of an archive's path before it is read (stage 1).
    bool checkArchivePath(const QString& path, unsigned status, const ProgressBlock& progressBlock, ErrorPtr* error);
    void importDictionary(Import& import, const QString& base, double step, double& progress);

    StarDictDataParsingControllerDelegate* m_delegate = nullptr;
};

Q_DECLARE_METATYPE(StarDictDataParsingController::ModelList)
