/*
 * Builds small page trees by hand, runs one merge pass on each and checks which lines or blocks
 * joined. Boxes have inclusive edges and rows that count upwards, so a top is larger than its
 * bottom. The passes differ in reach: one joins lines inside a flat block, one takes lines lying
 * on another block, one joins blocks stacked closely. The pool's counts show whether absorbed
 * nodes were given back.
 */
#include "ocr/layout/BlockMergePasses.h"

#include "ocr/image/QuarterTurnGeometry.h"
#include "ocr/layout/GroupingPasses.h"
#include "tests/ocr/layout/BlockBuilder.h"
#include "tests/ocr/layout/RenderedPage.h"

#include <gtest/gtest.h>

namespace {

class BlockMergePassesTest : public ::testing::Test {
protected:
    RenderedPage page {1000, 1000};
    PagePool pages;
};

TEST_F(BlockMergePassesTest, FlatBlockJoinsItsLinesInPairs)
{
    // Three pieces of one text line, side by side, in one block one line high.
    PageNode* block = AddTextBlock(pages.pool, 100, 500, 1, 3, 20, 30);
    // A piece is three characters at a pitch of 24, so steps of 72 continue the line without a
    // wider gap: the pieces start at 100, 172 and 244. Each is made as a block, hands over its
    // line and is then freed empty.
    for (int piece : {1, 2}) {
        PageNode* line = AddTextBlock(pages.pool, 100 + piece * 72, 500, 1, 3, 20, 30);
        MoveLinesIntoBlock(line, block);
        FreePageBlockNode(pages.pool, line);
    }
    UpdateBlockBox(block);
    ASSERT_EQ(CountChildren(block), 3);
    MergeLinesOfFlatBlocks(pages.pool, 20);
    // One call joins the first two lines and leaves the third. The six joined characters end at
    // 100 + 6 x 24 - 5 = 239.
    ASSERT_EQ(CountChildren(block), 2);
    EXPECT_EQ(CountChildren(block->firstChild), 6);
    EXPECT_EQ(block->firstChild->box, pageBox(100, 500, 239, 481));
    EXPECT_EQ(CountChildren(block->firstChild->next), 3);
    EXPECT_EQ(pages.pool.lineCount, 2u);
}

TEST_F(BlockMergePassesTest, BlockTakesAnOverlappingLineOfItsText)
{
    PageNode* paragraph = AddTextBlock(pages.pool, 100, 500, 3, 10, 20, 30);
    // A fragment of the second line, seeded as a block of its own.
    AddTextBlock(pages.pool, 148, 470, 1, 2, 20, 30);
    // A line of the same size far below stays apart.
    PageNode* apart = AddTextBlock(pages.pool, 100, 200, 1, 10, 20, 30);
    MergeOverlappingBlocks(pages.pool, 20, page.image());
    EXPECT_EQ(pages.pool.blockCount, 2u);
    // The fragment covers the third and fourth characters of the second line (148 = 100 + 2 x 24,
    // 470 = 500 - 30), yet it stays a line of its own: 3 + 1 = 4.
    EXPECT_EQ(CountChildren(paragraph), 4);
    EXPECT_EQ(paragraph->next, apart);
}

TEST_F(BlockMergePassesTest, VerticalLineLyingOnTheLinesOfABlockIsTurnedAndTaken)
{
    PageNode* paragraph = AddTextBlock(pages.pool, 100, 500, 3, 10, 20, 30);
    // One vertical line of three characters, one on each line of the paragraph, kept turned.
    PageNode* vertical = InsertPageBlockNode(pages.pool, paragraph, nullptr, pageBox(0, 0, 0, 0), 0);
    PageNode* line = InsertPageLineNode(pages.pool, vertical, nullptr, nullptr, pageBox(0, 0, 0, 0), 0);
    PageNode* last = nullptr;
    for (int top : {500, 470, 440}) {
        PageBox b = pageBox(300, top, 319, top - 19);
        // The box is written in page coordinates and turned before it is stored, because a node of
        // direction 1 keeps its box in the turned frame.
        TransformBox(&b, 3, page.width(), page.height());
        last = InsertPageCharNode(pages.pool, line, last, nullptr, b, 0);
        last->setDirection(1);
    }
    UpdateBlockBox(vertical);
    for (PageNode* node : {vertical, line}) {
        node->setDirection(1);
        node->setTag(20);
    }
    MergeOverlappingBlocks(pages.pool, 20, page.image());
    EXPECT_EQ(pages.pool.blockCount, 1u);
    ASSERT_EQ(CountChildren(paragraph), 4);
    for (const PageNode* l = paragraph->firstChild; l != nullptr; l = l->next) {
        EXPECT_EQ(l->direction(), 0);
        for (const PageNode* c = l->firstChild; c != nullptr; c = c->next)
            EXPECT_EQ(c->direction(), 0);
    }
    // Turned back, the line spans columns 300 to 319, inside the paragraph's 100 to 335, so taking
    // it leaves the block's box as it was.
    EXPECT_EQ(paragraph->box, pageBox(100, 500, 335, 421));
}

TEST_F(BlockMergePassesTest, StackedBlocksOfOneColumnJoinWithinTwiceTheLineGap)
{
    struct Case {
        int distance; // upper bottom - lower top
        bool joined;
    };
    for (const Case c : {Case {16, true}, Case {19, true}, Case {20, false}, Case {100, false}}) {
        SCOPED_TRACE(c.distance);
        // A fresh pool for each case keeps the blocks of the case before out of the merge and the
        // counts.
        pages = PagePool();
        PageNode* upper = AddTextBlock(pages.pool, 100, 800, 3, 10, 20, 30);
        PageNode* lower = AddTextBlock(pages.pool, 100, upper->box.bottom - c.distance, 2, 10, 20, 30);
        // With a gap of 10 the limit is 20, itself excluded: a distance of 19 joins, 20 does not.
        upper->candCodes[0] = lower->candCodes[0] = 10; // line gap
        EXPECT_EQ(MergeNeighbourBlocks(pages.pool, 20, page.image()), c.joined);
        EXPECT_EQ(pages.pool.blockCount, c.joined ? 1u : 2u);
        if (c.joined) {
            EXPECT_EQ(CountChildren(pages.pool.firstTop), 5);
        }
    }
}

TEST_F(BlockMergePassesTest, BlocksOfUnlikeSizeStayApart)
{
    PageNode* upper = AddTextBlock(pages.pool, 100, 800, 3, 10, 20, 30);
    // A distance of 10 is near enough for blocks of like size, so the sizes, 60 against 20, must
    // be what keeps these apart.
    AddTextBlock(pages.pool, 100, upper->box.bottom - 10, 2, 4, 60, 70);
    upper->candCodes[0] = 10;
    EXPECT_FALSE(MergeNeighbourBlocks(pages.pool, 20, page.image()));
    EXPECT_EQ(pages.pool.blockCount, 2u);
}

} // namespace
