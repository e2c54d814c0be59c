#include "ocr/workimages/ReduceBinaryImage.h"

#include "ocr/core/OcrResultCodes.h"
#include "tests/ocr/workimages/OneBitImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Reduced {
    ~Reduced() { ReleaseBitmapPtrBlock(&image); }
    bool white(int32_t x, int32_t storedRow) const
    {
        return (image.bits[dibStride(image.header->width, 1) * storedRow + x / 8] & (0x80 >> (x % 8))) != 0;
    }
    BitmapPTR image;
};

TEST(ReduceBinaryImageTest, ChoosesTheFactorByPixelCount)
{
    struct Case {
        int32_t width, height, factor;
    };
    for (const Case c : {Case {512, 512, 1}, Case {513, 512, 2}, Case {1000, 1000, 2}, Case {1024, 1024, 2},
             Case {2000, 2000, 4}, Case {2896, 2896, 4}, Case {3000, 3000, 8}})
        EXPECT_EQ(ChooseReductionFactor(c.width, c.height), c.factor) << c.width << " x " << c.height;

    const OneBitImage source(1000, 1000);
    Reduced out;
    int32_t factor = 0;
    ASSERT_EQ(ReduceBinaryImage(source.image, out.image, &factor, 0), 1);
    EXPECT_EQ(factor, 2);
    EXPECT_EQ(out.image.header->width, 500);
    EXPECT_EQ(out.image.header->height, 500);
    EXPECT_EQ(out.image.header->bitCount, 1);
}

TEST(ReduceBinaryImageTest, CellTurnsWhiteBelowTheThreshold)
{
    // Factor 2, weight 0: one black pixel keeps a cell black. Factor 4, weight 1: 16 / 10 rounds to
    // two black pixels needed.
    const OneBitImage source(16, 8);
    source.setBlack(0, 7); // stored row 0, cell (0, 0)
    source.setBlack(4, 7);
    source.setBlack(5, 6); // two pixels in the factor-4 cell (1, 0)
    {
        Reduced out;
        int32_t factor = 2;
        ASSERT_EQ(ReduceBinaryImage(source.image, out.image, &factor, 0), 1);
        EXPECT_FALSE(out.white(0, 0));
        EXPECT_TRUE(out.white(1, 0));
        EXPECT_FALSE(out.white(2, 0));
        EXPECT_TRUE(out.white(7, 3));
    }
    {
        Reduced out;
        int32_t factor = 4;
        ASSERT_EQ(ReduceBinaryImage(source.image, out.image, &factor, 1), 1);
        EXPECT_TRUE(out.white(0, 0)); // one black pixel of sixteen
        EXPECT_FALSE(out.white(1, 0)); // two
        EXPECT_TRUE(out.white(3, 1));
    }
}

TEST(ReduceBinaryImageTest, PartialCellsCountOnlyPixelsInsideTheImage)
{
    // Width 5 and height 3 with black padding bits: the last column and row of cells are partial
    // and must come out white.
    const OneBitImage source(5, 3);
    for (int32_t row = 0; row < 3; ++row)
        source.image.bits[source.stride() * row] = 0xF8; // five white pixels, black beyond
    Reduced out;
    int32_t factor = 2;
    ASSERT_EQ(ReduceBinaryImage(source.image, out.image, &factor, 0), 1);
    ASSERT_EQ(out.image.header->width, 3);
    ASSERT_EQ(out.image.header->height, 2);
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_TRUE(out.white(x, row)) << x << ", " << row;
}

TEST(ReduceBinaryImageTest, FactorOneCopiesAndBadArgumentsAreRefused)
{
    const OneBitImage source(20, 4);
    source.setBlack(3, 1);
    Reduced copy;
    int32_t factor = 1;
    ASSERT_EQ(ReduceBinaryImage(source.image, copy.image, &factor, 0), 1);
    EXPECT_EQ(std::memcmp(copy.image.bits, source.image.bits, source.image.header->sizeImage), 0);

    Reduced untouched;
    factor = 3;
    EXPECT_EQ(ReduceBinaryImage(source.image, untouched.image, &factor, 0), OcrFailure);
    EXPECT_EQ(untouched.image.header, nullptr);
    EXPECT_EQ(ReduceBinaryImage(BitmapPTR {}, untouched.image, &factor, 0), OcrFailure);
    BitmapPTR grey;
    ASSERT_EQ(AllocDib(grey, 8, 8, 8, 300, 300), 1);
    factor = 2;
    EXPECT_EQ(ReduceBinaryImage(grey, untouched.image, &factor, 0), OcrNotOneBit);
    ReleaseBitmapPtrBlock(&grey);
}

TEST(ReduceBinaryImageTest, CopyBinaryPixelsRefusesASmallerSource)
{
    const OneBitImage small(8, 2, true);
    const OneBitImage large(8, 4);
    const OneBitImage other(8, 4, true);
    BitmapPTR target = large.image;
    EXPECT_EQ(CopyBinaryPixels(small.image, target), 0);
    EXPECT_TRUE(large.white(0, 0));
    EXPECT_EQ(CopyBinaryPixels(other.image, target), 1);
    EXPECT_FALSE(large.white(0, 0));
}

} // namespace
