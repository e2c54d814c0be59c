#pragma once

// What each OcrLanguageCode is read with, one row per code: the recogniser, the variant passed with
// each line, the word files the language is read with and the form its results leave in. The
// dispatch table, the alphabetic modules' records and the build's word lists read these rows, so a
// language's files are named once. The build reads the rows from this file as text
// (ocr/alpha/AlphaModules.cmake): one row per line, in the form the rows below have.

#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"

#include <array>
#include <cstdint>
#include <optional>

// How the results of a line leave the engine: none, as the character nodes of the CJK
// recognisers, as five-field records of code-page codes or six-field records of UTF-16 units.
enum class LineResultForm : uint8_t { None, CharacterNodes, FiveField, SixField };

struct LanguageRow {
    uint16_t language; // the OcrLanguageCode, which is also the row's index
    std::optional<EngineRecognizer> recognizer; // reads the lines; none: recognition fails
    int16_t variant; // passed with each line (letters and digits: the class byte, -1 the caller's)
    const char* wordDictionary; // none for no file
    const char* rootWordList;
    LineResultForm results;
};

namespace language_rows {
using R = EngineRecognizer;
using F = LineResultForm;
} // namespace language_rows

// clang-format off
inline constexpr auto kLanguageRows = [] {
    using namespace language_rows;
    return std::to_array<LanguageRow>({
        {OcrLanguageNone, std::nullopt, 0, nullptr, nullptr, F::None},
        {OcrChineseBig5, R::Chinese, 0, "dict_eng.dat", nullptr, F::CharacterNodes},
        {OcrChineseGb, R::Chinese, 0, "dict_eng.dat", nullptr, F::CharacterNodes},
        {OcrJapanese, R::Japanese, 0, "dict_eng.dat", nullptr, F::CharacterNodes},
        {OcrKorean, R::Korean, 0, "dict_eng.dat", nullptr, F::CharacterNodes},
        {OcrEnglish, R::English, 1, "dict_eng.dat", nullptr, F::FiveField},
        {OcrFrench, R::WesternEuropean, 2, "dict_fr.dat", nullptr, F::FiveField},
        {OcrGerman, R::WesternEuropean, 3, "dict_ger.dat", "rootword_ger.dat", F::FiveField},
        {OcrDutch, R::WesternEuropean, 4, "dict_dut.dat", nullptr, F::FiveField},
        {OcrItalian, R::WesternEuropean, 5, "dict_it.dat", nullptr, F::FiveField},
        {OcrSpanish, R::WesternEuropean, 6, "dict_sp.dat", nullptr, F::FiveField},
        {OcrSwedish, R::WesternEuropean, 7, "dict_swe.dat", "rootword_swe.dat", F::FiveField},
        {OcrPortuguese, R::WesternEuropean, 8, "dict_pt.dat", nullptr, F::FiveField},
        {OcrNorwegian, R::WesternEuropean, 9, "dict_no.dat", nullptr, F::FiveField},
        {OcrDanish, R::WesternEuropean, 10, "dict_dk.dat", nullptr, F::FiveField},
        {OcrFinnish, R::WesternEuropean, 11, "dict_fi.dat", "rootword_fi.dat", F::FiveField},
        {OcrTurkish, R::Turkish, 2, "dict_tky.dat", nullptr, F::FiveField},
        {OcrRussian, R::Russian, 2, "dict_ru.dat", nullptr, F::FiveField},
        {OcrPolish, R::CentralEuropean, 2, "dict_po.dat", nullptr, F::FiveField},
        {OcrHungarian, R::CentralEuropean, 3, "dict_hu.dat", nullptr, F::FiveField},
        {OcrSlovenian, R::CentralEuropean, 4, "dict_slvn.dat", nullptr, F::FiveField},
        {OcrRomanian, R::CentralEuropean, 5, "dict_ro.dat", nullptr, F::FiveField},
        {OcrCzech, R::CentralEuropean, 6, "dict_cz.dat", nullptr, F::FiveField},
        {OcrSlovak, R::CentralEuropean, 7, "dict_sk.dat", nullptr, F::FiveField},
        {OcrCroatian, R::CentralEuropean, 8, "dict_cr.dat", nullptr, F::FiveField},
        {OcrGreek, R::Greek, 2, "dict_gr.dat", nullptr, F::FiveField},
        {OcrEnglishAlnum, R::EnglishAlnum, -1, nullptr, nullptr, F::FiveField},
        {OcrIndonesian, R::English, 2, "dict_id.dat", nullptr, F::FiveField},
        {OcrArabic, R::Arabic, 2, "dict_ar.dat", nullptr, F::SixField},
        {OcrEnglishAlnumFirstPass, R::EnglishAlnum, 20, nullptr, nullptr, F::FiveField},
        {OcrVietnamese, R::Vietnamese, 2, "dict_vn.dat", nullptr, F::SixField},
        {OcrMalay, R::English, 3, "dict_my.dat", nullptr, F::FiveField},
        {OcrThai, R::Thai, 2, "dict_th.dat", nullptr, F::SixField},
        {OcrHindi, R::Hindi, 2, "dict_in.dat", nullptr, F::SixField},
    });
}();
// clang-format on

// Row i is language code i, so that a row left out or moved fails the build instead of a reading.
static_assert(kLanguageRows.size() == OcrHindi + 1);
static_assert([] {
    for (size_t i = 0; i < kLanguageRows.size(); ++i) {
        if (kLanguageRows[i].language != i)
            return false;
    }
    return true;
}());

// The row of a language code; codes beyond the rows answer the row of code 0.
constexpr const LanguageRow& languageRow(uint16_t language)
{
    return kLanguageRows[language < kLanguageRows.size() ? language : 0];
}

// The row a recogniser reads with the given variant; none when no language is read so.
constexpr const LanguageRow* languageRowOf(EngineRecognizer recognizer, int16_t variant)
{
    for (const LanguageRow& row : kLanguageRows) {
        if (row.recognizer == recognizer && row.variant == variant)
            return &row;
    }
    return nullptr;
}
