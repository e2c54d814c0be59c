/*
 * Checks the feature vector of a character cell, the 64 x 64 grid it is computed from and the
 * weights of single neighbourhood codes, all against values worked out by hand. Most tests paint a
 * uniform grid, pass it through featuresOf with a cell size and read the vector at the named
 * offsets. Normalisation is tested apart from the features, since the painted grids bypass it.
 */
#include "ocr/alpha/common/CharFeatures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The grid has the same size for every cell, so the width and height given here are what tells a
// tall cell from a wide one.
CharFeatureVector featuresOf(const NormalisedCharImage& grid, int32_t width, int32_t height)
{
    CharFeatureVector f;
    ComputeCharFeatures(grid, width, height, f);
    return f;
}

NormalisedCharImage filledGrid(uint8_t value)
{
    NormalisedCharImage grid;
    for (auto& row : grid.pixels) {
        for (uint8_t& p : row)
            p = value;
    }
    return grid;
}

TEST(CharFeatures, BlankAndFullCells)
{
    const CharFeatureVector blank = featuresOf(filledGrid(0), 20, 30);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(blank[static_cast<size_t>(kBandSumFeatures + i)], 255) << i; // 8 x 32 clipped
        EXPECT_EQ(blank[static_cast<size_t>(kBandSlopeFeatures + i)], 128) << i;
    }
    // The range spans the block ink and the direction features, which are both zero without ink.
    for (int i = kBlockInkFeatures; i < kAspectFeature; ++i)
        EXPECT_EQ(blank[static_cast<size_t>(i)], 0) << i;
    EXPECT_EQ(blank[kAspectFeature], 128 + 16 * 10 / 20);

    const CharFeatureVector full = featuresOf(filledGrid(1), 10, 10);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(full[static_cast<size_t>(kBandSumFeatures + i)], 0);
        EXPECT_EQ(full[static_cast<size_t>(kBandSlopeFeatures + i)], 128);
    }
    // A block is 8 x 8 pixels, so full ink counts 64.
    for (int block = 0; block < 64; ++block)
        EXPECT_EQ(full[static_cast<size_t>(kBlockInkFeatures + block)], 64);
    // Block row 3, column 4 lies away from the grid's border, so its pixels have ink on all sides
    // and show no direction.
    const int inner = 8 * 3 + 4;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(full[static_cast<size_t>(kDirectionFeatures + 4 * inner + k)], 0);
    EXPECT_EQ(full[kAspectFeature], 128);
}

TEST(CharFeatures, DirectionWeights)
{
    // Right (bit 4), down (6) and lower-right (7) black: one side all black on the horizontal axis
    // but for the axis itself.
    EXPECT_EQ(DirectionWeight(0, 0xD0), 9);
    EXPECT_EQ(DirectionWeight(0, 0x00), 0);
    EXPECT_EQ(DirectionWeight(0, 0xFF), 0);
    EXPECT_EQ(DirectionWeight(0, 0x07), 15); // the row above black, nothing else
    // Swapping black and white must leave this axis's weight unchanged, for each of the 256
    // neighbour codes.
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<uint8_t>(code);
        EXPECT_EQ(DirectionWeight(1, c), DirectionWeight(1, static_cast<uint8_t>(~c)));
    }
}

TEST(CharFeatures, NormalisationMapsRowsAndColumns)
{
    NormalisedCharImage grid;
    // Source bytes are 0 for ink, while the grid marks ink with 1.
    const uint8_t dot[] = {0};
    ASSERT_TRUE(NormaliseCharImage(1, 1, dot, grid));
    for (const auto& row : grid.pixels) {
        for (uint8_t p : row)
            ASSERT_EQ(p, 1);
    }
    // 2 x 2: the bottom row black. Grid rows 0-31 come from cell row 1 (the top), 32-63 from row 0.
    const uint8_t twoByTwo[] = {0, 0, 255, 255};
    ASSERT_TRUE(NormaliseCharImage(2, 2, twoByTwo, grid));
    EXPECT_EQ(grid.pixels[31][10], 0);
    EXPECT_EQ(grid.pixels[32][10], 1);
    EXPECT_EQ(grid.pixels[63][63], 1);
    EXPECT_FALSE(NormaliseCharImage(0, 5, twoByTwo, grid));
}

TEST(CharFeatures, AspectIsClipped)
{
    const NormalisedCharImage grid = filledGrid(0);
    // The difference of the sides counts 16 times over the shorter one: 128 + 16 * 90 / 10 = 272
    // is cut to 255, and the wide cell's 128 - 144 = -16 is raised to 1.
    EXPECT_EQ(featuresOf(grid, 10, 100)[kAspectFeature], 255);
    EXPECT_EQ(featuresOf(grid, 100, 10)[kAspectFeature], 1);
    EXPECT_EQ(featuresOf(grid, 10, 20)[kAspectFeature], 144);
    EXPECT_EQ(featuresOf(grid, 20, 10)[kAspectFeature], 112);
}

TEST(CharFeatures, ProfilesLookOnlyHalfWayIn)
{
    // Column 40 lies beyond the 32 columns searched from the left but only 23 blank columns in
    // from the right.
    NormalisedCharImage grid = filledGrid(0);
    for (auto& row : grid.pixels)
        row[40] = 1;
    const CharFeatureVector f = featuresOf(grid, 64, 64);
    // Bands 0 and 7 each hold one end row that keeps 23, giving 7 * 21 + 23 = 170 instead of 168.
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(f[static_cast<size_t>(kBandSumFeatures + b)], 255); // left: 32 everywhere
        // Right: 23 everywhere, smoothed term by term to 5 + 11 + 5 inside, 23 at both ends.
        EXPECT_EQ(f[static_cast<size_t>(kBandSumFeatures + 16 + b)], 8 * 21 + (b == 0 || b == 7 ? 2 : 0));
    }
}

} // namespace
