#pragma once

// What the line finders' fuzz targets share: a 1-bit page made from the input (its first bytes give
// the width, the height and the palette order, the bytes after the header its pixels, repeated to
// fill the page) and the check of what a finder wrote; and the line image the recognisers' targets
// read.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineBoxRecord.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// data[0] and bit 0 of data[1] the width - 1 (up to 512), data[2] & 127 the height - 1, bit 0 of
// data[3] swaps the palette; the pixels start at headerBytes. False when the page cannot be made.
inline bool fuzzLinePage(const uint8_t* data, size_t size, size_t headerBytes, BitmapPTR& page)
{
    const int32_t width = 1 + (data[0] | (data[1] & 1) << 8);
    const int32_t height = 1 + (data[2] & 127);
    if (!allocateBitmapPTR(page, width, height, 1, 0, 0, kEnginePaletteRule))
        return false;
    if ((data[3] & 1) != 0)
        std::swap_ranges(page.palette, page.palette + 3, page.palette + 4);
    const size_t pixelBytes = static_cast<size_t>(dibStride(width, 1)) * static_cast<size_t>(height);
    for (size_t at = 0; size > headerBytes && at < pixelBytes; at += size - headerBytes)
        std::memcpy(page.bits + at, data + headerBytes, std::min(size - headerBytes, pixelBytes - at));
    return true;
}

// The line image of the alphabetic recognisers' targets: data[0] and data[1] give the width - 1
// (modulo 600), data[2] the height - 1 (modulo 64); the pixel rows start at data[3], white past the
// input. Refilling gives the bytes back to a reader that repairs the image in place.
inline void refillFuzzLineImage(const uint8_t* data, size_t size, BitmapPTR& image)
{
    const size_t bytes = static_cast<size_t>(dibStride(image.header->width, 1) * image.header->height);
    std::memset(image.bits, 0xFF, bytes);
    std::memcpy(image.bits, data + 3, std::min(bytes, size - 3));
}

// False when the input is shorter than its header or the image cannot be made.
inline bool fuzzLineImage(const uint8_t* data, size_t size, BitmapPTR& image)
{
    if (size < 3)
        return false;
    const int32_t width = 1 + (data[0] | (data[1] << 8)) % 600;
    const int32_t height = 1 + data[2] % 64;
    if (!allocateBitmapPTR(image, width, height, 1, 0, 0, kEnginePaletteRule))
        return false;
    refillFuzzLineImage(data, size, image);
    return true;
}

// Traps unless the count lies within the record room and every box inside the page.
inline void trapUnlessLinesOnPage(
    int count, int maxLines, const std::vector<LineBoxRecord>& boxes, const BitmapPTR& page)
{
    if (count < 0 || count > maxLines)
        __builtin_trap();
    for (int i = 0; i < count; ++i) {
        const LineBoxRecord& box = boxes[static_cast<size_t>(i)];
        if (box.left < 0 || box.right >= page.header->width || box.top < 0 || box.bottom >= page.header->height
            || box.left > box.right || box.top > box.bottom)
            __builtin_trap();
    }
}
