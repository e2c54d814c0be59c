// Rows grown from their seeds along the text band: words apart by more than the first letter's
// height stay apart, small marks are left to later passes, a seed among much taller text is marked,
// Arabic rows also grow to the left; stacked marks of Arabic merge into their letters first.

#include "ocr/lines/RowGrowing.h"
#include "tests/ocr/lines/RowTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rowtable::box;
using rowtable::joined;
using rowtable::word;

TEST(BuildComponentRows, GrowsWordsToTheRightAndStopsAtWideGapsAndOtherLines)
{
    // Two words of one line 40 columns apart (more than the first letter's 20 rows) and a line below.
    ComponentTable table = rowtable::table(joined({word(10, 4, 59), word(110, 3, 59), word(10, 5, 109)}), 30);
    ASSERT_EQ(BuildComponentRows(table, 3, 15), 0);
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].rect, box(10, 40, 69, 59));
    EXPECT_EQ(table.rows[1].rect, box(110, 40, 153, 59));
    EXPECT_EQ(table.rows[2].rect, box(10, 90, 85, 109));
    for (size_t r = 0; r < table.rows.size(); ++r) {
        EXPECT_EQ(table.rows[r].textHeight, 20);
        EXPECT_EQ(table.rows[r].ascent, 120) << "six times the seed's height";
        for (const int32_t m : table.rows[r].members)
            EXPECT_EQ(table.records[static_cast<size_t>(m)].row, static_cast<int32_t>(r));
    }
}

TEST(BuildComponentRows, RefusesCandidatesOfSixTenthsOfTheSeedOrLess)
{
    // Heights 12 and 13 beside a seed of 20: 10 x 12 <= 6 x 20 is refused, 13 is taken.
    for (const int h : {12, 13}) {
        ComponentTable table = rowtable::table({box(10, 50, 21, 69), box(26, 70 - h, 33, 69)}, 30);
        ASSERT_EQ(BuildComponentRows(table, 3, 15), 0);
        EXPECT_EQ(table.rows.size(), h == 12 ? 2u : 1u) << h;
    }
}

TEST(BuildComponentRows, MeasuresBandAnglesFromTheMiddleColumns)
{
    // A letter 10 wide (middle column 4) and one 23 wide (middle 25) whose band lies 4 rows lower:
    // over 21 columns both angles come to -10 degrees, level, and the two make one row; measured
    // from column 5, 20 columns, they would be -11, steep, and the two boxes share too few rows.
    ComponentTable table = rowtable::table({box(0, 100, 9, 105), box(14, 104, 36, 109)}, 6);
    EXPECT_EQ(table.records[0].centreX, 4);
    EXPECT_EQ(table.records[1].centreX, 25);
    ASSERT_EQ(BuildComponentRows(table, 3, 15), 0);
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].rect, box(0, 100, 36, 109));
}

TEST(BuildComponentRows, LeavesASeedAmongTallerTextUngrownAndMarked)
{
    // A seed half as tall again as the page's text looks for tall text only; its one candidate is
    // more than twice its height, so it stays alone and marked.
    ComponentTable table = rowtable::table({box(10, 40, 19, 54), box(25, 30, 36, 63), box(40, 30, 51, 63)}, 10);
    ASSERT_EQ(BuildComponentRows(table, 3, 15), 0);
    ASSERT_EQ(table.rows.size(), 2u);
    const ComponentRow& small = table.rows[static_cast<size_t>(table.records[2].row)];
    EXPECT_EQ(small.members.size(), 1u);
    EXPECT_EQ(small.state, 1);
    EXPECT_EQ(table.rows[static_cast<size_t>(table.records[0].row)].members.size(), 2u);
}

TEST(BuildRowsBothWays, GrowsToTheLeftOfTheSeedAsWell)
{
    // The seed starts higher than its left neighbour, so it comes first; the neighbour lies 18
    // columns away, more than its own height, so it cannot reach the seed growing rightwards.
    const std::vector<CompRect> boxes = {box(100, 30, 111, 49), box(71, 36, 82, 49)};
    ComponentTable both = rowtable::table(boxes, 30);
    ASSERT_EQ(BuildRowsBothWays(both, 3, 15), 0);
    ASSERT_EQ(both.rows.size(), 1u);
    EXPECT_EQ(both.rows[0].rect, box(71, 30, 111, 49));
    EXPECT_EQ(both.rows[0].members, (std::vector<int32_t> {1, 0})) << "left to right";

    ComponentTable right = rowtable::table(boxes, 30);
    ASSERT_EQ(BuildComponentRows(right, 3, 15), 0);
    EXPECT_EQ(right.rows.size(), 2u);
}

