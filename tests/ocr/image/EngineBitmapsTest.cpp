/*
 * Checks how DIB blocks are sized, allocated, copied by region, turned to grey, cloned, filled and
 * released. A test builds a source picture, writes chosen or generated bytes into its rows, passes
 * an inclusive box whose top is the larger row number, and compares the result with bytes worked
 * out by hand or recomputed pixel by pixel. The block behind a result is either allocated by the
 * call or supplied by the caller, as the last flag says. Results that own their block must be
 * released once, which the local holder type does when it goes out of scope.
 */
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/GreyConversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Owns a bitmap's block for the length of a test.
struct Dib {
    Dib() = default;
    // A constructor cannot use ASSERT, which returns from the function, so a failed allocation is
    // recorded and the test runs on.
    Dib(int width, int height, int depth) { EXPECT_EQ(InitDib(bitmap, width, height, depth, 3780, 3780, true), 1); }
    // Also runs for holders that were never filled, so it relies on the release accepting a record
    // without a block.
    ~Dib() { ReleaseBitmapPtrBlock(&bitmap); }
    // A copy would hold the same block pointer, and the two destructors would release it twice.
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;

    // Rows count in storage order from the start of the pixels, which is the bottom of the
    // picture. The stride is the row's bytes rounded up to four: 40 one-bit pixels take 5 bytes
    // and so a stride of 8.
    uint8_t* row(int r) { return bitmap.bits + r * dibStride(bitmap.header->width, bitmap.header->bitCount); }

    BitmapPTR bitmap;
};

PageBox box(int left, int top, int right, int bottom)
{
    // The casts are needed because braces refuse to narrow an int, and the values must fit 16
    // bits.
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
}

