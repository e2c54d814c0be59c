/*
 * Exercises CHDBitmap on small pictures at 1, 8 and 24 bits: creation, pixel access, copies,
 * conversion, packing, file output, cropping and padding. Results are checked through GetPixel and
 * also in the raw rows, which are stored bottom first and padded to 4 bytes. Ownership runs
 * through the tests: created and copied bitmaps free their own block, views on a BitmapPTR leave
 * it to the caller, and an exported BitmapPTR must be released by whoever asked for it.
 */
#include "ocr/image/CHDBitmap.h"

#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/GroupTree.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using B = PageTreeFixture;

std::vector<uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(CHDBitmap, CreateMakesABlackOneBitPictureWithTheEnginePalette)
{
    CHDBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(100, 50, 1));
    // 100 pixels at 1 bit need 13 bytes, padded to 16.
    EXPECT_EQ(bitmap.stride(), 16);
    EXPECT_EQ(bitmap.header()->xPelsPerMeter, 15748);
    EXPECT_EQ(bitmap.header()->yPelsPerMeter, 15748);
    // Palette entries take four bytes, so indexes 0 and 4 are the first bytes of entries 0 and 1:
    // black, then white.
    EXPECT_EQ(bitmap.palette()[0], 0);
    EXPECT_EQ(bitmap.palette()[4], 255);
    EXPECT_EQ(bitmap.GetPixel(99, 49), 0);
    EXPECT_TRUE(bitmap.IsOneBit());
    EXPECT_FALSE(bitmap.IsColour());
    // A failed Create also drops the picture made before it, hence the null block.
    EXPECT_FALSE(bitmap.Create(0, 5, 1));
    EXPECT_EQ(bitmap.block(), nullptr);
}

TEST(CHDBitmap, ViewsNeverFreeTheCallersPicture)
{
    BitmapPTR picture;
    ASSERT_EQ(InitDib(picture, 8, 2, 8, 0, 0, true), 1);
    {
        // Made with new so that its destructor runs while the picture is still in use; the write
        // through the view must outlive it.
        auto* view = new CHDBitmap(picture);
        EXPECT_FALSE(view->owns());
        view->SetPixel(3, 1, 77);
        delete view;
        // A view can be made from the header alone. It finds the palette and rows behind it in the
        // same block, and so sees the 77 written above.
        CHDBitmap packed(picture.header);
        EXPECT_EQ(packed.GetPixel(3, 1), 77);
        CHDBitmap empty;
    }
    EXPECT_EQ(picture.bits[8 + 3], 77); // still the caller's, and alive for the sanitizers
    ReleaseBitmapPtrBlock(&picture);
}

TEST(CHDBitmap, PixelsOutsideThePicture)
{
    CHDBitmap mono;
    ASSERT_TRUE(mono.Create(10, 3, 1));
    // Outside a 1-bit picture the answer is 1, the white entry; the 8-bit and 24-bit pictures
    // below answer 0.
    EXPECT_EQ(mono.GetPixel(-1, 0), 1);
    EXPECT_EQ(mono.GetPixel(0, 3), 1);
    mono.SetPixel(4, 2, 1);
    EXPECT_EQ(mono.GetPixel(4, 2), 1);
    // Column 10 still falls within the padded 4-byte row, but the limit is the width, not the
    // stride.
    mono.SetPixel(10, 0, 1); // ignored

    CHDBitmap grey;
    ASSERT_TRUE(grey.Create(5, 2, 8));
    EXPECT_EQ(grey.GetPixel(5, 0), 0);
    grey.SetPixel(4, 1, 300);
    EXPECT_EQ(grey.GetPixel(4, 1), 300 & 0xFF);

    CHDBitmap colour;
    ASSERT_TRUE(colour.Create(2, 1, 24));
    colour.SetPixel(5, 0, 9); // x counts bytes up to 3 x width - 1
    EXPECT_EQ(colour.GetPixel(5, 0), 9);
    EXPECT_EQ(colour.GetPixel(6, 0), 0);
}

