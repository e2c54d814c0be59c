#pragma once

// A page made fit to read before its layout is found: turned upright when its lines are skewed
// and rid of stray dots that cannot be ink of a character, so that a line is not cut into pieces and
// spliced with its neighbours and a noise dot does not become an accent.

#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/entry/picture/PictureWork.h"

#include <cstdint>

// The largest skew, in tenths of a degree either way, that a page is measured and turned for.
inline constexpr int32_t kMostPageSkewTenths = 60;
// A skew below this, in tenths of a degree, is left: the line finder follows it.
inline constexpr int32_t kLeastTurnedSkewTenths = 3;

// Takes the page and its 1-bit work image (binarised whole). When the work image shows skewed lines
// or stray dots, the page is read from then on from an 8-bit grey picture of it that prepared owns,
// straightened and with the stray dots whitened, and work is its new binarisation; pixels then views
// prepared. Otherwise nothing changes. The skew found goes to skewTenths when given. 0; a
// binarisation code when the straightened page could not be binarised (work is empty then).
int PreparePage(PixelImage& pixels, OwnedBitmap& work, OwnedBitmap& prepared, int32_t* skewTenths);
