/*
 * Turns, crops, unpacks, flips and trims cells on small pages built from lists of black pixels.
 * Both edges of a box belong to it and its top is the larger number, since row 0 is the lowest
 * row, while the expected pixel lists read top row first. Crops go into an Image that frees them;
 * the pixel buffer is tied to a page by its init call and then takes one box after another.
 */
#include "ocr/cjk/common/CellBitmaps.h"

#include "ocr/image/BinaryCrop.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/cjk/common/BlackPixelPage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Owns the header a crop allocates, which must therefore come from malloc. After a refused crop
// the header is still null and freeing it does nothing. Copying an Image would free the header
// twice.
struct Image {
    BitmapPTR bitmap {};
    ~Image() { std::free(bitmap.header); }
};

PageBox box(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    return PageBox {.left = left, .top = top, .right = right, .bottom = bottom};
}

TEST(CellBitmaps, BoxTransformsTurnAndOrder)
{
    PageBox twice = box(3, 9, 7, 2);
    TransformCjkCellBox(40, 30, twice, 2);
    // A half turn on a page of 40 by 30: left = 39 - 7 = 32, right = 39 - 3 = 36, top = 29 - 2 =
    // 27, bottom = 29 - 9 = 20. Doing it again restores the box.
    EXPECT_EQ(twice, box(32, 27, 36, 20));
    TransformCjkCellBox(40, 30, twice, 2);
    EXPECT_EQ(twice, box(3, 9, 7, 2));
    // Types 3, 4, 5 and 7 give the same box.
    for (int type : {3, 4, 5, 7}) {
        PageBox b = box(3, 9, 7, 2);
        TransformCjkCellBox(40, 30, b, type);
        // In this quarter turn the height gives the new columns, 29 - 9 = 20 and 29 - 2 = 27, and
        // the old right and left become top and bottom.
        EXPECT_EQ(b, box(20, 7, 27, 3)) << type;
    }
    PageBox unordered = box(9, 1, 2, 8);
    TransformCjkCellBox(40, 30, unordered, 9);
    // Type 9 only puts the edges in order; no coordinate is mirrored.
    EXPECT_EQ(unordered, box(2, 8, 9, 1));
}

TEST(CellBitmaps, CropsTurnAndKeepInsideThePage)
{
    // An L in the page's corner: a foot of two pixels and an upright of three.
    BlackPixelPage page(20, 10, {{2, 1}, {3, 1}, {2, 2}, {2, 3}});
    Image upright;
    ASSERT_EQ(CropCjkCellImage(box(2, 3, 3, 1), 0, upright.bitmap, page.bitmap), 1);
    const std::vector<uint8_t> pixels = CellPixels(upright.bitmap);
    EXPECT_EQ(pixels, (std::vector<uint8_t> {1, 0, 1, 0, 1, 1}));
    // Type 4: upside down, then turned by 270, as the two steps give it.
    Image flipped;
    ASSERT_EQ(CropCjkCellImage(box(2, 3, 3, 1), 4, flipped.bitmap, page.bitmap), 1);
    Image expected;
    ASSERT_EQ(CropBinaryImage(box(2, 3, 3, 1), 0, expected.bitmap, page.bitmap), 1);
    FlipBitImage(4, expected.bitmap);
    ASSERT_EQ(TurnBinaryImage(expected.bitmap, 270), 1);
    EXPECT_EQ(CellPixels(flipped.bitmap), CellPixels(expected.bitmap));
    EXPECT_EQ(flipped.bitmap.header->width, 3);
    // A box that leaves the page is refused instead of read outside it.
    for (const PageBox outside : {box(18, 3, 20, 1), box(-1, 3, 2, 1), box(2, 10, 3, 1), box(3, 3, 2, 1)}) {
        // The four boxes pass column 19, start left of column 0, pass row 9, and have left beyond
        // right.
        Image none;
        EXPECT_EQ(CropCjkCellImage(outside, 0, none.bitmap, page.bitmap), -1);
        EXPECT_EQ(none.bitmap.header, nullptr);
    }
    Image thin;
    ASSERT_EQ(CropCjkCellImage(box(2, 3, 2, 1), 0, thin.bitmap, page.bitmap), 1);
    // One pixel wide and three rows high: each row is still padded to four bytes, 12 in all.
    EXPECT_EQ(thin.bitmap.header->sizeImage, 4u * 3u);
}

