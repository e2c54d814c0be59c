/*
 * Checks the two-way numbering between Big5 or GB codes and the recogniser's dense class numbers,
 * and the tests that sort a code into kinds such as hanzi, symbol, letter or digit. Two-byte codes
 * are written here lead byte first and go through storedCode, because the functions under test
 * take and return the stored form; ASCII codes are passed as they are. A code outside its set maps
 * to class -1, and a class that has no code maps to 0xFFFF. The tests share no state and can run
 * in any order.
 */
#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseCharKinds.h"
#include "ocr/core/CjkCellImage.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

constexpr uint16_t T = CjkCellClasses::Traditional;
constexpr uint16_t S = CjkCellClasses::Simplified;

TEST(ChineseClasses, CodesToClasses)
{
    struct Case {
        uint16_t natural;
        uint16_t set;
        int cls;
    };
    // A Big5 row holds 157 codes, 63 with trail bytes 40 to 7E and 94 with A1 to FE, so A4A1 is
    // class 63 and C67E is 34 x 157 + 62 = 5400. The numbering leaps the gap up to C940, which
    // takes 5401. GB rows hold 94: D7F9 is 39 x 94 + 88 = 3754, and D8A1 follows at 3755 because
    // the unassigned D7FA to D7FE take no number.
    for (const Case& c : {Case {0xA440, T, 0}, Case {0xC67E, T, 5400}, Case {0xC940, T, 5401}, Case {0xF9DC, T, 13059},
             Case {0xA4A1, T, 63}, Case {0xC6A1, T, -1}, Case {0xA43F, T, -1}, Case {0xF9DD, T, -1},
             Case {0xB0A1, S, 0}, Case {0xD7F9, S, 3754}, Case {0xD8A1, S, 3755}, Case {0xF7FE, S, 6762},
             Case {0xD7FA, S, -1}, Case {0xB0A0, S, -1}, Case {0xF7FF, S, -1}, Case {0xB0A1, 0x30, -1}})
        EXPECT_EQ(ChineseCodeToClass(storedCode(c.natural), c.set), c.cls) << std::hex << c.natural;
}

TEST(ChineseClasses, ClassesToCodesAndBack)
{
    for (uint16_t set : {T, S}) {
        const ChineseClassLayout& layout = *ChineseLayoutOf(set);
        // An ASSERT stops at the first class that fails, where an EXPECT could report thousands of
        // them for one shifted row.
        for (uint32_t cls = 0; cls < layout.hanziCount; ++cls)
            ASSERT_EQ(ChineseCodeToClass(ClassToChineseCode(cls, set), set), static_cast<int>(cls)) << cls;
        EXPECT_EQ(layout.symbols.size(), layout.lettersStart - layout.symbolsStart);
        EXPECT_EQ(layout.end(), layout.classCount());
        EXPECT_EQ(ClassToChineseCode(layout.hanziCount, set), 0xFFFF); // the extended range
        // Lower case comes before upper case within the letters, so 'A' lies 26 classes after 'a'.
        EXPECT_EQ(ClassToChineseCode(layout.lettersStart, set), 'a');
        EXPECT_EQ(ClassToChineseCode(layout.lettersStart + 26, set), 'A');
        EXPECT_EQ(ClassToChineseCode(layout.digitsStart() + 9, set), '9');
        EXPECT_EQ(ClassToChineseCode(layout.punctuationStart(), set), '`');
        EXPECT_EQ(ClassToChineseCode(layout.end() - 1, set), '|');
        EXPECT_EQ(ClassToChineseCode(layout.end(), set), 0xFFFF);
        EXPECT_EQ(CjkDataFileSize(layout.file), set == T ? 4460314u : 3076384u);
    }
    // These offsets are plain numbers rather than layout fields, so a moved start or a reordered
    // symbol fails here even when the layout still agrees with itself.
    EXPECT_EQ(ClassToChineseCode(17244 + 11, T), storedCode(0xA15F));
    EXPECT_EQ(ClassToChineseCode(17244 + 101, T), storedCode(0xC8E0));
    EXPECT_EQ(ClassToChineseCode(8785 + 60, S), storedCode(0xA2F1));
    EXPECT_EQ(ClassToChineseCode(8785 + 82, S), storedCode(0xA6E1));
    EXPECT_EQ(ChineseLayoutOf(0x30), nullptr);
}

TEST(ChineseCharKinds, EachTestMarksItsKindOnly)
{
    using Test = bool (*)(uint16_t, uint16_t&);
    struct Case {
        Test test;
        uint16_t code; // stored form
        bool is;
        uint16_t bit;
    };
    // The hanzi kind is wider than the class table: C6A1 counts as hanzi here, though it has no
    // class in the traditional set.
    const Case cases[] = {
        {LatinLetterClass, 'Q', true, ChineseCharKind::Upper},
        {LatinLetterClass, 'q', true, ChineseCharKind::Lower},
        {LatinLetterClass, '5', false, 0},
        {DigitClass, '0', true, ChineseCharKind::Digit},
        {AsciiPunctuationClass, '@', true, ChineseCharKind::AsciiPunctuation},
        {AsciiPunctuationClass, ' ', false, 0},
        {Big5HanziClass, storedCode(0xC6A1), true, ChineseCharKind::Hanzi},
        {Big5HanziClass, storedCode(0xC7A1), false, 0},
        {Big5SymbolClass, storedCode(0xC7A1), true, ChineseCharKind::Symbol},
        {Big5SymbolClass, storedCode(0xC8FE), true, ChineseCharKind::Symbol},
        {GbHanziClass, storedCode(0xB0A0), false, 0},
        {GbHanziClass, storedCode(0xB0A1), true, ChineseCharKind::Hanzi},
        {GbSymbolClass, storedCode(0xAFFE), true, ChineseCharKind::Symbol},
        {GbSymbolClass, ' ', false, 0},
    };
    for (const Case& c : cases) {
        // Bit 0x100 is set beforehand to show that a test adds its own bit to the kinds and leaves
        // the others alone, and that a failed test adds nothing.
        uint16_t kinds = 0x100;
        EXPECT_EQ(c.test(c.code, kinds), c.is) << std::hex << c.code;
        EXPECT_EQ(kinds, 0x100 | c.bit) << std::hex << c.code;
    }
}

