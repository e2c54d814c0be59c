#include "ocr/dispatch/LanguageData.h"

#include "ocr/core/CjkLineRecognizer.h"
#include "ocr/core/CodePages.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/NotAvailableStages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/dispatch/RecognitionParams.h"
#include "ocr/words/PhraseData.h"
#include "ocr/words/WordDictionaries.h"

namespace {

// The English recogniser reads the Latin words of CJK and Arabic lines with this variant.
constexpr uint16_t kEnglishReaderVariant = 1;

bool isCjkRecognizer(EngineRecognizer recognizer)
{
    return static_cast<size_t>(recognizer) < OcrEngineState::kCjkRecognizerCount;
}

void release(EngineRecognizer recognizer)
{
    OcrEngineState& state = ocrEngineState();
    const size_t index = static_cast<size_t>(recognizer);
    if (state.values.loaded[index] == 0)
        return;
    if (isCjkRecognizer(recognizer))
        state.values.cjkRecognizers[index]->release();
    else
        state.values.lineModules[index]->release();
    state.values.loaded[index] = 0;
}

// False when the recogniser's init fails. A recogniser that is not available is not flagged, so it
// is never asked to read or release. A recogniser holding another variant is released first:
// keeping it would read the new language with the old one's tables and dictionary.
bool prepare(EngineRecognizer recognizer, uint16_t variant)
{
    OcrEngineState& state = ocrEngineState();
    const size_t index = static_cast<size_t>(recognizer);
    if (isCjkRecognizer(recognizer)) {
        state.values.loaded[index] = 1; // maps its data on first use
        return true;
    }
    if (state.values.loaded[index] != 0) {
        if (state.values.preparedVariants[index] == variant)
            return true;
        release(recognizer);
    }
    const int answer = state.values.lineModules[index]->init(variant);
    if (answer == kNotAvailable)
        return true;
    if (answer <= 0)
        return false;
    state.values.loaded[index] = 1;
    state.values.preparedVariants[index] = variant;
    return true;
}

bool prepareRecognizers(const LanguageEntry& entry)
{
    if (entry.preparesEnglishReader && !prepare(EngineRecognizer::English, kEnglishReaderVariant))
        return false;
    if (!entry.recognizer)
        return true;
    return prepare(*entry.recognizer, static_cast<uint16_t>(entry.initVariant < 0 ? 0 : entry.initVariant));
}

} // namespace

int OcrLoadLanguageData(OcrModeMask mode)
{
    const uint16_t code = languageOfMask(mode);
    // The word files first: a recogniser prepared for the language reads them where the state
    // maps them instead of mapping them again. It is prepared even when they are missing.
    const bool words = LoadWordDictionaries(code) != 0;
    if (!prepareRecognizers(languageEntry(code))) {
        UnloadWordDictionaries();
        return 0;
    }
    if (!words)
        return 0;
    if (LoadPhraseData(code) == 0) {
        UnloadWordDictionaries();
        return 0;
    }
    // Without its code table a CJK line could only come out as replacement characters.
    if (LoadCodeTable(code) == 0 && isCjkLanguage(code)) {
        UnloadWordDictionaries();
        ReleasePhraseData();
        return 0;
    }
    ocrEngineState().values.currentLanguage = code;
    return 1;
}

int OcrUnloadLanguageData()
{
    for (size_t i = 0; i < OcrEngineState::kRecognizerCount; ++i)
        release(static_cast<EngineRecognizer>(i));
    UnloadWordDictionaries();
    ReleasePhraseData();
    UnloadCodeTable();
    return 1;
}
