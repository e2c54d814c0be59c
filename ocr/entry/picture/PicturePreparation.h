#pragma once

// A picture made fit to read before its lines are found, for every entry that reads a page, a block
// or a line of one: turned upright when its lines are skewed and rid of stray dots that cannot be ink
// of a character, so that a line is not cut into pieces and spliced with its neighbours and a noise
// dot does not become an accent.

#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/entry/picture/PictureWork.h"

#include <cstdint>

// The largest skew, in tenths of a degree either way, that a picture is measured and turned for.
inline constexpr int32_t kMostPageSkewTenths = 60;
// A skew below this, in tenths of a degree, is left: the line finder follows it.
inline constexpr int32_t kLeastTurnedSkewTenths = 3;

// Takes the picture, the region of it to read (clamped to it) and the region's 1-bit work image
// (binarised at its own size). When the work image shows skewed lines or stray dots, the region is
// read from then on from an 8-bit grey picture of it alone that prepared owns, straightened and with
// the stray dots whitened: pixels then views prepared, region is the whole of it, and work is its new
// binarisation at its own size. Otherwise nothing changes. The skew found goes to skewTenths when
// given. 0; a binarisation code when the straightened picture could not be binarised (work is empty
// then).
int PreparePicture(
    PixelImage& pixels, PictureRect& region, OwnedBitmap& work, OwnedBitmap& prepared, int32_t* skewTenths);
