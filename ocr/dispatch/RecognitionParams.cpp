/*
 * Joins two tables at compile time into one entry per language and decodes a mode mask into the
 * parameters of a recognition. The shared language rows and the dispatch columns are paired by
 * position alone, so both must list the languages in code order. The static assertions stop the
 * build when the sizes differ or when record form and code page disagree. At run time
 * languageEntry looks an entry up, and BuildRecognitionParams works from the mask without touching
 * the table.
 */
#include "ocr/dispatch/RecognitionParams.h"

#include "ocr/core/LineResultBlock.h"

#include <array>

namespace {

using C = CodePageKind;

// What the dispatch adds to a language's row.
struct DispatchColumns {
    int16_t initVariant;
    // False by default, so the table names it only for the languages that need it.
    bool preparesEnglishReader = false;
    CodePageKind codePage;
};

// By language code, as the rows.
// clang-format off
constexpr auto kDispatchColumns = std::to_array<DispatchColumns>({
    {.initVariant = 0, .codePage = C::Unchanged}, // 0
    {.initVariant = -1, .preparesEnglishReader = true, .codePage = C::Big5},
    {.initVariant = -1, .preparesEnglishReader = true, .codePage = C::Gb},
    {.initVariant = -1, .preparesEnglishReader = true, .codePage = C::ShiftJis},
    {.initVariant = -1, .preparesEnglishReader = true, .codePage = C::Ksc},
    {.initVariant = 1, .codePage = C::Western}, // 5 English
    {.initVariant = 2, .codePage = C::Western},
    {.initVariant = 3, .codePage = C::Western},
    {.initVariant = 4, .codePage = C::Western},
    {.initVariant = 5, .codePage = C::Western},
    {.initVariant = 6, .codePage = C::Western}, // 10 Spanish
    {.initVariant = 7, .codePage = C::Western},
    {.initVariant = 8, .codePage = C::Western},
    {.initVariant = 9, .codePage = C::Western},
    {.initVariant = 10, .codePage = C::Western},
    {.initVariant = 11, .codePage = C::Western}, // 15 Finnish
    {.initVariant = -1, .codePage = C::Windows1254},
    {.initVariant = -1, .codePage = C::Windows1251},
    {.initVariant = 2, .codePage = C::Windows1250},
    {.initVariant = 3, .codePage = C::Windows1250},
    {.initVariant = 4, .codePage = C::Windows1250}, // 20 Slovenian
    {.initVariant = 5, .codePage = C::Windows1250},
    {.initVariant = 6, .codePage = C::Windows1250},
    {.initVariant = 7, .codePage = C::Windows1250},
    {.initVariant = 8, .codePage = C::Windows1250},
    {.initVariant = -1, .codePage = C::Windows1253}, // 25 Greek
    {.initVariant = -1, .codePage = C::Western},
    {.initVariant = 2, .codePage = C::Western},
    {.initVariant = 2, .preparesEnglishReader = true, .codePage = C::Utf16},
    {.initVariant = -1, .codePage = C::Western},
    {.initVariant = 2, .codePage = C::Utf16}, // 30 Vietnamese
    {.initVariant = 3, .codePage = C::Western},
    {.initVariant = 2, .codePage = C::Utf16},
    {.initVariant = 2, .codePage = C::Utf16},
});
// clang-format on
static_assert(kDispatchColumns.size() == kLanguageRows.size());

// Built by the compiler, so the table needs no set-up at run time and the assertions below can
// check its contents.
constexpr auto kLanguages = [] {
    std::array<LanguageEntry, kLanguageRows.size()> entries {};
    for (size_t i = 0; i < entries.size(); ++i) {
        // Nothing but the index ties the two rows together. A language inserted in one table needs
        // its row at the same place in the other; the size check notices a missing row but not two
        // exchanged ones.
        const LanguageRow& row = kLanguageRows[i];
        const DispatchColumns& columns = kDispatchColumns[i];
        entries[i] = {.language = row.language,
            .recognizer = row.recognizer,
            .recognizeVariant = row.variant,
            .initVariant = columns.initVariant,
            .preparesEnglishReader = columns.preparesEnglishReader,
            .wordDictionary = row.wordDictionary,
            .rootWordList = row.rootWordList,
            .codePage = columns.codePage,
            .results = row.results};
    }
    return entries;
}();

// Six-field records carry UTF-16 units, and only those.
static_assert([] {
    for (const LanguageEntry& entry : kLanguages) {
        // Comparing the two conditions checks both directions: a six-field language without UTF-16
        // fails, and so does a UTF-16 language with another form.
        if ((entry.results == LineResultForm::SixField) != (entry.codePage == C::Utf16))
            return false;
    }
    return true;
}());
static_assert(kLanguages.size() == kLanguageTableSize);

} // namespace

// The reference is to a constant table and stays valid for the whole run. Any code past the table
// is read as code 0, so the index never leaves it.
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
    // The bit exchanges the sets instead of naming one: with it Big5 reads the simplified set and
    // GB the traditional one. Other languages get 0 and ignore it.
    const bool otherSet = (mask & OcrModeBits::OtherChineseSet) != 0;
    if (language == OcrChineseBig5)
        params.chineseSet = otherSet ? kChineseSetSimplified : kChineseSetTraditional;
    else if (language == OcrChineseGb)
        params.chineseSet = otherSet ? kChineseSetTraditional : kChineseSetSimplified;
    else
        params.chineseSet = 0;

    uint16_t classWord = 0;
    if (language <= OcrKorean) {
        // The bits add up, so a mask may ask for several classes: own ideographs and bit 9 give 32
        // + 64 = 96 for GB and 80 for the other codes.
        if (mask & OcrModeBits::ClassOwnIdeographs)
            classWord |= language == OcrChineseGb ? 32 : 16;
        if (mask & OcrModeBits::ClassBit9)
            classWord |= 64;
        if (mask & OcrModeBits::ClassBit10)
            classWord |= 128;
        // No bit set means all three classes: 16 + 64 + 128 = 208, or 32 + 64 + 128 = 224 for GB.
        if (classWord == 0)
            classWord = language == OcrChineseGb ? 224 : 208;
        // Added after the default is chosen. Set earlier, the flag would make the word non-zero,
        // and a mask without class bits would end up with no class at all. Code 0 never gets it.
        if (language >= OcrChineseBig5 && (mask & OcrModeBits::SecondAlphabeticReading))
            classWord |= OcrRecogParams::kCrossCheckFlag;
    } else {
        // The three bits become 1, 2 and 4, so bits 9 and 11 together give 5. With none set, 7
        // selects all three.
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
