// The ink components of a byte bitmap (joined at corners and through later rows, the first one
// keeping its label, more of them than a byte can number) and the copy of a cell's region, rows from
// the top, with the pixels beyond the cell as background.

#include "ocr/alpha/frame2/CellComponents.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Rows as written, '#' 1; row 0 is the first written.
std::vector<uint8_t> bits(std::initializer_list<std::string_view> rows, int32_t& w, int32_t& h)
{
    w = static_cast<int32_t>(rows.begin()->size());
    h = static_cast<int32_t>(rows.size());
    std::vector<uint8_t> out;
    for (const std::string_view r : rows) {
        for (const char c : r)
            out.push_back(c == '#' ? 1 : 0);
    }
    return out;
}

TEST(CellComponents, RunsJoinAtCornersAndThroughLaterRowsTheFirstKeepingItsLabel)
{
    int32_t w = 0;
    int32_t h = 0;
    const std::vector<uint8_t> b = bits({"#...#..#", //
                                            "#...#.#.", //
                                            "#####.#.", //
                                            "......#.", //
                                            ".#......"},
        w, h);
    std::vector<BitmapInkComponent> components;
    std::vector<int32_t> labels;
    ASSERT_EQ(LabelBitmapComponents(b.data(), w, h, components, labels), 3);
    // The U was started as two components, 1 and 2; the bottom run joins them into 1. The speck at
    // the right touches the stroke below it at a corner (3); the last speck stands alone (4).
    EXPECT_EQ(components[0].label, 1);
    EXPECT_EQ(components[0].left, 0);
    EXPECT_EQ(components[0].right, 4);
    EXPECT_EQ(components[0].firstRow, 0);
    EXPECT_EQ(components[0].lastRow, 2);
    EXPECT_EQ(components[0].pixels, 9);
    EXPECT_EQ(components[1].label, 3);
    EXPECT_EQ(components[1].pixels, 4);
    EXPECT_EQ(components[1].lastRow, 3);
    EXPECT_EQ(components[2].label, 4);
    EXPECT_EQ(labels[4], 1) << "the absorbed component's pixels take the keeper's label";
    EXPECT_EQ(labels[2 * w + 6], 3);
    EXPECT_EQ(labels[4 * w + 1], 4);
    EXPECT_EQ(labels[1], 0);
    EXPECT_TRUE(RunsOverlapOrTouch(0, 2, 3, 5)) << "a corner";
    EXPECT_FALSE(RunsOverlapOrTouch(0, 2, 4, 5));
}

TEST(CellComponents, ThreeHundredSpecksKeepThreeHundredLabels)
{
    const int32_t w = 40;
    const int32_t h = 30;
    std::vector<uint8_t> b(static_cast<size_t>(w * h), 0);
    for (int32_t y = 0; y < h; y += 2) {
        for (int32_t x = 0; x < w; x += 2)
            b[static_cast<size_t>(y * w + x)] = 1;
    }
    std::vector<BitmapInkComponent> components;
    std::vector<int32_t> labels;
    ASSERT_EQ(LabelBitmapComponents(b.data(), w, h, components, labels), 300);
    std::set<int32_t> seen;
    for (size_t i = 0; i < b.size(); ++i) {
        if (b[i] != 0) {
            EXPECT_NE(labels[i], 0) << i;
            seen.insert(labels[i]);
        }
    }
    EXPECT_EQ(seen.size(), 300U) << "the 256th speck is no background";
    EXPECT_EQ(components.back().label, 300);
}

TEST(CellComponents, AnEmptyBitmapHasNone)
{
    const std::vector<uint8_t> b(12, 0);
    std::vector<BitmapInkComponent> components {BitmapInkComponent {}};
    std::vector<int32_t> labels;
    EXPECT_EQ(LabelBitmapComponents(b.data(), 4, 3, components, labels), 0);
    EXPECT_TRUE(components.empty());
    EXPECT_EQ(LabelBitmapComponents(nullptr, 4, 3, components, labels), 0);
}

TEST(CellComponents, ARegionIsCopiedFromTheTopAndBeyondTheCellIsBackground)
{
    // A 3 x 2 cell: the top row "#..", the lower row ".##"; stored lower row first, 0 ink.
    uint8_t cell[6] = {255, 0, 0, 0, 255, 255};
    LineNode node {};
    node.box = LineBox {10, 21, 12, 20};
    node.cellBitmap = cell;
    EXPECT_EQ(CopyCellRegionBits(&node, 0, 0, 2, 1, false), (std::vector<uint8_t> {1, 0, 0, 0, 1, 1}));
    EXPECT_EQ(CopyCellRegionBits(&node, 0, 0, 2, 1, true), (std::vector<uint8_t> {0, 1, 1, 1, 0, 0}));
    EXPECT_EQ(CopyCellRegionBits(&node, 1, 1, 2, 1, false), (std::vector<uint8_t> {1, 1}));
    // Columns -1 and 3 and row 2 lie outside the cell.
    EXPECT_EQ(CopyCellRegionBits(&node, -1, 1, 3, 2, false), (std::vector<uint8_t> {0, 0, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(CopyCellRegionBits(&node, 3, 0, 3, 0, true), (std::vector<uint8_t> {1}));
    EXPECT_TRUE(CopyCellRegionBits(&node, 2, 0, 1, 0, false).empty());
    node.cellBitmap = nullptr;
    EXPECT_TRUE(CopyCellRegionBits(&node, 0, 0, 2, 1, false).empty());
}

} // namespace
