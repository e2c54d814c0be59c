// The look-up road of CXDictionaryTranslationController and its speech operations: from a text to an
// engine's entry or translation, with the base-form retry and the online fallback, to the page.

#include "dictionary/core/CXDictionaryTranslationController.h"

#include "dictionary/core/DictionaryEngineProtocols.h"
#include "dictionary/core/PrototypeWordController.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/storage/CXSettingsController.h"

namespace {

const QString kDomain = QStringLiteral("CXDictionaryTranslationController");

// The reason follows from the code: a parameter invalidity code gives the matching reason, and
// every other code is reported as a failed operation. The line is passed in so that the error
// carries the place of the call, not of this helper.
void fail(ErrorPtr* error, qint64 code, const QString& detail, quint64 line)
{
    ErrorCustom::makeErrorWithReason(error, kDomain, code, line, detail, false,
        code == ErrorCustom::kCodeParameterInvalidity ? ErrorCustom::kReasonParameterInvalidity
                                                      : ErrorCustom::kReasonOperationFailed);
}

// These two types are treated apart in styledHTMLResultWithOriginal: they may run without a
// language pair, and a miss in them never goes on to the online engine.
bool isOfflineDictionaryType(qint32 engineType)
{
    return engineType == EngineTypeStarDict || engineType == EngineTypeLingoes;
}

} // namespace

// Speech

TextToSpeechProtocol* CXDictionaryTranslationController::classOfTTSEngineWithError(ErrorPtr* error) const
{
    BaseDictionaryTranslationEngine* engine = classWithEngineType(EngineTypeTextToSpeech);
    if (!engine) {
        fail(error, ErrorCustom::kCodeOperationFailed, QStringLiteral("class is nil"), __LINE__);
        return nullptr;
    }
    // The cast asks at run time whether the registered engine also implements the speech
    // interface; null means it does not, and the error is set before that null is returned.
    auto* speech = dynamic_cast<TextToSpeechProtocol*>(engine);
    if (!speech)
        fail(error, ErrorCustom::kCodeOperationFailed, QStringLiteral("dictionary does not conform to protocol"),
            __LINE__);
    return speech;
}

void CXDictionaryTranslationController::textToSpeechWithString(
    const QString& text, const QString& language, TextToSpeechControllerDelegate* delegate, ErrorPtr* error)
{
    // On null the error has already been set by classOfTTSEngineWithError, so nothing more is
    // reported here and the delegate is not handed to anyone.
    if (TextToSpeechProtocol* speech = classOfTTSEngineWithError(error))
        speech->textToSpeechWithString(text, language, delegate);
}

void CXDictionaryTranslationController::textToSpeechWithURL(const QUrl& url, ErrorPtr* error)
{
    if (TextToSpeechProtocol* speech = classOfTTSEngineWithError(error))
        speech->textToSpeechWithURL(url);
}

void CXDictionaryTranslationController::textToSpeechStopWithError(ErrorPtr* error)
{
    if (TextToSpeechProtocol* speech = classOfTTSEngineWithError(error))
        speech->textToSpeechStop();
}

// Look-ups

QString CXDictionaryTranslationController::dictionaryWithString(
    const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error, qint32 engineType)
{
    BaseDictionaryTranslationEngine* engine = classWithEngineType(engineType);
    if (!engine) {
        fail(error, ErrorCustom::kCodeOperationFailed, QStringLiteral("class is nil"), __LINE__);
        return QString();
    }
    auto* dictionary = dynamic_cast<DictionaryProtocol*>(engine);
    if (!dictionary) {
        fail(error, ErrorCustom::kCodeOperationFailed,
            QStringLiteral("dictionary does not conform to DictionaryProtocol"), __LINE__);
        return QString();
    }
    // The retry below depends on whether the engine reported an error, so a local slot stands in
    // when the caller passes none. The reset matters too: an error left from an earlier step would
    // look like a failure of this look-up and suppress the retry.
    ErrorPtr ownSlot;
    ErrorPtr* slot = error ? error : &ownSlot;
    slot->reset();
    const QString result = dictionary->dictionaryWithString(text, fromLanguage, toLanguage, slot);
    // An empty entry is no entry: the word is retried in its base form like any other miss.
    if (!result.isEmpty())
        return result;
    if (*slot || isOnlineEngineWithDictionaryTranslationEngineType(engineType))
        return QString();
    const QString prototype = PrototypeWordController::prototypeStringFromString(text, fromLanguage, slot);
    // The second result is returned as it comes, so it can be empty without being null. Callers
    // should test isEmpty() to recognise a miss.
    if (!prototype.isNull())
        return dictionary->dictionaryWithString(prototype, fromLanguage, toLanguage, slot);
    // An error already set while finding the base form is more specific and is kept; the general
    // one only fills an empty slot.
    if (!*slot)
        fail(slot, ErrorCustom::kCodeOperationFailed, QStringLiteral("prototypeString is nil"), __LINE__);
    return QString();
}

