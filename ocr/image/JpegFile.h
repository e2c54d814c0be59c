#pragma once

// JPEG files and memory buffers decoded into, and encoded from, the engine's bitmaps through
// libjpeg (the IJG interface). Decoded bitmaps are 8-bit grey with the grey-ramp palette (grey
// sources, or any source with the grey flag) or 24-bit blue, green, red (colour and CMYK sources),
// rows bottom-up, at 72 dpi (2835 pixels per metre). Pictures of more than kMaxJpegPixels pixels are
// refused, and so is data that ends (at the end of the bytes or at a marker) before the last row of
// the picture: libjpeg would only warn and fill the rest with grey. Library errors never leave these functions: they
// end in JpegErrorTrap, and the reader or writer cleans up and answers none or 0; warnings are not printed.

#include "ocr/core/BitmapPTR.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct jpeg_common_struct;

// The most pixels a decoded picture (before and after scaling) may have.
inline constexpr int64_t kMaxJpegPixels = 100'000'000;

// The reader's record of the picture it fills.
struct JpegImageRecord {
    int32_t stride;
    int32_t horizontalDpi;
    int32_t verticalDpi;
};

// Store the dpi in the record and floor(dpi x 10000 / 254 + 0.5) pixels per metre in the header;
// answer the pixels per metre.
int32_t SetHorizontalDpi(int32_t dpi, JpegImageRecord& record, BitmapInfoHeader& header);
int32_t SetVerticalDpi(int32_t dpi, JpegImageRecord& record, BitmapInfoHeader& header);

// Fills the header (a requested depth below 2 becomes 1, below 5 4, below 9 8, any larger 24;
// colours 2, 16, 256 or 0; 72 dpi) and the record, and answers a zero-filled block of
// 40 + 4 x colours + image size bytes with the header copied in; none for a size out of range or
// no memory.
BitmapInfoHeader* PrepareJpegDib(
    int32_t width, int32_t height, int32_t requestedDepth, JpegImageRecord& record, BitmapInfoHeader& header);

// A new record (made with new, freed with FreeBitmapPtrRecord) over a new block, or none when the
// file cannot be opened or decoded. The scale denominator (1, 2, 4 or 8) shrinks the picture.
BitmapPTR* ReadJpegFile(const char* path, int scaleDenominator, bool grey);
// As ReadJpegFile over the bytes; none for no data.
BitmapPTR* ReadJpegMemory(const uint8_t* data, size_t length, int scaleDenominator, bool grey);
// Decodes into the caller's record: answers the new block, also set into the record's pointers, or
// none with the record untouched.
BitmapInfoHeader* ReadJpegMemoryInto(
    BitmapPTR& bitmap, const uint8_t* data, size_t length, int scaleDenominator, bool grey);

// Encode a packed 8-bit bitmap with the grey-ramp palette as grey, or a packed 24-bit bitmap as
// colour, at quality 75. WriteJpegFile answers 1, WriteJpegMemory the bytes appended to the
// destination; both 0 for no bitmap, another depth or palette, a file that cannot be created or
// written, or an encoder error.
int WriteJpegFile(const BitmapInfoHeader* block, const char* path);
size_t WriteJpegMemory(const BitmapInfoHeader* block, std::vector<uint8_t>& destination);

// The error exit handed to libjpeg: formats the library's message into the reader's or writer's
// own buffer and jumps back to its recovery point. Never returns.
[[noreturn]] void JpegErrorTrap(jpeg_common_struct* codec);
