/*
 * Checks the bit work that whitens parts of one-bit images, where a set bit is white and the
 * leftmost pixel is the highest bit of its byte. The first tests run the rectangle routines on
 * tiny buffers of four bytes a row and compare whole bytes. The fixture tests then cut a block out
 * of a black page, which combines those ideas: foreign ink is whitened first and the block's own
 * ink is put back over it. Rectangles include both edges throughout.
 */
#include "ocr/layout/BlockMasking.h"

#include "ocr/image/EngineBitmaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

MaskRect rect(int left, int first, int right, int last)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(first), static_cast<int16_t>(right),
        static_cast<int16_t>(last)};
}

// Black rows of 32 pixels (4 bytes a row).
struct Rows {
    // pixels points into bytes, so bytes must be declared first and must not be resized while
    // pixels is in use.
    explicit Rows(int height, uint8_t fill = 0)
        : bytes(static_cast<size_t>(4 * height), fill)
        , pixels {bytes.data(), 4, 32, height}
    {
    }
    uint8_t at(int row, int byte) const { return bytes[static_cast<size_t>(row * 4 + byte)]; }
    std::vector<uint8_t> bytes;
    OneBitPixels pixels;
};

TEST(BlockMaskingTest, RectangleOrsEdgeMasksIntoItsBytes)
{
    struct Case {
        MaskRect rect;
        std::vector<uint8_t> row; // the four bytes of every row of the rectangle
    };
    // Columns 3 to 12 give 0x1F for columns 3-7 and 0xF8 for columns 8-12. When both edges fall in
    // one byte, as for 9 to 14, the two masks combine to 0x7E.
    const Case cases[] = {
        {rect(3, 0, 12, 1), {0x1F, 0xF8, 0x00, 0x00}},
        {rect(9, 0, 14, 1), {0x00, 0x7E, 0x00, 0x00}},
        {rect(0, 0, 31, 1), {0xFF, 0xFF, 0xFF, 0xFF}},
        {rect(4, 0, 27, 1), {0x0F, 0xFF, 0xFF, 0xF0}},
    };
    for (const Case& c : cases) {
        // One row more than the rectangle covers, so that a write past its last row shows up.
        Rows rows(3);
        FillRectWhite1bpp(rows.pixels, c.rect);
        for (int row = 0; row < 2; ++row)
            for (int byte = 0; byte < 4; ++byte)
                EXPECT_EQ(rows.at(row, byte), c.row[static_cast<size_t>(byte)]) << c.rect.left << "-" << c.rect.right;
        for (int byte = 0; byte < 4; ++byte)
            EXPECT_EQ(rows.at(2, byte), 0) << "row outside the rectangle";
    }
}

TEST(BlockMaskingTest, RectanglesAreClippedToTheImage)
{
    Rows rows(2);
    std::vector<uint8_t> guard(16, 0xAB);
    FillRectWhite1bpp(rows.pixels, rect(-8, -3, 40, 9)); // beyond every edge
    EXPECT_EQ(rows.bytes, std::vector<uint8_t>(8, 0xFF));
    FillRectWhite1bpp(rows.pixels, rect(40, 0, 50, 1)); // wholly outside
    Rows narrow(2);
    // The width shrinks while the row still takes four bytes. Columns 16 to 19 are whitened, hence
    // 0xF0, and the padding after them must stay untouched.
    narrow.pixels.width = 20; // columns 20 to 31 are padding
    FillRectWhite1bpp(narrow.pixels, rect(16, 0, 31, 0));
    EXPECT_EQ(narrow.at(0, 2), 0xF0);
    EXPECT_EQ(narrow.at(0, 3), 0x00);
    Rows copy(2);
    // Clipping leaves two rows of four bytes, 8 in all, so the 16 bytes of the source are more
    // than enough.
    CopyRectBytes(copy.pixels, guard.data(), rect(0, -5, 99, 99));
    EXPECT_EQ(copy.bytes, std::vector<uint8_t>(8, 0xAB));
}

