/*
 * Checks how a stored code is sorted into a script category, first through CharScriptCategory with
 * a language number and then through the single range tests it can be compared with. The expected
 * results show language 1 using the Big5 ranges, 2 the GB ranges and 3 the Shift-JIS ones, while
 * digits, letters and ASCII signs are found under several languages. The same bytes can thus
 * change category with the language.
 */
#include "ocr/cjk/common/CodeCategories.h"

#include <gtest/gtest.h>

#include <ios>

namespace {

// A double-byte code as the recognisers hold it: lead byte low, trail byte high.
constexpr uint16_t stored(uint8_t lead, uint8_t trail)
{
    return static_cast<uint16_t>(trail << 8 | lead);
}

constexpr uint16_t kHanzi = stored(0xA4, 0x40);
constexpr uint16_t kKanji = stored(0x88, 0x9F);
// These bytes are also the first GB hanzi (176, 161) in the range test below; under language 4
// they must still come out as Other.
constexpr uint16_t kHangul = stored(0xB0, 0xA1);

TEST(CodeCategoriesTest, EachLanguageTestsItsOwnCodesFirst)
{
    struct Case {
        uint16_t code;
        uint16_t language;
        CodeCategory category;
    };
    // kHanzi fails under language 2 because its trail 0x40 lies below 161, where GB trails start.
    // The pair 0xA1 0xA1 is a symbol under both 1 and 2. A space belongs to no category, so it
    // gives Other.
    const Case cases[] = {
        {kHanzi, 1, CodeCategory::Big5Hanzi},
        {kHanzi, 2, CodeCategory::Other},
        {stored(0xD2, 0xBB), 2, CodeCategory::GbHanzi},
        {stored(0xA1, 0xA1), 2, CodeCategory::Symbol},
        {stored(0xA1, 0xA1), 1, CodeCategory::Symbol},
        {stored(0x82, 0xA0), 3, CodeCategory::JapaneseKanaKanji}, // あ
        {kKanji, 3, CodeCategory::JapaneseKanaKanji},
        {kKanji, 1, CodeCategory::Other},
        {kHangul, 4, CodeCategory::Other},
        {'5', 4, CodeCategory::Digit},
        {'~', 1, CodeCategory::Symbol},
        {'Q', 3, CodeCategory::LatinLetter},
        {' ', 1, CodeCategory::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharScriptCategory(c.code, c.language), c.category) << std::hex << c.code << " in " << c.language;
}

// The edges of every range, one inside and one outside, so that a byte read from the wrong half of
// the code or an off-by-one bound shows.
TEST(CodeCategoriesTest, RangesEndWhereTheirEncodingsEnd)
{
    struct Case {
        const char* name;
        bool (*test)(uint16_t);
        uint16_t code;
        bool expected;
    };
    // Big5 hanzi leads have a gap at 199 and 200, and lead 200 is claimed by the symbol test
    // instead. Trails have a gap too, which 127 falls into. The byte-swapped row holds the first
    // hanzi with its halves exchanged: a test that took the high byte for the lead would accept
    // it. In the Japanese rows kana and kanji are separate stretches of one test, so each needs
    // both of its ends checked.
    const Case cases[] = {
        {"Big5 first hanzi", IsBig5HanziCode, stored(164, 64), true},
        {"Big5 lead below hanzi", IsBig5HanziCode, stored(163, 64), false},
        {"Big5 gap lead 199", IsBig5HanziCode, stored(199, 64), false},
        {"Big5 lead 201", IsBig5HanziCode, stored(201, 161), true},
        {"Big5 last hanzi", IsBig5HanziCode, stored(249, 254), true},
        {"Big5 trail gap", IsBig5HanziCode, stored(164, 127), false},
        {"Big5 byte-swapped", IsBig5HanziCode, stored(64, 164), false},
        {"Big5 symbol lead 161", IsBig5SymbolCode, stored(161, 64), true},
        {"Big5 symbol lead 200", IsBig5SymbolCode, stored(200, 254), true},
        {"Big5 symbol lead 164", IsBig5SymbolCode, stored(164, 64), false},
        {"GB first hanzi", IsGbHanziCode, stored(176, 161), true},
        {"GB last hanzi", IsGbHanziCode, stored(247, 254), true},
        {"GB lead below hanzi", IsGbHanziCode, stored(175, 161), false},
        {"GB trail below", IsGbHanziCode, stored(176, 160), false},
        {"GB symbol", IsGbSymbolCode, stored(175, 161), true},
        {"GB symbol trail 255", IsGbSymbolCode, stored(161, 255), false},
        {"hiragana first", IsShiftJisKanaKanjiCode, stored(0x82, 0x9F), true},
        {"before hiragana", IsShiftJisKanaKanjiCode, stored(0x82, 0x9E), false},
        {"katakana last", IsShiftJisKanaKanjiCode, stored(0x83, 0x96), true},
        {"after katakana", IsShiftJisKanaKanjiCode, stored(0x83, 0x97), false},
        {"kanji first", IsShiftJisKanaKanjiCode, stored(0x88, 0x9F), true},
        {"kanji last", IsShiftJisKanaKanjiCode, stored(0xEE, 0xEC), true},
        {"after kanji", IsShiftJisKanaKanjiCode, stored(0xEE, 0xED), false},
        {"digit 0", IsDigitCode, '0', true},
        {"digit colon", IsDigitCode, ':', false},
        {"punct !", IsAsciiPunctCode, '!', true},
        {"punct space", IsAsciiPunctCode, ' ', false},
        {"punct backquote", IsAsciiPunctCode, '`', true},
        {"punct letter", IsAsciiPunctCode, 'a', false},
        {"letter z", IsLatinLetterCode, 'z', true},
        {"letter [", IsLatinLetterCode, '[', false},
    };
    // All rows run even after a failure, and the row's name tells which bound is off.
    for (const Case& c : cases)
        EXPECT_EQ(c.test(c.code), c.expected) << c.name;
}

} // namespace
