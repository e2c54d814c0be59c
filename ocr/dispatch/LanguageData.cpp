#include "ocr/dispatch/LanguageData.h"

#include "ocr/core/CjkLineRecognizer.h"
#include "ocr/core/CodePages.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/words/PhraseData.h"
#include "ocr/words/WordDictionaries.h"

#include <optional>

namespace {

// The alphabetic recogniser a code needs and the variant it is prepared with.
struct AlphabeticModule {
    EngineRecognizer recognizer;
    uint16_t variant;
};

std::optional<AlphabeticModule> secondModuleOf(uint16_t code)
{
    if (code >= OcrFrench && code <= OcrFinnish)
        return AlphabeticModule {EngineRecognizer::WesternEuropean, static_cast<uint16_t>(code - 4)};
    if (code >= OcrPolish && code <= OcrCroatian)
        return AlphabeticModule {EngineRecognizer::CentralEuropean, static_cast<uint16_t>(code - 16)};
    switch (code) {
    case OcrTurkish:
        return AlphabeticModule {EngineRecognizer::Turkish, 0};
    case OcrRussian:
        return AlphabeticModule {EngineRecognizer::Russian, 0};
    case OcrGreek:
        return AlphabeticModule {EngineRecognizer::Greek, 0};
    case OcrEnglishAlnum:
    case OcrEnglishAlnumFirstPass:
        return AlphabeticModule {EngineRecognizer::EnglishAlnum, 0};
    case OcrArabic:
        return AlphabeticModule {EngineRecognizer::Arabic, 2};
    case OcrVietnamese:
        return AlphabeticModule {EngineRecognizer::Vietnamese, 2};
    case OcrThai:
        return AlphabeticModule {EngineRecognizer::Thai, 2};
    case OcrHindi:
        return AlphabeticModule {EngineRecognizer::Hindi, 2};
    default:
        return std::nullopt;
    }
}

// The English recogniser also reads the Latin words of CJK lines and of Arabic.
std::optional<AlphabeticModule> englishModuleOf(uint16_t code)
{
    if ((code >= OcrChineseBig5 && code <= OcrEnglish) || code == OcrArabic)
        return AlphabeticModule {EngineRecognizer::English, 1};
    if (code == OcrIndonesian)
        return AlphabeticModule {EngineRecognizer::English, 2};
    if (code == OcrMalay)
        return AlphabeticModule {EngineRecognizer::English, 3};
    return std::nullopt;
}

void prepare(const std::optional<AlphabeticModule>& module)
{
    OcrEngineState& state = ocrEngineState();
    if (!module || state.loadedFlag(module->recognizer) != 0)
        return;
    if (LineRecognizerModule* recognizer = state.values.lineModules[static_cast<size_t>(module->recognizer)])
        recognizer->init(module->variant);
    state.loadedFlag(module->recognizer) = 1;
}

void flagCjkRecognizer(uint16_t code)
{
    OcrEngineState& state = ocrEngineState();
    if (code == OcrChineseBig5 || code == OcrChineseGb)
        state.loadedFlag(EngineRecognizer::Chinese) = 1;
    else if (code == OcrJapanese)
        state.loadedFlag(EngineRecognizer::Japanese) = 1;
    else if (code == OcrKorean)
        state.loadedFlag(EngineRecognizer::Korean) = 1;
}

} // namespace

int OcrLoadLanguageData(OcrModeMask mode)
{
    const uint16_t code = languageOfMask(mode);
    flagCjkRecognizer(code);
    prepare(englishModuleOf(code));
    prepare(secondModuleOf(code));
    if (LoadWordDictionaries(code) == 0)
        return 0;
    if (LoadPhraseData(code) == 0) {
        UnloadWordDictionaries();
        return 0;
    }
    LoadCodeTable(code);
    ocrEngineState().values.currentLanguage = code;
    return 1;
}

int OcrUnloadLanguageData()
{
    OcrEngineState& state = ocrEngineState();
    for (size_t i = 0; i < OcrEngineState::kRecognizerCount; ++i) {
        if (state.values.loaded[i] == 0)
            continue;
        if (i < OcrEngineState::kCjkRecognizerCount) {
            if (CjkLineRecognizer* recognizer = state.values.cjkRecognizers[i])
                recognizer->release();
        } else if (LineRecognizerModule* recognizer = state.values.lineModules[i]) {
            recognizer->release();
        }
        state.values.loaded[i] = 0;
    }
    UnloadWordDictionaries();
    ReleasePhraseData();
    UnloadCodeTable();
    return 1;
}
