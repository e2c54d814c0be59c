/*
 * Checks the measures taken over a line: mean size, ASCII share, gaps between neighbours, and
 * sizes over a range of centres. The tests share the line built in SetUp. Its boxes include both
 * edges, so 0 to 9 is 10 wide, and its space node must not count in any result.
 */
#include "ocr/cjk/chinese/ChineseLineMeasures.h"

#include "ocr/core/PageNode.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

namespace {

// Three characters and a space: "a" 10 x 20 at 0, a space, "中" 20 x 30 at 14, "b" 6 x 10 at 40.
class ChineseLineMeasuresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        line = tree.addLine(tree.addBlock());
        a = tree.addChar(line, PageTreeFixture::box(0, 19, 9, 0), 'a');
        // The space fills columns 10 to 13 completely, so a gap measured up to it would be 0
        // instead of the 4 expected between its neighbours.
        PageNode* space = tree.addChar(line, PageTreeFixture::box(10, 19, 13, 0), ' ');
        space->kind = PageNodeKind::Space;
        han = tree.addChar(line, PageTreeFixture::box(14, 29, 33, 0), 0x40A4);
        b = tree.addChar(line, PageTreeFixture::box(40, 9, 45, 0), 'b');
    }

    PageTreeFixture tree;
    PageNode* line = nullptr;
    PageNode* a = nullptr;
    PageNode* han = nullptr;
    PageNode* b = nullptr;
};

TEST_F(ChineseLineMeasuresTest, SizesAndShareLeaveSpacesOut)
{
    const CharSize mean = MeanCharSize(line);
    EXPECT_EQ(mean.width, 12); // (10 + 20 + 6) / 3
    EXPECT_EQ(mean.height, 20); // (20 + 30 + 10) / 3
    // Two of three characters are ASCII, and 200 / 3 is cut to 66; counting the space would give
    // 75.
    EXPECT_EQ(AsciiSharePercent(line), 66);
    PageNode* empty = tree.addLine(tree.addBlock());
    EXPECT_EQ(MeanCharSize(empty).width, 0);
    EXPECT_EQ(AsciiSharePercent(empty), 0);
}

TEST_F(ChineseLineMeasuresTest, GapsSkipSpacesAndAnswerNoGapWhenNoneIsMeasured)
{
    EXPECT_EQ(GapToNeighbours(a), 4); // to 中 over the space
    EXPECT_EQ(GapToNeighbours(han), 4);
    // Columns 34 to 39 are free: 40 - 33 - 1 = 6.
    EXPECT_EQ(GapToNeighbours(b), 6);
    EXPECT_EQ(MeanGapBelow(line, 100), 5);
    // The limit itself is left out: 100 admits 4 and 6 with a mean of 5, 5 admits only the 4, and
    // 4 admits nothing.
    EXPECT_EQ(MeanGapBelow(line, 5), 4);
    EXPECT_EQ(MeanGapBelow(line, 4), kNoGap);
    PageNode* alone = tree.addChar(tree.addLine(tree.addBlock()), PageTreeFixture::box(0, 9, 9, 0), 'x');
    EXPECT_EQ(GapToNeighbours(alone), kNoGap);
}

TEST_F(ChineseLineMeasuresTest, RangesGoByTheCentre)
{
    // Centres: a 4, 中 23, b 42.
    const CharSize largest = LargestCharSizeIn(line, 0, 23);
    EXPECT_EQ(largest.width, 20);
    EXPECT_EQ(largest.height, 30);
    // Both ends of the range count, so b at 42 is in: 20 + 6 = 26 wide and 30 + 10 = 40 high. The
    // space, centred at 11, adds nothing.
    const CharSize sums = CharSizeSumsIn(line, 5, 42);
    EXPECT_EQ(sums.width, 26);
    EXPECT_EQ(sums.height, 40);
    EXPECT_EQ(CharSizeSumsIn(line, 43, 100).width, 0);
    EXPECT_EQ(LargestCharSizeIn(line, 5, 22).height, 0);
}

} // namespace