TEST(CellBitmaps, APixelBufferUnpacksABoxTopRowFirst)
{
    BlackPixelPage page(20, 10, {{2, 1}, {3, 1}, {2, 2}, {2, 3}});
    CellPixelBuffer buffer;
    InitCellPixelBuffer(buffer, page.bitmap);
    ASSERT_EQ(ExpandCellPixels(buffer, box(2, 3, 3, 1)), 1);
    EXPECT_EQ(buffer.bytes, (std::vector<uint8_t> {1, 0, 1, 0, 1, 1}));
    ASSERT_EQ(ExpandCellPixels(buffer, box(3, 1, 4, 1)), 1);
    // A smaller box shrinks the buffer to its own two pixels, with nothing left of the six before.
    EXPECT_EQ(buffer.bytes, (std::vector<uint8_t> {1, 0}));
    // A box outside the image is not read.
    for (const PageBox outside : {box(19, 3, 20, 1), box(-1, 3, 2, 1), box(2, 10, 3, 1), box(3, 3, 2, 1)}) {
        EXPECT_EQ(ExpandCellPixels(buffer, outside), 0);
        // The bytes of the last good box are cleared, so a refusal cannot be mistaken for its
        // result.
        EXPECT_TRUE(buffer.bytes.empty());
    }
    FreeCellPixelBuffer(buffer);
    EXPECT_TRUE(buffer.bytes.empty());
    // A box higher than 32,767 rows is refused, not answered as filled.
    BlackPixelPage tall(1, 32768, {{0, 0}});
    InitCellPixelBuffer(buffer, tall.bitmap);
    EXPECT_EQ(ExpandCellPixels(buffer, box(0, 32767, 0, 0)), 0);
    EXPECT_TRUE(buffer.bytes.empty());
    ASSERT_EQ(ExpandCellPixels(buffer, box(0, 32766, 0, 0)), 1);
    EXPECT_EQ(buffer.bytes.back(), 1);
}

TEST(CellBitmaps, FlipsMirrorInPlace)
{
    BlackPixelPage page(3, 2, {{0, 0}});
    FlipBitImage(5, page.bitmap);
    // The pixel goes from the left to the right end of the bottom row; type 4 then moves it to the
    // top row, and type 3 changes nothing.
    EXPECT_EQ(CellPixels(page.bitmap), (std::vector<uint8_t> {0, 0, 0, 0, 0, 1}));
    FlipBitImage(4, page.bitmap);
    EXPECT_EQ(CellPixels(page.bitmap), (std::vector<uint8_t> {0, 0, 1, 0, 0, 0}));
    FlipBitImage(3, page.bitmap);
    EXPECT_EQ(CellPixels(page.bitmap), (std::vector<uint8_t> {0, 0, 1, 0, 0, 0}));
}

TEST(CellBitmaps, TrimmingFindsTheInkOrNone)
{
    BlackPixelPage page(20, 10, {{5, 4}, {7, 6}});
    PageBox inked = box(2, 8, 12, 1);
    EXPECT_TRUE(TrimCellBoxToInk(page.bitmap, inked));
    EXPECT_EQ(inked, box(5, 6, 7, 4));
    for (PageBox blank : {box(10, 8, 15, 1), box(10, 8, 10, 1), box(10, 3, 15, 3)}) {
        // An area, a single column and a single row, all without ink: the box must come back as it
        // was given.
        const PageBox given = blank;
        EXPECT_FALSE(TrimCellBoxToInk(page.bitmap, blank));
        EXPECT_EQ(blank, given);
    }
}

} // namespace