QString CXDictionaryTranslationController::translationWithString(
    const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error, qint32 engineType)
{
    // A dynamic_cast of a null pointer gives null, so a type without an engine and an engine
    // without translation both end in the error below.
    auto* translation = dynamic_cast<TranslationProtocol*>(classWithEngineType(engineType));
    if (!translation) {
        fail(error, ErrorCustom::kCodeOperationFailed, QStringLiteral("does not conform to TranslationProtocol"),
            __LINE__);
        return QString();
    }
    // There is no base-form retry at this level; styledHTMLResultWithOriginal does that itself.
    return translation->translationWithString(text, fromLanguage, toLanguage, error);
}

void CXDictionaryTranslationController::styledHTMLResultWithOriginal(
    const QString& original, bool forceTranslate, ErrorPtr* error, const StyledHTMLCompletion& completion)
{
    // The local shared pointer keeps this object alive even if a load replaces the preference
    // during a blocking look-up. Pair and type are read once, so all later steps work with the
    // same values.
    const std::shared_ptr<CXLanguagePreference> preference = dictionaryLanguagePreference();
    const QString from = preference->fromLanguage();
    const QString to = preference->toLanguage();
    qint32 type = preference->engineType();
    QString dictionaryResult;
    QString translationResult;
    bool usedOnlineFallback = false;

    // A failed check skips the look-ups but does not return: the code after this chain still asks
    // for a page with empty results and runs the completion.
    if (original.isEmpty()) {
        fail(error, ErrorCustom::kCodeParameterInvalidity, QStringLiteral("original cannot be nil or empty"), __LINE__);
    } else if (!isOfflineDictionaryType(type) && (from.isNull() || to.isNull())) {
        fail(error, ErrorCustom::kCodeOperationFailed, QStringLiteral("fromLanguage or toLanguage cannot be nil."),
            __LINE__);
    } else if (type == EngineTypeNone) {
        fail(error, ErrorCustom::kCodeOperationFailed, QStringLiteral("engineType cannot be unknown"), __LINE__);
    } else {
        dictionaryResult = dictionaryWithString(original, from, to, error, type);
        if (forceTranslate || dictionaryResult.isEmpty()) {
            translationResult = translationWithString(original, from, to, error, type);
            if (translationResult.isEmpty()) {
                const QString prototype = PrototypeWordController::prototypeStringFromString(original, from, error);
                // A base form equal to the text would only repeat the query that has just come
                // back empty.
                if (!prototype.isNull() && prototype != original)
                    translationResult = translationWithString(prototype, from, to, error, type);
            }
        }
        const bool mayFallBack = m_settings.integerValueWithKey(kKeyUsingOnlineDictionaryWhenOfflineFailed) != 0;
        // Only the missing entry counts here, not the translation. If the offline engine gave a
        // translation but no entry, the online engine is still asked; when it has an entry, the
        // earlier translation is kept beside it, otherwise the online translation replaces it.
        if (dictionaryResult.isEmpty() && !isOnlineEngineWithDictionaryTranslationEngineType(type)
            && !isOfflineDictionaryType(type) && mayFallBack) {
            dictionaryResult = dictionaryWithString(original, from, to, error, EngineTypeDefaultOnline);
            if (dictionaryResult.isEmpty())
                translationResult = translationWithString(original, from, to, error, EngineTypeDefaultOnline);
            // Set once the online engine has been asked, even if it found nothing. The type
            // changes with it so that the page below is built by the engine that was asked last.
            usedOnlineFallback = true;
            type = EngineTypeDefaultOnline;
        }
    }

    const BaseDictionaryTranslationEngine* engine = classWithEngineType(type);
    const QString page = engine
        ? engine->styledHTMLResultWithDictionaryResult(dictionaryResult, translationResult, from, to, error)
        : QString();
    // An empty std::function would throw when called, hence the test.
    if (completion)
        completion(usedOnlineFallback, page, dictionaryResult, translationResult);
}

void CXDictionaryTranslationController::styledHTMLResultWithOriginal(
    const QString& original, ErrorPtr* error, const StyledHTMLCompletion& completion)
{
    styledHTMLResultWithOriginal(original, false, error, completion);
}

QString CXDictionaryTranslationController::htmlOfDictionaryWithOriginal(
    const QString& original, QString* translation, ErrorPtr* error)
{
    QString page;
    // Capturing locals by reference works because the completion runs before this call returns; a
    // deferred completion would write to a dead page variable.
    styledHTMLResultWithOriginal(original, error,
        [&](bool /*usedOnlineFallback*/, const QString& html, const QString& /*dictionaryResult*/,
            const QString& translationResult) {
            page = html;
            // The caller's string is overwritten even when nothing was translated, so no older
            // text remains in it.
            if (translation)
                *translation = translationResult;
        });
    return page;
}
