#pragma once

// Document analysis: cuts a 1-bit page into blocks of text lines in reading order. The driver finds
// the lines (the LineFinder of the engine state), groups them into blocks, orders the
// blocks and copies them out into the caller's DaResult. The page tree lives in a pool that the
// driver allocates and frees around the run. Not reentrant: the engine's lock serialises calls.

#include "ocr/core/BitmapPTR.h"
#include "ocr/layout/DaResult.h"

#include <cstdint>

// direction: 0 automatic, 2 vertical, any other value horizontal. The image's pixels and palette
// are changed in place when its palette has white first: the pixels are inverted and the palette
// becomes black, white. 0 success (blockCount may be 0); -6 a cancel request was pending, -12 the
// image is not 1-bit (the result untouched in both cases); -2 the line finder is not available, no
// memory or a stage failed; -3 line finding failed. After -2 or -3 both pointers of the result are none.
int16_t DaAnalysis_Conn(BitmapPTR image, DaResult* result, uint16_t direction, uint16_t languageCode);

// Frees the block array and the overlap table and clears both pointers; blockCount stays.
void DaFreeResult(DaResult* result);

// When palette entry 0 is strictly brighter than entry 1 in blue, green and red, inverts every
// 32-bit word of the pixel rows and makes the palette black, white (fourth bytes left).
void NormalizeBinaryPalette(BitmapPTR image);
