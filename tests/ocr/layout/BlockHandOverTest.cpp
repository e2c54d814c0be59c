/*
 * Checks how a finished page tree is turned into the flat result: one record per block, plus a
 * shared table of overlap rectangles that each block reaches through a half-open index range. The
 * tests build blocks of a single line from character boxes, call DaCopyData and compare the
 * records, whose rows count from the top while the tree's count from the bottom. The hand-over
 * allocates the arrays inside the result, so they must be freed before the result is used again.
 * The last test feeds absolute records straight to the step that makes them relative to their
 * block.
 */
#include "ocr/layout/BlockHandOver.h"

#include "ocr/image/QuarterTurnGeometry.h"
#include "ocr/layout/DocumentAnalysis.h"
#include "tests/ocr/layout/BlockBuilder.h"
#include "tests/ocr/layout/RenderedPage.h"

#include <gtest/gtest.h>

namespace {

class BlockHandOverTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so arrays handed over before the failure are still
    // released.
    ~BlockHandOverTest() override { DaFreeResult(&result); }

    // A block of one line holding one character per box.
    PageNode* addBlock(std::initializer_list<PageBox> boxes)
    {
        // Finds the end of the chain, so that the block records come out in the order in which a
        // test adds its blocks.
        PageNode* last = pages.pool.firstTop;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        PageNode* block = InsertPageBlockNode(pages.pool, last, nullptr, pageBox(0, 0, 0, 0), 0);
        PageNode* line = InsertPageLineNode(pages.pool, block, nullptr, nullptr, pageBox(0, 0, 0, 0), 0);
        PageNode* character = nullptr;
        for (const PageBox& b : boxes)
            character = InsertPageCharNode(pages.pool, line, character, nullptr, b, 0);
        UpdateBlockBox(block);
        return block;
    }

    RenderedPage page {400, 300};
    PagePool pages;
    DaResult result;
};

TEST_F(BlockHandOverTest, SharedRegionsSmallerThanFourByFourGiveNoRecords)
{
    struct Case {
        int otherLeft; // the second block starts here; the first ends at column 99
        bool records;
    };
    // From 97 the two blocks share columns 97 to 99, three of them, which is too narrow; from 96
    // they share four. The 100 shared rows are ample in both cases.
    for (const Case c : {Case {97, false}, Case {96, true}}) {
        SCOPED_TRACE(c.otherLeft);
        pages = PagePool();
        // The arrays must be freed before the result is overwritten below, because that assignment
        // drops the only pointers to them.
        DaFreeResult(&result);
        result = DaResult {};
        addBlock({pageBox(0, 99, 99, 0)});
        addBlock({pageBox(c.otherLeft, 99, 199, 0)});
        ASSERT_EQ(DaCopyData(&pages.pool, &result, page.image()), 0);
        ASSERT_EQ(result.blockCount, 2);
        if (!c.records) {
            EXPECT_EQ(result.overlaps, nullptr);
            EXPECT_EQ(result.blocks[0].firstOverlap, -1);
            EXPECT_EQ(result.blocks[1].endOverlap, -1);
            continue;
        }
        ASSERT_NE(result.overlaps, nullptr);
        // Each block owns the other's character, clipped to the shared columns.
        EXPECT_EQ(result.blocks[0].firstOverlap, 0);
        // The end index is one past the last record, so it equals the first index of the next
        // block.
        EXPECT_EQ(result.blocks[0].endOverlap, 1);
        EXPECT_EQ(result.blocks[1].firstOverlap, 1);
        EXPECT_EQ(result.blocks[1].endOverlap, 2);
        const DaOverlap& first = result.overlaps[0];
        EXPECT_EQ(first.left, c.otherLeft);
        EXPECT_EQ(first.right, 99);
        EXPECT_EQ(first.top, 0);
        EXPECT_EQ(first.bottom, 99);
        EXPECT_EQ(first.kind, DaOverlapKind::ForeignInk);
        // Columns count from the owner's left edge. The second block starts at 96, so the shared
        // columns 96 to 99 become 0 to 3 here but stay 96 to 99 for the first block, which starts
        // at 0.
        EXPECT_EQ(result.overlaps[1].left, 0);
        EXPECT_EQ(result.overlaps[1].right, 99 - c.otherLeft);
    }
}

TEST_F(BlockHandOverTest, CrowdedRegionGivesTheOwnerItsOwnInkBack)
{
    // Five small characters of the first block under one large character of the second.
    addBlock({pageBox(100, 60, 109, 51), pageBox(112, 60, 121, 51), pageBox(124, 60, 133, 51),
        pageBox(136, 60, 145, 51), pageBox(148, 60, 157, 51)});
    PageNode* blockWithoutShare = addBlock({pageBox(300, 200, 320, 180)});
    addBlock({pageBox(95, 70, 165, 40)});
    ASSERT_EQ(DaCopyData(&pages.pool, &result, page.image()), 0);
    ASSERT_EQ(result.blockCount, 3);
    (void)blockWithoutShare;
    const DaBlock& small = result.blocks[0];
    const DaBlock& alone = result.blocks[1];
    const DaBlock& large = result.blocks[2];
    // The small block owns the large character (foreign) and its own five characters back.
    ASSERT_EQ(small.endOverlap - small.firstOverlap, 6);
    EXPECT_EQ(result.overlaps[small.firstOverlap].kind, DaOverlapKind::ForeignInk);
    for (int k = small.firstOverlap + 1; k < small.endOverlap; ++k)
        EXPECT_EQ(result.overlaps[k].kind, DaOverlapKind::OwnInk);
    // Once a table exists, a block without a share gets an empty range at the current position,
    // here 6 to 6, instead of the -1 used when there is no table.
    EXPECT_EQ(alone.firstOverlap, alone.endOverlap);
    EXPECT_EQ(alone.firstOverlap, small.endOverlap);
    EXPECT_EQ(large.endOverlap - large.firstOverlap, 5);
    // Rows of the records run down from the owner's top edge.
    const DaOverlap& own = result.overlaps[small.firstOverlap + 1];
    // The owner's top edge is row 60 and its first character covers rows 60 down to 51, which
    // gives 0 to 9.
    EXPECT_EQ(own.top, 0);
    EXPECT_EQ(own.bottom, 9);
}

