/*
 * Checks how loose lines are gathered into blocks and how the finished blocks are measured, then
 * the coverage profile arithmetic by itself. Tests put their lines under the pool's first block,
 * run either the seeding alone or the whole grouping stage, and read the result from the chain of
 * top-level blocks, which replaces that first arrangement in the same pool. The profile tests need
 * no engine state and work on plain integer arrays or a tiny tree.
 */
#include "ocr/layout/BlockGrouping.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/image/PageTree.h"
#include "ocr/layout/CoverageProfile.h"
#include "ocr/layout/TreeRoutines.h"
#include "tests/ocr/layout/RenderedPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

PageBox box(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
}

// The line finder's first block of lines, each line with one character per 24 columns.
class BlockGroupingTest : public ::testing::Test {
protected:
    // The engine state is shared by the whole process, so it is reset before and after each test
    // and no setting passes from one test to the next.
    BlockGroupingTest() { ocrEngineState().reset(); }
    ~BlockGroupingTest() override { ocrEngineState().reset(); }

    // Makes the holding block on first use, so a test that has not yet called this or addLine
    // still sees a pool without blocks.
    PageNode* source()
    {
        if (pool.firstTop == nullptr)
            InsertPageBlockNode(pool, nullptr, nullptr, box(0, 0, 0, 0), 0);
        return pool.firstTop;
    }

    // A negative tag stands for the height of the box. Lines are appended at the end of the
    // holding block, so their order is the order of the calls.
    PageNode* addLine(PageBox b, int tag = -1)
    {
        PageNode* block = source();
        PageNode* line = InsertPageLineNode(pool, block, NodeChain::last(block->firstChild), nullptr, b, 0);
        line->setTag(static_cast<uint16_t>(tag < 0 ? b.height() : tag));
        PageNode* last = nullptr;
        // Only whole characters of 20 columns are placed. A line from 0 to 300 gets 12 of them,
        // the last ending at column 283, short of the line's own right edge.
        for (int x = b.left; x + 19 <= b.right; x += 24)
            last = InsertPageCharNode(pool, line, last, nullptr, box(x, b.top, x + 19, b.bottom), 0);
        return line;
    }

    // The seeding alone, with the reaches GetGroup gives it, before the merges of the grouping passes.
    int seed()
    {
        // The typical size has to be read while the lines still hang under the first block, and
        // that block must exist.
        const int32_t h = TypicalTag(pool.firstTop->firstChild);
        return SeedAndGrowBlocks(pool, h, h);
    }

    std::vector<int> linesPerBlock() const
    {
        std::vector<int> counts;
        for (const PageNode* block = pool.firstTop; block != nullptr; block = block->next)
            counts.push_back(CountChildren(block));
        return counts;
    }

    PagePool pages;
    // A reference into pages, which must therefore be declared first. Swapping through it
    // exchanges the contents of the pool; the reference stays bound to pages.
    PageNodePool& pool = pages.pool;
    BitmapPTR image {};
};

