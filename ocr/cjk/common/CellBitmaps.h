#pragma once

// Character cells between the page and a CJK line's frame: carrying a box from one frame to the
// other, cutting a cell out of the 1-bit page in the line's orientation, shrinking a box to its ink,
// and the cell's pixels as the classifiers read them.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/CjkCellImage.h"
#include "ocr/core/PageBox.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Maps the box by the rotation type (A and B are the page height and width), then orders its
// edges. Types 0-2 and 6 keep or turn the frame; 3, 4, 5 and 7 give the same box; above 7 only the
// ordering is done.
void TransformCjkCellBox(int32_t extentA, int32_t extentB, PageBox& box, int rotationType);

// Cuts the box out of the 1-bit page into a new image turned for the rotation type: 0 as it stands,
// 1 by 90, 2 by 180, 3 by 270, 4 upside down and then by 270, 5 mirrored and then by 270, other
// types as cut. 1; -1 when the box does not lie inside the page or memory runs out (the image is
// then none).
int CropCjkCellImage(PageBox box, int rotationType, BitmapPTR& image, BitmapPTR page);

// Mirrors the 1-bit image in place: mode 4 upside down, mode 5 left to right, others nothing.
void FlipBitImage(int mode, BitmapPTR& image);

// Shrinks the box to the ink inside it; false, with the box as it was, when it holds no ink.
bool TrimCellBoxToInk(const BitmapPTR& page, PageBox& box);

// The pixels of a 1-bit image as a classifier reads them: one byte a pixel, 1 for ink (a clear
// bit), the top row first.
std::vector<uint8_t> CellPixels(const BitmapPTR& image);

// A cell over those pixels.
CjkCellImage CellOf(const BitmapPTR& image, const std::vector<uint8_t>& pixels);

// Cuts the box out of the page as CropCjkCellImage does and gives `read` a cell over its pixels that
// takes everything else from `settings`; what `read` answers, or none when the box cannot be cut.
std::optional<int> ReadCjkCellBox(const BitmapPTR& page, PageBox box, int rotationType, const CjkCellImage& settings,
    const std::function<int(const CjkCellImage&)>& read);
