#include "ocr/cjk/common/CjkCharFeatures.h"

#include "tests/ocr/cjk/common/CjkDataFixture.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using namespace cjkfixture;

TEST(CjkCharFeatures, BlankCellHasFullRunsAndNoInk)
{
    const Cell cell = rectangleCell(10, 12, 0, 0, -1, -1);
    CjkPlane plane {};
    CjkRawFeatures raw {};
    ASSERT_TRUE(CjkCellRawFeatures(cell.width, cell.height, cell.pixels.data(), plane, raw));
    for (int side = 0; side < 4; ++side)
        for (int band = 0; band < 16; ++band) {
            EXPECT_EQ(raw[static_cast<size_t>(side * 16 + band)], 128) << side << " " << band;
            // Only the first row of each side changes, from the run 0 before it to 32.
            EXPECT_EQ(raw[static_cast<size_t>(64 + side * 16 + band)], band == 0 ? 32 : 0) << side << " " << band;
        }
    EXPECT_EQ(std::accumulate(raw.begin() + 128, raw.end(), 0), 0);
}

TEST(CjkCharFeatures, ScalingGivesInkDenseRowsMoreRoom)
{
    // A bar over the middle two of ten rows takes more than its fifth of the plane.
    const Cell cell = rectangleCell(10, 10, 0, 4, 9, 5);
    CjkPlane plane {};
    ASSERT_TRUE(NormalizeCharImage(64, 64, cell.width, cell.height, cell.pixels.data(), plane.data()));
    int inkRows = 0;
    for (int y = 0; y < 64; ++y)
        inkRows += plane[static_cast<size_t>(y * 64)] != 0 ? 1 : 0;
    EXPECT_GT(inkRows, 64 / 5);
    EXPECT_LT(inkRows, 40);
}

// The classifiers are trained on cells up to 40 pixels; a character read at twice that size (a
// doubled page of 48-pixel print) must reach the plane the trained size reaches, or its features
// drift from those the classifier knows.
TEST(CjkCharFeatures, ACellTwiceTheLargestTrainedSizeScalesAsThatSize)
{
    Cell small = rectangleCell(40, 40, 0, 16, 39, 23);
    for (int y = 0; y < 40; ++y)
        for (int x = 4; x <= 7; ++x)
            small.pixels[static_cast<size_t>(y * 40 + x)] = 1;
    Cell large {.width = 80, .height = 80, .pixels = std::vector<uint8_t>(80 * 80, 0)};
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            large.pixels[static_cast<size_t>(y * 80 + x)] = small.pixels[static_cast<size_t>((y / 2) * 40 + x / 2)];
    CjkPlane fromSmall {}, fromLarge {};
    ASSERT_TRUE(NormalizeCharImage(64, 64, small.width, small.height, small.pixels.data(), fromSmall.data()));
    ASSERT_TRUE(NormalizeCharImage(64, 64, large.width, large.height, large.pixels.data(), fromLarge.data()));
    // Sampling may move an edge by a plane row or column, no more.
    int differing = 0;
    for (size_t i = 0; i < fromSmall.size(); ++i)
        differing += fromSmall[i] != fromLarge[i] ? 1 : 0;
    EXPECT_LE(differing, 2 * 64) << differing;
}

// A cell up to 48 pixels on its longer side is read as it stands; a larger one is reduced to 32 on
// that side, a pixel inked when at least half the pixels it covers are: in a 3:1 reduction a stroke
// two columns wide stays, one a column wide goes.
TEST(CjkCharFeatures, OnlyACellLongerThan48PixelsIsReducedTo32)
{
    std::vector<uint8_t> reduced;
    const Cell plain = rectangleCell(48, 20, 0, 0, 23, 19);
    const CjkCellPixels same = ReduceLargeCjkCell({plain.width, plain.height, plain.pixels.data()}, reduced);
    EXPECT_EQ(same.pixels, plain.pixels.data());
    EXPECT_EQ(same.width, 48);
    EXPECT_EQ(same.height, 20);
    EXPECT_TRUE(reduced.empty());

    // 96 x 48, ink on the left half, a 2-column stroke at columns 60-61 and a 1-column one at 90.
    Cell large = rectangleCell(96, 48, 0, 0, 47, 47);
    for (int y = 0; y < 48; ++y)
        for (const int x : {60, 61, 90})
            large.pixels[static_cast<size_t>(y * 96 + x)] = 1;
    const CjkCellPixels small = ReduceLargeCjkCell({large.width, large.height, large.pixels.data()}, reduced);
    ASSERT_EQ(small.pixels, reduced.data());
    ASSERT_EQ(small.width, 32);
    ASSERT_EQ(small.height, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(small.pixels[static_cast<size_t>(y * 32 + x)], x < 16 || x == 20 ? 1 : 0) << x << ", " << y;

    // A tall thin cell keeps at least one column.
    const Cell bar = rectangleCell(2, 200, 0, 0, 1, 199);
    const CjkCellPixels thin = ReduceLargeCjkCell({bar.width, bar.height, bar.pixels.data()}, reduced);
    EXPECT_EQ(thin.width, 1);
    EXPECT_EQ(thin.height, 32);
    EXPECT_EQ(thin.pixels[31], 1);

    // A cell without a side is left for the features to refuse.
    const CjkCellPixels empty = ReduceLargeCjkCell({0, 100, bar.pixels.data()}, reduced);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.pixels, bar.pixels.data());
}

