/*
 * Answers a word look-up from dictionary files on disk. A look-up turns the dictionary ID into a
 * folder, makes sure that folder's index and data are the pair currently mapped, searches them,
 * and hands the entries found to the HTML formatter. The mapping record g_mapped is shared by all
 * instances and is read or changed only under g_mappingMutex. The translation methods run the same
 * look-up and then strip the markup, so a null result keeps its meaning through the whole chain.
 */
#include "dictionary/stardict/StarDictDictionaryTranslationEngine.h"

#include "dictionary/core/DictionaryHtmlSanitizer.h"
#include "dictionary/core/OcrWordServices.h"
#include "dictionary/stardict/StarDictEntryFormat.h"
#include "foundation/core/FileIdentity.h"
#include "foundation/errors/ErrorCustom.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <optional>

namespace {

const QString kDefaultFileName = QStringLiteral("dict");

// Taken from the path at each look-up, so a file replaced under the same name can be told from the
// one that was mapped. The encoded name is a temporary that lives until the call returns, which
// keeps the pointer valid.
std::optional<FileIdentity> identityOf(const QString& path)
{
    return fileIdentityOf(QFile::encodeName(path).constData());
}

// The dictionary whose index and data the word services hold mapped for the process.
struct MappedDictionary {
    OcrWordServices* services = nullptr;
    QString idxPath;
    QString dictPath;
    FileIdentity idx;
    FileIdentity dict;
};

// Guards the word services' one StarDict mapping of the process and what it holds: a look-up holds
// it from checking the mapping through the search.
QMutex g_mappingMutex;
std::optional<MappedDictionary> g_mapped;

// The caller must hold g_mappingMutex. The record is dropped in either case, but the close is sent
// only if the services that made the mapping are still the installed ones; a stale pointer is
// compared and not called.
void releaseMapping()
{
    if (g_mapped && g_mapped->services == OcrWordServices::installed())
        g_mapped->services->closeStarDictFileMapping();
    g_mapped.reset();
}

} // namespace

StarDictDictionaryTranslationEngine::StarDictDictionaryTranslationEngine(CXDictionaryTranslationController& controller)
    : m_controller(controller)
{
}

StarDictDictionaryTranslationEngine::~StarDictDictionaryTranslationEngine()
{
    // Another engine may have made the current mapping, and it is released all the same. That
    // costs a reopening and no wrong answer, since the next look-up finds g_mapped empty and maps
    // its files again.
    const QMutexLocker lock(&g_mappingMutex);
    releaseMapping();
}

QString StarDictDictionaryTranslationEngine::dictionaryDirectoryPathWithDictionaryID(
    const QString& dictionaryID, ErrorPtr* error) const
{
    const BaseDictionaryDataSourceRepository* repository = m_controller.classOfDataSourceRepository();
    if (!repository) {
        ErrorCustom::makeErrorWithReason(error, className(), ErrorCustom::kCodeParameterInvalidity, __LINE__,
            QStringLiteral("classOfRepository is nil"), false, ErrorCustom::kReasonParameterInvalidity);
        return QString();
    }
    const QString folder = repository->dbPathOfStarDictWithDictionaryID(dictionaryID, error);
    // The closing slash also serves the prefix test for removed dictionaries: "x/ab/" does not
    // match a mapping under "x/abc/", which "x/ab" would.
    return folder.isNull() ? QString() : folder + u'/';
}

// Takes the files to be "dict.idx" and "dict.dict", the names the import gives them.
QString StarDictDictionaryTranslationEngine::dictionaryWithString(
    const QString& text, const QString& dictionaryID, ErrorPtr* error)
{
    return dictionaryWithStringDictionaryID(text, dictionaryID, kDefaultFileName, error);
}

