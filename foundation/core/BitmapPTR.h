#pragma once

// The packed device-independent bitmap through which images pass into and out of the OCR engine:
// three pointers into ONE allocated block (the 40-byte info header, the palette, the pixel rows).
// The header pointer is the block's start and the only one freed. Rows are padded to 4 bytes and,
// for a positive height, stored bottom row first; 24-bit pixels are blue, green, red. A BitmapPTR
// belongs to whoever created it. Qt-free, so the engine can share it.

#include <cstdint>

struct BitmapInfoHeader {
    uint32_t size;  // 40
    int32_t width;
    int32_t height;  // positive: bottom-up rows; negative: top-down
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};

inline constexpr int32_t kBitmapInfoHeaderSize = 40;
static_assert(sizeof(BitmapInfoHeader) == kBitmapInfoHeaderSize);

// Bytes of one stored row: rows are padded to 4 bytes. Computed in 64 bits so that a width from a
// file cannot overflow; callers refuse results that do not fit their own limits.
inline constexpr int64_t dibStride(int64_t width, int64_t depth)
{
    return ((width * depth + 31) / 32) * 4;
}

struct BitmapPTR {
    BitmapInfoHeader* header = nullptr;  // start of the block
    uint8_t* palette = nullptr;
    uint8_t* bits = nullptr;
};
