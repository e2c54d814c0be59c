/*
 * Builds a 1-bit page in memory, where a set bit is white, a cleared bit is black and row 0 comes
 * first in the buffer. The object owns the bitmap from construction to destruction.
 */
#pragma once

#include "ocr/core/BitmapPTR.h"
#include "ocr/image/InkTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>

// A white 1-bit page with the given black pixels (column, row from the bottom).
struct BlackPixelPage {
    BitmapPTR bitmap {};
    BlackPixelPage(int32_t width, int32_t height, std::initializer_list<std::pair<int, int>> black)
    {
        EXPECT_EQ(CreateMonoBitmapPtr(bitmap, width, height), 1);
        // Rows are padded to 4 bytes: a width of 40 gives 8.
        const int64_t stride = (width + 31) / 32 * 4;
        std::fill_n(bitmap.bits, stride * height, 0xFF);
        for (const auto& [x, y] : black)
            bitmap.bits[y * stride + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
    // Inks the rectangle (rows from the bottom, edges included).
    void ink(int left, int top, int right, int bottom)
    {
        const int64_t stride = (bitmap.header->width + 31) / 32 * 4;
        // Column 10 clears 0x20 in byte 1. The rectangle must lie inside the page.
        for (int y = bottom; y <= top; ++y)
            for (int x = left; x <= right; ++x)
                bitmap.bits[y * stride + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
    ~BlackPixelPage() { std::free(bitmap.header); }
    // A copy would free the same header twice.
    BlackPixelPage(const BlackPixelPage&) = delete;
    BlackPixelPage& operator=(const BlackPixelPage&) = delete;
};
