#pragma once

// Cutting boxes out of 1-bit pictures, with an optional quarter turn, for the line and character
// recognisers. The results are 1-bit pictures in one block of header, two palette entries (the
// source's) and rows; their widths and heights are 16-bit values, so pictures wider or taller than
// 32767 pixels are refused.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageBox.h"
#include "ocr/core/PageNode.h"

#include <cstdint>

inline constexpr int32_t kMaxTurnedSide = 32767;

// Turn types: 0 none, 1 = 90, 2 = 180, 3 = 270.
// The destination gets a new block holding the box of the 1-bit source (clipped to it), turned.
// 1; -1 for another turn type, a source that is not 1-bit, a box outside it or no memory (the
// destination then holds no block).
int CropBinaryImage(PageBox box, int turnType, BitmapPTR& destination, BitmapPTR source);

// As CropBinaryImage for the line's box, copying only the black pixels inside the boxes of the
// line's children; every other pixel is white.
int CropCharBoxesImage(const PageNode* line, int turnType, BitmapPTR& destination, BitmapPTR source);

// Replaces the record's block by a turned copy (angle 0, 90, 180 or 270). 1; -1 for another angle,
// a picture that is not 1-bit or is wider or taller than 32767, or no memory (the record is then
// left as it was).
int TurnBinaryImage(BitmapPTR& bitmap, int angle);
