#pragma once

// An 8-bit plane of the binariser (the grey picture or its label image): rows in storage order (row
// 0 is the bottom row of the picture), each `stride` bytes. The plane does not own its pixels.

#include <cstddef>
#include <cstdint>

struct GreyPlane {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;

    size_t offset(int32_t x, int32_t y) const
    {
        return static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x);
    }
    uint8_t& at(int32_t x, int32_t y) const { return pixels[offset(x, y)]; }
    uint8_t* row(int32_t y) const { return pixels + offset(0, y); }
    bool contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Bytes of one grey row: padded to 4 bytes.
inline constexpr int32_t greyStride(int32_t width)
{
    return (width + 3) / 4 * 4;
}
