#pragma once

// The packed device-independent bitmap through which images pass into and out of the OCR engine:
// three pointers into ONE allocated block (the 40-byte info header, the palette, the pixel rows).
// The header pointer is the block's start and the only one freed (std::free). Rows are padded to 4 bytes and,
// for a positive height, stored bottom row first; 24-bit pixels are blue, green, red. A BitmapPTR
// belongs to whoever created it. Qt-free, so the engine can share it.

#include <cstddef>
#include <cstdint>
#include <optional>

struct BitmapInfoHeader {
    uint32_t size; // 40
    int32_t width;
    int32_t height; // positive: bottom-up rows; negative: top-down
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
    BitmapInfoHeader* header = nullptr; // start of the block
    uint8_t* palette = nullptr;
    uint8_t* bits = nullptr;
};

// Blocks are kept below 2 GiB so that every size fits the header's 32-bit fields.
inline constexpr int64_t kMaxBitmapBlockBytes = INT32_MAX;

// How a new bitmap's palette is sized and filled: the one way in which the application's bitmaps
// and the engine's differ. Both give a 1-bit palette entry 0 black and entry 1 white.
enum class BitmapPaletteRule {
    // The application's: 2^depth entries for every depth below 24 (16 bits too), black but for
    // entry 1 of a 1-bit palette.
    BelowTwentyFourBits,
    // The engine's: 2^depth entries up to 8 bits, none above; an 8-bit palette is the grey ramp.
    GreyRampUpToEightBits,
};

// Palette entries of a depth under the rule.
inline constexpr uint32_t bitmapPaletteEntries(int32_t depth, BitmapPaletteRule rule)
{
    const int32_t limit = rule == BitmapPaletteRule::BelowTwentyFourBits ? 23 : 8;
    const int32_t least = rule == BitmapPaletteRule::BelowTwentyFourBits ? 0 : 1;
    return depth >= least && depth <= limit ? uint32_t {1} << depth : 0;
}

// 40 + palette + |height| x stride, or nothing for a width outside 1..INT32_MAX, a height beyond
// INT32_MAX either way, a depth outside 1..32 or a block beyond kMaxBitmapBlockBytes.
std::optional<size_t> bitmapBlockSize(int64_t width, int64_t height, int32_t depth, BitmapPaletteRule rule);

// Writes the info header into the block the header pointer names (size 40, planes 1, no
// compression, image size |height| x stride, colours used the rule's palette entries, colours
// important 0) and points palette and rows behind it. The palette itself is not written.
void writeBitmapHeader(BitmapPTR& bitmap, int32_t width, int32_t height, int32_t depth, int32_t xPelsPerMeter,
    int32_t yPelsPerMeter, BitmapPaletteRule rule);

// Writes the entries the rule fixes for the header's depth (1 bit: black, white; 8 bits under the
// grey-ramp rule: the ramp); every other palette byte is left as it is.
void writeBitmapPalette(BitmapPTR& bitmap, BitmapPaletteRule rule);

// A zero-filled block of bitmapBlockSize bytes with its header and palette written, handed to the
// record. False, and the record untouched, for a size out of range or no memory.
bool allocateBitmapPTR(BitmapPTR& bitmap, int32_t width, int32_t height, int32_t depth, int32_t xPelsPerMeter,
    int32_t yPelsPerMeter, BitmapPaletteRule rule);

// Frees the block and clears the three pointers; nothing to free for a record without a block.
void releaseBitmapBlock(BitmapPTR& bitmap);
