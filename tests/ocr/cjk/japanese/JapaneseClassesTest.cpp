/*
 * Checks the numbering that ties character codes to class numbers in both directions, then three
 * cell helpers: turning boxes, recognising kana and kanji codes, and closing gaps in strokes.
 * Codes are written in natural order and go through storedCode before they meet the functions. The
 * tables favour the first and last code of a range and its neighbours, where an off-by-one would
 * show.
 */
#include "ocr/cjk/japanese/JapaneseClasses.h"
#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/japanese/JapaneseCellOps.h"

#include <gtest/gtest.h>

namespace {

TEST(JapaneseClasses, CodesTakeTheirClassesByKind)
{
    // The second column is -1 for codes that only the wider numbering covers. Trail bytes run from
    // 0x40 to 0xFC without 0x7F, 188 to a lead byte: 0x9872 lies 16 * 188 - 44 = 2964 codes after
    // 0x889F, giving 147 + 2964 = 3111. Unused codes take no number, so 0x989F follows with 3112.
    const struct {
        uint16_t natural;
        int cls;
        int all;
    } cases[] = {
        {0x8157, 0, 0}, // 仝
        {0x81A7, 2, 2}, // 〒
        {0x82A0, 3, 3}, // あ
        {0x8394, 146, 146}, // ヴ
        {0x889F, 147, 147}, // 亜
        {0x9872, 3111, 3111}, // 腕
        {0x989F, 3112, 3112}, // 弌
        {0x9FFC, 4521, 4521},
        {0xE040, 4522, 4522},
        {0xEAA4, 6501, 6501},
        {0x8142, -1, 6517}, // 。
        {0x81DC, -1, 6502}, // ⌒
        {0x8749, -1, 6529}, // ⑩
        {'a', -1, 6530},
        {'Z', -1, 6581},
        {'0', -1, 6582},
        {0x60, -1, 6592},
        {0xAE, -1, 6626},
        {0x829F, -1, -1}, // ぁ: a small kana has no class
        {0x8377, -1, -1}, // ヘ
        {0x9873, -1, -1}, // between the levels
        {0x887F, -1, -1}, // no trail byte 0x7F
        {0x8920, -1, -1}, // a trail byte below 0x40
        {0xEAA5, -1, -1},
        {0x20, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JapaneseCodeToClass(storedCode(c.natural)), c.cls) << std::hex << c.natural;
        EXPECT_EQ(JapaneseCodeToClassAll(storedCode(c.natural)), c.all) << std::hex << c.natural;
    }
}

TEST(JapaneseClasses, EveryClassCodeReadsBackAsItsClass)
{
    // The round trip also proves that no two classes share a code.
    for (uint32_t cls = 0; cls < JapaneseClass::End; ++cls)
        ASSERT_EQ(JapaneseCodeToClassAll(JapaneseClassCode(cls)), static_cast<int>(cls)) << cls;
    EXPECT_EQ(JapaneseClassCode(JapaneseClass::End), 0xFFFF);
}

TEST(JapaneseClasses, TheUncalledNumberingCounts189CodesALeadByte)
{
    EXPECT_EQ(JapaneseClassToCode(0), storedCode(0x8157));
    EXPECT_EQ(JapaneseClassToCode(2), storedCode(0x81A7));
    EXPECT_EQ(JapaneseClassToCode(3), storedCode(0x8240));
    // Here 0x7F counts as a place, so offset 188 lands on 0x40 + 188 = 0xFC and offset 189 starts
    // the next lead byte.
    EXPECT_EQ(JapaneseClassToCode(3 + 188), storedCode(0x82FC));
    EXPECT_EQ(JapaneseClassToCode(3 + 189), storedCode(0x8340));
    // Not the inverse of the class numbering: あ is class 3.
    EXPECT_NE(JapaneseClassToCode(3), storedCode(0x82A0));
    EXPECT_EQ(JapaneseClassToCode(JapaneseClass::End), 0xFFFF);
}

TEST(JapaneseCellOps, BoxesTurnIntoTheLineFrameInOrder)
{
    // Boxes list left, top, right, bottom. In a 100 by 50 area type 1 sends (x, y) to (y, 99 - x),
    // so left 10 becomes top 89; type 3 sends it to (49 - y, x), so top 40 becomes left 9.
    const struct {
        int type;
        PageBox in;
        PageBox out;
    } cases[] = {
        {1, {10, 40, 20, 30}, {30, 89, 40, 79}},
        {2, {0, 49, 99, 0}, {0, 49, 99, 0}},
        {0, {20, 40, 10, 30}, {10, 40, 20, 30}}, // left > right comes out ordered
        {3, {10, 40, 20, 30}, {9, 20, 19, 10}},
        {4, {10, 40, 20, 30}, {10, 40, 20, 30}}, // no Japanese counterpart: unchanged
        {7, {10, 40, 20, 30}, {10, 40, 20, 30}},
    };
    for (const auto& c : cases) {
        PageBox box = c.in;
        TransformJapaneseCellBox(100, 50, box, c.type);
        EXPECT_EQ(box, c.out) << "type " << c.type;
    }
}

TEST(JapaneseCellOps, KanaAndKanjiCodes)
{
    for (uint16_t natural : {0x829F, 0x82F1, 0x8340, 0x8396, 0x889F, 0xEEEC})
        EXPECT_EQ(IsKanaOrKanjiCode(storedCode(natural)), 1) << std::hex << natural;
    // 0x8397 and 0xEEED lie one past the ends accepted above.
    for (uint16_t natural : {0x815B, 0x824F, 0x8397, 0xEEED, 0x41, 0xA9})
        EXPECT_EQ(IsKanaOrKanjiCode(storedCode(natural)), 0) << std::hex << natural;
}

TEST(JapaneseCellOps, OnePixelBreaksInStrokesAreBridged)
{
    // A bar broken by one blank pixel closes; a dot beside a bar, or a break two wide, stays.
    std::vector<uint8_t> pixels {
        1, 1, 1, 0, 1, 1, 1, //
        0, 0, 0, 0, 0, 0, 0, //
        1, 1, 1, 0, 1, 0, 0, //
        0, 0, 0, 0, 0, 0, 0, //
        1, 1, 0, 0, 1, 1, 1, //
    };
    std::vector<uint8_t> expected = pixels;
    // Index 3 is the blank in the first row, the only pixel that may change.
    expected[3] = 1;
    BridgeOnePixelGaps(7, 5, pixels.data());
    EXPECT_EQ(pixels, expected);
}

} // namespace
