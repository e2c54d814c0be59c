#pragma once

// The description a CJK classifier matches: the cell scaled non-linearly onto a 64 x 64 plane (rows
// and columns dense with ink get more room), 640 raw features measured on the plane (peripheral
// runs and their changes, ink density, stroke directions) and their projection to 64 signed 16-bit
// values through the recognition data's matrix. The builder of the data computes its samples with
// these same functions.

#include "ocr/cjk/common/CjkRecognitionData.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr int kCjkPlaneSide = 64;
inline constexpr int kCjkProjectionShift = 7;

using CjkPlane = std::array<uint8_t, kCjkPlaneSide * kCjkPlaneSide>; // row 0 first, non-zero for ink
using CjkRawFeatures = std::array<uint8_t, kCjkRawFeatures>;
using CjkProjected = std::array<int16_t, kCjkProjected>;

// Scales the source (width x height bytes) onto the output (outWidth x outHeight bytes), each
// output byte a copy of a source byte. False, with the output untouched, when a side is not
// positive.
bool NormalizeCharImage(int outWidth, int outHeight, int width, int height, const uint8_t* source, uint8_t* output);

// Features 0-127: left, top, right and bottom runs (at most 32) and their changes, summed over
// bands of four rows or columns.
void PeripheralFeatures(const CjkPlane& plane, CjkRawFeatures& raw);
// Features 128-383: the ink bytes of each 4 x 4 block.
void DensityFeatures(const CjkPlane& plane, CjkRawFeatures& raw);
// Features 384-639: the ink pixels of each of four stroke directions in each 8 x 8 block.
void DirectionFeatures(const CjkPlane& plane, CjkRawFeatures& raw);
// The direction (0-3) of an ink pixel with these eight neighbours (bit 0x01 up-left, 0x02 up, 0x04
// up-right, 0x08 left, 0x10 right, 0x20 down-left, 0x40 down, 0x80 down-right); -1 for none.
int StrokeDirection(uint8_t neighbours);

// projected[i] = (sum of raw[f] x matrix[i][f]) >> shift, less means[i], limited to 16 bits.
void ProjectFeatures(const CjkRawFeatures& raw, std::span<const int16_t> matrix,
    const std::array<int32_t, kCjkProjected>& means, int shift, CjkProjected& projected);

// A cell's pixels, one byte each, row 0 first.
struct CjkCellPixels {
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;
};

// The cell as the classifiers were trained to see it. The builders draw at most 40 px, and the plane
// of a cell drawn much larger holds finer steps and thinner strokes than any trained one: a cell
// whose longer side passes 48 px is reduced to 32 px on its longer side (a pixel is ink when at
// least half the pixels it covers are), into reduced. Smaller cells come back as they are.
CjkCellPixels ReduceLargeCjkCell(CjkCellPixels cell, std::vector<uint8_t>& reduced);

// The plane and the raw features of a cell; false (nothing computed) for a cell without pixels.
bool CjkCellRawFeatures(int width, int height, const uint8_t* pixels, CjkPlane& plane, CjkRawFeatures& raw);
