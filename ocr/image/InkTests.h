#pragma once

// Black pixels of 1-bit images: rows stored bottom-up and padded to 4 bytes, the leftmost pixel in
// the highest bit, a clear bit black. Boxes count rows from the bottom; pixels outside the image
// count as white.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageBox.h"

#include <cstdint>
#include <span>

// Adds 1 to a counter for every black pixel of the rectangle from the first corner to the last
// (column, row), one counter per column or, with byRow, per row, indexed from the rectangle's first
// column or row. 1; 0 with nothing counted when the rectangle is empty, leaves the image or has
// more columns (rows) than counters.
int ProjectBlackPixels(int32_t width, int32_t height, const uint8_t* rows, int32_t firstColumn, int32_t firstRow,
    int32_t lastColumn, int32_t lastRow, std::span<int32_t> counters, bool byRow);

// True when the column between the box's bottom and top rows (the row between its left and right
// columns) holds no black pixel; true as well for an empty range.
bool IsColumnWhite(const BitmapPTR& image, PageBox box, int32_t column);
bool IsRowWhite(const BitmapPTR& image, PageBox box, int32_t row);

// Moves the box's edges inwards past white columns and rows; a box without ink turns inside out.
void TrimBoxToInk(const BitmapPTR& image, PageBox& box);

// Allocates a 1-bit image (black and white palette, 101600 pixels per metre, rows 255). 1; 0 for
// a size out of range or no memory.
int CreateMonoBitmapPtr(BitmapPTR& bitmap, int32_t width, int32_t height);
