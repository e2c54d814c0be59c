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

// A box of a 1-bit cell image unpacked as a classifier reads it: one byte a pixel, 1 for ink (a
// clear bit), the top row first. The image stays its owner's.
struct CellPixelBuffer {
    const uint8_t* rows = nullptr; // the image's rows, bottom-up
    uint16_t stride = 0; // bytes a row
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes; // the unpacked box
};

// Points the buffer at the image (none for an image that is not 1-bit).
void InitCellPixelBuffer(CellPixelBuffer& buffer, const BitmapPTR& cellImage);
// Unpacks the box (rows counted from the bottom) into the buffer's bytes: 1 done; 0 when memory
// runs out, the box does not lie inside the image or is higher than 32,767 rows (the bytes are then
// empty).
int ExpandCellPixels(CellPixelBuffer& buffer, PageBox box);
void FreeCellPixelBuffer(CellPixelBuffer& buffer);

// The whole image unpacked as above; empty when it cannot be.
std::vector<uint8_t> CellPixels(const BitmapPTR& image);

// A cell over those pixels.
CjkCellImage CellOf(const BitmapPTR& image, const std::vector<uint8_t>& pixels);

// Cuts the box out of the page as CropCjkCellImage does and gives `read` a cell over its pixels that
// takes everything else from `settings`; what `read` answers, or none when the box cannot be cut.
std::optional<int> ReadCjkCellBox(const BitmapPTR& page, PageBox box, int rotationType, const CjkCellImage& settings,
    const std::function<int(const CjkCellImage&)>& read);