TEST(ChineseCharKinds, KindsOfACodeByTheTable)
{
    struct Case {
        uint16_t code;
        ChineseCodeTable table;
        uint16_t kinds;
    };
    // Either joins the answers of both tables. A4A1 is a hanzi in Big5 and a symbol in GB, so it
    // gets two bits, while B0A1 is a hanzi in both and gets one. A440 has no kind in GB, whose
    // trail bytes begin at A1.
    const Case cases[] = {
        {'a', ChineseCodeTable::Big5, ChineseCharKind::Lower},
        {'Z', ChineseCodeTable::Gb, ChineseCharKind::Upper},
        {'7', ChineseCodeTable::Either, ChineseCharKind::Digit},
        {'?', ChineseCodeTable::Big5, ChineseCharKind::AsciiPunctuation},
        {' ', ChineseCodeTable::Big5, 0},
        {storedCode(0xA440), ChineseCodeTable::Big5, ChineseCharKind::Hanzi}, // 一 in Big5
        {storedCode(0xA440), ChineseCodeTable::Gb, 0},
        // Big5 hanzi, and a kana of GB's symbol rows.
        {storedCode(0xA4A1), ChineseCodeTable::Either, ChineseCharKind::Hanzi | ChineseCharKind::Symbol},
        {storedCode(0xB0A1), ChineseCodeTable::Either, ChineseCharKind::Hanzi},
        {storedCode(0xA1A3), ChineseCodeTable::Either, ChineseCharKind::Symbol},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChineseKindsOf(c.code, c.table), c.kinds) << std::hex << c.code;
}

TEST(ChineseCharKinds, DigitTestsCaseMapsAndThinCharacters)
{
    EXPECT_TRUE(IsSingleByteMark('-'));
    EXPECT_FALSE(IsSingleByteMark('x'));
    EXPECT_FALSE(IsSingleByteMark('4'));
    // The second argument of IsNumeral and IsDigitLike chooses GB when true and Big5 when false;
    // the same bytes mean different characters in the two.
    EXPECT_FALSE(IsSingleByteMark(storedCode(0xA440)));
    // 一 to 十 and ○ of each set, each only in its own set.
    for (const uint16_t big5 : {0xA440, 0xA57C, 0xA451, 0xA1B3})
        EXPECT_TRUE(IsNumeral(storedCode(big5), false) && !IsNumeral(storedCode(big5), true)) << std::hex << big5;
    for (const uint16_t gb : {0xD2BB, 0xCBC4, 0xCAAE, 0xA1F0})
        EXPECT_TRUE(IsNumeral(storedCode(gb), true) && !IsNumeral(storedCode(gb), false)) << std::hex << gb;
    EXPECT_TRUE(IsNumeral('9', true));
    EXPECT_FALSE(IsNumeral(storedCode(0xA4A4), false)); // 中
    EXPECT_TRUE(IsDigitLike(storedCode(0xA143), false)); // 。
    EXPECT_TRUE(IsDigitLike(storedCode(0xA1F0), true)); // ○
    EXPECT_FALSE(IsDigitLike(storedCode(0xA1A3), false));
    EXPECT_FALSE(IsDigitLike('0', false));
    // These twelve letters look alike in both cases, so the maps must be inverses on them. Other
    // letters come back unchanged, as does a letter already in the wanted case.
    for (const char c : std::string_view("cijkopsuvwxz")) {
        const auto upper = static_cast<uint16_t>(c - 'a' + 'A');
        EXPECT_EQ(UpperOfLookAlike(static_cast<uint16_t>(c)), upper) << c;
        EXPECT_EQ(LowerOfLookAlike(upper), static_cast<uint16_t>(c)) << c;
    }
    EXPECT_EQ(UpperOfLookAlike('a'), 'a');
    EXPECT_EQ(LowerOfLookAlike('B'), 'B');
    EXPECT_EQ(UpperOfLookAlike('C'), 'C');
    // Kind 2 marks narrow characters, 1 the wide letters and 0 the rest, hanzi included.
    EXPECT_EQ(ThinCharKind('('), 2);
    EXPECT_EQ(ThinCharKind('|'), 2);
    EXPECT_EQ(ThinCharKind('l'), 2);
    EXPECT_EQ(ThinCharKind('m'), 1);
    EXPECT_EQ(ThinCharKind('W'), 1);
    EXPECT_EQ(ThinCharKind('a'), 0);
    EXPECT_EQ(ThinCharKind(storedCode(0xA440)), 0);
}

} // namespace
