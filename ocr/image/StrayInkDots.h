#pragma once

// Stray dots on a 1-bit page that cannot be ink of a character: dots of salt-and-pepper noise, dust and
// scanner grit, far smaller than the thinnest mark a character makes at the page's stroke width (a
// dot, a comma, an accent). Left in, they become marks of the letters beside them.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <span>
#include <vector>

// The page's stroke width: the most frequent length of its horizontal black runs of two pixels or
// more (a run of one is mostly noise). 0 on a page without such runs or not 1-bit.
int32_t MostFrequentRunLength(const BitmapPTR& page);

// The largest stray dot, in pixels, on a page of the stroke width: a third of a stroke's square; 0 (no
// stray dot) below a stroke of 3, where the dot of an i is no larger than noise.
int32_t LargestStrayDotOf(int32_t strokeWidth);

// The pixels (index y x width + x, rows from the top) of every 8-connected black component of at
// most limit pixels on the 1-bit page (clear bits black, rows bottom-up). Empty when none, for a
// limit below 1, a page that is not 1-bit, or no memory.
std::vector<uint32_t> FindStrayInkDots(const BitmapPTR& page, int32_t limit);

// Makes the pixels white on a 1-bit (set bit) or 8-bit grey (255) picture of the size the indices
// were taken from; other depths stay as they are.
void WhitenPixels(BitmapPTR& picture, std::span<const uint32_t> pixels);
