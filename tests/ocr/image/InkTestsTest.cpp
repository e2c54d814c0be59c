/*
 * Checks the white tests, the trimming of a box to its ink and the counting of black pixels on a
 * 20 by 10 one-bit picture. The fixture makes a white picture for each test, and the tests blacken
 * single pixels by column and stored row. Boxes include their edges and have the larger row number
 * as top.
 */
#include "ocr/image/InkTests.h"

#include "ocr/image/EngineBitmaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

PageBox box(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
}

class InkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateMonoBitmapPtr(image, 20, 10), 1); }
    void TearDown() override { ReleaseBitmapPtrBlock(&image); }

    void blacken(int column, int row)
    {
        // A 0 bit is black. The 20 pixels take 3 bytes in a stride of 4; column 11 is bit 0x10 of
        // byte 1. Nothing checks the range, so column and row must lie inside the picture.
        image.bits[row * 4 + column / 8] &= static_cast<uint8_t>(~(0x80 >> (column % 8)));
    }

    BitmapPTR image;
};

TEST_F(InkTest, MonoBitmapsAreWhiteWithTheEnginePalette)
{
    EXPECT_EQ(image.header->xPelsPerMeter, 101600);
    EXPECT_EQ(image.header->bitCount, 1);
    EXPECT_EQ(image.palette[4], 255);
    EXPECT_TRUE(IsRowWhite(image, box(0, 9, 19, 0), 5));
}

TEST_F(InkTest, TrimmingMovesEdgesToTheInk)
{
    blacken(4, 3);
    blacken(11, 7);
    PageBox trimmed = box(0, 9, 19, 0);
    TrimBoxToInk(image, trimmed);
    EXPECT_EQ(trimmed, box(4, 7, 11, 3));
    EXPECT_FALSE(IsColumnWhite(image, box(0, 9, 19, 0), 4));
    // Rows 0 to 2 miss the black pixel in row 3, so the same column now counts as white.
    EXPECT_TRUE(IsColumnWhite(image, box(0, 2, 19, 0), 4));
    EXPECT_TRUE(IsColumnWhite(image, box(0, 0, 19, 2), 4)); // an empty range is white
}

TEST_F(InkTest, ABoxWithoutInkTurnsInsideOut)
{
    PageBox trimmed = box(2, 8, 15, 1);
    TrimBoxToInk(image, trimmed);
    // With no ink to stop them the edges cross the whole box: left goes from 2 to 15 and right
    // from 15 to 2. Left greater than right thus tells a caller that the box was empty.
    EXPECT_EQ(trimmed, box(15, 1, 2, 8));
}

TEST_F(InkTest, ProjectingBlackPixels)
{
    blacken(4, 3);
    blacken(4, 5);
    blacken(6, 5);
    // One counter for each column from 2 to 6, so column 4 is counted at index 2 and column 6 at
    // index 4.
    std::vector<int32_t> columns(5, 0);
    ASSERT_EQ(ProjectBlackPixels(20, 10, image.bits, 2, 0, 6, 9, columns, false), 1);
    EXPECT_EQ(columns, (std::vector<int32_t> {0, 0, 2, 0, 1}));
    std::vector<int32_t> rows(10, 0);
    ASSERT_EQ(ProjectBlackPixels(20, 10, image.bits, 0, 0, 19, 9, rows, true), 1);
    EXPECT_EQ(rows[5], 2);
    EXPECT_EQ(rows[3], 1);

    // Two counters cannot hold five columns, so the call must fail before it writes any.
    std::vector<int32_t> few(2, 0);
    EXPECT_EQ(ProjectBlackPixels(20, 10, image.bits, 2, 0, 6, 9, few, false), 0);
    // Column 20 is one past the last, as the right edge is inclusive.
    EXPECT_EQ(ProjectBlackPixels(20, 10, image.bits, 0, 0, 20, 9, columns, false), 0);
    EXPECT_EQ(few, (std::vector<int32_t> {0, 0}));
}

} // namespace