TEST_F(BlockHandOverTest, TableBeyondSixteenBitIndexesFailsTheHandOver)
{
    // 200 characters of each block on one spot: every record meets 200 of the other owner, so
    // the crowded pass brings 80,000 records, more than a block's 16-bit index can reach.
    std::vector<PageBox> many(200, pageBox(100, 60, 109, 51));
    for (int b = 0; b < 2; ++b) {
        // Makes the block with an empty line; the 200 characters follow by hand, so the box has to
        // be taken again afterwards.
        PageNode* block = addBlock({});
        PageNode* character = nullptr;
        for (const PageBox& box : many)
            character = InsertPageCharNode(pages.pool, block->firstChild, character, nullptr, box, 0);
        UpdateBlockBox(block);
    }
    // The index fields also hold -1, so they are signed and end at 32,767. The hand-over must
    // report failure instead of letting an index wrap.
    EXPECT_EQ(DaCopyData(&pages.pool, &result, page.image()), -2);
}

TEST_F(BlockHandOverTest, ThinAndEmptyBlocksAreDroppedAndVerticalOnesTurnedBack)
{
    addBlock({pageBox(10, 50, 10, 20)}); // one column wide
    PageNode* vertical = addBlock({pageBox(200, 250, 219, 150)});
    // The box is a healthy 11 x 11, so it is the lack of lines that makes this block drop out.
    PageNode* empty = InsertPageBlockNode(pages.pool, vertical, nullptr, pageBox(0, 10, 10, 0), 0);
    (void)empty;
    // Block, line and character are each turned and marked, so that the whole branch is in the
    // same frame when the hand-over turns it back.
    for (PageNode* node : {vertical, vertical->firstChild, vertical->firstChild->firstChild}) {
        TransformBox(&node->box, 3, page.width(), page.height());
        node->setDirection(1);
    }
    ASSERT_EQ(DaCopyData(&pages.pool, &result, page.image()), 0);
    ASSERT_EQ(result.blockCount, 1);
    const DaBlock& block = result.blocks[0];
    EXPECT_EQ(block.vertical, 1);
    EXPECT_EQ(block.orientation, 16);
    EXPECT_EQ(block.left, 200);
    EXPECT_EQ(block.right, 219);
    // On a page 300 rows high, row r from the bottom is row 299 - r from the top, so the block
    // runs from 49 to 149.
    EXPECT_EQ(block.top, 299 - 250);
    EXPECT_EQ(block.bottom, 299 - 150);
    // The character is 20 columns by 101 rows with both edges counted, and the longer side is the
    // size reported.
    EXPECT_EQ(block.meanCharSize, 101);
    // The tree itself is changed: the boxes are back in the page frame, and the thin block is no
    // longer at the head of the chain.
    EXPECT_EQ(pages.pool.firstTop->firstChild->firstChild->box, pageBox(200, 250, 219, 150));
}

TEST(OverlapRecordsTest, AbsoluteRecordsAreMadeRelativeAndClipped)
{
    DaBlock blocks[1] = {{0, 0, 0, 100, 50, 199, 149, 0, 2, 20}};
    DaOverlap overlaps[2] = {{120, 60, 130, 70, 0}, {90, 40, 250, 160, 1}};
    // The arrays live on the stack, so this result must not go to DaFreeResult.
    DaResult result {1, blocks, overlaps};
    // The block covers columns 100-199 and rows 50-149. The first record only shifts, 120 - 100 =
    // 20. The second would run from -10 to 150 across and -10 to 110 down, and is cut to 0-99 both
    // ways.
    EXPECT_EQ(MakeOverlapsBlockRelative(&result), 1);
    EXPECT_EQ(overlaps[0].left, 20);
    EXPECT_EQ(overlaps[0].top, 10);
    EXPECT_EQ(overlaps[0].right, 30);
    EXPECT_EQ(overlaps[0].bottom, 20);
    EXPECT_EQ(overlaps[1].left, 0);
    EXPECT_EQ(overlaps[1].top, 0);
    EXPECT_EQ(overlaps[1].right, 99);
    EXPECT_EQ(overlaps[1].bottom, 99);
    // Both edges count: 0 to 3 is four columns and passes, 0 to 2 is three and fails.
    EXPECT_TRUE(IsSharedRegionLarge(pageBox(0, 3, 3, 0)));
    EXPECT_FALSE(IsSharedRegionLarge(pageBox(0, 3, 2, 0)));
}

} // namespace
