#pragma once

// The engine's picture (BitmapPTR, foundation/core/BitmapPTR.h: one allocated block seen through three
// pointers, header, palette and rows) and the arithmetic of its layout. The palette holds 2^depth
// four-byte entries (blue, green, red, 0) for depths up to 8; rows are stored bottom row first and
// padded to 4 bytes. 1-bit rows hold the leftmost pixel in the most significant bit; the engine's
// own 1-bit palette has entry 0 black and entry 1 white.

#include "foundation/core/BitmapPTR.h"

#include <cstdint>

// The engine's palettes: 2^depth entries up to 8 bits, none above; an 8-bit palette is the grey ramp.
inline constexpr BitmapPaletteRule kEnginePaletteRule = BitmapPaletteRule::GreyRampUpToEightBits;

// Palette entries of a depth: 2^depth up to 8 bits, none above.
inline constexpr int32_t dibColours(int32_t depth)
{
    return static_cast<int32_t>(bitmapPaletteEntries(depth, kEnginePaletteRule));
}
