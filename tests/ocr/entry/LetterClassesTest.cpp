/*
 * Checks the character predicates that sort a code unit by language or script, and the test for a
 * point in a page box. They keep no state, so tables and single calls are enough.
 */
#include "ocr/entry/LetterClasses.h"

#include "ocr/core/OcrModeMask.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(LetterClassesTest, LettersOfTheLanguage)
{
    // The same unit may be a letter in one language and none in another, so each case names both.
    struct Case {
        uint16_t unit;
        uint16_t language;
        int letter;
    };
    const Case cases[] = {
        {u'q', OcrEnglish, 1},
        {u'Z', OcrChineseBig5, 1},
        {0x00E9, OcrFrench, 1}, // é
        {0x00D7, OcrFrench, 1}, // the code page's byte 215 counts, as the recognisers write it
        {0x04D0, OcrFrench, 0}, // no Latin-1 byte: not the unrelated low byte 0xD0
        {0x05E9, OcrGerman, 0},
        {0x0451, OcrRussian, 1}, // ё, byte 184
        {0x0401, OcrRussian, 1}, // Ё, byte 168
        {0x00BB, OcrRussian, 0},
        {0x0386, OcrGreek, 1}, // Ά, byte 162
        {0x00BB, OcrGreek, 0}, // », byte 187
        {0x0141, OcrPolish, 1}, // Ł, byte 163
        {0x0141, OcrFrench, 0},
        {0x0915, OcrHindi, 1},
        {0x1EA1, OcrVietnamese, 1},
        {0x0628, OcrArabic, 1},
        {0x00E9, OcrEnglish, 0},
        {0x4E00, OcrChineseBig5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLetterOfLanguage(c.unit, c.language), c.letter)
            << std::hex << c.unit << " in " << std::dec << c.language;
}

TEST(LetterClassesTest, SymbolsCjkAndNumerals)
{
    // The é is a symbol here because English does not count it as a letter; for French, below, it
    // is none.
    for (const char16_t unit : std::u16string_view(u".-'\u3002\u3001\u00E9"))
        EXPECT_EQ(IsSymbolChar(unit, OcrEnglish), 1) << std::hex << static_cast<int>(unit);
    // The length is given because the text begins with a 0 unit, at which a view built from the
    // pointer alone would end.
    for (const char16_t unit : std::u16string_view(u"\0\uFFFFa7\u4E2D\u3042\u30FC\u2E81", 8))
        EXPECT_EQ(IsSymbolChar(unit, OcrEnglish), 0) << std::hex << static_cast<int>(unit);
    EXPECT_EQ(IsSymbolChar(0x00E9, OcrFrench), 0);

    EXPECT_EQ(IsCjkOrKana(0x30F7), 0);
    EXPECT_EQ(IsCjkOrKana(0x2ECA), 1);
    // Ten counts as a numeral, thousand does not.
    EXPECT_EQ(IsCjkNumeral(0x5341), 1);
    EXPECT_EQ(IsCjkNumeral(0x5343), 0);
    EXPECT_EQ(IsColonOrIdeographicFullStop(u':'), 1);
    EXPECT_EQ(IsColonOrIdeographicFullStop(0x3002), 1);
    EXPECT_EQ(IsColonOrIdeographicFullStop(u'.'), 0);
    // The box is left, top, right, bottom with y growing upwards, and its edges belong to it: (10,
    // 50) is a corner, 21 lies past the right edge and 39 below the bottom.
    EXPECT_EQ(PointInPageBox({10, 50, 20, 40}, 10, 50), 1);
    EXPECT_EQ(PointInPageBox({10, 50, 20, 40}, 21, 45), 0);
    EXPECT_EQ(PointInPageBox({10, 50, 20, 40}, 15, 39), 0);
}

} // namespace
