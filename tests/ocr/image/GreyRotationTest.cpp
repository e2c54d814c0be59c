// Straightening a grey picture: a dark bar drawn rising at a known angle comes out level, and the
// turn keeps the picture's size and brings in white.

#include "ocr/image/GreyRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 200;

// An 8-bit white picture with a bar 6 pixels thick through its centre, rising to the right by tenths
// of a degree (rows from the top).
BitmapPTR risingBar(int32_t tenths)
{
    BitmapPTR grey {};
    EXPECT_TRUE(allocateBitmapPTR(grey, kWidth, kHeight, 8, 11811, 11811, kEnginePaletteRule));
    const double slope = std::tan(tenths * std::numbers::pi / 1800.0);
    const int64_t stride = dibStride(kWidth, 8);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double centre = (kHeight - 1) / 2.0 - (x - (kWidth - 1) / 2.0) * slope;
            grey.bits[(kHeight - 1 - y) * stride + x] = std::abs(y - centre) <= 3 ? 0 : 255;
        }
    }
    return grey;
}

// The rows from the top in which column x is dark.
std::pair<int, int> darkRows(const BitmapPTR& grey, int x)
{
    const int64_t stride = dibStride(kWidth, 8);
    int first = -1;
    int last = -1;
    for (int y = 0; y < kHeight; ++y) {
        if (grey.bits[(kHeight - 1 - y) * stride + x] < 128) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    return {first, last};
}

TEST(GreyRotation, ARisingBarComesOutLevelBothWays)
{
    for (const int32_t tenths : {20, -50}) {
        SCOPED_TRACE(tenths);
        BitmapPTR bar = risingBar(tenths);
        BitmapPTR straight {};
        ASSERT_TRUE(StraightenGreyPicture(bar, tenths, straight));
        EXPECT_EQ(straight.header->width, kWidth);
        EXPECT_EQ(straight.header->height, kHeight);
        const auto left = darkRows(straight, 40);
        const auto right = darkRows(straight, kWidth - 41);
        EXPECT_NEAR(left.first, right.first, 1);
        EXPECT_NEAR(left.second, right.second, 1);
        EXPECT_NEAR((left.first + left.second) / 2.0, (kHeight - 1) / 2.0, 1.5);
        // The corners turned in from outside are white.
        EXPECT_EQ(straight.bits[0], 255);
        releaseBitmapBlock(straight);
        releaseBitmapBlock(bar);
    }
}

TEST(GreyRotation, RefusesPicturesThatAreNotGrey)
{
    BitmapPTR mono {};
    ASSERT_TRUE(allocateBitmapPTR(mono, 16, 16, 1, 11811, 11811, kEnginePaletteRule));
    BitmapPTR straight {};
    EXPECT_FALSE(StraightenGreyPicture(mono, 20, straight));
    EXPECT_EQ(straight.header, nullptr);
    EXPECT_FALSE(StraightenGreyPicture(BitmapPTR {}, 20, straight));
    releaseBitmapBlock(mono);
}

} // namespace
