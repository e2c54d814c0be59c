#include "ocr/dispatch/RecognitionParams.h"

#include "ocr/core/LineResultBlock.h"

namespace {

using R = EngineRecognizer;
using C = CodePageKind;
using F = LineResultForm;

// clang-format off
constexpr auto kLanguages = std::to_array<LanguageEntry>({
    {.language = OcrLanguageNone, .recognizeVariant = 0, .initVariant = 0, .codePage = C::Unchanged,
        .results = F::None},
    {.language = OcrChineseBig5, .recognizer = R::Chinese, .recognizeVariant = 0, .initVariant = -1,
        .preparesEnglishReader = true, .wordDictionary = "dict_eng.dat", .codePage = C::Big5,
        .results = F::CharacterNodes},
    {.language = OcrChineseGb, .recognizer = R::Chinese, .recognizeVariant = 0, .initVariant = -1,
        .preparesEnglishReader = true, .wordDictionary = "dict_eng.dat", .codePage = C::Gb,
        .results = F::CharacterNodes},
    {.language = OcrJapanese, .recognizer = R::Japanese, .recognizeVariant = 0, .initVariant = -1,
        .preparesEnglishReader = true, .wordDictionary = "dict_eng.dat", .codePage = C::ShiftJis,
        .results = F::CharacterNodes},
    {.language = OcrKorean, .recognizer = R::Korean, .recognizeVariant = 0, .initVariant = -1,
        .preparesEnglishReader = true, .wordDictionary = "dict_eng.dat", .codePage = C::Ksc,
        .results = F::CharacterNodes},
    {.language = OcrEnglish, .recognizer = R::English, .recognizeVariant = 1, .initVariant = 1,
        .wordDictionary = "dict_eng.dat", .codePage = C::Western, .results = F::FiveField},
    {.language = OcrFrench, .recognizer = R::WesternEuropean, .recognizeVariant = 2, .initVariant = 2,
        .wordDictionary = "dict_fr.dat", .codePage = C::Western, .results = F::FiveField},
    {.language = OcrGerman, .recognizer = R::WesternEuropean, .recognizeVariant = 3, .initVariant = 3,
        .wordDictionary = "dict_ger.dat", .rootWordList = "rootword_ger.dat", .codePage = C::Western,
        .results = F::FiveField},
    {.language = OcrDutch, .recognizer = R::WesternEuropean, .recognizeVariant = 4, .initVariant = 4,
        .wordDictionary = "dict_dut.dat", .codePage = C::Western, .results = F::FiveField},
    {.language = OcrItalian, .recognizer = R::WesternEuropean, .recognizeVariant = 5, .initVariant = 5,
        .wordDictionary = "dict_it.dat", .codePage = C::Western, .results = F::FiveField},
    {.language = OcrSpanish, .recognizer = R::WesternEuropean, .recognizeVariant = 6, .initVariant = 6,
        .wordDictionary = "dict_sp.dat", .codePage = C::Western, .results = F::FiveField},
    {.language = OcrSwedish, .recognizer = R::WesternEuropean, .recognizeVariant = 7, .initVariant = 7,
        .wordDictionary = "dict_swe.dat", .rootWordList = "rootword_swe.dat", .codePage = C::Western,
        .results = F::FiveField},
    {.language = OcrPortuguese, .recognizer = R::WesternEuropean, .recognizeVariant = 8, .initVariant = 8,
        .wordDictionary = "dict_pt.dat", .codePage = C::Western, .results = F::FiveField},
    {.language = OcrNorwegian, .recognizer = R::WesternEuropean, .recognizeVariant = 9, .initVariant = 9,
        .wordDictionary = "dict_no.dat", .codePage = C::Western, .results = F::FiveField},
    {.language = OcrDanish, .recognizer = R::WesternEuropean, .recognizeVariant = 10, .initVariant = 10,
        .wordDictionary = "dict_dk.dat", .codePage = C::Western, .results = F::FiveField},
    {.language = OcrFinnish, .recognizer = R::WesternEuropean, .recognizeVariant = 11, .initVariant = 11,
        .wordDictionary = "dict_fi.dat", .rootWordList = "rootword_fi.dat", .codePage = C::Western,
        .results = F::FiveField},
    {.language = OcrTurkish, .recognizer = R::Turkish, .recognizeVariant = 2, .initVariant = -1,
        .wordDictionary = "dict_tky.dat", .codePage = C::Windows1254, .results = F::FiveField},
    {.language = OcrRussian, .recognizer = R::Russian, .recognizeVariant = 2, .initVariant = -1,
        .wordDictionary = "dict_ru.dat", .codePage = C::Windows1251, .results = F::FiveField},
    {.language = OcrPolish, .recognizer = R::CentralEuropean, .recognizeVariant = 2, .initVariant = 2,
        .wordDictionary = "dict_po.dat", .codePage = C::Windows1250, .results = F::FiveField},
    {.language = OcrHungarian, .recognizer = R::CentralEuropean, .recognizeVariant = 3, .initVariant = 3,
        .wordDictionary = "dict_hu.dat", .codePage = C::Windows1250, .results = F::FiveField},
    {.language = OcrSlovenian, .recognizer = R::CentralEuropean, .recognizeVariant = 4, .initVariant = 4,
        .codePage = C::Windows1250, .results = F::FiveField},
    {.language = OcrRomanian, .recognizer = R::CentralEuropean, .recognizeVariant = 5, .initVariant = 5,
        .wordDictionary = "dict_ro.dat", .codePage = C::Windows1250, .results = F::FiveField},
    {.language = OcrCzech, .recognizer = R::CentralEuropean, .recognizeVariant = 6, .initVariant = 6,
        .wordDictionary = "dict_cz.dat", .codePage = C::Windows1250, .results = F::FiveField},
    {.language = OcrSlovak, .recognizer = R::CentralEuropean, .recognizeVariant = 7, .initVariant = 7,
        .wordDictionary = "dict_sk.dat", .codePage = C::Windows1250, .results = F::FiveField},
    {.language = OcrCroatian, .recognizer = R::CentralEuropean, .recognizeVariant = 8, .initVariant = 8,
        .codePage = C::Windows1250, .results = F::FiveField},
    {.language = OcrGreek, .recognizer = R::Greek, .recognizeVariant = 2, .initVariant = -1,
        .wordDictionary = "dict_gr.dat", .codePage = C::Windows1253, .results = F::FiveField},
    {.language = OcrEnglishAlnum, .recognizer = R::EnglishAlnum, .recognizeVariant = -1, .initVariant = -1,
        .codePage = C::Western, .results = F::FiveField},
    {.language = OcrIndonesian, .recognizer = R::English, .recognizeVariant = 2, .initVariant = 2,
        .wordDictionary = "dict_id.dat", .codePage = C::Western, .results = F::FiveField},
    {.language = OcrArabic, .recognizer = R::Arabic, .recognizeVariant = 2, .initVariant = 2,
        .preparesEnglishReader = true, .wordDictionary = "dict_ar.dat", .codePage = C::Utf16, .results = F::SixField},
    {.language = OcrEnglishAlnumFirstPass, .recognizer = R::EnglishAlnum, .recognizeVariant = 20, .initVariant = -1,
        .codePage = C::Western, .results = F::FiveField},
    {.language = OcrVietnamese, .recognizer = R::Vietnamese, .recognizeVariant = 2, .initVariant = 2,
        .wordDictionary = "dict_vn.dat", .codePage = C::Utf16, .results = F::SixField},
    {.language = OcrMalay, .recognizer = R::English, .recognizeVariant = 3, .initVariant = 3,
        .wordDictionary = "dict_my.dat", .codePage = C::Western, .results = F::FiveField},
    {.language = OcrThai, .recognizer = R::Thai, .recognizeVariant = 2, .initVariant = 2,
        .wordDictionary = "dict_th.dat", .codePage = C::Utf16, .results = F::SixField},
    {.language = OcrHindi, .recognizer = R::Hindi, .recognizeVariant = 2, .initVariant = 2,
        .wordDictionary = "dict_in.dat", .codePage = C::Utf16, .results = F::SixField},
});
// clang-format on

// Row i is language code i, so that a row left out or moved fails the build instead of a reading.
constexpr bool rowsFollowTheCodes()
{
    for (size_t i = 0; i < kLanguages.size(); ++i)
        if (kLanguages[i].language != i)
            return false;
    return true;
}

// The six-field rows are the languages whose modules write six-field records.
constexpr bool resultFormsFollowTheModules()
{
    for (const LanguageEntry& entry : kLanguages)
        if ((entry.results == F::SixField) != writesSixFieldResults(entry.language))
            return false;
    return true;
}

static_assert(kLanguages.size() == kLanguageTableSize);
static_assert(rowsFollowTheCodes());
static_assert(resultFormsFollowTheModules());

} // namespace

