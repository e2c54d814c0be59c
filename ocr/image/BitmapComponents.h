#pragma once

// The 8-connected ink components of a byte bitmap (width x height bytes, row after row, non-zero for
// ink): the glyph rules of the alphabetic modules and the shape tests of the CJK cells count a cell's
// strokes, dots and marks this way.

#include <cstdint>
#include <vector>

// One component: its columns and rows (bitmap rows as stored), its label and its ink pixels.
struct BitmapInkComponent {
    int32_t left = 0;
    int32_t firstRow = 0;
    int32_t right = 0;
    int32_t lastRow = 0;
    int32_t label = 0;
    int32_t pixels = 0;

    int32_t width() const { return right - left + 1; }
    int32_t height() const { return lastRow - firstRow + 1; }
};

// Whether two runs of columns [a0, a1] and [b0, b1] on neighbouring rows share a column or touch at
// a corner.
bool RunsOverlapOrTouch(int32_t a0, int32_t a1, int32_t b0, int32_t b1);

// Eight neighbours for ink; four for the background inside a glyph, whose loops a stroke drawn on
// the diagonal still closes.
enum class BitmapConnectivity : uint8_t { Eight, Four };

// Labels the components of a width x height bitmap, scanned row by row: labels gets each pixel's
// label (0 background; width x height entries, 32-bit, so that a cell of many specks never runs out
// of labels), components their records in the order they were started. Two components a run joins
// become the first one, which keeps its label and its place in the order. Answers the number of
// components: 0 for an empty bitmap, -1 without memory (both lists then empty).
int LabelBitmapComponents(const uint8_t* bitmap, int32_t width, int32_t height,
    std::vector<BitmapInkComponent>& components, std::vector<int32_t>& labels,
    BitmapConnectivity connectivity = BitmapConnectivity::Eight);