TEST(BlockMaskingTest, ComponentsInsideTheRectangleKeepTheirBytes)
{
    Rows rows(4);
    const MaskComponent sticksOut {17, 1, 30, 4, nullptr}; // one row beyond the last row
    // The components form a linked list, and this one heads it; both have to be examined for every
    // row.
    const MaskComponent inside {9, 1, 12, 2, &sticksOut};
    WhiteOutRectExceptComponents(rows.pixels, rect(2, 0, 29, 3), &inside);
    EXPECT_EQ(rows.at(0, 0), 0x3F);
    EXPECT_EQ(rows.at(0, 1), 0xFF); // row 0 has no component
    // The component covers just columns 9 to 12, yet the whole byte for columns 8 to 15 stays
    // black: protection goes by bytes, not pixels.
    EXPECT_EQ(rows.at(1, 1), 0x00); // protected
    EXPECT_EQ(rows.at(2, 1), 0x00);
    EXPECT_EQ(rows.at(3, 1), 0xFF);
    // Its last row, 4, lies below the rectangle's last row, 3. Such a component is passed over
    // entirely, even in the rows it shares.
    EXPECT_EQ(rows.at(1, 2), 0xFF); // the component that sticks out protects nothing
    EXPECT_EQ(rows.at(1, 3), 0xFC);
}

class BlockImageTest : public ::testing::Test {
protected:
    BlockImageTest()
    {
        AllocDib(page, 64, 40, 1, 11811, 11811);
        std::fill(page.bits, page.bits + page.header->sizeImage, 0); // black everywhere
    }
    ~BlockImageTest() override { ReleaseBitmapPtrBlock(&page); }

    BitmapPTR page;
};

TEST_F(BlockImageTest, ForeignInkIsErasedAndOwnInkInsideItRestored)
{
    // The block: columns 8 to 39, rows 4 to 19 from the top.
    const DaBlock block {0, 0, 0, 8, 4, 39, 19, 0, 2, 16};
    const DaOverlap overlaps[] = {
        {0, 0, 31, 7, DaOverlapKind::ForeignInk}, // the upper half
        {8, 2, 15, 5, DaOverlapKind::OwnInk}, // own ink inside it
    };
    BitmapPTR* image = nullptr;
    ASSERT_EQ(ExtractBlockImage(page, &image, block, overlaps), 0);
    ASSERT_NE(image, nullptr);
    // Columns 8 to 39 make 32 and rows 4 to 19 make 16, both edges counted.
    EXPECT_EQ(image->header->width, 32);
    EXPECT_EQ(image->header->height, 16);
    const OneBitPixels pixels = OneBitPixelsOf(*image);
    // The bitmap stores its bottom row first, so row 0 from the top is stored row 15.
    auto byteAt = [&](int rowFromTop, int byte) { return pixels.rows[(15 - rowFromTop) * pixels.stride + byte]; };
    EXPECT_EQ(byteAt(0, 0), 0xFF);
    // Row 3, columns 8 to 15 lies in both rectangles. It ends up black because own ink is copied
    // back after the foreign area is whitened; in the other order it would be lost.
    EXPECT_EQ(byteAt(3, 1), 0x00); // restored
    EXPECT_EQ(byteAt(3, 2), 0xFF);
    EXPECT_EQ(byteAt(7, 3), 0xFF);
    EXPECT_EQ(byteAt(8, 0), 0x00); // below the erased half
    // The extracted image belongs to the caller, who has to free the record.
    FreeBitmapPtrRecord(image);

    BitmapPTR grey;
    // Eight bits a pixel: both routines accept one-bit images and answer -12 for this one.
    AllocDib(grey, 8, 8, 8, 11811, 11811);
    EXPECT_EQ(ExtractBlockImage(grey, &image, block, overlaps), -12);
    EXPECT_EQ(KeepSelectedLines(grey, false, block, overlaps), -12);
    ReleaseBitmapPtrBlock(&grey);
    // Column 80 is beyond the 64 columns of the page. The block is refused with -1, not clipped to
    // fit.
    const DaBlock outside {0, 0, 0, 40, 4, 80, 19, -1, -1, 16};
    EXPECT_EQ(ExtractBlockImage(page, &image, outside, nullptr), -1);
}

TEST_F(BlockImageTest, HalvingChangesNothingWithoutTheFlag)
{
    DaBlock block {0, 0, 0, 9, 5, 41, 21, 0, 1, 33};
    DaOverlap overlap {3, 4, 11, -7, 0};
    const DaBlock before = block;
    HalveLineTableCoords(false, &block, &overlap);
    EXPECT_EQ(block.right, before.right);
    EXPECT_EQ(overlap.left, 3);
    // Odd values lose their half: 9 becomes 4, 41 becomes 20 and 33 becomes 16.
    HalveLineTableCoords(true, &block, &overlap);
    EXPECT_EQ(block.left, 4);
    EXPECT_EQ(block.right, 20);
    EXPECT_EQ(block.meanCharSize, 16);
    EXPECT_EQ(overlap.right, 5);
    // Division rounds -7 / 2 towards zero to -3, where a right shift would give -4.
    EXPECT_EQ(overlap.bottom, -3); // signed division
}

} // namespace