TEST(EngineBitmaps, InitDibWritesTheHeaderAndTheEnginePalettes)
{
    // Ten one-bit pixels need 2 bytes, padded to 4, and three such rows make the 12 bytes expected
    // below.
    Dib mono(10, 3, 1);
    const BitmapInfoHeader& header = *mono.bitmap.header;
    EXPECT_EQ(header.size, 40u);
    EXPECT_EQ(header.planes, 1);
    EXPECT_EQ(header.sizeImage, 12u); // stride 4
    EXPECT_EQ(header.clrUsed, 2u);
    EXPECT_EQ(header.xPelsPerMeter, 3780);
    // Four bytes to an entry: index 0 is black and index 1 white, with the fourth byte 0. Pixel
    // bytes of 255 are therefore white.
    const uint8_t palette[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    EXPECT_EQ(std::memcmp(mono.bitmap.palette, palette, 8), 0);
    EXPECT_EQ(mono.bitmap.bits, mono.bitmap.palette + 8);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(mono.bitmap.bits[i], 255);

    Dib grey(3, 2, 8);
    // Byte 1 of entry 200 holds 200, as a grey ramp requires.
    EXPECT_EQ(grey.bitmap.palette[4 * 200 + 1], 200);
    EXPECT_EQ(grey.bitmap.header->clrUsed, 256u);

    Dib colour(5, 2, 24);
    // A 24-bit picture has no palette, so its pixels start right behind the 40-byte header. Five
    // pixels take 15 bytes, padded to 16, and two rows make 32.
    EXPECT_EQ(colour.bitmap.bits, reinterpret_cast<uint8_t*>(colour.bitmap.header) + 40);
    EXPECT_EQ(colour.bitmap.header->sizeImage, 32u);
    EXPECT_EQ(colour.bitmap.header->clrUsed, 0u);
}

TEST(EngineBitmaps, SizesOutOfRangeAreRefused)
{
    BitmapPTR bitmap;
    EXPECT_EQ(InitDib(bitmap, 0, 5, 8, 0, 0, true), 0);
    EXPECT_EQ(InitDib(bitmap, 5, -5, 8, 0, 0, true), 0);
    // 70000 × 4 bytes × 70000 rows is 19.6 thousand million bytes, more than a 32-bit size can
    // hold.
    EXPECT_EQ(AllocDib(bitmap, 70000, 70000, 32, 0, 0), 0);
    EXPECT_EQ(InitDib(bitmap, 5, 5, 8, 0, 0, false), 0); // no block to use
    EXPECT_EQ(bitmap.header, nullptr);
    EXPECT_FALSE(dibBlockSize(1, 1, 33));
    EXPECT_FALSE(dibBlockSize(INT32_MAX, INT32_MAX, 32));
    // The stride is about 6.47e9 bytes and the height about 2.11e9 rows. Their product, about
    // 1.37e19, is beyond the signed 64-bit limit of about 9.22e18, so a check made after a plain
    // multiplication would come too late.
    EXPECT_FALSE(dibBlockSize(0x60600001, 0x7DD71B00, 32)); // found by the BMP fuzz target
    // 40 bytes of header, 256 palette entries of 4 bytes, and ten rows of 10 pixels padded to 12
    // bytes.
    EXPECT_EQ(dibBlockSize(10, 10, 8), 40u + 1024u + 120u);
}

TEST(EngineBitmaps, OneBitRegionsShiftTheirBitsAndFollowThePalette)
{
    Dib source(40, 2, 1);
    const uint8_t row0[4] = {0b00010110, 0b11001010, 0b01110001, 0b10000000};
    std::memcpy(source.row(0), row0, 4);
    std::memset(source.row(1), 0, 5);

    Dib copy;
    // Both edges are inclusive: columns 3 to 18 are 16 pixels, and top 0 with bottom 0 is one row.
    ASSERT_EQ(CopyDibRegion(source.bitmap, copy.bitmap, box(3, 0, 18, 0), true), 1);
    EXPECT_EQ(copy.bitmap.header->width, 16);
    EXPECT_EQ(copy.bitmap.header->height, 1);
    // The first source byte shifted left by 3 gives 10110000, and the top three bits of the next
    // byte, 110, fill the gap. The second output byte is made the same way from source bytes 1 and
    // 2.
    EXPECT_EQ(copy.row(0)[0], 0b10110110);
    EXPECT_EQ(copy.row(0)[1], 0b01010011);
    EXPECT_EQ(copy.bitmap.palette[0], 0); // the copy's palette is the engine's own

    // White first in the source's palette: the copy is inverted so that its bit 0 is black.
    std::memset(source.bitmap.palette, 255, 3);
    std::memset(source.bitmap.palette + 4, 0, 3);
    Dib inverted;
    ASSERT_EQ(CopyDibRegion(source.bitmap, inverted.bitmap, box(0, 0, 7, 0), true), 1);
    EXPECT_EQ(inverted.row(0)[0], static_cast<uint8_t>(~0b00010110));
}

// Random rows copied at every bit offset into a caller's block full of stale bytes: each pixel is
// its source pixel (inverted under a white-first palette), pixels beyond the source row are white,
// and the row padding is 255 as InitDib leaves it.
TEST(EngineBitmaps, OneBitRegionsMatchTheSourcePixelByPixel)
{
    // 77 pixels take 10 bytes in a stride of 12, so the random fill below also reaches the
    // padding.
    Dib source(77, 3, 1);
    // The fixed seed gives the same bytes on each run. The shift by 16 takes the generator's
    // higher bits, as its low bits repeat after short periods.
    unsigned seed = 3;
    for (uint32_t i = 0; i < source.bitmap.header->sizeImage; ++i)
        source.bitmap.bits[i] = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
    const int64_t sourceStride = dibStride(77, 1);
    // The range test comes first so that no byte past the row is read. Columns 77 to 95 are still
    // inside the stride and give the stored padding bits: left 4 with right 76 is 73 pixels,
    // checked out to column 83.
    const auto pixel = [&](int x, int y) {
        return x >= sourceStride * 8 || (source.bitmap.bits[y * sourceStride + x / 8] & (0x80 >> (x % 8))) != 0;
    };
    for (const bool whiteFirst : {false, true}) {
        // The source palette is changed in place and not put back, so the black-first pass has to
        // run first.
        if (whiteFirst) {
            std::memset(source.bitmap.palette, 255, 3);
            std::memset(source.bitmap.palette + 4, 0, 3);
        }
        for (int left = 0; left < 16; ++left)
            for (const int right : {left, left + 7, left + 40, 76}) {
                // Room for the header, two palette entries and three rows. The widest copy, 77
                // pixels, has a stride of 12, so 16 bytes a row is enough.
                std::vector<uint8_t> block(40 + 8 + 3 * 16, 0x5A);
                BitmapPTR copy;
                // With the flag false the caller sets just the header pointer; the pixels are then
                // read through the bits pointer the call has filled in. The vector keeps
                // ownership, so nothing is released here.
                copy.header = reinterpret_cast<BitmapInfoHeader*>(block.data());
                ASSERT_EQ(CopyDibRegion(source.bitmap, copy, box(left, 2, right, 0), false), 1);
                const int width = right - left + 1;
                const int64_t stride = dibStride(width, 1);
                for (int y = 0; y < 3; ++y) {
                    const uint8_t* row = copy.bits + y * stride;
                    // The loop runs to the end of the last pixel byte, past the width. A width of
                    // 41 is checked over 48 pixels, since the copy works on whole bytes.
                    for (int x = 0; x < ((width + 7) / 8) * 8; ++x)
                        ASSERT_EQ((row[x / 8] & (0x80 >> (x % 8))) != 0, pixel(left + x, y) != whiteFirst)
                            << "left " << left << ", width " << width << ", pixel " << x << ", white first "
                            << whiteFirst;
                    // For a width of 41 the pixels take 6 bytes of a stride of 8, so bytes 6 and 7
                    // must be 255.
                    for (int64_t b = (width + 7) / 8; b < stride; ++b)
                        ASSERT_EQ(row[b], 255);
                }
            }
    }
}

TEST(EngineBitmaps, RegionsAreClippedToTheSourceAndNeverReadPastARow)
{
    Dib source(8, 4, 1); // one byte of pixels, stride 4
    std::memset(source.bitmap.bits, 0, 16);
    Dib copy;
    // The box overshoots on three sides and is cut to columns 5 to 7 and rows 0 to 3, hence 3 by
    // 4.
    ASSERT_EQ(CopyDibRegion(source.bitmap, copy.bitmap, box(5, 10, 30, -3), true), 1);
    EXPECT_EQ(copy.bitmap.header->width, 3);
    EXPECT_EQ(copy.bitmap.header->height, 4);
    // The mask keeps the three pixels of the copy; the other five bits lie beyond its width.
    EXPECT_EQ(copy.row(3)[0] & 0xE0, 0);

    // The last byte of the block's last row: the shifted-in bits beyond the row read as white.
    Dib edge(32, 1, 1);
    std::memset(edge.bitmap.bits, 0, 4);
    Dib tail;
    // Seven pixels from column 25 mean a shift by one: seven 0 bits from the last byte, then one
    // bit from beyond it. A 32-pixel row has no padding, so that bit has no byte to come from.
    ASSERT_EQ(CopyDibRegion(edge.bitmap, tail.bitmap, box(25, 0, 31, 0), true), 1);
    EXPECT_EQ(tail.row(0)[0], 0x01);

    Dib none;
    // Column 20 is past a width of 8, so clipping leaves nothing, and the call must fail before it
    // allocates.
    EXPECT_EQ(CopyDibRegion(source.bitmap, none.bitmap, box(20, 3, 30, 0), true), 0);
    EXPECT_EQ(none.bitmap.header, nullptr);
    EXPECT_EQ(CopyDibRegion(BitmapPTR {}, none.bitmap, box(0, 0, 0, 0), true), 0);
}

TEST(EngineBitmaps, EightBitRegionsGetTheGreyRamp)
{
    Dib source(4, 2, 8);
    std::memset(source.bitmap.palette, 7, 1024);
    source.row(1)[2] = 42;
    Dib copy;
    // Source column 2 becomes column 1 of the copy. Its value 42 is carried over as an index,
    // without a lookup in the source's palette.
    ASSERT_EQ(CopyDibRegion(source.bitmap, copy.bitmap, box(1, 1, 3, 1), true), 1);
    EXPECT_EQ(copy.row(0)[1], 42);
    EXPECT_EQ(copy.bitmap.palette[4 * 9], 9);
}

TEST(EngineBitmaps, ColourRegionsCopyWholePixels)
{
    // Pixel i holds bytes 4i to 4i + 3, so pixels 1 and 2 are bytes 4 to 11, the fourth byte of a
    // pixel included.
    Dib source(3, 1, 32);
    for (int i = 0; i < 12; ++i)
        source.row(0)[i] = static_cast<uint8_t>(i);
    Dib copy;
    ASSERT_EQ(CopyDibRegion(source.bitmap, copy.bitmap, box(1, 0, 2, 0), true), 1);
    EXPECT_EQ(std::vector<uint8_t>(copy.row(0), copy.row(0) + 8), (std::vector<uint8_t> {4, 5, 6, 7, 8, 9, 10, 11}));

    // A plain region copy refuses 16-bit pictures, while the grey conversions below accept them.
    Dib sixteen(2, 1, 16);
    EXPECT_EQ(CopyDibRegion(sixteen.bitmap, copy.bitmap, box(0, 0, 1, 0), true), 0);
}

TEST(GreyConversion, WeightsByDepth)
{
    Dib bgr(1, 1, 24);
    const uint8_t red[3] = {0, 0, 255};
    std::memcpy(bgr.row(0), red, 3);
    Dib grey;
    ASSERT_EQ(CopyDibRegionToGrey(bgr.bitmap, grey.bitmap, box(0, 0, 0, 0), true), 1);
    // Red is the third byte and weighs 5 of 16 at 24 bits: 5 × 255 = 1275, shifted right by 4, is
    // 79.
    EXPECT_EQ(grey.row(0)[0], 79);
    EXPECT_EQ(grey.bitmap.header->bitCount, 8);
    EXPECT_EQ(grey.bitmap.header->xPelsPerMeter, 3780);

    Dib four(1, 1, 32);
    std::memcpy(four.row(0), red, 3);
    Dib grey32;
    ASSERT_EQ(ConvertDibToGrey(four.bitmap, grey32.bitmap, true), 1);
    // At 32 bits the third byte weighs 2 instead of 5: 510 shifted right by 4 is 31. The fourth
    // byte, not set here, has no weight.
    EXPECT_EQ(grey32.row(0)[0], 31);

    Dib sixteen(2, 1, 16);
    sixteen.row(0)[0] = 0xFF;
    sixteen.row(0)[1] = 0x7F; // 5-5-5, all bits set
    sixteen.row(0)[2] = 0xFF;
    sixteen.row(0)[3] = 0xFF; // 5-6-5, all bits set
    Dib grey16;
    ASSERT_EQ(CopyDibRegionToGrey(sixteen.bitmap, grey16.bitmap, box(0, 0, 0, 0), true), 1);
    // Each 5-bit channel is 31 and the weights add up to 16, so 496 is halved to 248. White does
    // not reach 255 at this depth.
    EXPECT_EQ(grey16.row(0)[0], 248);
    Dib grey565;
    ASSERT_EQ(CopyDibRegion565ToGrey(sixteen.bitmap, grey565.bitmap, box(1, 0, 1, 0), true), 1);
    EXPECT_EQ(grey565.row(0)[0], 250);
}

// A row long enough for the vector loops, every pixel against its depth's weights; the padding of
// each grey row is 255.
TEST(GreyConversion, EveryPixelOfALongRowByDepth)
{
    constexpr int kWidth = 101;
    for (const int depth : {16, 24, 32}) {
        // Two spare columns let the region start at column 1 and end one short of the row, so its
        // pixels do not begin where the row does.
        Dib colour(kWidth + 2, 2, depth);
        unsigned seed = 11;
        for (uint32_t i = 0; i < colour.bitmap.header->sizeImage; ++i)
            colour.bitmap.bits[i] = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
        Dib grey;
        ASSERT_EQ(CopyDibRegionToGrey(colour.bitmap, grey.bitmap, box(1, 1, kWidth, 0), true), 1);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = colour.row(y) + (x + 1) * (depth / 8);
                // The two bytes are joined low byte first. The value has a meaning at depth 16
                // only but is worked out for the others too.
                const unsigned value = p[0] | (p[1] << 8);
                // The outer weights trade places between 24 and 32 bits: blue counts 2 and red 5
                // in the first, 5 and 2 in the second. Changing one to match the other would break
                // the expected results.
                const unsigned expected = depth == 24 ? (2 * p[0] + 9 * p[1] + 5 * p[2]) >> 4
                    : depth == 32                     ? (5 * p[0] + 9 * p[1] + 2 * p[2]) >> 4
                                  : (2 * (value & 0x1F) + 9 * ((value >> 5) & 0x1F) + 5 * ((value >> 10) & 0x1F)) >> 1;
                ASSERT_EQ(grey.row(y)[x], expected) << "depth " << depth << ", pixel " << x;
            }
            for (int64_t b = kWidth; b < dibStride(kWidth, 8); ++b)
                EXPECT_EQ(grey.row(y)[b], 255);
        }
    }
}

