/*
 * Checks the height, headline and shape measures against boxes laid out by hand, so that the
 * expected numbers can be worked out from the boxes. The histogram test needs no tree; the others
 * build one through the fixture, and only the headline test also inks the picture behind its
 * piece.
 */
#include "ocr/pencam/GroupingMeasures.h"
#include "GroupingTree.h"

namespace {

TEST(HistogramPeakInWindowTest, FewBinsAnswerTheFirstLargestAndEqualWindowsTheLaterPeak)
{
    const uint16_t few[] = {1, 3, 3, 2};
    EXPECT_EQ(HistogramPeakInWindow(few, 4, 5), 1);
    const uint16_t twoPeaks[] = {5, 0, 0, 0, 0, 0, 0, 0, 0, 5};
    EXPECT_EQ(HistogramPeakInWindow(twoPeaks, 10, 5), 9);
    EXPECT_EQ(HistogramPeakInWindow(few, 0, 5), 0);
}

using GroupingMeasuresTest = GroupingTree;

// The three pieces are wider than high. The plain estimate then answers 1, the filtered one the
// height of the line's box: rows 10 to 23, so 14.
TEST_F(GroupingMeasuresTest, LinesOfFlatPiecesFallBackToTheirDefaults)
{
    groupingFor(300, 100);
    const PageNode* l = lineOf({box(0, 10, 30, 10), box(40, 10, 25, 8), box(70, 12, 40, 12)});
    EXPECT_EQ(EstimateLineCharHeight(l), 1);
    EXPECT_EQ(EstimateLineCharHeightFiltered(l), l->box.top - l->box.bottom + 1);
}

TEST_F(GroupingMeasuresTest, ElevenTallPiecesStartThePeakSearch)
{
    groupingFor(1000, 100);
    std::vector<PageBox> boxes;
    for (int i = 0; i < 11; ++i)
        boxes.push_back(box(i * 20, 10, 15, 30));
    for (int i = 0; i < 40; ++i)
        boxes.push_back(box(300 + i * 15, 10, 10, 12));
    lineOf(boxes);
    EXPECT_EQ(EstimateCharHeight(m_pool), 31);
    boxes.resize(10);
    // The former line must go first: the estimate takes the whole pool, where its eleven tall
    // pieces would still be found.
    FreeGroupTopNode(m_pool, GetFirstGroup(m_pool));
    for (int i = 0; i < 40; ++i)
        boxes.push_back(box(300 + i * 15, 10, 10, 12));
    lineOf(boxes);
    EXPECT_LT(EstimateCharHeight(m_pool), 20);
}

TEST_F(GroupingMeasuresTest, AHeadlineSpansMoreThanThreeQuartersOfThePiece)
{
    CGroupingGlimmet& grouping = groupingFor(100, 60);
    // Three quarters of the piece's 20 columns are 15, so 15 inked columns just miss and 16 pass.
    for (const auto& [span, headline] : std::vector<std::pair<int, bool>> {{16, true}, {15, false}}) {
        // Without whitening, the 16th column of the first round would stay black in the second.
        std::memset(m_picture.bits, 0xFF, static_cast<size_t>(dibStride(100, 1) * 60));
        ink(box(10, 39, span, 1)); // the top row
        ink(box(18, 10, 2, 29)); // a stem below it
        const PageNode* l = lineOf({box(10, 10, 20, 30)});
        const int16_t height = MeasureHeadline(grouping, l->firstChild);
        EXPECT_EQ(height > 0, headline) << span;
    }
}

TEST_F(GroupingMeasuresTest, ShapeStatsExamineAtMostThreeHundredPieces)
{
    CGroupingGlimmet& grouping = groupingFor(4000, 100);
    std::vector<PageBox> boxes;
    for (int i = 0; i < 320; ++i)
        boxes.push_back(box(i * 12, 10, 10, 20));
    const PageNode* l = lineOf(boxes);
    LineShapeStats stats;
    ComputeLineShapeStats(grouping, l, stats);
    EXPECT_EQ(stats.pieceCount(), 300);
    EXPECT_EQ(stats.peak(), 21);
    EXPECT_EQ(stats.leftCount() + stats.rightCount(), 300);
}

} // namespace
