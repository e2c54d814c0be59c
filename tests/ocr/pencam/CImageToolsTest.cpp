/*
 * Checks the bitmap entry points on small pictures drawn in memory: binarising, listing
 * components, noise removal by language, and cropping. The tests draw through a CHDBitmap view
 * laid over an allocated block, call the function, then read the result through a second view or
 * from the node pool. Blocks and pools are released by hand at the end of each test. Failures show
 * as false, or as -1 from the crop, with the output header still null.
 */
#include "ocr/pencam/CImageTools.h"
#include "ocr/image/CHDBitmap.h"
#include "ocr/image/GroupTree.h"
#include "ocr/image/binarize/CRemoveNoiseFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// An engine bitmap of the depth, white (or 255 grey) throughout; the test releases it.
BitmapPTR whitePicture(int32_t width, int32_t height, int32_t depth)
{
    BitmapPTR picture {};
    EXPECT_TRUE(allocateBitmapPTR(picture, width, height, depth, 0, 0, BitmapPaletteRule::GreyRampUpToEightBits));
    // Fills whole rows including their padding, so the unused bits at the end of a 1-bit row start
    // out as ones.
    std::memset(picture.bits, 0xFF, static_cast<size_t>(dibStride(width, depth) * height));
    return picture;
}

// Blackens the first `black` pixels of every row of a 1-bit picture.
void blackenLeft(BitmapPTR picture, int32_t black)
{
    CHDBitmap view(picture);
    for (int32_t y = 0; y < view.height(); ++y) {
        for (int32_t x = 0; x < black; ++x)
            view.SetPixel(x, y, 0);
    }
}

// Counts inside the width only, so padding bits never add to the sum.
int blackPixels(const BitmapPTR& picture)
{
    CHDBitmap view(picture);
    int count = 0;
    for (int32_t y = 0; y < view.height(); ++y) {
        for (int32_t x = 0; x < view.width(); ++x)
            count += view.GetPixel(x, y) == 0 ? 1 : 0;
    }
    return count;
}

TEST(CImageToolsTest, AOneBitPictureIsInvertedOnlyWhenMostlyBlack)
{
    struct Case {
        int32_t black; // of 100 columns
        bool inverted;
    };
    // 50 columns are exactly half the picture and must not be inverted; it takes more black than
    // white.
    for (const Case c : {Case {60, true}, Case {50, false}, Case {0, false}}) {
        BitmapPTR picture = whitePicture(100, 40, 1);
        blackenLeft(picture, c.black);
        BitmapPTR out {};
        ASSERT_TRUE(BinarizeBitmapPtr(picture.header, out)) << c.black;
        // For 60 black columns the inverted picture keeps 100 - 60 = 40, so 40 * 40 = 1600 black
        // pixels; for 50 it stays at 2000. The 100 pixels fill twelve bytes and the high half of
        // byte 12, which leaves its low four bits as padding.
        EXPECT_EQ(blackPixels(out), (c.inverted ? 100 - c.black : c.black) * 40) << c.black;
        // The padding bits beyond the width are not pixels and stay as they were.
        EXPECT_EQ(out.bits[12] & 0x0F, picture.bits[12] & 0x0F) << c.black;
        releaseBitmapBlock(out);
        releaseBitmapBlock(picture);
    }
}

TEST(CImageToolsTest, GreyAndColourPicturesComeOutOneBitWithTheirDarkTextBlack)
{
    for (const int32_t depth : {8, 24}) {
        BitmapPTR picture = whitePicture(120, 60, depth);
        CHDBitmap view(picture);
        const int32_t bytesPerPixel = depth / 8;
        for (int32_t y = 20; y < 40; ++y) {
            // At these depths x steps through the bytes of a row, so the column is multiplied by
            // the bytes per pixel: at 24 bits the columns 30 to 49 are bytes 90 to 149. The dark
            // block covers rows 20 to 39, so (40, 30) lies inside it and (100, 50) outside.
            for (int32_t x = 30 * bytesPerPixel; x < 50 * bytesPerPixel; ++x)
                view.SetPixel(x, y, 20);
        }
        BitmapPTR out {};
        ASSERT_TRUE(BinarizeBitmapPtr(picture.header, out)) << depth;
        CHDBitmap result(out);
        EXPECT_TRUE(result.IsOneBit());
        EXPECT_EQ(result.GetPixel(40, 30), 0) << depth;
        EXPECT_EQ(result.GetPixel(100, 50), 1) << depth;
        releaseBitmapBlock(out);
        releaseBitmapBlock(picture);
    }
}

