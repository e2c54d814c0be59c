// The copy of a cell's region, rows from the top, with the pixels beyond the cell as background.

#include "ocr/alpha/frame2/CellRegionBits.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CellRegionBits, ARegionIsCopiedFromTheTopAndBeyondTheCellIsBackground)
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
