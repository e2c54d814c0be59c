#pragma once

// The copy of a region of a cell as a byte bitmap, which the glyph rules of the modules label into
// ink components (ocr/image/BitmapComponents.h) to count a cell's strokes, dots and enclosed holes.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <vector>

// Columns firstColumn..lastColumn and rows firstRow..lastRow of the node's cell bitmap, rows counted
// from the cell's top row, as one byte a pixel from the top row down: 1 for ink and 0 for background,
// or the reverse with invert. Pixels outside the cell count as background. Empty for an empty region,
// a node without a cell bitmap, or without memory.
std::vector<uint8_t> CopyCellRegionBits(
    const LineNode* node, int32_t firstColumn, int32_t firstRow, int32_t lastColumn, int32_t lastRow, bool invert);
