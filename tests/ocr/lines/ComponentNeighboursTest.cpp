// The nearest components in the four directions, the merge of a broken letter's pieces, and the
// character size raised from the rows.

#include "ocr/lines/ComponentNeighbours.h"
#include "tests/ocr/lines/RowTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rowtable::box;

TEST(FindNeighbourRecords, TakesTheNearestOnEachSideAndSkipsDiagonals)
{
    // Around the centre piece (40..49, 40..49): neighbours on every side, a farther one on the
    // right, a diagonal one, and two above at one gap of which the wider overlap wins.
    ComponentTable table
        = rowtable::table({box(40, 40, 49, 49), box(40, 20, 41, 35), box(44, 25, 49, 35), box(40, 60, 49, 70),
                              box(20, 42, 33, 47), box(55, 40, 60, 49), box(70, 40, 80, 49), box(60, 60, 70, 70)},
            10);
    // Records in list order: 0 above (narrow), 1 above (wide), 2 centre, 3 right, 4 far right,
    // 5 left, 6 below, 7 diagonal.
    const int32_t centre = 2;
    ASSERT_EQ(table.records[centre].box, box(40, 40, 49, 49));
    const NeighbourRecords near = FindNeighbourRecords(table, centre, false);
    EXPECT_EQ(near.above, 1);
    EXPECT_EQ(near.aboveGap, 5);
    EXPECT_EQ(near.left, 5);
    EXPECT_EQ(near.leftGap, 7);
    EXPECT_EQ(near.right, 3);
    EXPECT_EQ(near.rightGap, 6);
    EXPECT_EQ(near.below, 6);
    EXPECT_EQ(near.belowGap, 11);

    table.records[3].direction = kRecordTaken;
    EXPECT_EQ(FindNeighbourRecords(table, centre, true).right, 4) << "a taken record is passed over";
    EXPECT_EQ(FindNeighbourRecords(table, centre, false).right, 3);
    EXPECT_EQ(FindNeighbourRecords(table, 99, false).above, -1);
}

TEST(MergeSmallComponent, JoinsTheTwoHalvesOfABrokenStrokeOnly)
{
    // A stroke broken one row apart, and two square dots one row apart beside it. Records: 0 the
    // stroke's upper half, 1 and 2 the dots, 3 its lower half.
    ComponentTable table
        = rowtable::table({box(10, 10, 12, 24), box(10, 26, 12, 40), box(40, 10, 45, 15), box(40, 17, 45, 22)}, 20);
    const MergeLimits limits {10, 60};
    const int32_t merged = MergeSmallComponent(table, 0, limits);
    EXPECT_EQ(table.records[static_cast<size_t>(merged)].box, box(10, 10, 12, 40));
    EXPECT_EQ(merged, 0);
    EXPECT_EQ(table.records[3].direction, kRecordDropped);
    const int32_t dot = MergeSmallComponent(table, 1, limits);
    EXPECT_EQ(dot, 1);
    EXPECT_EQ(table.records[1].box, box(40, 10, 45, 15)) << "two near-square pieces stay apart";
    EXPECT_NE(table.records[2].direction, kRecordDropped);

    // A union that leaves the limits is refused.
    ComponentTable tight = rowtable::table({box(10, 10, 12, 24), box(10, 26, 12, 40)}, 20);
    EXPECT_EQ(TryMergeWithNeighbour(tight, 0, 1, 1, {10, 30}), -1);
    EXPECT_EQ(TryMergeWithNeighbour(tight, 0, 1, 5, {10, 60}), -1) << "a gap over a fifth of the width";
}

TEST(RaiseCharSizeFromRows, RaisesToTheMostFrequentRowHeightOnly)
{
    ComponentTable table = rowtable::table({box(0, 0, 50, 29), box(0, 40, 50, 69), box(0, 80, 50, 91)}, 20);
    rowtable::addRow(table, {0}, 20);
    rowtable::addRow(table, {1}, 20);
    rowtable::addRow(table, {2}, 10);
    RaiseCharSizeFromRows(table);
    EXPECT_EQ(table.charHeight, 30);
    table.charHeight = 40;
    RaiseCharSizeFromRows(table);
    EXPECT_EQ(table.charHeight, 40);
}

} // namespace
