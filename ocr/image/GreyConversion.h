#pragma once

// Conversion of a region or a whole colour picture to an 8-bit grey picture with the grey-ramp
// palette and the source's resolutions. Weights, with truncating division:
//   24-bit (blue, green, red bytes): (2 x blue + 9 x green + 5 x red) / 16
//   32-bit: (5 x byte 0 + 9 x byte 1 + 2 x byte 2) / 16 (byte 0 carries red's weight here)
//   16-bit 5-5-5 (bits 0-4, 5-9, 10-14): (2 x low + 9 x middle + 5 x high) / 2
//   16-bit 5-6-5 (bits 0-4, 5-10, 11-15): (16 x low + 36 x middle + 40 x high) / 16
// Each answers 1, or 0 for no source, a depth it does not convert, a box outside the source (the
// box is clipped to it) or no memory; nothing is allocated on failure. Without the allocate flag
// the destination's header block (40 + 1024 + image size bytes) is used.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageBox.h"

// 16-bit 5-5-5, 24-bit and 32-bit sources.
int CopyDibRegionToGrey(const BitmapPTR& source, BitmapPTR& destination, PageBox box, bool allocate);
// 16-bit sources read as 5-6-5.
int CopyDibRegion565ToGrey(const BitmapPTR& source, BitmapPTR& destination, PageBox box, bool allocate);
// The whole picture, as CopyDibRegionToGrey.
int ConvertDibToGrey(const BitmapPTR& source, BitmapPTR& destination, bool allocate);
// One row of 32-bit pixels to grey bytes by the 32-bit weights: in the engine's byte order (blue
// first), or red first, weighed as the same pixel in the engine's order, so that a picture handed over
// grey binarises and reads as its 32-bit copy would.
void ConvertRow32ToGrey(const uint8_t* pixels, uint8_t* grey, int32_t width, bool redFirst);
