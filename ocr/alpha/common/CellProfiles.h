#pragma once

// Profiles of a cell bitmap (one byte a pixel, 0 ink, rows from the bottom) that the splitting,
// merging and shape stages of every frame read, and the cell bitmaps they make: the ink rows of a
// range of columns, and the union of two cells.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <vector>

// Black pixels per stored row or per column; the extent of the ink of each (last black - first
// black + 1, 0 without ink).
std::vector<int32_t> RowInkProfile(const uint8_t* bitmap, int32_t w, int32_t h);
std::vector<int32_t> ColumnInkProfile(const uint8_t* bitmap, int32_t w, int32_t h);
std::vector<int32_t> RowExtents(const uint8_t* bitmap, int32_t w, int32_t h);
std::vector<int32_t> ColumnExtents(const uint8_t* bitmap, int32_t w, int32_t h);

// The columns first..last of a cell bitmap without the rows that hold no ink there; the box's
// bottom and top move to the rows kept (left and right are the caller's). None without memory.
uint8_t* CropCellPart(const uint8_t* bitmap, LineBox& box, int32_t w, int32_t h, int32_t first, int32_t last);
// A bitmap of the union box with a copied whole and b's black pixels over it; none without memory.
uint8_t* BuildMergedCellBitmap(LineBox& box, const LineNode* a, const LineNode* b);

// The white between two cells' facing outlines: the narrowest over rows up to n / 15 + 1 apart,
// and over equal rows. Rows outside 0 .. n - 1 (n the line's top row + 1) are not looked at; a pair
// that faces in no row, or a line without rows, gives 2n for both.
struct CellGap {
    int32_t gap;
    int32_t sameRow;
};
CellGap MeasureCellGap(const LineNode* left, const LineNode* right, int32_t n);