TEST(CImageToolsTest, APictureThatCannotBeBinarisedAnswersFalseAndLeavesTheOutputUnset)
{
    BitmapPTR fourBit = whitePicture(40, 20, 4);
    BitmapPTR out {};
    EXPECT_FALSE(BinarizeBitmapPtr(fourBit.header, out));
    EXPECT_FALSE(BinarizeBitmapPtr(nullptr, out));
    // Checked after both refusals, so neither the 4-bit picture nor the null header left a block
    // that would need releasing.
    EXPECT_EQ(out.header, nullptr);
    releaseBitmapBlock(fourBit);
}

TEST(CImageToolsTest, TheWrappersRefuseAPictureThatIsNotOneBit)
{
    BitmapPTR grey = whitePicture(40, 20, 8);
    // The pool is valid, so the refusals below come from the depth of the picture and not from a
    // lack of nodes.
    PageNodePool pool {};
    ASSERT_EQ(CreateGroupNodePool(pool, 100, 100), 1);
    const GlimmetOptions options {};
    EXPECT_FALSE(ListComponentsBitmapPtr(pool, grey));
    EXPECT_FALSE(RemoveNoiseBitmapPtr(pool, 2, 2, grey));
    EXPECT_FALSE(RemoveNoiseByOptionBitmapPtr(pool, options, 2, 2, grey));
    EXPECT_FALSE(GroupComponentsBitmapPtr(pool, options, 18, grey));
    BitmapPTR out {};
    EXPECT_EQ(CropAndTurnBitmapPtr(PageBox {0, 10, 10, 0}, 4, out, grey), -1);
    EXPECT_EQ(out.header, nullptr);
    FreeGroupNodePool(pool);
    releaseBitmapBlock(grey);
}

TEST(CImageToolsTest, ListingFailsWhenThePoolRunsOutOfNodesForTheComponents)
{
    // 90,000 separate dots: more components than a grouping pool can hold.
    BitmapPTR dots = whitePicture(600, 600, 1);
    CHDBitmap view(dots);
    // Black pixels on even rows and columns only: 300 * 300 dots with white between them even on
    // the diagonals, so no two join into one component.
    for (int32_t y = 0; y < 600; y += 2) {
        for (int32_t x = 0; x < 600; x += 2)
            view.SetPixel(x, y, 0);
    }
    PageNodePool pool {};
    ASSERT_EQ(CreateGroupNodePool(pool, 1000, 500), 1);
    EXPECT_FALSE(ListComponentsBitmapPtr(pool, dots));
    FreeGroupNodePool(pool);
    // A new pool of the same size takes a picture with a single black block, which shows that the
    // number of components made the first listing fail.
    ASSERT_EQ(CreateGroupNodePool(pool, 1000, 500), 1);
    BitmapPTR few = whitePicture(60, 20, 1);
    blackenLeft(few, 3);
    EXPECT_TRUE(ListComponentsBitmapPtr(pool, few));
    FreeGroupNodePool(pool);
    releaseBitmapBlock(few);
    releaseBitmapBlock(dots);
}