TEST_F(BlockGroupingTest, MeanCharacterSizeLeavesOutLargeTags)
{
    struct Case {
        std::vector<int> tags;
        int size;
    };
    // In the first case the sum 70 over 4 lines gives 17; the 40 lies above the limit, and the
    // three tens left give 10. With no countable tag the answer is 0.
    const Case cases[] = {
        {{10, 10, 10, 40}, 10}, // mean 17, limit 25
        {{20, 201, 300}, 20}, // tags above 200 never count
        {{201, 250}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        PagePool local;
        PageNode* block = InsertPageBlockNode(local.pool, nullptr, nullptr, box(0, 0, 0, 0), 0);
        PageNode* last = nullptr;
        for (int tag : c.tags) {
            last = InsertPageLineNode(local.pool, block, last, nullptr, box(0, 10, 10, 0), 0);
            last->setTag(static_cast<uint16_t>(tag));
        }
        EXPECT_EQ(TypicalTag(block->firstChild), c.size) << c.tags.size() << " tags";
    }
}

TEST_F(BlockGroupingTest, WithoutUsableTagsTheStageAnswersNoLines)
{
    EXPECT_EQ(GetGroup(nullptr, 0, 5, image), -2);
    EXPECT_EQ(GetGroup(&pool, 0, 5, image), 0); // no block
    source();
    EXPECT_EQ(GetGroup(&pool, 0, 5, image), -3); // no line
    // A line exists now, but its tag of 220 is above the 200 that still counts, so the typical
    // size is 0 and the answer is the same as without a line.
    addLine(box(0, 220, 100, 0), 220);
    EXPECT_EQ(GetGroup(&pool, 0, 5, image), -3);
}

TEST_F(BlockGroupingTest, StackedLinesJoinUpToTheGapLimit)
{
    // Height 20 and h = 20: 14h >= 10H, so the stacked limit is 15 x 20 tenths, a gap of 30.
    for (int gap : {30, 31}) {
        // Storage and pool are swapped as a pair, since the pool's nodes live in the storage.
        // Swapping back at the end hands the used nodes to local, which releases them with the
        // round.
        PagePool local;
        std::swap(pages.storage, local.storage);
        std::swap(pool, local.pool);
        addLine(box(0, 500, 300, 481));
        // The gap is the upper line's bottom row less the lower line's top row: 481 - 451 = 30
        // just fits the limit, and one row more splits the pair.
        addLine(box(0, 481 - gap, 300, 462 - gap));
        ASSERT_EQ(seed(), 0);
        const std::vector<int> expected = gap == 30 ? std::vector<int> {2} : std::vector<int> {1, 1};
        EXPECT_EQ(linesPerBlock(), expected) << "gap " << gap;
        std::swap(pages.storage, local.storage);
        std::swap(pool, local.pool);
    }
}

TEST_F(BlockGroupingTest, LinesOfUnlikeHeightNeverGroup)
{
    addLine(box(0, 500, 300, 481)); // 20 high
    // The lines are only 6 rows apart, well within the stacked limit, so it is the difference in
    // height alone that keeps them in separate blocks.
    addLine(box(0, 475, 300, 445)); // 31 high: 10 x 31 > 15 x 20
    ASSERT_EQ(seed(), 0);
    EXPECT_EQ(linesPerBlock(), (std::vector<int> {1, 1}));
}

TEST_F(BlockGroupingTest, SideBySideLinesJoinWhenCloseAndAligned)
{
    addLine(box(0, 500, 195, 481));
    addLine(box(205, 500, 395, 481)); // a gap of 10 on the same rows
    addLine(box(700, 500, 895, 481)); // far to the right
    ASSERT_EQ(GetGroup(&pool, 16, 5, image), 0);
    // The two close pieces share their rows, so the grouping's final pass joins them into one line.
    std::vector<PageBox> boxes;
    for (const PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        boxes.push_back(block->box);
    ASSERT_EQ(boxes.size(), 2u);
    // The boxes are looked up by value, so the test does not depend on the order in which the
    // stage leaves the blocks.
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), box(0, 500, 395, 481)), boxes.end());
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), box(700, 500, 895, 481)), boxes.end());
}

TEST_F(BlockGroupingTest, OneLineBlockMeasuresItsHeightAndNoGap)
{
    addLine(box(0, 500, 300, 481));
    ASSERT_EQ(GetGroup(&pool, 16, 5, image), 0);
    const PageNode* block = pool.firstTop;
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->next, nullptr);
    EXPECT_EQ(block->tag(), 20);
    EXPECT_EQ(BlockLineGap(block), 0);
    // The last character ends at column 283, yet the block is expected to reach 300: its box
    // follows the line's box and not the characters'.
    EXPECT_EQ(block->box, box(0, 500, 300, 481));
}

TEST_F(BlockGroupingTest, ParagraphMeasuresLinePitchAndGaps)
{
    for (int i = 0; i < 4; ++i)
        addLine(box(0, 500 - 30 * i, 235, 481 - 30 * i));
    ASSERT_EQ(GetGroup(&pool, 16, 5, image), 0);
    const PageNode* block = pool.firstTop;
    ASSERT_EQ(CountChildren(block), 4);
    EXPECT_EQ(block->tag(), 20);
    // One line ends at row 481 and the next starts at row 470, which leaves the ten blank rows 471
    // to 480 between them.
    EXPECT_EQ(BlockLineGap(block), 10);
    // Characters take columns 0-19, 24-43 and so on, so four blank columns lie between neighbours.
    EXPECT_EQ(BlockCharGap(block), 4);
}

TEST_F(BlockGroupingTest, FullPoolKeepsTheLinesNotYetGroupedAndSaysSo)
{
    std::vector<PageNode> storage(12);
    PageNodePool small;
    // Too small on purpose: the holding block and six lines take seven nodes, and the blocks for
    // all six lines do not fit in what is left.
    InitPageNodePool(storage.data(), small, 12, 12, 4);
    PageNode* first = InsertPageBlockNode(small, nullptr, nullptr, box(0, 0, 0, 0), 0);
    PageNode* last = nullptr;
    for (int i = 0; i < 6; ++i) {
        // Lines far apart, so that each needs a block of its own.
        last = InsertPageLineNode(small, first, last, nullptr, box(0, 1000 - 100 * i, 100, 981 - 100 * i), 0);
        last->setTag(20);
    }
    // The stage stops part way. The tree must stay usable: no line is lost, and those not yet
    // grouped are still under the first block.
    EXPECT_EQ(GetGroup(&small, 16, 5, image), -2);
    int lines = 0;
    for (const PageNode* block = small.firstTop; block != nullptr; block = block->next)
        lines += CountChildren(block);
    EXPECT_EQ(lines, 6);
    EXPECT_EQ(small.firstTop, first);
    EXPECT_GT(CountChildren(first), 0);
}