TEST(CjkCharFeatures, OneRowAndOneColumnCellsMapToTheirOnlyLine)
{
    const Cell row = cellOf({"#..#"});
    std::vector<uint8_t> out(16 * 8, 9);
    ASSERT_TRUE(NormalizeCharImage(16, 8, row.width, row.height, row.pixels.data(), out.data()));
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(out[static_cast<size_t>(y * 16)], 1);
        EXPECT_EQ(out[static_cast<size_t>(y * 16 + 15)], 1);
    }
    const Cell column = cellOf({"#", ".", "#"});
    ASSERT_TRUE(NormalizeCharImage(8, 9, column.width, column.height, column.pixels.data(), out.data()));
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(out[static_cast<size_t>(x)], 1);
}

TEST(CjkCharFeatures, EmptyCellsFailWithoutWriting)
{
    std::vector<uint8_t> out(64 * 64, 7);
    const uint8_t pixel = 1;
    EXPECT_FALSE(NormalizeCharImage(64, 64, 0, 5, &pixel, out.data()));
    EXPECT_FALSE(NormalizeCharImage(64, 64, 5, 0, &pixel, out.data()));
    EXPECT_FALSE(NormalizeCharImage(64, 64, 1, 1, nullptr, out.data()));
    EXPECT_EQ(out[0], 7);
}

TEST(CjkCharFeatures, DirectionTableAndPlaneEdges)
{
    // Spot checks of the table: no neighbours, up-left alone, all eight.
    EXPECT_EQ(StrokeDirection(0x00), -1);
    EXPECT_EQ(StrokeDirection(0x01), 3);
    EXPECT_EQ(StrokeDirection(0x10), 2);
    EXPECT_EQ(StrokeDirection(0xFF), -1);
    EXPECT_EQ(StrokeDirection(0xE7), -1);
    EXPECT_EQ(StrokeDirection(0xD0), 3);
    // Two ink pixels side by side in row 0: each sees only the other, left or right.
    CjkPlane plane {};
    plane[0] = plane[1] = 1;
    CjkRawFeatures raw {};
    DirectionFeatures(plane, raw);
    EXPECT_EQ(raw[384 + static_cast<size_t>(StrokeDirection(0x10))],
        1 + (StrokeDirection(0x08) == StrokeDirection(0x10) ? 1 : 0));
    // An ink pixel in column 63 has no right neighbours: alone it has no direction.
    CjkPlane edge {};
    edge[63] = 1;
    CjkRawFeatures edgeRaw {};
    DirectionFeatures(edge, edgeRaw);
    EXPECT_EQ(std::accumulate(edgeRaw.begin() + 384, edgeRaw.end(), 0), 0);
}

TEST(CjkCharFeatures, ProjectionIsLimitedToSixteenBits)
{
    CjkRawFeatures raw {};
    raw.fill(128);
    std::vector<int16_t> matrix(size_t {kCjkProjected} * kCjkRawFeatures, 0);
    for (int f = 0; f < kCjkRawFeatures; ++f) {
        matrix[static_cast<size_t>(f)] = 32767; // row 0: far above
        matrix[static_cast<size_t>(kCjkRawFeatures + f)] = -32768; // row 1: far below
    }
    matrix[size_t {2} * kCjkRawFeatures] = 2; // row 2: 256 >> 7 = 2, less the mean
    std::array<int32_t, kCjkProjected> means {};
    means[2] = 5;
    CjkProjected projected {};
    ProjectFeatures(raw, matrix, means, kCjkProjectionShift, projected);
    EXPECT_EQ(projected[0], 32767);
    EXPECT_EQ(projected[1], -32768);
    EXPECT_EQ(projected[2], -3);
    EXPECT_EQ(projected[3], 0);
}

} // namespace
