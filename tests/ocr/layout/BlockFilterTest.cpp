/*
 * Runs the block filter and the two block orderings on small hand-built page trees and reads the
 * outcome back from the pool's chain of top-level blocks. The fixture holds one blank-slate pool
 * and one page image; a test adds blocks, filters, then compares what is left in the chain. The
 * filter works on the whole chain at once, so most cases add a large paragraph beside the blocks
 * under test. The order tests use pools of their own and check links as well as order.
 */
#include "ocr/layout/BlockFilter.h"

#include "ocr/image/QuarterTurnGeometry.h"
#include "ocr/layout/BlockMergePasses.h"
#include "ocr/layout/GroupingPasses.h"
#include "tests/ocr/layout/BlockBuilder.h"
#include "tests/ocr/layout/RenderedPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint16_t kLatin = 5;
constexpr uint16_t kArabic = 28;

class BlockFilterTest : public ::testing::Test {
protected:
    // Walks the chain from its head, so a comparison with this list checks the order of the blocks
    // as well as which ones survived.
    std::vector<const PageNode*> blocks() const
    {
        std::vector<const PageNode*> result;
        for (const PageNode* block = pages.pool.firstTop; block != nullptr; block = block->next)
            result.push_back(block);
        return result;
    }

    int filter(uint16_t language = kLatin) { return FilterTextBlocks(pages.pool, language, 20, 20, page.image()); }

    // A paragraph far from everything else, so that the filter has more than one block.
    PageNode* addParagraph() { return AddTextBlock(pages.pool, 100, 1900, 5, 20, 20, 30); }

    RenderedPage page {2000, 2000};
    PagePool pages;
};

TEST_F(BlockFilterTest, SingleBlockIsKeptWhateverItHolds)
{
    PageNode* speck = AddTextBlock(pages.pool, 10, 10, 1, 1, 1, 2);
    EXPECT_EQ(filter(), TextBlockFilter::Done);
    EXPECT_EQ(blocks(), (std::vector<const PageNode*> {speck}));
}

TEST_F(BlockFilterTest, EightyBlocksKeepTheSeventyLargestAndReportTheCut)
{
    // Five lines of six characters each (text at once), each block a pixel wider than the one
    // before, on a grid of 10 by 8.
    std::vector<PageNode*> made;
    // Every block is 140 rows high and block i is 140 + i columns wide, so the areas rise strictly
    // with i and no two are equal.
    for (int i = 0; i < 80; ++i)
        made.push_back(AddTextBlock(pages.pool, 20 + (i % 10) * 190, 1950 - (i / 10) * 230, 5, 6, 20, 30, i));
    EXPECT_EQ(filter(), TextBlockFilter::Truncated);
    const std::vector<const PageNode*> kept = blocks();
    ASSERT_EQ(kept.size(), 70u);
    EXPECT_EQ(pages.pool.blockCount, 70u);
    // The survivors come out largest first: kept[0] is made[79] and kept[69] is made[10], so the
    // ten narrowest are gone.
    for (size_t k = 0; k < kept.size(); ++k)
        EXPECT_EQ(kept[k], made[79 - k]) << k;
}

TEST_F(BlockFilterTest, FourDoubtfulBlocksTogetherAreDroppedThreeAreNot)
{
    // With three doubtful blocks the paragraph and all three remain, four in total; the fourth
    // tips the balance and leaves the paragraph alone.
    for (int doubtful : {3, 4}) {
        SCOPED_TRACE(doubtful);
        pages = PagePool();
        const PageNode* paragraph = addParagraph();
        for (int i = 0; i < doubtful; ++i)
            AddTextBlock(pages.pool, 600 + i * 60, 600, 1, 2, 20, 30); // two characters: doubtful
        filter();
        EXPECT_EQ(blocks().size(), doubtful == 4 ? 1u : 4u);
        EXPECT_EQ(blocks().front(), paragraph);
    }
}

TEST_F(BlockFilterTest, OneRowHighBlockIsAlwaysDropped)
{
    addParagraph();
    PageNode* flat = AddTextBlock(pages.pool, 100, 600, 5, 20, 20, 30);
    // Boxes include both edges, so equal top and bottom means one row. The lines keep their
    // full-size characters, which shows that the block's own box decides here.
    flat->box.bottom = flat->box.top;
    filter();
    EXPECT_EQ(blocks().size(), 1u);
}