// A row of 32-bit pixels in either byte order weighs each pixel as the engine's 32-bit conversion
// weighs the same pixel blue first.
TEST(GreyConversion, ARowOf32BitPixelsInEitherOrder)
{
    // An odd width leaves pixels over after any loop that takes an even number at a time.
    constexpr int kWidth = 67;
    Dib blueFirst(kWidth, 1, 32);
    unsigned seed = 5;
    for (uint32_t i = 0; i < blueFirst.bitmap.header->sizeImage; ++i)
        blueFirst.bitmap.bits[i] = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
    std::vector<uint8_t> redFirst(blueFirst.row(0), blueFirst.row(0) + kWidth * 4);
    // Swapping bytes 0 and 2 turns blue-first pixels into red-first ones, so both rows show the
    // same colours and must give equal greys.
    for (int x = 0; x < kWidth; ++x)
        std::swap(redFirst[static_cast<size_t>(x) * 4], redFirst[static_cast<size_t>(x) * 4 + 2]);
    Dib expected;
    ASSERT_EQ(ConvertDibToGrey(blueFirst.bitmap, expected.bitmap, true), 1);
    std::vector<uint8_t> fromBlueFirst(kWidth), fromRedFirst(kWidth);
    ConvertRow32ToGrey(blueFirst.row(0), fromBlueFirst.data(), kWidth, false);
    ConvertRow32ToGrey(redFirst.data(), fromRedFirst.data(), kWidth, true);
    EXPECT_EQ(fromBlueFirst, std::vector<uint8_t>(expected.row(0), expected.row(0) + kWidth));
    EXPECT_EQ(fromRedFirst, fromBlueFirst);
}

