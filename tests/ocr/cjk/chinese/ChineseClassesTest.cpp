#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseCharKinds.h"
#include "ocr/core/CjkCellImage.h"

#include <gtest/gtest.h>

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
        for (uint32_t cls = 0; cls < layout.hanziCount; ++cls)
            ASSERT_EQ(ChineseCodeToClass(ClassToChineseCode(cls, set), set), static_cast<int>(cls)) << cls;
        EXPECT_EQ(layout.symbols.size(), layout.lettersStart - layout.symbolsStart);
        EXPECT_EQ(layout.end(), layout.classCount());
        EXPECT_EQ(ClassToChineseCode(layout.hanziCount, set), 0xFFFF); // the extended range
        EXPECT_EQ(ClassToChineseCode(layout.lettersStart, set), 'a');
        EXPECT_EQ(ClassToChineseCode(layout.lettersStart + 26, set), 'A');
        EXPECT_EQ(ClassToChineseCode(layout.digitsStart() + 9, set), '9');
        EXPECT_EQ(ClassToChineseCode(layout.punctuationStart(), set), '`');
        EXPECT_EQ(ClassToChineseCode(layout.end() - 1, set), '|');
        EXPECT_EQ(ClassToChineseCode(layout.end(), set), 0xFFFF);
        EXPECT_EQ(CjkDataFileSize(layout.file), set == T ? 4460314u : 3076384u);
    }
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
        uint16_t kinds = 0x100;
        EXPECT_EQ(c.test(c.code, kinds), c.is) << std::hex << c.code;
        EXPECT_EQ(kinds, 0x100 | c.bit) << std::hex << c.code;
    }
}

} // namespace
