#pragma once

// Straightening a 1-bit picture by the direction of its text lines: a turn about the picture's
// centre by the angle of a vector, in 16.16 fixed point, with no floating-point work per pixel.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>

// The integer square root by Newton's iteration: 0 for n below 1, 1 for 1.
int32_t NewtonSqrt(int64_t n);

// Turns the picture in place about its centre so that a text line running along the vector (x and
// y taken as signed 16-bit values) runs along the rows; pixels that come from outside the picture
// are white. The vector (0, 0) and a picture that is not 1-bit leave it unchanged, as does a
// failed allocation.
void RotateBinaryImageByVector(BitmapPTR& bitmap, int32_t vx, int32_t vy);
