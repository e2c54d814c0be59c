#pragma once

// Smaller copies of 1-bit work images: each cell of factor x factor source pixels becomes one
// pixel, black when enough of the cell is black. Rows stay bottom-up, the cells are counted from
// the first stored row and the leftmost column; the last row and column of cells may be partial.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>

// The factor chosen for a picture of width x height pixels: 1 up to 262,144 pixels, 2 up to
// 1,048,576, 4 up to 8,388,608, 8 above.
int32_t ChooseReductionFactor(int32_t width, int32_t height);

// Makes out a new 1-bit image of ceil(width / factor) by ceil(height / factor) pixels (engine
// palette, no resolution). A factor of 0 is chosen by ChooseReductionFactor and written back. A
// cell turns white when fewer than t of its pixels are black, t = 1 for factor x factor x weight
// (weight 0 counts as 1) below 15, else (that + 5) / 10; pixels beyond the width count as white.
// 1 done; -2 no memory; -1 no source or a factor other than 0, 1, 2, 4, 8; -12 a source that is
// not 1-bit. out is untouched on failure.
int ReduceBinaryImage(const BitmapPTR& source, BitmapPTR& out, int32_t* factor, int32_t weight);

// Copies the target's image size of pixel bytes from the source. 1; 0, nothing copied, when either
// has no pixels or the source holds fewer bytes.
int CopyBinaryPixels(const BitmapPTR& source, BitmapPTR& target);
