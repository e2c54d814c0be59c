#pragma once

// Straightening an 8-bit grey picture by a small angle, with bilinear interpolation, so that a
// skewed page is read upright without the steps a 1-bit turn cuts into the edges of its letters.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>

// A new 8-bit grey picture (the engine's palette and the source's resolution) of the source's size
// in which text lines that rose to the right by tenths of a degree (as displayed; negative falls)
// run along the rows: the picture turned about its centre, white where the turn brings in what lay
// outside. Corners that turn out of the frame are lost: a page's margins hold them. False, with
// nothing allocated, for a source that is not 8-bit or no memory.
bool StraightenGreyPicture(const BitmapPTR& grey, int32_t tenths, BitmapPTR& straight);
