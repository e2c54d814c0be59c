// The text band of a row: the band height from the fullest bin of its components' bands, the
// extents of ascenders and descenders, and the band moved along a sloping line from neighbour to
// neighbour.

#include "ocr/lines/RowBands.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ComponentRecord record(int left, int top, int right, int bottom)
{
    ComponentRecord r {};
    r.box = {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
    r.centreX = r.box.centreColumn();
    r.bandTop = r.box.top;
    r.bandBottom = r.box.bottom;
    return r;
}

CompRect boxOf(const std::vector<ComponentRecord>& records)
{
    CompRect box = records.front().box;
    for (const ComponentRecord& r : records)
        UnionCompRect(box, r.box, &box);
    return box;
}

RowMeasure measure(std::vector<ComponentRecord>& records, int& result)
{
    std::vector<ComponentRecord*> chain;
    for (ComponentRecord& r : records)
        chain.push_back(&r);
    RowMeasure row;
    result = EstimateRowBand(chain, boxOf(records), false, 999, true, &row);
    return row;
}

TEST(BandAngles, AreWholeDegreesOfTheLeftMinusTheRightLine)
{
    int32_t top = 0, bottom = 0;
    EXPECT_EQ(BandAngles(0, 10, 20, 10, 10, 15, &top, &bottom), 26);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(BandAngles(10, 10, 15, 0, 0, 20, &top, &bottom), -26);
    EXPECT_EQ(top, 45);
}

TEST(AdjustBandByAngle, MovesOrReshapesTheBand)
{
    // A band of the right height on a line 26 degrees steep moves 10 x tan(21 degrees) + 0.5, 4
    // rows, towards the neighbour's band.
    ComponentRecord q = record(10, 20, 19, 30), p = record(0, 12, 9, 25);
    AdjustBandByAngle(q, p, 12, 10, 999, 11, 9, 0, 26);
    EXPECT_EQ(q.bandBottom, 26);
    EXPECT_EQ(q.bandTop, 16);
    q = record(10, 20, 19, 30);
    p = record(0, 25, 9, 35);
    AdjustBandByAngle(q, p, 12, 10, 32, 11, 9, 0, -26);
    EXPECT_EQ(q.bandBottom, 32);
    EXPECT_EQ(q.bandTop, 22);

    // A band of the wrong height: both lines level keeps the bottom; a steep bottom alone keeps the
    // top; both steep copies the neighbour's band; the right height on level lines stays.
    struct Case {
        const char* what;
        int topAngle, bottomAngle;
        int16_t top, bottom;
    };
    const Case cases[] = {
        {"level", 3, -10, 18, 30},
        {"steep bottom", 10, 11, 10, 22},
        {"steep top", 11, 2, 18, 30},
        {"both steep", -40, 40, 12, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComponentRecord tall = record(10, 10, 19, 30);
        AdjustBandByAngle(tall, p = record(0, 12, 9, 25), 12, 10, 999, 11, 9, c.topAngle, c.bottomAngle);
        EXPECT_EQ(tall.bandTop, c.top);
        EXPECT_EQ(tall.bandBottom, c.bottom);
    }
    ComponentRecord right = record(10, 20, 19, 30);
    AdjustBandByAngle(right, p, 12, 10, 999, 11, 9, 0, 5);
    EXPECT_EQ(right.bandTop, 20);
}

TEST(EstimateRowBand, TakesTheFullestBandAndTheFurthestReach)
{
    // Letters of 10 rows (bands of 9, bin 3) on one baseline, one ascender of 14 and one descender
    // reaching 4 below: band 12, extents from the bands the walk leaves.
    std::vector<ComponentRecord> row = {
        record(0, 20, 7, 29),
        record(10, 20, 17, 29),
        record(20, 16, 27, 29),
        record(30, 20, 37, 33),
        record(40, 20, 47, 29),
    };
    int result = 0;
    RowMeasure m = measure(row, result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(m.textHeight, 12);
    EXPECT_EQ(m.ascent, 3);
    EXPECT_EQ(m.descent, 3);
    EXPECT_EQ(m.state, 0);

    // All of one height: the band is its bin's, 3 x 3 + 3; no anchor of that height is apart
    // from the first, so the extents are a fifth. A band taller than the row is cut to it.
    std::vector<ComponentRecord> alike = {record(0, 0, 5, 11), record(2, 0, 8, 11)};
    m = measure(alike, result);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(m.textHeight, 12);
    EXPECT_EQ(m.ascent, 2);
    std::vector<ComponentRecord> low = {record(0, 0, 5, 9), record(2, 0, 8, 9)};
    m = measure(low, result);
    EXPECT_EQ(m.textHeight, 8);
    EXPECT_EQ(m.descent, 2);

    // More tall components than the peak holds: the row's own height less one, extents 2.
    std::vector<ComponentRecord> tall = {record(0, 0, 40, 119), record(50, 0, 90, 129), record(100, 100, 110, 109)};
    m = measure(tall, result);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(m.textHeight, 129);
    EXPECT_EQ(m.ascent, 2);
    EXPECT_EQ(m.descent, 2);
}

} // namespace