const LanguageEntry& languageEntry(uint16_t language)
{
    return kLanguages[language < kLanguageTableSize ? language : 0];
}

void BuildRecognitionParams(OcrModeMask mask, OcrRecogParams& params)
{
    const uint16_t language = languageOfMask(mask);
    params.spare0 = 0;
    params.vertical = (mask & OcrModeBits::Vertical) ? 1 : 0;
    params.rotation = static_cast<uint8_t>(rotationOfMask(mask));
    params.language = language;
    const bool otherSet = (mask & OcrModeBits::OtherChineseSet) != 0;
    if (language == OcrChineseBig5)
        params.chineseSet = otherSet ? kChineseSetSimplified : kChineseSetTraditional;
    else if (language == OcrChineseGb)
        params.chineseSet = otherSet ? kChineseSetTraditional : kChineseSetSimplified;
    else
        params.chineseSet = 0;

    uint16_t classWord = 0;
    if (language <= OcrKorean) {
        if (mask & OcrModeBits::ClassOwnIdeographs)
            classWord |= language == OcrChineseGb ? 32 : 16;
        if (mask & OcrModeBits::ClassBit9)
            classWord |= 64;
        if (mask & OcrModeBits::ClassBit10)
            classWord |= 128;
        if (classWord == 0)
            classWord = language == OcrChineseGb ? 224 : 208;
        if (language >= OcrChineseBig5 && (mask & OcrModeBits::SecondAlphabeticReading))
            classWord |= OcrRecogParams::kCrossCheckFlag;
    } else {
        classWord = static_cast<uint16_t>(((mask & OcrModeBits::ClassBit9) ? 1 : 0)
            | ((mask & OcrModeBits::ClassBit10) ? 2 : 0) | ((mask & OcrModeBits::ClassBit11) ? 4 : 0));
        if (classWord == 0)
            classWord = 7;
    }
    params.classWord = classWord;
    params.spare1 = 1;
    params.variantFlag1 = (mask & OcrModeBits::CjkVariantA) ? 1 : 0;
    params.spare2 = 0;
    params.variantFlag2 = (mask & OcrModeBits::CjkVariantB) ? 1 : 0;
}
