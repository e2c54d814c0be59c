#pragma once

// The page binariser's smoothing: every pixel at least n/2 pixels inside the border becomes the
// mean of its n x n neighbourhood (truncated); the outer n/2 rows and columns keep their values.
// Running column sums keep the cost per pixel constant whatever the window.

#include "ocr/image/binarize/GreyPlane.h"

#include <cstddef>
#include <cstdint>

// Scratch bytes the filter needs for a plane width and window.
size_t BoxMeanScratchSize(int32_t width, int32_t window);

// In place. False, and the plane unchanged, when n < 3, n > 200, n exceeds the width or height, or
// the scratch is smaller than BoxMeanScratchSize.
bool BoxMeanFilter(const GreyPlane& image, int32_t window, uint8_t* scratch, size_t scratchSize);
