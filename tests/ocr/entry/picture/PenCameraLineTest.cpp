// The pen's line in a pen-camera strip, the ruled strokes it is never taken from, and the slope
// above which a strip is straightened, on trees built by hand (rows from the bottom).

#include "ocr/entry/picture/PenCameraLine.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/entry/picture/PictureWork.h"
#include "ocr/image/EngineBitmaps.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Box = PageTreeFixture;

const PageBox kNoStrip {-1, 0, -1, 0};

OwnedBitmap whitePage(int32_t width, int32_t height)
{
    OwnedBitmap page;
    EXPECT_EQ(AllocDib(page.get(), width, height, 1, 11811, 11811), 1);
    return page;
}

void paintBlack(BitmapPTR& page, const PageBox& box)
{
    const int64_t stride = dibStride(page.header->width, 1);
    for (int32_t y = box.bottom; y <= box.top; ++y)
        for (int32_t x = box.left; x <= box.right; ++x)
            page.bits[y * stride + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
}

// A line of characters 20 wide and height high from column 100 on, its bottom at the row.
PageNode* addLine(PageTreeFixture& tree, PageNode* block, int bottom, int height, int count = 6)
{
    PageNode* line = tree.addLine(block);
    int left = 100;
    for (int c = 0; c < count; ++c, left += 26)
        tree.addChar(line, Box::box(left, bottom + height, left + 19, bottom), u'a');
    line->box = Box::box(100, bottom + height, left - 7, bottom);
    return line;
}

TEST(QuarterTurnBoxes, NinetyThenTwoSeventyWithSidesExchangedRestoresTheBox)
{
    const PageBox original = Box::box(10, 40, 30, 20);
    PageBox box = original;
    ReflectBoxQuarterTurn(640, 160, box, 90);
    EXPECT_NE(box, original);
    EXPECT_LE(box.left, box.right);
    EXPECT_GE(box.top, box.bottom);
    ReflectBoxQuarterTurn(160, 640, box, 270);
    EXPECT_EQ(box, original);
    ReflectBoxQuarterTurn(160, 640, box, 180);
    EXPECT_EQ(box, original);
}

TEST(PenLine, TheLowestLineOfTheTextSizeUnderThePen)
{
    for (bool lowerFirst : {false, true}) {
        PageTreeFixture tree;
        PageNode* block = tree.addBlock();
        if (lowerFirst)
            addLine(tree, block, 20, 30);
        addLine(tree, block, 90, 30);
        if (!lowerFirst)
            addLine(tree, block, 20, 30);
        OwnedBitmap page = whitePage(640, 160);
        EXPECT_EQ(ChoosePenCameraLine(&tree.pool, 16, 130, 80, OcrEnglish, page.get(), kNoStrip), lowerFirst ? 0 : 1);
    }
}

TEST(PenLine, ACutNeighbourOfAnotherSizeIsNotThePensLine)
{
    PageTreeFixture tree;
    PageNode* block = tree.addBlock();
    addLine(tree, block, 60, 60);
    // Below it only the tops of the next line's letters, cut by the picture's bottom.
    addLine(tree, block, 1, 14);
    OwnedBitmap page = whitePage(640, 160);
    EXPECT_EQ(ChoosePenCameraLine(&tree.pool, 16, 130, 60, OcrEnglish, page.get(), kNoStrip), 0);
}

TEST(PenLine, ArabicTakesTheLineNearThePoint)
{
    PageTreeFixture tree;
    PageNode* block = tree.addBlock();
    addLine(tree, block, 90, 30);
    addLine(tree, block, 20, 30);
    OwnedBitmap page = whitePage(640, 160);
    // The point on the upper line (rows from the top): 160 - 1 - 105.
    EXPECT_EQ(ChoosePenCameraLine(&tree.pool, 16, 110, 54, OcrArabic, page.get(), kNoStrip), 0);
    EXPECT_EQ(ChoosePenCameraLine(&tree.pool, 16, 110, 54, OcrEnglish, page.get(), kNoStrip), 1);
}

TEST(RuleStroke, AnUnderlineIsAStrokeAndBlankInkIsNot)
{
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    PageNode* underline = tree.addChar(line, Box::box(10, 23, 400, 20));
    OwnedBitmap page = whitePage(640, 160);
    EXPECT_EQ(IsRuleStroke(16, OcrEnglish, *underline, page.get()), 0);
    paintBlack(page.get(), underline->box);
    EXPECT_EQ(IsRuleStroke(16, OcrEnglish, *underline, page.get()), 1);
    // A run too short for the picture is no stroke, however black.
    PageNode* dash = tree.addChar(line, Box::box(500, 23, 560, 20));
    paintBlack(page.get(), dash->box);
    EXPECT_EQ(IsRuleStroke(16, OcrEnglish, *dash, page.get()), 0);
}

// A line of two big characters 1,000 columns apart whose second stands dy rows higher.
int deskewWithRise(int rise, bool& changed)
{
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    tree.addChar(line, Box::box(10, 150, 110, 50));
    tree.addChar(line, Box::box(1010, 150 + rise, 1110, 50 + rise));
    line->box = Box::box(10, 200, 1110, 50);
    OwnedBitmap page = whitePage(1200, 300);
    paintBlack(page.get(), Box::box(300, 120, 900, 110));
    const size_t bytes = static_cast<size_t>(dibStride(1200, 1) * 300);
    const std::vector<uint8_t> before(page.get().bits, page.get().bits + bytes);
    const int turned = DeskewPenCameraImage(&tree.pool, page.get(), 16, 60, 150, OcrEnglish, kNoStrip);
    changed = std::memcmp(before.data(), page.get().bits, bytes) != 0;
    return turned;
}

TEST(Deskew, ASlopeOfThreeAndAHalfPercentStaysAndASteeperOneIsTurned)
{
    bool changed = false;
    EXPECT_EQ(deskewWithRise(35, changed), 0);
    EXPECT_FALSE(changed);
    EXPECT_EQ(deskewWithRise(36, changed), 1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(deskewWithRise(-36, changed), 1);
}

TEST(Deskew, ArabicIsNeverTurned)
{
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    tree.addChar(line, Box::box(10, 150, 110, 50));
    tree.addChar(line, Box::box(1010, 190, 1110, 90));
    line->box = Box::box(10, 200, 1110, 50);
    OwnedBitmap page = whitePage(1200, 300);
    EXPECT_EQ(DeskewPenCameraImage(&tree.pool, page.get(), 16, 60, 150, OcrArabic, kNoStrip), 0);
}

} // namespace
