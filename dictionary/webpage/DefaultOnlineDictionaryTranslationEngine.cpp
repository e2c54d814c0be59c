#include "dictionary/webpage/DefaultOnlineDictionaryTranslationEngine.h"

#include "dictionary/core/UniversalLanguageIDTranslateController.h"
#include "dictionary/online/YahooDictionaryTranslationEngine.h"
#include "dictionary/webpage/GoogleDictionaryTranslationEngine.h"

qint32 DefaultOnlineDictionaryTranslationEngine::engineTypeOfDefaultOnlineEngineWithFromLanguage(
    const QString& fromLanguage, const QString& toLanguage)
{
    return UniversalLanguageIDTranslateController::engineTypeOfDefaultOnlineEngineWithFromLanguage(
        fromLanguage, toLanguage);
}

QString DefaultOnlineDictionaryTranslationEngine::dictionaryWithString(
    const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error)
{
    if (engineTypeOfDefaultOnlineEngineWithFromLanguage(fromLanguage, toLanguage) == EngineTypeYahoo)
        return YahooDictionaryTranslationEngine::sharedInstance().dictionaryWithString(
            text, fromLanguage, toLanguage, error);
    return GoogleDictionaryTranslationEngine::sharedInstance().dictionaryWithString(
        text, fromLanguage, toLanguage, error);
}

QString DefaultOnlineDictionaryTranslationEngine::translationWithString(
    const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error)
{
    return GoogleDictionaryTranslationEngine::sharedInstance().translationWithString(
        text, fromLanguage, toLanguage, error);
}

QString DefaultOnlineDictionaryTranslationEngine::styledHTMLResultWithDictionaryResult(const QString& dictionaryResult,
    const QString& translationResult, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const
{
    const BaseDictionaryTranslationEngine& engine = !dictionaryResult.isEmpty()
            && engineTypeOfDefaultOnlineEngineWithFromLanguage(fromLanguage, toLanguage) != EngineTypeGoogle
        ? static_cast<const BaseDictionaryTranslationEngine&>(YahooDictionaryTranslationEngine::sharedInstance())
        : GoogleDictionaryTranslationEngine::sharedInstance();
    return engine.styledHTMLResultWithDictionaryResult(
        dictionaryResult, translationResult, fromLanguage, toLanguage, error);
}