TEST(CHDBitmap, CopiesAndBlanksOwnTheirBlocks)
{
    BitmapPTR picture;
    ASSERT_EQ(InitDib(picture, 4, 2, 8, 0, 0, true), 1);
    picture.bits[5] = 42;
    picture.header->sizeImage = 0; // a header's image size may be 0: copies go by the rows
    const std::unique_ptr<CHDBitmap> copy = CHDBitmap::copyOf(CHDBitmap(picture));
    // The source goes first, so the reads below succeed only if the copy has a block of its own.
    ReleaseBitmapPtrBlock(&picture);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->owns());
    EXPECT_EQ(copy->GetPixel(1, 1), 42);

    const std::unique_ptr<CHDBitmap> blank = CHDBitmap::blankLike(*copy);
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->owns());
    EXPECT_EQ(blank->width(), 4);
    EXPECT_EQ(blank->GetPixel(1, 1), 0);
    EXPECT_EQ(blank->palette()[4 * 9], 9);

    const CHDBitmap empty;
    EXPECT_EQ(CHDBitmap::copyOf(empty), nullptr);
    EXPECT_EQ(CHDBitmap::blankLike(empty), nullptr);
}

TEST(CHDBitmap, ExportToOneBitFollowsThePixelValues)
{
    CHDBitmap grey;
    ASSERT_TRUE(grey.Create(3, 1, 8));
    grey.SetPixel(0, 0, 0);
    grey.SetPixel(1, 0, 255);
    grey.SetPixel(2, 0, 1);
    BitmapPTR exported;
    ASSERT_TRUE(grey.ExportToBitmapPtr(exported, true));
    EXPECT_EQ(exported.header->bitCount, 1);
    EXPECT_EQ(exported.bits, exported.palette + 8);
    // The values 0, 255 and 1 become the bits 0, 1 and 1 from the top bit down, 0x60. The mask
    // drops the five bits beyond the width of 3.
    EXPECT_EQ(exported.bits[0] & 0xE0, 0x60); // black only where the picture held 0
    EXPECT_EQ(exported.palette[4], 255);
    ReleaseBitmapPtrBlock(&exported);
    // Without the flag only a 1-bit picture can be exported; the 8-bit one is refused.
    EXPECT_FALSE(grey.ExportToBitmapPtr(exported, false));

    CHDBitmap mono;
    ASSERT_TRUE(mono.Create(9, 2, 1));
    mono.SetPixel(8, 1, 1);
    ASSERT_TRUE(mono.ExportToBitmapPtr(exported, false));
    // Column 8 is the top bit of the second byte, and row 1 starts at the stride of 4.
    EXPECT_EQ(exported.bits[4 + 1], 0x80);
    ReleaseBitmapPtrBlock(&exported);

    ASSERT_TRUE(mono.CopyToBitmapPtr(exported));
    EXPECT_EQ(exported.bits[4 + 1], 0x80);
    ReleaseBitmapPtrBlock(&exported);
}

TEST(CHDBitmap, GreyWeights)
{
    CHDBitmap colour;
    ASSERT_TRUE(colour.Create(2, 1, 24));
    // A first byte of 255 gives 76 and a third byte of 255 gives 29, weights of about 0.30 and
    // 0.11, so swapping the byte order would change the greys.
    const uint8_t pixels[6] = {255, 0, 0, 0, 0, 255};
    std::memcpy(colour.bits(), pixels, 6);
    CHDBitmap grey;
    ASSERT_TRUE(grey.Create(2, 1, 8));
    ASSERT_TRUE(colour.ConvertToGrey(grey));
    EXPECT_EQ(grey.GetPixel(0, 0), 76);
    EXPECT_EQ(grey.GetPixel(1, 0), 29);
    CHDBitmap wrongSize;
    ASSERT_TRUE(wrongSize.Create(3, 1, 8));
    EXPECT_FALSE(colour.ConvertToGrey(wrongSize));
}

TEST(CHDBitmap, PackingBytesIntoBits)
{
    CHDBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(10, 2, 8));
    // The buffer has the padded rows of the 8-bit picture: 10 pixels take 12 bytes, so the top row
    // starts at 12.
    std::vector<uint8_t> bytes(12 * 2, 0);
    for (int x = 0; x < 10; ++x)
        bytes[static_cast<size_t>(12 + x)] = 2; // the top row above 1
    // Only values above 1 set a bit, so this 1 must come out clear.
    bytes[0] = 1;
    ASSERT_TRUE(bitmap.PackBytesToOneBit(bytes.data()));
    EXPECT_TRUE(bitmap.IsOneBit());
    // The picture is now 1 bit deep, so its two rows take 4 bytes each and the top one starts at
    // byte 4.
    EXPECT_EQ(bitmap.header()->sizeImage, 8u);
    EXPECT_EQ(bitmap.bits()[4], 0xFF);
    EXPECT_EQ(bitmap.bits()[5], 0xC0); // the six unused bits stay clear
    EXPECT_EQ(bitmap.bits()[0], 0);
    EXPECT_EQ(bitmap.palette()[4], 255);

    CHDBitmap self; // the buffer may be the bitmap's own rows
    ASSERT_TRUE(self.Create(4, 1, 8));
    std::memset(self.bits(), 9, 4);
    // Source and target share storage here, so each value has to be read before its byte is
    // overwritten.
    ASSERT_TRUE(self.PackBytesToOneBit(self.bits()));
    EXPECT_EQ(self.bits()[0], 0xF0);
}