TEST(CoverageProfileTest, RunAnalysisCountsRunsAndGapsAndAbsorbsNoise)
{
    struct Case {
        const char* name;
        std::vector<int32_t> profile;
        int32_t meanRun, meanGap, widestGap;
    };
    // Expands pairs of value and length into a profile, so {0, 1}, {1, 8} becomes one zero
    // followed by eight ones.
    auto runs = [](std::initializer_list<std::pair<int, int>> pieces) {
        std::vector<int32_t> p;
        for (auto [value, count] : pieces)
            p.insert(p.end(), static_cast<size_t>(count), value);
        return p;
    };
    // In the stray entry case the gap is 3 + 1 + 3 = 7, because the single covered entry is
    // absorbed into it. In the outlier case lengths 8, 8 and 40 would average 18; leaving out the
    // 40 gives 8. A run still open at the end adds neither itself nor the gap before it.
    const Case cases[] = {
        {"two runs", runs({{0, 1}, {1, 8}, {0, 4}, {1, 8}, {0, 1}}), 8, 4, 4},
        {"short runs are noise", runs({{0, 1}, {1, 3}, {0, 4}, {1, 3}, {0, 1}}), 0, 0, 0},
        {"stray entry inside a gap", runs({{0, 1}, {2, 8}, {0, 3}, {1, 1}, {0, 3}, {2, 8}, {0, 1}}), 8, 7, 7},
        {"an outlying longest run leaves the mean", runs({{2, 8}, {0, 2}, {2, 8}, {0, 2}, {2, 40}, {0, 1}}), 8, 2, 2},
        {"a run open at the end is not counted", runs({{2, 8}, {0, 2}, {2, 20}}), 8, 0, 0},
    };
    for (const Case& c : cases) {
        ProfileRuns result;
        ASSERT_EQ(AnalyseProfileRuns(c.profile.data(), static_cast<int32_t>(c.profile.size()), 0, false, &result), 1);
        EXPECT_EQ(result.meanRun, c.meanRun) << c.name;
        EXPECT_EQ(result.meanGap, c.meanGap) << c.name;
        EXPECT_EQ(result.widestGap, c.widestGap) << c.name;
    }
    ProfileRuns none;
    EXPECT_EQ(AnalyseProfileRuns(nullptr, 0, 0, false, &none), 0);
}

TEST(CoverageProfileTest, ChildCoverageStopsAtTheArrayEnd)
{
    PagePool pages;
    PageNode* block = InsertPageBlockNode(pages.pool, nullptr, nullptr, box(10, 40, 30, 20), 0);
    InsertPageLineNode(pages.pool, block, nullptr, nullptr, box(10, 25, 30, 20), 0);
    InsertPageLineNode(pages.pool, block, block->firstChild, nullptr, box(10, 60, 30, 23), 0); // sticks out
    int32_t* profile = nullptr;
    int32_t count = 0;
    ASSERT_EQ(AllocProfile(block, 0, &profile, &count), 0);
    // The block spans rows 20 to 40, which is 21 entries, and the allocation adds two spare ones.
    EXPECT_EQ(count, 21 + 2);
    // Entry 0 stands for the block's bottom row, 20. The first line covers entries 0 to 5; the
    // second starts at row 23, entry 3, and would run on to entry 40, so it has to be cut at entry
    // 22.
    AddChildCoverageProfile(block, block->box, 0, profile, count);
    EXPECT_EQ(profile[0], 1);
    EXPECT_EQ(profile[3], 2);
    EXPECT_EQ(profile[22], 1); // the spare entry is inside the array, the walk stops after it
    // The caller owns the profile array and releases it with free.
    std::free(profile);
    int32_t start = 0, end = 0, length = 0;
    const int32_t values[] = {0, 1, 1, 0, 3, 3, 3, 0};
    // Two runs compete here, entries 1-2 and entries 4-6. The longer one wins, and the reported
    // end is its last covered entry, not the one after.
    FindLongestProfileRun(values, 8, &start, &end, &length);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 6);
    EXPECT_EQ(length, 3);
}

} // namespace
