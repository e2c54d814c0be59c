#pragma once

// The ink components of a small byte bitmap, and the copy of a region of a cell as such a bitmap:
// the glyph rules of the modules count a cell's strokes, dots and enclosed holes this way.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <vector>

// One 8-connected component: its columns and rows (bitmap rows as stored) and its ink pixels.
struct BitmapInkComponent {
    int32_t left = 0;
    int32_t firstRow = 0;
    int32_t right = 0;
    int32_t lastRow = 0;
    int32_t label = 0;
    int32_t pixels = 0;
};

// Whether two runs of columns [a0, a1] and [b0, b1] on neighbouring rows share a column or touch at
// a corner.
bool RunsOverlapOrTouch(int32_t a0, int32_t a1, int32_t b0, int32_t b1);

// Labels the 8-connected components of the non-zero bytes of a width x height bitmap, scanned row by
// row: labels gets each pixel's label (0 background; width x height entries, 32-bit, so that a cell
// of many specks never runs out of labels), components their records in the order they were started.
// Two components a run joins become the first one, which keeps its label. Answers the number of
// components, 0 for an empty bitmap or without memory (both lists then empty).
int LabelBitmapComponents(const uint8_t* bitmap, int32_t width, int32_t height,
    std::vector<BitmapInkComponent>& components, std::vector<int32_t>& labels);

// Columns firstColumn..lastColumn and rows firstRow..lastRow of the node's cell bitmap, rows counted
// from the cell's top row, as one byte a pixel from the top row down: 1 for ink and 0 for background,
// or the reverse with invert. Pixels outside the cell count as background. Empty for an empty region,
// a node without a cell bitmap, or without memory.
std::vector<uint8_t> CopyCellRegionBits(
    const LineNode* node, int32_t firstColumn, int32_t firstRow, int32_t lastColumn, int32_t lastRow, bool invert);