TEST(CImageToolsTest, EachLanguageValueRunsItsNoisePass)
{
    // Flat bars and specks that the passes treat each their own way, in a picture 400 x 120.
    const auto tree = [](PageNodePool& pool) {
        // Box fields run left, top, right, bottom, with rows counted from the bottom, so the group
        // and its line cover the whole picture.
        PageNode* group = InsertGroupBlockNode(pool, nullptr, nullptr, PageBox {0, 119, 399, 0}, 0);
        PageNode* line = InsertGroupLineNode(pool, group, nullptr, nullptr, PageBox {0, 119, 399, 0}, 0);
        PageNode* last = nullptr;
        // The first box is an ordinary piece, 21 by 21. The others are a flat bar 261 wide and 3
        // high, a 2 by 2 speck, a piece 13 by 21, a bar 2 wide over the full height at the left
        // edge, and a 3 by 3 speck. Each insertion gets the piece before it, which keeps them in
        // this order; twelve specks of 4 by 4 follow.
        for (const PageBox& b : {PageBox {10, 60, 30, 40}, PageBox {40, 52, 300, 50}, PageBox {320, 41, 321, 40},
                 PageBox {340, 60, 352, 40}, PageBox {0, 119, 1, 0}, PageBox {360, 45, 362, 43}})
            last = InsertGroupCharNode(pool, line, last, nullptr, b, 0);
        // Many small specks make the Thai pass take away the larger ones too.
        for (int16_t x = 100; x < 340; x += 20)
            last = InsertGroupCharNode(pool, line, last, nullptr, PageBox {x, 93, static_cast<int16_t>(x + 3), 90}, 0);
    };
    // The pieces left, group by group (a bar moved out goes to a group of its own).
    const auto pieces = [](const PageNodePool& pool) {
        std::vector<int> lefts;
        // The -1 is pushed after the pieces of each group, so a piece moved to another group
        // changes the list even when its left edge stays the same.
        for (const PageNode* g = pool.firstTop; g != nullptr; g = g->next, lefts.push_back(-1))
            for (const PageNode* l = g->firstChild; l != nullptr; l = l->next)
                for (const PageNode* p = l->firstChild; p != nullptr; p = p->next)
                    lefts.push_back(p->box.left);
        return lefts;
    };
    using Pass = std::function<void(CRemoveNoiseFilter&, PageNodePool&)>;
    const Pass bars = [](CRemoveNoiseFilter& f, PageNodePool& p) { f.RemoveNoiseAndBars(p); };
    const Pass plain = [](CRemoveNoiseFilter& f, PageNodePool& p) { f.RemoveNoise(p); };
    const Pass specks = [](CRemoveNoiseFilter& f, PageNodePool& p) { f.RemoveNoiseAndSpecks(p); };
    struct Case {
        uint16_t language;
        Pass expected;
    };
    BitmapPTR picture = whitePicture(400, 120, 1);
    CHDBitmap view(picture);
    // The fixture tells the Thai pass from the two others.
    std::vector<std::vector<int>> outcomes;
    for (const Pass& pass : {bars, plain, specks}) {
        PageNodePool pool {};
        ASSERT_EQ(CreateGroupNodePool(pool, 100, 100), 1);
        tree(pool);
        CRemoveNoiseFilter filter(&view);
        pass(filter, pool);
        outcomes.push_back(pieces(pool));
        FreeGroupNodePool(pool);
    }
    // If the passes left the same pieces here, the comparisons below could not show that 0x2100
    // picks a pass of its own.
    ASSERT_NE(outcomes[1], outcomes[2]);
    ASSERT_NE(outcomes[0], outcomes[2]);
    for (const Case& c :
        {Case {0x1D00, plain}, Case {0x2200, plain}, Case {0x2100, specks}, Case {0x1C00, bars}, Case {0, bars}}) {
        // The passes change the tree they run on, so each case builds two equal trees: one goes
        // through the choice by language, the other straight through the expected pass.
        PageNodePool ran {}, expected {};
        ASSERT_EQ(CreateGroupNodePool(ran, 100, 100), 1);
        ASSERT_EQ(CreateGroupNodePool(expected, 100, 100), 1);
        tree(ran);
        tree(expected);
        EXPECT_TRUE(CImageTools(&view).RemoveNoiseByOption(ran, c.language));
        CRemoveNoiseFilter filter(&view);
        c.expected(filter, expected);
        EXPECT_EQ(pieces(ran), pieces(expected)) << std::hex << c.language;
        FreeGroupNodePool(ran);
        FreeGroupNodePool(expected);
    }
    releaseBitmapBlock(picture);
}

TEST(CImageToolsTest, CropAndTurnCopiesTheBoxFlippedIntoANewBlock)
{
    BitmapPTR picture = whitePicture(32, 16, 1);
    CHDBitmap view(picture);
    view.SetPixel(3, 2, 0); // rows from the bottom
    BitmapPTR out {};
    // The box takes in all 16 rows, so row 2 lands on row 15 - 2 = 13, while the column stays at
    // 3.
    ASSERT_EQ(CropAndTurnBitmapPtr(PageBox {0, 15, 31, 0}, 4, out, picture), 1);
    CHDBitmap flipped(out);
    EXPECT_EQ(flipped.GetPixel(3, 13), 0);
    EXPECT_EQ(flipped.GetPixel(3, 2), 1);
    releaseBitmapBlock(out);
    releaseBitmapBlock(picture);
}

} // namespace
