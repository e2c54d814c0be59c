#include "ocr/dispatch/RecognitionParams.h"

namespace {

using R = EngineRecognizer;
using C = CodePageKind;
using F = LineResultForm;

constexpr std::array<LanguageEntry, kLanguageTableSize> kLanguages = {{
    {std::nullopt, 0, 0, false, nullptr, nullptr, C::Unchanged, F::None}, // 0
    {R::Chinese, 0, -1, true, "dict_eng.dat", nullptr, C::Big5, F::CharacterNodes}, // 1
    {R::Chinese, 0, -1, true, "dict_eng.dat", nullptr, C::Gb, F::CharacterNodes}, // 2
    {R::Japanese, 0, -1, true, "dict_eng.dat", nullptr, C::ShiftJis, F::CharacterNodes}, // 3
    {R::Korean, 0, -1, true, "dict_eng.dat", nullptr, C::Ksc, F::CharacterNodes}, // 4
    {R::English, 1, 1, false, "dict_eng.dat", nullptr, C::Western, F::FiveField}, // 5
    {R::WesternEuropean, 2, 2, false, "dict_fr.dat", nullptr, C::Western, F::FiveField}, // 6
    {R::WesternEuropean, 3, 3, false, "dict_ger.dat", "rootword_ger.dat", C::Western, F::FiveField},
    {R::WesternEuropean, 4, 4, false, "dict_dut.dat", nullptr, C::Western, F::FiveField}, // 8
    {R::WesternEuropean, 5, 5, false, "dict_it.dat", nullptr, C::Western, F::FiveField},
    {R::WesternEuropean, 6, 6, false, "dict_sp.dat", nullptr, C::Western, F::FiveField}, // 10
    {R::WesternEuropean, 7, 7, false, "dict_swe.dat", "rootword_swe.dat", C::Western, F::FiveField},
    {R::WesternEuropean, 8, 8, false, "dict_pt.dat", nullptr, C::Western, F::FiveField}, // 12
    {R::WesternEuropean, 9, 9, false, "dict_no.dat", nullptr, C::Western, F::FiveField},
    {R::WesternEuropean, 10, 10, false, "dict_dk.dat", nullptr, C::Western, F::FiveField}, // 14
    {R::WesternEuropean, 11, 11, false, "dict_fi.dat", "rootword_fi.dat", C::Western, F::FiveField},
    {R::Turkish, 2, -1, false, "dict_tky.dat", nullptr, C::Windows1254, F::FiveField}, // 16
    {R::Russian, 2, -1, false, "dict_ru.dat", nullptr, C::Windows1251, F::FiveField},
    {R::CentralEuropean, 2, 2, false, "dict_po.dat", nullptr, C::Windows1250, F::FiveField}, // 18
    {R::CentralEuropean, 3, 3, false, "dict_hu.dat", nullptr, C::Windows1250, F::FiveField},
    {R::CentralEuropean, 4, 4, false, nullptr, nullptr, C::Windows1250, F::FiveField}, // 20
    {R::CentralEuropean, 5, 5, false, "dict_ro.dat", nullptr, C::Windows1250, F::FiveField},
    {R::CentralEuropean, 6, 6, false, "dict_cz.dat", nullptr, C::Windows1250, F::FiveField}, // 22
    {R::CentralEuropean, 7, 7, false, "dict_sk.dat", nullptr, C::Windows1250, F::FiveField},
    {R::CentralEuropean, 8, 8, false, nullptr, nullptr, C::Windows1250, F::FiveField}, // 24
    {R::Greek, 2, -1, false, "dict_gr.dat", nullptr, C::Windows1253, F::FiveField},
    {R::EnglishAlnum, -1, -1, false, nullptr, nullptr, C::Western, F::FiveField}, // 26
    {R::English, 2, 2, false, "dict_id.dat", nullptr, C::Western, F::FiveField},
    {R::Arabic, 2, 2, true, "dict_ar.dat", nullptr, C::Utf16, F::SixField}, // 28
    {R::EnglishAlnum, 20, -1, false, nullptr, nullptr, C::Western, F::FiveField},
    {R::Vietnamese, 2, 2, false, "dict_vn.dat", nullptr, C::Utf16, F::SixField}, // 30
    {R::English, 3, 3, false, "dict_my.dat", nullptr, C::Western, F::FiveField},
    {R::Thai, 2, 2, false, "dict_th.dat", nullptr, C::Utf16, F::SixField}, // 32
    {R::Hindi, 2, 2, false, "dict_in.dat", nullptr, C::Utf16, F::SixField},
}};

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