TEST(GreyConversion, OtherDepthsFailAndAllocateNothing)
{
    Dib mono(8, 1, 1);
    Dib grey;
    EXPECT_EQ(CopyDibRegionToGrey(mono.bitmap, grey.bitmap, box(0, 0, 7, 0), true), 0);
    EXPECT_EQ(ConvertDibToGrey(mono.bitmap, grey.bitmap, true), 0);
    Dib colour(2, 1, 24);
    // The 5-6-5 conversion takes 16-bit pictures and must refuse 24-bit ones.
    EXPECT_EQ(CopyDibRegion565ToGrey(colour.bitmap, grey.bitmap, box(0, 0, 1, 0), true), 0);
    EXPECT_EQ(grey.bitmap.header, nullptr);
}

TEST(GreyConversion, IntoACallersBlock)
{
    Dib colour(2, 2, 24);
    std::memset(colour.bitmap.bits, 0, 16);
    // Header, 256 palette entries and two rows of 2 pixels padded to 4 bytes.
    std::vector<uint8_t> block(40 + 1024 + 8);
    BitmapPTR grey;
    grey.header = reinterpret_cast<BitmapInfoHeader*>(block.data());
    ASSERT_EQ(ConvertDibToGrey(colour.bitmap, grey, false), 1);
    EXPECT_EQ(grey.bits, block.data() + 1064);
    EXPECT_EQ(grey.bits[0], 0);
}

