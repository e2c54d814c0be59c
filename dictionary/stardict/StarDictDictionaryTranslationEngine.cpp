#include "dictionary/stardict/StarDictDictionaryTranslationEngine.h"

#include "dictionary/core/DictionaryHtmlSanitizer.h"
#include "dictionary/core/OcrWordServices.h"
#include "dictionary/stardict/StarDictEntryFormat.h"
#include "foundation/errors/ErrorCustom.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

// The word services map one dictionary at a time for the whole process.
QMutex g_mappingMutex;

const QString kDefaultFileName = QStringLiteral("dict");

} // namespace

StarDictDictionaryTranslationEngine::StarDictDictionaryTranslationEngine(CXDictionaryTranslationController& controller)
    : m_controller(controller)
{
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
    return folder.isNull() ? QString() : folder + u'/';
}

QString StarDictDictionaryTranslationEngine::dictionaryWithString(
    const QString& text, const QString& dictionaryID, ErrorPtr* error)
{
    return dictionaryWithStringDictionaryID(text, dictionaryID, kDefaultFileName, error);
}

QString StarDictDictionaryTranslationEngine::dictionaryWithStringDictionaryID(
    const QString& text, const QString& dictionaryID, const QString& dictionaryFileName, ErrorPtr* error)
{
    const auto fail = [&](const QString& detail, bool keepEarlier, quint64 line) {
        ErrorCustom::makeErrorWithReason(error, className(), ErrorCustom::kCodeParameterInvalidity, line, detail,
            keepEarlier, ErrorCustom::kReasonParameterInvalidity);
        return QString();
    };
    const QString folder = dictionaryDirectoryPathWithDictionaryID(dictionaryID, error);
    if (folder.isNull())
        return fail(QStringLiteral("dictionary is nil"), true, __LINE__);
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("dictionary directory path does not exist:") + folder, false, __LINE__);
    OcrWordServices* services = OcrWordServices::installed();
    if (dictionaryFileName.isNull() || !services)
        return fail(QStringLiteral("openStarDictFileMappingWithIdxFile failed"), true, __LINE__);

    QMutexLocker lock(&g_mappingMutex);
    if (!services->openStarDictFileMappingWithIdxFile(folder + dictionaryFileName + QStringLiteral(".idx"),
            folder + dictionaryFileName + QStringLiteral(".dict"), error))
        return fail(QStringLiteral("openStarDictFileMappingWithIdxFile failed"), true, __LINE__);
    // A word the dictionary lacks is no failure of the dictionary: the search's "not found" stays here.
    ErrorPtr searchError;
    const std::optional<QStringList> entries
        = services->dictionaryResultArrayFromStarDictWithSourcePhrase(text, &searchError);
    services->closeStarDictFileMapping();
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
