/*
 * Copies a rectangle of a cell into a buffer prefilled with background, reversing the row order on
 * the way.
 */
#include "ocr/alpha/frame2/CellRegionBits.h"

#include <new>

std::vector<uint8_t> CopyCellRegionBits(
    const LineNode* node, int32_t firstColumn, int32_t firstRow, int32_t lastColumn, int32_t lastRow, bool invert)
{
    std::vector<uint8_t> out;
    if (node == nullptr || node->cellBitmap == nullptr || lastColumn < firstColumn || lastRow < firstRow)
        return out;
    const int32_t w = node->box.width();
    const int32_t h = node->box.height();
    const uint8_t ink = invert ? 0 : 1;
    try {
        out.assign(static_cast<size_t>(lastColumn - firstColumn + 1) * static_cast<size_t>(lastRow - firstRow + 1),
            static_cast<uint8_t>(1 - ink));
    } catch (const std::bad_alloc&) {
        return {};
    }
    size_t i = 0;
    // In a cell of 10 rows, row 0 comes from stored row 9.
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        const int32_t stored = h - 1 - r; // the bitmap keeps its lower row first
        for (int32_t x = firstColumn; x <= lastColumn; ++x, ++i) {
            // A stored 0 is ink. Positions outside the cell fail the range tests and keep the
            // prefilled background, so the region may overhang it.
            if (stored >= 0 && stored < h && x >= 0 && x < w && node->cellBitmap[stored * w + x] == 0)
                out[i] = ink;
        }
    }
    return out;
}
