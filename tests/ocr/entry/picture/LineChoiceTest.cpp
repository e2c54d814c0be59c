// The line a pen point means, on page trees built by hand: boxes count rows from the bottom of a
// page 200 rows high, points rows from its top.

#include "ocr/entry/picture/LineChoice.h"
#include "ocr/core/OcrModeMask.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kPageHeight = 200;

// Rows from the top into the tree's rows from the bottom.
int up(int rowFromTop)
{
    return kPageHeight - 1 - rowFromTop;
}

// Two lines of three words: line 0 at rows 20-39 from the top, line 1 at rows 60-79; each word
// three characters of 10 x 20 with a gap of 2, words 30 apart.
class TwoLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        PageNode* block = tree.addBlock();
        for (int top : {20, 60}) {
            PageNode* line = tree.addLine(block);
            int left = 10;
            for (int word = 0; word < 3; ++word) {
                for (int c = 0; c < 3; ++c, left += 12)
                    tree.addChar(line, PageTreeFixture::box(left, up(top), left + 9, up(top + 19)), u'a');
                left += 18;
            }
            line->box = PageTreeFixture::box(10, up(top), left - 19, up(top + 19));
        }
    }
    PageTreeFixture tree;
};

TEST_F(TwoLines, PointOnACharacterChoosesItsLine)
{
    EXPECT_EQ(ChooseLineAtPoint(&tree.pool, 15, 30, kPageHeight), 0);
    EXPECT_EQ(ChooseLineAtPoint(&tree.pool, 15, 70, kPageHeight), 1);
}

TEST_F(TwoLines, PointInAGapChoosesTheLineItLiesIn)
{
    // Between two words of line 1.
    EXPECT_EQ(ChooseLineAtPoint(&tree.pool, 50, 70, kPageHeight), 1);
}

TEST_F(TwoLines, PointBetweenTheLinesNeedsTheGrownBoxes)
{
    EXPECT_EQ(ChooseLineAtPoint(&tree.pool, 15, 45, kPageHeight), -3);
    // Nearer line 0 (6 rows below it) than line 1 (14 rows above it).
    EXPECT_EQ(ChooseLineNearPoint(&tree.pool, 15, 45, kPageHeight), 0);
    EXPECT_EQ(ChooseLineNearPoint(&tree.pool, 15, 55, kPageHeight), 1);
    // One row nearer either way decides.
    EXPECT_EQ(ChooseLineNearPoint(&tree.pool, 15, 49, kPageHeight), 0);
    EXPECT_EQ(ChooseLineNearPoint(&tree.pool, 15, 50, kPageHeight), 1);
}

TEST_F(TwoLines, NearPointMustLieWithinALineHeightOfACharacter)
{
    // Just left of the first word, within a line height: the line.
    EXPECT_EQ(ChooseLineNearPoint(&tree.pool, 0, 30, kPageHeight), 0);
    // Far right of the last word: no line.
    EXPECT_EQ(ChooseLineNearPoint(&tree.pool, 180, 30, kPageHeight), -3);
}

TEST(LineChoice, NoTreeAndNoBlocks)
{
    EXPECT_EQ(ChooseLineAtPoint(nullptr, 0, 0, 10), -1);
    PageTreeFixture empty;
    EXPECT_EQ(ChooseLineAtPoint(&empty.pool, 0, 0, 10), -3);
    EXPECT_EQ(ChooseLineNearPoint(&empty.pool, 0, 0, 10), -3);
}

TEST_F(TwoLines, BetweenTwoPointsTakesTheLinesInReadingOrder)
{
    std::vector<int32_t> lines;
    PointPair points {60, 30, 40, 70};
    EXPECT_EQ(ChooseLinesBetweenPoints(&tree.pool, 0, OcrEnglish, points, kPageHeight, lines), 2);
    EXPECT_EQ(lines, (std::vector<int32_t> {0, 1}));
    // Given the other way round, the points come back in reading order and the lines are the same.
    PointPair reversed {40, 70, 60, 30};
    EXPECT_EQ(ChooseLinesBetweenPoints(&tree.pool, 0, OcrEnglish, reversed, kPageHeight, lines), 2);
    EXPECT_EQ(lines, (std::vector<int32_t> {0, 1}));
    EXPECT_EQ(reversed.x1, 60);
    EXPECT_EQ(reversed.y1, 30);
}

TEST_F(TwoLines, OnOneLineArabicReadsFromRightToLeft)
{
    std::vector<int32_t> lines;
    PointPair latin {100, 30, 20, 30};
    EXPECT_EQ(ChooseLinesBetweenPoints(&tree.pool, 0, OcrEnglish, latin, kPageHeight, lines), 1);
    EXPECT_EQ(latin.x1, 20);
    PointPair arabic {20, 30, 100, 30};
    EXPECT_EQ(ChooseLinesBetweenPoints(&tree.pool, 0, OcrArabic, arabic, kPageHeight, lines), 1);
    EXPECT_EQ(arabic.x1, 100);
}

TEST_F(TwoLines, APointAwayFromEveryLineGivesNoLines)
{
    std::vector<int32_t> lines {7};
    PointPair points {15, 30, 15, 190};
    EXPECT_EQ(ChooseLinesBetweenPoints(&tree.pool, 0, OcrEnglish, points, kPageHeight, lines), 0);
    EXPECT_TRUE(lines.empty());
}

} // namespace
