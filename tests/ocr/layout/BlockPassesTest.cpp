/*
 * Exercises the passes that turn, merge and split blocks, on trees made of plain character boxes.
 * Tests add blocks and lines through the fixture, which recomputes the block's box after each
 * line, then call one pass and check its answer, the node counts and the boxes. The blank image
 * gives the page size that turned boxes depend on. Split tests bring the block's statistics up to
 * date after the last line and before the split. A split that is taken back must leave the block
 * with the same lines as before.
 */
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/PageTree.h"
#include "ocr/layout/BlockGrouping.h"
#include "ocr/layout/BlockReorientation.h"
#include "ocr/layout/BlockSplitting.h"
#include "ocr/layout/GroupingPasses.h"
#include "ocr/layout/TreeRoutines.h"
#include "tests/ocr/layout/RenderedPage.h"

#include <gtest/gtest.h>

namespace {

// Arguments run left, top, right, bottom, with top above bottom in rows that count upwards. The
// casts let tests pass int arithmetic without narrowing errors in the braces.
PageBox box(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
}

class BlockPassesTest : public ::testing::Test {
protected:
    BlockPassesTest() { AllocDib(image, 1000, 1000, 1, 11811, 11811); }
    ~BlockPassesTest() override { ReleaseBitmapPtrBlock(&image); }

    PageNode* addBlock()
    {
        // The new block goes behind the last one, so the chain keeps the order in which a test
        // adds blocks. Its zero box is a placeholder until lines arrive.
        return InsertPageBlockNode(pool, NodeChain::last(pool.firstTop), nullptr, box(0, 0, 0, 0), 0);
    }

    // A line of characters each width wide, gap apart, across the given columns.
    PageNode* addLine(PageNode* block, PageBox b, int width = 20, int gap = 4)
    {
        PageNode* line = InsertPageLineNode(pool, block, NodeChain::last(block->firstChild), nullptr, b, 0);
        PageNode* last = nullptr;
        // A character is added while it fits whole. Columns 100 to 191 at width 20 and gap 4 give
        // four, starting at 100, 124, 148 and 172; the last ends exactly at 191.
        for (int x = b.left; x + width - 1 <= b.right; x += width + gap)
            last = InsertPageCharNode(pool, line, last, nullptr, box(x, b.top, x + width - 1, b.bottom), 0);
        UpdateBlockBox(block);
        return line;
    }

