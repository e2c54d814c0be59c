#pragma once

// Doubling of small pictures before binarisation: every output pixel between source pixels is a
// four-tap half-pixel interpolation, (9 p0 + 9 p1 - p-1 - p2 + 8) >> 4, clamped to 0..255.

#include "ocr/image/binarize/GreyPlane.h"

#include <cstdint>

// The clamped half-pixel value between p0 and p1.
uint8_t HalfPixelInterpolate(int32_t before, int32_t p0, int32_t p1, int32_t after);

// Writes the output (2W x 2H) from the source (W x H): even rows and columns copy source pixels, the
// others interpolate; the first two rows and the rows and columns too near the far edges repeat
// their source pixel.
void UpsampleGreyTwice(const GreyPlane& source, const GreyPlane& output);
