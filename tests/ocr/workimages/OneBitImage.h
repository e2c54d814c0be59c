#pragma once

// A 1-bit engine image for the work-image tests, with pixel access by column and row counted from
// the top.

#include "ocr/image/EngineBitmaps.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

class OneBitImage {
public:
    OneBitImage(int32_t width, int32_t height, bool black = false)
    {
        AllocDib(image, width, height, 1, 300, 300);
        if (black)
            std::memset(image.bits, 0, image.header->sizeImage);
    }
    ~OneBitImage() { ReleaseBitmapPtrBlock(&image); }
    OneBitImage(const OneBitImage&) = delete;
    OneBitImage& operator=(const OneBitImage&) = delete;

    int32_t width() const { return image.header->width; }
    int32_t height() const { return image.header->height; }
    int64_t stride() const { return dibStride(width(), 1); }

    uint8_t& byteAt(int32_t x, int32_t y) const { return image.bits[stride() * (height() - 1 - y) + x / 8]; }
    bool white(int32_t x, int32_t y) const { return (byteAt(x, y) & (0x80 >> (x % 8))) != 0; }
    void setBlack(int32_t x, int32_t y) const { byteAt(x, y) &= static_cast<uint8_t>(~(0x80 >> (x % 8))); }

    // The white pixels of a rectangle (inclusive, rows from the top).
    int32_t whiteIn(int32_t left, int32_t top, int32_t right, int32_t bottom) const
    {
        int32_t count = 0;
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = left; x <= right; ++x)
                count += white(x, y) ? 1 : 0;
        return count;
    }

    BitmapPTR image;
};
