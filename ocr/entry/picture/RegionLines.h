#pragma once

// The doubling decision of the region entries: small text is read in a work image of twice the
// region's size, large text at its own size, and a very large region is never doubled. The lines
// found for the decision are kept when the region is read at its own size.

#include "ocr/core/OcrModeMask.h"
#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/entry/picture/PictureWork.h"

// Regions of more pixels than this are read at their own size.
inline constexpr int64_t kMostPixelsToDouble = 5'099'999;

// What the region's lines ask for.
namespace RegionScale {
inline constexpr int Keep = 0; // large text: the work image and the lines found are handed back
inline constexpr int Double = 1;
inline constexpr int TooLarge = 2;
} // namespace RegionScale

// Binarises the region at its size (option = mask bits 20-22) and sums the extents across the
// found lines (+1 each, extents of 300 and more left out): 0 when the sum is 0 or above 45 per line
// (work and lines handed back), else 1 (both freed); 2 at once for a region of too many pixels. A
// binarisation code unchanged; -3 when the line finder fails; -1 no memory.
int PrepareRegionLines(
    const PixelImage& image, PictureRect region, OcrModeMask mask, OwnedBitmap& work, FoundLines& lines);

// The same for the snapshot and line entries: a line finder that fails after its size query
// answers 1 (double) instead of -3.
int PrepareRegionLinesForResegmenting(
    const PixelImage& image, PictureRect region, OcrModeMask mask, OwnedBitmap& work, FoundLines& lines);