TEST_F(BlockFilterTest, LinesOfSpecksAreDroppedUnlessArabicOrBesideARegularLine)
{
    struct Case {
        uint16_t language;
        bool regularLine;
        bool kept;
    };
    for (const Case c : {Case {kLatin, false, false}, Case {kArabic, false, true}, Case {kLatin, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.language << (c.regularLine ? " with a regular line" : ""));
        pages = PagePool();
        addParagraph();
        // Ten 3 x 3 specks, 7 apart, in a block tagged as text of size 20.
        PageNode* specks = AddTextBlock(pages.pool, 600, 600, 1, 10, 3, 30);
        if (c.regularLine) {
            PageNode* regular = AddTextBlock(pages.pool, 600, 570, 1, 8, 20, 30);
            // The regular line is built in a block of its own and moved over. The emptied block is
            // then freed, or it would count as a third block.
            MoveLinesIntoBlock(regular, specks);
            FreePageBlockNode(pages.pool, regular);
        }
        // The box has to be taken again, because the moved line stretches it from columns 600-665
        // to 600-787 and down to row 551.
        UpdateBlockBox(specks);
        // Replaces the tag of 3 from the builder, so that the block claims a text size its specks
        // do not have.
        specks->setTag(20);
        filter(c.language);
        EXPECT_EQ(blocks().size(), c.kept ? 2u : 1u);
    }
}

TEST(BlockOrderTest, BlocksGoByThePageFrameTopOfTheirBoxes)
{
    RenderedPage page {600, 400};
    PagePool pages;
    PageNode* low = AddTextBlock(pages.pool, 10, 100, 2, 5, 20, 30);
    PageNode* high = AddTextBlock(pages.pool, 300, 390, 2, 5, 20, 30);
    PageNode* tieFirst = AddTextBlock(pages.pool, 10, 250, 2, 5, 20, 30);
    PageNode* tieSecond = AddTextBlock(pages.pool, 200, 250, 2, 5, 20, 30);
    // A vertical block whose page-frame box reaches row 300; its stored top, 519, would sort first.
    PageNode* vertical = AddTextBlock(pages.pool, 500, 300, 1, 1, 20, 30);
    TransformBox(&vertical->box, 3, page.width(), page.height());
    // Marks the box as stored in the turned frame; it belongs with the transform above, since
    // either one alone would give a wrong page-frame top.
    vertical->setDirection(1);
    SortBlocksByTop(pages.pool, page.image());
    std::vector<PageNode*> order;
    for (PageNode* block = pages.pool.firstTop; block != nullptr; block = block->next) {
        order.push_back(block);
        EXPECT_EQ(block->parent, nullptr);
    }
    // Page-frame tops run 390, 300, 250, 250, 100; the two equal ones stay in the order they were
    // added.
    EXPECT_EQ(order, (std::vector<PageNode*> {high, vertical, tieFirst, tieSecond, low}));
}

TEST(BlockOrderTest, AreaSortKeepsTheOrderOfEqualAreas)
{
    PagePool pages;
    PageNode* a = AddTextBlock(pages.pool, 10, 100, 1, 3, 20, 30);
    PageNode* big = AddTextBlock(pages.pool, 10, 300, 2, 5, 20, 30);
    PageNode* b = AddTextBlock(pages.pool, 200, 100, 1, 3, 20, 30);
    // Ascending order. Blocks a and b both cover 68 x 20 = 1360 pixels, big covers 116 x 50 =
    // 5800, so a must still come before b.
    SortTopLevelByArea(pages.pool, true);
    EXPECT_EQ(pages.pool.firstTop, a);
    EXPECT_EQ(a->next, b);
    SortTopLevelByArea(pages.pool, false);
    EXPECT_EQ(pages.pool.firstTop, big);
    EXPECT_EQ(big->next, a);
    // Moves b to the head: no predecessor, and the old head as successor. The gap it leaves has to
    // be closed too, which is why the chain is then expected to end in a.
    RelinkTopLevelNode(b, pages.pool, nullptr, pages.pool.firstTop);
    EXPECT_EQ(pages.pool.firstTop, b);
    EXPECT_EQ(b->next, big);
    EXPECT_EQ(NodeChain::last(pages.pool.firstTop), a);
}

} // namespace