TEST(EngineBitmaps, CloneAndFill)
{
    // Three 8-bit pixels fill a stride of 4, so the buffer must carry the padding byte at the end
    // of each row. Byte 6 is then the third pixel of the second row.
    const std::vector<uint8_t> pixels {1, 2, 3, 0, 4, 5, 6, 0};
    BitmapPTR filled;
    EXPECT_EQ(FillBitmapPtrFromBuffer(3, 2, 8, nullptr, filled, 0), 0);
    EXPECT_EQ(FillBitmapPtrFromBuffer(3, 2, 8, pixels.data(), filled, 1), 0);
    ASSERT_EQ(FillBitmapPtrFromBuffer(3, 2, 8, pixels.data(), filled, 0), 1);
    EXPECT_EQ(filled.header->xPelsPerMeter, 300);
    EXPECT_EQ(filled.bits[6], 6);

    BitmapPTR clone;
    ASSERT_EQ(CloneDib(filled, clone, true), 1);
    // Header, palette and pixels lie in one block, so a single comparison covers the three.
    EXPECT_EQ(std::memcmp(clone.header, filled.header, 40 + 1024 + 8), 0);
    EXPECT_EQ(clone.bits, clone.palette + 1024);
    ReleaseBitmapPtrBlock(&clone);
    ReleaseBitmapPtrBlock(&filled);
    EXPECT_EQ(filled.bits, nullptr);
    // The first release cleared the pointers, so a repeated one has nothing to free.
    ReleaseBitmapPtrBlock(&filled);
    ReleaseBitmapPtrBlock(nullptr);

    // Starting from 5 shows that the call writes the value. It writes 0 although the fill fails,
    // so callers must go by the return value.
    int32_t error = 5;
    BitmapPTR anyway;
    EXPECT_EQ(
        FillBitmapPtrFromBufferAnyway(0, 0, 8, pixels.data(), 0, anyway, &error), 0); // a failed fill is no success
    EXPECT_EQ(error, 0);
}

TEST(EngineBitmaps, FreeingARecordWithoutABlockFreesNothing)
{
    // Ownership depends on the block. Without one the record stays the caller's to delete; with
    // one the call frees both, and a delete afterwards would be a second free.
    auto* record = new BitmapPTR;
    FreeBitmapPtrRecord(record); // leaves the record for its owner
    EXPECT_EQ(record->header, nullptr);
    delete record;

    auto* owned = new BitmapPTR;
    ASSERT_EQ(InitDib(*owned, 2, 2, 8, 0, 0, true), 1);
    FreeBitmapPtrRecord(owned); // frees block and record; the sanitizers catch a leak
}

} // namespace