    PagePool pages;
    PageNodePool& pool = pages.pool;
    BitmapPTR image;
};

TEST(ScaledGapLimitTest, StepsWithTheUnit)
{
    // Each limit is the value times a factor that drops as the value grows: 17 up to 20, 16 up to
    // 25, 14 up to 45, 13 up to 50, then 12. So the limit can fall when the value rises, from 400
    // at 25 to 364 at 26. The value 3 gives 17 x 10, not 17 x 3: values that small count as the
    // unit.
    const std::pair<int, int> unitTen[]
        = {{20, 340}, {22, 352}, {25, 400}, {26, 364}, {45, 630}, {46, 598}, {50, 650}, {51, 612}, {3, 170}};
    for (auto [value, limit] : unitTen)
        EXPECT_EQ(ScaledGapLimit(value, 10), limit) << value;
    // Unit 9: the steps lie at 18, 22, 40 and 44.
    EXPECT_EQ(ScaledGapLimit(18, 9), 17 * 18);
    EXPECT_EQ(ScaledGapLimit(19, 9), 16 * 19);
    EXPECT_EQ(ScaledGapLimit(22, 9), 16 * 22);
    EXPECT_EQ(ScaledGapLimit(23, 9), 14 * 23);
    EXPECT_EQ(ScaledGapLimit(40, 9), 14 * 40);
    EXPECT_EQ(ScaledGapLimit(41, 9), 13 * 41);
    EXPECT_EQ(ScaledGapLimit(44, 9), 13 * 44);
    // The last step for unit 9 is 44, twice the rounded-down 22, so 45 already takes the factor 12
    // although it is 5 x 9.
    EXPECT_EQ(ScaledGapLimit(45, 9), 12 * 45);
}

TEST_F(BlockPassesTest, TallOneLineBlockSwitchesDirection)
{
    PageNode* tall = addBlock();
    addLine(tall, box(100, 520, 109, 500), 10); // 10 wide, 21 high
    PageNode* notTall = addBlock();
    addLine(notTall, box(300, 519, 309, 500), 10); // 10 wide, 20 high
    // A block turns when its height is more than twice its width: 21 rows over 10 columns pass, 20
    // rows do not. The answer is the number of blocks turned.
    EXPECT_EQ(ReorientShortLineBlocks(pool, image), 1);
    EXPECT_EQ(tall->direction(), 1);
    EXPECT_EQ(tall->firstChild->direction(), 1);
    EXPECT_EQ(tall->firstChild->firstChild->direction(), 1);
    // Turned into the page's turned frame: rows become columns.
    EXPECT_EQ(tall->box, box(1000 - 1 - 520, 109, 1000 - 1 - 500, 100));
    EXPECT_EQ(notTall->direction(), 0);
    // A second run finds nothing to do: the turned block now measures 21 by 10 in its own frame,
    // so it is not turned back and forth.
    EXPECT_EQ(ReorientShortLineBlocks(pool, image), 0);
}

TEST_F(BlockPassesTest, BlocksOfLinesWithThreeCharactersKeepTheirDirection)
{
    PageNode* block = addBlock();
    addLine(block, box(100, 500, 167, 481)); // three characters
    addLine(block, box(300, 470, 367, 451)); // not under the first
    PageNode* empty = addBlock();
    (void)empty;
    EXPECT_EQ(ReorientShortLineBlocks(pool, image), 0);
    EXPECT_EQ(block->direction(), 0);
    EXPECT_EQ(pool.blockCount, 1u); // the block without lines is gone
}

TEST_F(BlockPassesTest, OneLineBlockAcrossALargerBlockIsMergedIntoIt)
{
    // Four short upright lines side by side, and a one-line block whose characters each lie
    // across one of them.
    PageNode* large = addBlock();
    // Each upright line has three characters below one another at a pitch of 24, so the lines
    // cover rows 500 to 433. The one-line block at rows 440 to 421 reaches into their lowest
    // characters.
    for (int i = 0; i < 4; ++i) {
        PageNode* line
            = InsertPageLineNode(pool, large, NodeChain::last(large->firstChild), nullptr, box(0, 0, 0, 0), 0);
        PageNode* last = nullptr;
        for (int k = 0; k < 3; ++k)
            last = InsertPageCharNode(
                pool, line, last, nullptr, box(100 + 24 * i, 500 - 24 * k, 119 + 24 * i, 481 - 24 * k), 0);
    }
    UpdateBlockBox(large);
    PageNode* small = addBlock();
    addLine(small, box(100, 440, 191, 421));
    PageNode* apart = addBlock();
    addLine(apart, box(100, 300, 191, 281)); // below the block, not across it
    // The block below is tried first and must be refused while the large block is still unmerged;
    // the crossing one is then taken.
    EXPECT_EQ(MergeCrossingSingleLineBlocks(pool, apart, large, image), 0);
    EXPECT_EQ(MergeCrossingSingleLineBlocks(pool, small, large, image), 1);
    EXPECT_EQ(pool.blockCount, 2u);
    // The merge ends by joining lines that share their rows: the four upright lines become one.
    ASSERT_EQ(CountChildren(large), 2);
    EXPECT_EQ(CountChildren(large->firstChild) + CountChildren(large->firstChild->next), 16);
    EXPECT_EQ(large->box, box(100, 500, 191, 421));
    // Lines stay ordered by top, highest first.
    int32_t top = 32767;
    for (const PageNode* line = large->firstChild; line != nullptr; line = line->next) {
        EXPECT_LE(line->box.top, top);
        top = line->box.top;
    }
}

TEST_F(BlockPassesTest, TwoColumnBlockSplitsAtItsGutter)
{
    PageNode* block = addBlock();
    // Lines of both columns alternate in the chain, so the split has to sort them by column rather
    // than cut the chain at one point.
    for (int i = 0; i < 6; ++i) {
        addLine(block, box(100, 800 - 30 * i, 335, 781 - 30 * i));
        addLine(block, box(420, 800 - 30 * i, 655, 781 - 30 * i));
    }
    UpdateBlockStatistics(block, 0, 0, 0, true);
    // The unit is a third of the text size, 20 / 3 = 6 in whole numbers. The gap between columns
    // 335 and 420 is far wider than the 4 columns between characters.
    EXPECT_EQ(SplitBlockAtWidestGap(pool, block, 20 / 3), 1);
    ASSERT_EQ(pool.blockCount, 2u);
    const PageNode* left = pool.firstTop;
    const PageNode* right = left->next;
    EXPECT_EQ(left->box, box(100, 800, 335, 631));
    EXPECT_EQ(right->box, box(420, 800, 655, 631));
    EXPECT_EQ(CountChildren(left), 6);
    EXPECT_EQ(CountChildren(right), 6);
}

TEST_F(BlockPassesTest, SplitThatLeavesAStraddlingFirstLineIsUndone)
{
    PageNode* block = addBlock();
    // A first line across the gutter whose characters cannot be cut apart at it (one wide cell).
    InsertPageCharNode(
        pool, addLine(block, box(100, 830, 659, 811), 560, 0), nullptr, nullptr, box(100, 830, 659, 811), 0);
    // Both addLine and the insertion above made the same wide cell. Freeing the second one leaves
    // the line with a single character.
    FreePageCharNode(pool, block->firstChild->firstChild->next);
    for (int i = 0; i < 6; ++i) {
        addLine(block, box(100, 800 - 30 * i, 339, 781 - 30 * i));
        addLine(block, box(420, 800 - 30 * i, 659, 781 - 30 * i));
    }
    UpdateBlockStatistics(block, 0, 0, 0, true);
    const int32_t lines = CountChildren(block);
    // An answer of 0 means no split. The line count, taken before the call, shows that moving
    // lines out and back neither lost nor doubled one.
    EXPECT_EQ(SplitBlockAtWidestGap(pool, block, 6), 0);
    EXPECT_EQ(pool.blockCount, 1u);
    EXPECT_EQ(CountChildren(block), lines);
}

TEST_F(BlockPassesTest, UnbalancedColumnSplitWithANarrowGapIsPutBack)
{
    PageNode* block = addBlock();
    for (int i = 0; i < 9; ++i)
        addLine(block, box(100, 800 - 30 * i, 335, 781 - 30 * i));
    // One line of the right part: a dot in the gutter, which the widest gap absorbs, and a character.
    PageNode* right = InsertPageLineNode(pool, block, NodeChain::last(block->firstChild), nullptr, box(0, 0, 0, 0), 0);
    // The dot is 3 columns wide with 19 free columns on its left and 18 on its right. Treated as
    // part of the gutter, it makes one gap of 40 columns, 336 to 375.
    PageNode* dot = InsertPageCharNode(pool, right, nullptr, nullptr, box(355, 800, 357, 781), 0);
    InsertPageCharNode(pool, right, dot, nullptr, box(376, 800, 395, 781), 0);
    UpdateBlockBox(block);
    UpdateBlockStatistics(block, 0, 0, 0, true);
    // A split would leave nine lines on one side and one on the other, so the lines go back and
    // the block's box again spans both parts.
    EXPECT_EQ(SplitBlockAtWidestGap(pool, block, 6), 0);
    EXPECT_EQ(pool.blockCount, 1u);
    EXPECT_EQ(CountChildren(block), 10);
    EXPECT_EQ(block->box, box(100, 800, 395, 541));
}

TEST_F(BlockPassesTest, LineCutAtAColumnKeepsCharactersInOrder)
{
    PageNode* block = addBlock();
    PageNode* line = addLine(block, box(0, 100, 235, 81)); // ten characters, 24 apart
    PageNode* first = nullptr;
    PageNode* second = nullptr;
    // Both parts start as null and are created by the call. Characters start at 0, 24, 48, 72 and
    // 96; the one at 96 to 115 contains the cut at 110 and goes whole to the second part, so the
    // first ends at 91.
    EXPECT_EQ(AssignLineToSplitPart(pool, &first, &second, line, 110, 0), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->firstChild->box, box(0, 100, 91, 81));
    EXPECT_EQ(second->firstChild->box, box(96, 100, 235, 81));
    EXPECT_EQ(CountChildren(first->firstChild) + CountChildren(second->firstChild), 10);
    // The characters were moved, not copied: the source block has no line left.
    EXPECT_EQ(block->firstChild, nullptr);
}

TEST_F(BlockPassesTest, RowOverlappingLinesJoinFromSeventyPercent)
{
    for (int overlap : {14, 13}) { // 70 % and 65 % of 20 rows
        PagePool local;
        // The helpers work on the fixture's pool, so a fresh pool is swapped in for each pass,
        // together with its storage so that nodes and owner stay paired. Both are swapped back
        // below, and the local object takes this pass's nodes with it.
        std::swap(pool, local.pool);
        std::swap(pages.storage, local.storage);
        PageNode* block = addBlock();
        addLine(block, box(0, 100, 91, 81));
        // For 14 shared rows the second line covers 94 to 75 against 100 to 81. The lines lie far
        // apart in columns, so the shared rows decide.
        addLine(block, box(200, 81 + overlap - 1, 291, 62 + overlap - 1));
        MergeRowOverlappingLines(pool, block);
        EXPECT_EQ(CountChildren(block), overlap == 14 ? 1 : 2) << overlap;
        std::swap(pool, local.pool);
        std::swap(pages.storage, local.storage);
    }
}

} // namespace
