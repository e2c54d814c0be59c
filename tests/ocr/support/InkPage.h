#pragma once

// A white 1-bit page with black rectangles (inclusive edges, rows from the bottom), for the tests
// of the passes that read a page's pixels.

#include "ocr/core/PageBox.h"
#include "ocr/image/InkTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

struct InkPage {
    BitmapPTR bitmap {};

    InkPage(int32_t width, int32_t height, const std::vector<PageBox>& ink)
    {
        EXPECT_EQ(CreateMonoBitmapPtr(bitmap, width, height), 1);
        const int64_t stride = (width + 31) / 32 * 4;
        std::fill_n(bitmap.bits, stride * height, 0xFF);
        for (const PageBox& box : ink)
            for (int row = box.bottom; row <= box.top; ++row)
                for (int column = box.left; column <= box.right; ++column)
                    bitmap.bits[row * stride + column / 8] &= static_cast<uint8_t>(~(0x80 >> (column % 8)));
    }
    ~InkPage() { std::free(bitmap.header); }
    InkPage(const InkPage&) = delete;
    InkPage& operator=(const InkPage&) = delete;
};
