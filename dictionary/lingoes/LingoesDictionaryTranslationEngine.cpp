/*
 * Answers word look-ups from converted LD2 dictionaries. A look-up finds the dictionary's folder
 * through the controller's repository, checks and opens its files, fetches the entry, closes the
 * files and returns sanitized HTML; the translation operations strip that HTML to plain text. The
 * open dictionary is one object for the whole process, so the steps from opening to closing must
 * run under a single hold of the lock.
 */
#include "dictionary/lingoes/LingoesDictionaryTranslationEngine.h"

#include "dictionary/core/DictionaryHtmlSanitizer.h"
#include "dictionary/lingoes/LingoesFile.h"
#include "foundation/errors/ErrorCustom.h"

#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace {

// The engine's lock and the one open dictionary it guards.
std::recursive_mutex g_mutex;
LingoesFile::Dictionary g_openDictionary;

// LingoesFile takes narrow paths, so the name is encoded the way Qt encodes file names for the
// system.
std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

LingoesDictionaryTranslationEngine::LingoesDictionaryTranslationEngine(CXDictionaryTranslationController& controller)
    : m_controller(controller)
{
}

bool LingoesDictionaryTranslationEngine::parseInflatedFileFromLd2File(const QString& ld2Path, const QString& folder)
{
    std::lock_guard lock(g_mutex);
    return LingoesFile::convert(localPath(ld2Path), localPath(folder));
}

bool LingoesDictionaryTranslationEngine::openLingoesFileMappingWithIdxHeaderFile(
    const QString& idxHeaderFile, const QString& idxFile, const QString& crossRefFile, const QString& inflatedFile)
{
    std::lock_guard lock(g_mutex);
    return g_openDictionary.open(
        localPath(idxHeaderFile), localPath(idxFile), localPath(crossRefFile), localPath(inflatedFile));
}

void LingoesDictionaryTranslationEngine::closeLingoesFileMapping()
{
    std::lock_guard lock(g_mutex);
    g_openDictionary.close();
}

QString LingoesDictionaryTranslationEngine::dictionaryResultFromLingoesWithSourcePhrase(const QString& word)
{
    std::optional<std::string> definition;
    {
        // Taken alone, this operation holds the lock just for the look-up and formats afterwards.
        // The word goes over as UTF-8, the form in which dict.idx stores its words.
        std::lock_guard lock(g_mutex);
        definition = g_openDictionary.definition(word.toStdString());
    }
    if (!definition)
        return QString();
    // The dictionary's markup is outside text: only the tags an entry needs stay.
    return DictionaryHtmlSanitizer::sanitizedFragment(
        formattedLingoesResultFromRawResult(QString::fromStdString(*definition)));
}

QString LingoesDictionaryTranslationEngine::dictionaryDirectoryPathWithDictionaryID(
    const QString& dictionaryID, ErrorPtr* error) const
{
    const BaseDictionaryDataSourceRepository* repository = m_controller.classOfDataSourceRepository();
    if (!repository) {
        ErrorCustom::makeErrorWithReason(error, className(), ErrorCustom::kCodeParameterInvalidity, __LINE__,
            QStringLiteral("classOfRepository is nil"), false, ErrorCustom::kReasonParameterInvalidity);
        return QString();
    }
    const QString folder = repository->dbPathOfLingoesWithDictionaryID(dictionaryID, error);
    // Null must be tested before the "/" is added: a null folder plus "/" would be the text "/",
    // which is no longer null and would pass for a folder.
    return folder.isNull() ? QString() : folder + u'/';
}

QString LingoesDictionaryTranslationEngine::dictionaryWithString(
    const QString& word, const QString& dictionaryID, ErrorPtr* error)
{
    // Records the error and gives the null result to return. The line is a parameter because
    // __LINE__ written inside the lambda would name the lambda and not the check that failed.
    const auto fail = [&](const QString& detail, bool keepEarlier, quint64 line) {
        ErrorCustom::makeErrorWithReason(error, className(), ErrorCustom::kCodeParameterInvalidity, line, detail,
            keepEarlier, ErrorCustom::kReasonParameterInvalidity);
        return QString();
    };
    // The operations called below to open, read and close take the same lock again, which is why
    // it is recursive; a plain mutex would deadlock here. Holding it throughout keeps another
    // look-up from replacing the open dictionary between the steps.
    std::lock_guard lock(g_mutex);
    const QString folder = dictionaryDirectoryPathWithDictionaryID(dictionaryID, error);
    if (folder.isNull())
        return fail(QStringLiteral("dictionary is nil"), true, __LINE__);
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("dictionary directory path does not exist:") + folder, false, __LINE__);
    // The folder already ends in "/", so file names are appended directly. Only dict.idx and
    // dict.inflated get an error of their own; a missing dict.idxheader or dict.crossref shows
    // when the opening fails.
    const QString idx = folder + QStringLiteral("dict.idx");
    if (!QFileInfo::exists(idx))
        return fail(QStringLiteral("index file does not exist:") + idx, false, __LINE__);
    const QString inflated = folder + QStringLiteral("dict.inflated");
    if (!QFileInfo::exists(inflated))
        return fail(QStringLiteral("inflated file does not exist:") + inflated, false, __LINE__);
    if (!openLingoesFileMappingWithIdxHeaderFile(
            folder + QStringLiteral("dict.idxheader"), idx, folder + QStringLiteral("dict.crossref"), inflated))
        return fail(QStringLiteral("openLingoesFileMappingWithIdxFile failed"), true, __LINE__);
    // A null result here means that the word has no entry, so no error is set. The files are
    // closed before returning either way.
    const QString result = dictionaryResultFromLingoesWithSourcePhrase(word);
    closeLingoesFileMapping();
    return result;
}

QString LingoesDictionaryTranslationEngine::dictionaryWithString(
    const QString& word, const QString& /*fromLanguage*/, const QString& /*toLanguage*/, ErrorPtr* error)
{
    // The current dictionary is asked for on each call and not kept in the engine.
    return dictionaryWithString(word, m_controller.lingoesPreference()->currentDictionaryID(), error);
}

QString LingoesDictionaryTranslationEngine::translationWithString(
    const QString& word, const QString& dictionaryID, ErrorPtr* error)
{
    const QString html = dictionaryWithString(word, dictionaryID, error);
    // Null is passed on as null so that a caller can still tell a missing entry from one without
    // text.
    return html.isNull() ? QString() : DictionaryHtmlSanitizer::plainText(html);
}

QString LingoesDictionaryTranslationEngine::translationWithString(
    const QString& word, const QString& /*fromLanguage*/, const QString& /*toLanguage*/, ErrorPtr* error)
{
    return translationWithString(word, m_controller.lingoesPreference()->currentDictionaryID(), error);
}
