#pragma once

// The engine's picture: one allocated device-independent bitmap seen through three pointers.
// The block holds the 40-byte info header, a palette of 2^depth four-byte entries (blue, green,
// red, 0) for depths up to 8, and the pixel rows stored bottom row first, each padded to 4 bytes.
// 1-bit rows hold the leftmost pixel in the most significant bit; the engine's own 1-bit palette
// has entry 0 black and entry 1 white. A BitmapPTR belongs to whoever created it.

#include <cstddef>
#include <cstdint>

struct BitmapInfoHeader {
    uint32_t size; // 40
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};

static_assert(sizeof(BitmapInfoHeader) == 40);

struct BitmapPTR {
    BitmapInfoHeader* header = nullptr; // start of the block
    uint8_t* palette = nullptr;
    uint8_t* bits = nullptr;
};

inline constexpr int32_t kBitmapInfoHeaderSize = 40;

// Bytes of one stored row: ((width x depth + 31) / 32) x 4. Computed in 64 bits so that a
// width from a file cannot overflow; callers refuse results that do not fit their own limits.
inline constexpr int64_t dibStride(int64_t width, int64_t depth)
{
    return ((width * depth + 31) / 32) * 4;
}

// Palette entries of a depth: 2^depth up to 8 bits, none above.
inline constexpr int32_t dibColours(int32_t depth)
{
    return depth >= 1 && depth <= 8 ? (1 << depth) : 0;
}