TEST(AcceptCandidateBands, GivesOverlappingBandsTheirCommonPartAndTakesTheCandidatesRow)
{
    ComponentTable table = rowtable::table({box(0, 10, 9, 30), box(20, 20, 29, 40), box(40, 20, 49, 40)}, 30);
    rowtable::addRow(table, {1, 2}, 20);
    CandidateScan scan;
    scan.candidates = {1, 2};
    scan.verdicts = {0, 0};
    ComponentRecord& upper = table.records[0];
    ComponentRecord& lower = table.records[1];
    AcceptCandidateBands(table, scan, 0, upper, lower);
    EXPECT_EQ(scan.verdicts, (std::vector<int8_t> {1, 1}));
    EXPECT_TRUE(scan.rowMerge);
    EXPECT_EQ(upper.bandTop, 20);
    EXPECT_EQ(upper.bandBottom, 30);
    EXPECT_EQ(lower.bandTop, 20);
    EXPECT_EQ(lower.bandBottom, 30);
}

TEST(MergeStackedFragments, MergesAMarkJustAboveItsLetterOnly)
{
    // A 6 x 5 mark 3 rows above a 30 x 20 letter merges; the same mark 16 rows above does not.
    ComponentTable table = rowtable::table({box(20, 20, 25, 24), box(20, 33, 25, 37), box(10, 40, 39, 59)}, 30);
    EXPECT_TRUE(MergeStackedFragments(table));
    ASSERT_EQ(table.records.size(), 2u);
    EXPECT_EQ(table.records[0].box, box(20, 20, 25, 24));
    EXPECT_EQ(table.records[1].box, box(10, 33, 39, 59));
    EXPECT_EQ(table.records[1].bandTop, 33);
    EXPECT_EQ(table.records[1].centreX, 24);

    ComponentTable apart = rowtable::table({box(20, 20, 25, 24), box(10, 40, 39, 59)}, 30);
    EXPECT_FALSE(MergeStackedFragments(apart));
    EXPECT_EQ(apart.records.size(), 2u);
}

TEST(RowShapes, StackingAndFragmentation)
{
    const CompRect upper = box(10, 10, 40, 29);
    const CompRect third = box(60, 30, 70, 45);
    EXPECT_TRUE(IsStackedBelow(upper, box(15, 33, 30, 44), 4, nullptr, -1)); // gap 4, under half of 12
    EXPECT_FALSE(IsStackedBelow(upper, box(15, 36, 30, 44), 4, nullptr, -1)); // gap 7 of a 9-row piece
    EXPECT_FALSE(IsStackedBelow(upper, box(5, 33, 30, 44), 4, nullptr, -1)); // outside the columns
    EXPECT_FALSE(IsStackedBelow(upper, box(15, 31, 30, 44), 6, nullptr, -1)); // gap under half of 6
    EXPECT_TRUE(IsStackedBelow(upper, box(15, 33, 30, 44), 4, &third, 10));
    EXPECT_FALSE(IsStackedBelow(upper, box(15, 33, 30, 44), 4, &third, 9));
    const CompRect high = box(60, 0, 70, 5);
    EXPECT_FALSE(IsStackedBelow(upper, box(15, 33, 30, 44), 4, &high, -1));

    // Rows of touching letters are whole; a row of two specks far apart is broken up.
    ComponentTable table
        = rowtable::table(joined({word(10, 5, 59, 20), word(10, 5, 109, 20), word(10, 5, 159, 20), word(10, 5, 209, 20),
                              {box(300, 250, 301, 251), box(400, 250, 401, 251)}}),
            30);
    for (int r = 0; r < 4; ++r)
        rowtable::addRow(table, {5 * r, 5 * r + 1, 5 * r + 2, 5 * r + 3, 5 * r + 4}, 20);
    rowtable::addRow(table, {20, 21}, 2);
    EXPECT_EQ(ClassifyRowFragmentation(table), 1) << "one row in five is broken up";
    rowtable::addRow(table, {0}, 20);
    EXPECT_EQ(ClassifyRowFragmentation(table), 2) << "fewer than a fifth";
}

} // namespace
