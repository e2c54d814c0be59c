#pragma once

// The engine's view of the shared picture record (foundation/BitmapPTR.h): one allocated
// device-independent bitmap seen through three pointers. The engine's own bitmaps carry a palette
// of 2^depth four-byte entries (blue, green, red, 0) for depths up to 8 and none above; 1-bit rows
// hold the leftmost pixel in the most significant bit, and the engine's 1-bit palette has entry 0
// black and entry 1 white. A BitmapPTR belongs to whoever created it.

#include "foundation/BitmapPTR.h"

#include <cstddef>
#include <cstdint>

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
