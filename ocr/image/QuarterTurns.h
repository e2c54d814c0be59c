#pragma once

// Quarter turns of BitmapPTR pictures and packed bitmaps at depths 1, 8, 24 and 32 (angles 90, 180
// and 270; any other angle copies). The geometry is in ocr/image/QuarterTurnGeometry.h. A turned
// header is the source's with width and height exchanged for 90 and 270, the image size recomputed
// and colours used set to 2^depth when the source said 0 (the source header gets the same
// correction); resolutions stay. Depths 1 and 8 keep their palette.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>

// Allocates the destination's block and fills it. 1; 0 for no source, another depth or no memory,
// with nothing allocated. Both forms clear the block first, so row padding is always 0.
int RotateDibQuarterTurns(BitmapPTR& source, BitmapPTR& destination, int angle);
int RotateDibQuarterTurnsZeroed(BitmapPTR& source, BitmapPTR& destination, int angle);

// Turns into a new block and, on success, frees the old one and points the record (slot) at the
// new; the picture stays as it was on failure. The rotation's result.
int RotateBitmapPtrInPlace(BitmapPTR& bitmap, int angle);
int RotatePackedDibInPlace(BitmapInfoHeader** slot, int angle);

// Rotation types: 1 copy, 2 = 90, 3 = 180, 4 = 270.
// A copy of the packed source in the slot, turned for types 2-4. 1; 0 for no source, another type,
// or a copy or turn that fails (the slot then holds none).
int RotateImageByType(BitmapInfoHeader** result, int type, const BitmapInfoHeader* source);
// Fills the record from the source's size, depth and rows at resolution 300, turned for types 2-4.
// 1; 0 for no source, another type, or a fill or turn that fails (the record then holds no block).
int FillAndRotateBitmapPtr(BitmapPTR& bitmap, int type, const BitmapPTR& source);