QString StarDictDictionaryTranslationEngine::dictionaryWithStringDictionaryID(
    const QString& text, const QString& dictionaryID, const QString& dictionaryFileName, ErrorPtr* error)
{
    // Reports and yields the null result in one statement. The line comes in as an argument
    // because __LINE__ written inside the lambda would be the same for every failure.
    const auto fail = [&](const QString& detail, bool keepEarlier, quint64 line) {
        ErrorCustom::makeErrorWithReason(error, className(), ErrorCustom::kCodeParameterInvalidity, line, detail,
            keepEarlier, ErrorCustom::kReasonParameterInvalidity);
        return QString();
    };
    const QString folder = dictionaryDirectoryPathWithDictionaryID(dictionaryID, error);
    if (folder.isNull())
        return fail(QStringLiteral("dictionary is nil"), true, __LINE__);
    if (!QFileInfo(folder).isDir()) {
        const QMutexLocker lock(&g_mappingMutex);
        if (g_mapped && g_mapped->idxPath.startsWith(folder))
            releaseMapping(); // the dictionary was removed
        return fail(QStringLiteral("dictionary directory path does not exist:") + folder, false, __LINE__);
    }
    OcrWordServices* services = OcrWordServices::installed();
    if (dictionaryFileName.isNull() || !services)
        return fail(QStringLiteral("openStarDictFileMappingWithIdxFile failed"), true, __LINE__);

    const QString idxPath = folder + dictionaryFileName + QStringLiteral(".idx");
    const QString dictPath = folder + dictionaryFileName + QStringLiteral(".dict");
    // Taken before the identities are read, so that no other look-up can change the mapping
    // between the comparison, the opening and the search.
    QMutexLocker lock(&g_mappingMutex);
    const std::optional<FileIdentity> idx = identityOf(idxPath);
    const std::optional<FileIdentity> dict = identityOf(dictPath);
    // Paths alone are not enough: a dictionary replaced in place keeps its paths but changes
    // identity. If either identity cannot be had, reuse is refused and the opening below decides
    // the outcome.
    const bool mapped = g_mapped && idx && dict && g_mapped->services == services && g_mapped->idxPath == idxPath
        && g_mapped->dictPath == dictPath && g_mapped->idx == *idx && g_mapped->dict == *dict;
    if (!mapped) {
        // Releasing first leaves g_mapped empty if the opening fails, so the next look-up tries
        // again and does not rely on a mapping that is gone.
        releaseMapping();
        if (!services->openStarDictFileMappingWithIdxFile(idxPath, dictPath, error))
            return fail(QStringLiteral("openStarDictFileMappingWithIdxFile failed"), true, __LINE__);
        // These identities were read before the opening. Should a file be replaced in between, the
        // record holds the old identity, the next comparison fails and the files are mapped again.
        if (idx && dict)
            g_mapped = MappedDictionary {services, idxPath, dictPath, *idx, *dict};
    }
    // A word the dictionary lacks is no failure of the dictionary: the search's "not found" stays here.
    ErrorPtr searchError;
    const std::optional<QStringList> entries
        = services->dictionaryResultArrayFromStarDictWithSourcePhrase(text, &searchError);
    if (!g_mapped)
        services->closeStarDictFileMapping(); // the files changed while they were opened: map them afresh
    // Formatting uses neither the services nor g_mapped, so other look-ups need not wait for it.
    lock.unlock();

    if (!entries || entries->isEmpty())
        return QString();
    return formattedStarDictResultWithResultArray(*entries);
}

QString StarDictDictionaryTranslationEngine::dictionaryWithString(
    const QString& text, const QString& /*fromLanguage*/, const QString& /*toLanguage*/, ErrorPtr* error)
{
    const std::shared_ptr<CXSpecialDictionaryPreference> preference = m_controller.starDictPreference();
    const QString dictionaryID = preference->currentDictionaryID();
    // Stays "dict" when no record carries the current ID. Records of other dictionary types fail
    // the cast and are passed over, even if their ID were the same.
    QString fileName = kDefaultFileName;
    for (const std::shared_ptr<BaseSpecialDictionaryModel>& model : preference->dictionaryModelArray()) {
        const auto* starDict = dynamic_cast<const StarDictDictionaryModel*>(model.get());
        if (starDict && starDict->dictionaryID() == dictionaryID) {
            fileName = starDict->dictFileName();
            break;
        }
    }
    return dictionaryWithStringDictionaryID(text, dictionaryID, fileName, error);
}

QString StarDictDictionaryTranslationEngine::translationWithString(
    const QString& text, const QString& dictionaryID, ErrorPtr* error)
{
    const QString html = dictionaryWithString(text, dictionaryID, error);
    // Tests for null, not for empty, so that "no entry" reaches the caller as null.
    return html.isNull() ? QString() : DictionaryHtmlSanitizer::plainText(html);
}

QString StarDictDictionaryTranslationEngine::translationWithString(
    const QString& text, const QString& /*fromLanguage*/, const QString& /*toLanguage*/, ErrorPtr* error)
{
    return translationWithString(text, m_controller.starDictPreference()->currentDictionaryID(), error);
}

QString StarDictDictionaryTranslationEngine::formattedStarDictResultWithResultArray(const QStringList& entries) const
{
    return StarDictEntryFormat::htmlOfEntries(entries);
}
