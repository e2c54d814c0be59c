#pragma once

// What a scanner does to a clean page, made on purpose and the same every time: a turn by a few
// degrees (the grey edges a real scan has), salt-and-pepper noise, and the 1-bit picture a fax or
// a bilevel scanner hands on. The OCR corpus's skewed and noisy pages and the deskew benchmark are
// made with it.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>

// An 8-bit grey picture of the 1-bit picture (set bits white) turned by tenths of a degree (lines
// rise to the right for a positive angle, as displayed), on a white canvas grown so that no ink
// leaves it, in sixteen levels of grey. Allocated; false with nothing allocated for a picture that is not 1-bit or no
// memory.
bool turnedGreyPicture(const BitmapPTR& oneBit, int32_t tenths, BitmapPTR& grey);

// Sets perTenThousand of every ten thousand pixels of the 8-bit picture, drawn by a generator seeded
// with seed, to black or white (one or the other at even odds).
void addSaltAndPepper(BitmapPTR& grey, int32_t perTenThousand, uint32_t seed);

// The 8-bit grey picture cut at the middle grey into a 1-bit one (the engine's palette). Allocated;
// false with nothing allocated for a picture that is not 8-bit or no memory.
bool thresholdGreyPicture(const BitmapPTR& grey, BitmapPTR& oneBit);