TEST(CHDBitmap, WritesBmpFiles)
{
    const std::filesystem::path path
        = std::filesystem::temp_directory_path() / ("chd-" + std::to_string(::getpid()) + ".bmp");
    CHDBitmap grey;
    ASSERT_TRUE(grey.Create(3, 2, 8));
    grey.palette()[3] = 7;
    ASSERT_TRUE(grey.WriteBmp(path.c_str()));
    std::vector<uint8_t> bytes = readFile(path);
    EXPECT_EQ(bytes[10] | (bytes[11] << 8), 1078);
    EXPECT_EQ(bytes.size(), 1078u + 8u);
    EXPECT_EQ(bytes[54 + 3], 0); // the palette's fourth bytes are written as 0
    EXPECT_FALSE(grey.WriteBmp("/nonexistent-folder/x.bmp"));

    CHDBitmap mono;
    ASSERT_TRUE(mono.Create(8, 8, 1));
    std::memset(mono.bits(), 0xFF, 32);
    PageNodePool groups;
    ASSERT_EQ(CreateGroupNodePool(groups, 10, 10), 1);
    PageNode* group = InsertGroupBlockNode(groups, nullptr, nullptr, B::box(0, 7, 7, 0), 0);
    // The box runs from column 2 to 9 and row 1 to 5, with its right edge beyond the 8 columns.
    InsertGroupLineNode(groups, group, nullptr, nullptr, B::box(2, 5, 9, 1), 0);
    ASSERT_TRUE(mono.WriteBmpWithBoxes(path.c_str(), false, groups));
    bytes = readFile(path);
    // Columns 2 to 7 turn black and 0 and 1 stay white, 0xC0. The box of the enclosing block
    // leaves no mark, or column 0 would be black too.
    EXPECT_EQ(bytes[62 + 4 * 1], 0xC0); // row 1: the bottom edge from column 2 on
    EXPECT_EQ(bytes[62 + 4 * 3], 0xDF); // row 3: only the left edge (the right one lies outside)
    EXPECT_EQ(mono.bits()[4], 0xFF); // the picture itself is untouched
    FreeGroupNodePool(groups);
    std::filesystem::remove(path);
}

TEST(CHDBitmap, CroppingAndPadding)
{
    CHDBitmap grey;
    ASSERT_TRUE(grey.Create(4, 3, 8));
    grey.SetPixel(2, 1, 50);
    std::unique_ptr<CHDBitmap> crop(grey.CropToNewBitmap(B::box(1, 2, 3, 1)));
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->width(), 3);
    EXPECT_EQ(crop->height(), 2);
    // Cropping subtracts the left and bottom of the box: (2, 1) becomes (1, 0).
    EXPECT_EQ(crop->GetPixel(1, 0), 50);

    CHDBitmap mono;
    ASSERT_TRUE(mono.Create(16, 2, 1));
    std::memset(mono.bits(), 0xFF, 8);
    mono.SetPixel(9, 1, 0);
    std::unique_ptr<CHDBitmap> bytes(mono.CropToNewBitmap(B::box(8, 1, 15, 0)));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->GetPixel(1, 1), 0);
    EXPECT_EQ(bytes->GetPixel(0, 1), 1);

    CHDBitmap padded;
    ASSERT_TRUE(mono.PadWithMargin(padded));
    // The margin is 5 pixels on each side: 16 + 10 = 26 and 2 + 10 = 12. The black pixel moves
    // from (9, 1) to (14, 6), and the margin is white.
    EXPECT_EQ(padded.width(), 26);
    EXPECT_EQ(padded.height(), 12);
    EXPECT_EQ(padded.GetPixel(14, 6), 0);
    EXPECT_EQ(padded.GetPixel(0, 0), 1);
}

} // namespace
