// Stray dots on a small 1-bit page drawn by hand: strokes five pixels wide, a dot of an i, and stray dots of
// one to eight pixels beside them, some touching nothing, one touching a stroke.

#include "ocr/image/StrayInkDots.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/InkTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 40;

class StrayInkDotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateMonoBitmapPtr(m_page, kWidth, kHeight), 1);
        // Two bars five pixels wide and a dot of 3 x 3, the smallest mark of a letter here.
        fill(4, 4, 8, 35);
        fill(20, 10, 24, 35);
        fill(21, 4, 23, 6);
        // Stray dots: one pixel, two pixels, a diagonal pair (8-connected), eight pixels (2 x 4).
        fill(40, 5, 40, 5);
        fill(45, 20, 46, 20);
        fill(50, 30, 50, 30);
        fill(51, 31, 51, 31);
        fill(56, 10, 57, 13);
        // A pixel touching a bar belongs to the bar.
        fill(9, 20, 9, 20);
    }
    void TearDown() override { ReleaseBitmapPtrBlock(&m_page); }

    // Blackens the rectangle (inclusive, rows from the top).
    void fill(int left, int top, int right, int bottom)
    {
        const int64_t stride = dibStride(kWidth, 1);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                m_page.bits[(kHeight - 1 - y) * stride + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
    static uint32_t at(int x, int y) { return static_cast<uint32_t>(y * kWidth + x); }

    BitmapPTR m_page {};
};

TEST_F(StrayInkDotsTest, TheStrokeWidthIsTheMostFrequentRun)
{
    EXPECT_EQ(MostFrequentRunLength(m_page), 5);
    EXPECT_EQ(MostFrequentRunLength(BitmapPTR {}), 0);
}

TEST_F(StrayInkDotsTest, StrayDotsUnderAThirdOfAStrokesSquareAreFoundAndNothingElse)
{
    ASSERT_EQ(LargestStrayDotOf(5), 8);
    std::vector<uint32_t> strayDots = FindStrayInkDots(m_page, LargestStrayDotOf(5));
    std::sort(strayDots.begin(), strayDots.end());
    std::vector<uint32_t> expected {at(40, 5), at(45, 20), at(46, 20), at(50, 30), at(51, 31)};
    for (int y = 10; y <= 13; ++y)
        for (int x = 56; x <= 57; ++x)
            expected.push_back(at(x, y));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(strayDots, expected);
    // A limit below the 3 x 3 dot keeps it; thin print (strokes under 3) drops nothing.
    EXPECT_EQ(FindStrayInkDots(m_page, 1).size(), 1u);
    EXPECT_EQ(LargestStrayDotOf(2), 0);
    EXPECT_TRUE(FindStrayInkDots(m_page, 0).empty());
}

TEST_F(StrayInkDotsTest, WhitenedStrayDotsLeaveOnlyTheLettersOnOneBitAndGreyPictures)
{
    const std::vector<uint32_t> strayDots = FindStrayInkDots(m_page, 8);
    WhitenPixels(m_page, strayDots);
    EXPECT_TRUE(FindStrayInkDots(m_page, 8).empty());
    EXPECT_EQ(FindStrayInkDots(m_page, 9).size(), 9u); // the dot of the i is still there
    BitmapPTR grey {};
    ASSERT_TRUE(allocateBitmapPTR(grey, kWidth, kHeight, 8, 11811, 11811, kEnginePaletteRule));
    WhitenPixels(grey, std::vector<uint32_t> {at(40, 5), at(0, 0)});
    const int64_t stride = dibStride(kWidth, 8);
    EXPECT_EQ(grey.bits[(kHeight - 1 - 5) * stride + 40], 255);
    EXPECT_EQ(grey.bits[(kHeight - 1) * stride], 255);
    EXPECT_EQ(grey.bits[(kHeight - 1) * stride + 1], 0);
    releaseBitmapBlock(grey);
}

} // namespace
