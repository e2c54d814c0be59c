#pragma once

// The engine's one-dimensional barcode entry point over a packed picture.

#include "foundation/core/BitmapPTR.h"

#include <cstdint>
#include <span>

// 1 when a barcode was read: its text, byte by byte widened (sign-extended) to 16-bit units and
// ended with 0, in the output; 0 when none was read, the picture is none or the output cannot
// hold the text and its end. The mask bits are BarcodeScanImage's. The picture's rows must fit
// its header.
int32_t OcrRecognizeBarcode(const BitmapInfoHeader* picture, uint16_t mask, std::span<char16_t> output);
