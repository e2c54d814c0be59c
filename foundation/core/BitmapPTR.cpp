/*
 * Builds device-independent bitmaps in a single heap block: header, palette, then pixel rows.
 * allocateBitmapPTR first has the size checked, then takes zeroed memory and fills in the header
 * and palette. The palette and pixel pointers point into that block, so only the header pointer is
 * ever freed.
 */
#include "foundation/core/BitmapPTR.h"

#include <cstdlib>
#include <cstring>

std::optional<size_t> bitmapBlockSize(int64_t width, int64_t height, int32_t depth, BitmapPaletteRule rule)
{
    // A height of 0 is accepted, and a negative one counts by its magnitude. INT32_MIN is refused
    // because its magnitude does not fit in 32 bits.
    if (width < 1 || width > INT32_MAX || height < -INT32_MAX || height > INT32_MAX || depth < 1 || depth > 32)
        return std::nullopt;
    const int64_t rows = height < 0 ? -height : height;
    const int64_t stride = dibStride(width, depth);
    const int64_t fixed = kBitmapInfoHeaderSize + 4 * int64_t {bitmapPaletteEntries(depth, rule)};
    // Dividing the remaining room by the rows avoids a product that could overflow; the rows test
    // avoids dividing by zero.
    if (fixed > kMaxBitmapBlockBytes || (rows > 0 && stride > (kMaxBitmapBlockBytes - fixed) / rows))
        return std::nullopt;
    return static_cast<size_t>(fixed + stride * rows);
}

// The header must already point to a block of the size bitmapBlockSize gives for the same
// arguments. The sign of the height is stored, but the image size uses its magnitude.
void writeBitmapHeader(BitmapPTR& bitmap, int32_t width, int32_t height, int32_t depth, int32_t xPelsPerMeter,
    int32_t yPelsPerMeter, BitmapPaletteRule rule)
{
    const uint32_t entries = bitmapPaletteEntries(depth, rule);
    const int64_t rows = height < 0 ? -int64_t {height} : height;
    BitmapInfoHeader& header = *bitmap.header;
    header.size = kBitmapInfoHeaderSize;
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitCount = static_cast<uint16_t>(depth);
    header.compression = 0;
    header.sizeImage = static_cast<uint32_t>(dibStride(width, depth) * rows);
    header.xPelsPerMeter = xPelsPerMeter;
    header.yPelsPerMeter = yPelsPerMeter;
    header.clrUsed = entries;
    header.clrImportant = 0;
    bitmap.palette = reinterpret_cast<uint8_t*>(bitmap.header) + kBitmapInfoHeaderSize;
    bitmap.bits = bitmap.palette + 4 * size_t {entries};
}

// Takes the depth from the header, so writeBitmapHeader must run first. For other depths and rules
// the palette is left as it is.
void writeBitmapPalette(BitmapPTR& bitmap, BitmapPaletteRule rule)
{
    const uint16_t depth = bitmap.header->bitCount;
    if (depth == 1) {
        const uint8_t blackWhite[8] = {0, 0, 0, 0, 255, 255, 255, 0};
        std::memcpy(bitmap.palette, blackWhite, sizeof blackWhite);
    } else if (depth == 8 && rule == BitmapPaletteRule::GreyRampUpToEightBits) {
        for (int i = 0; i < 256; ++i) {
            uint8_t* entry = bitmap.palette + 4 * i;
            entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
            entry[3] = 0;
        }
    }
}

// On failure the bitmap stays unchanged. A block it already holds is not freed, so release that
// first.
bool allocateBitmapPTR(BitmapPTR& bitmap, int32_t width, int32_t height, int32_t depth, int32_t xPelsPerMeter,
    int32_t yPelsPerMeter, BitmapPaletteRule rule)
{
    const std::optional<size_t> size = bitmapBlockSize(width, height, depth, rule);
    if (!size)
        return false;
    auto* block = static_cast<BitmapInfoHeader*>(std::calloc(1, *size));
    if (block == nullptr)
        return false;
    bitmap.header = block;
    writeBitmapHeader(bitmap, width, height, depth, xPelsPerMeter, yPelsPerMeter, rule);
    writeBitmapPalette(bitmap, rule);
    return true;
}

void releaseBitmapBlock(BitmapPTR& bitmap)
{
    // Clearing the pointers makes a second release harmless, since freeing null does nothing.
    std::free(bitmap.header);
    bitmap = {};
}
