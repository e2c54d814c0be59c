/*
 * Turns, crops and rotates small pictures and compares the outcome pixel by pixel, either as rows
 * of text or against positions worked out separately. Rows are stored from the bottom up, while
 * the text drawings list the top row first, so the helpers flip the order on the way in and out.
 * Quarter turns run clockwise, and boxes are turned along with the pixels to show that both agree.
 * A bitmap filled by a call is released by the test that asked for it.
 */
#include "ocr/image/BinaryCrop.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/PackedDib.h"
#include "ocr/image/QuarterTurnGeometry.h"
#include "ocr/image/QuarterTurns.h"
#include "ocr/image/VectorRotation.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using B = PageTreeFixture;

// A 1-bit picture drawn from rows of '#' (black) and '.' (white), the first string the top row.
BitmapPTR drawing(const std::vector<std::string>& rows)
{
    BitmapPTR picture;
    const int width = static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    EXPECT_EQ(InitDib(picture, width, height, 1, 0, 0, true), 1);
    // The loop only clears bits, so it needs InitDib to leave them all set, which is white. String
    // 0 of four lands in row 3. Pixel x = 10 sits in byte 1 under the mask 0x20, the leftmost
    // pixel being the highest bit.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rows[static_cast<size_t>(height - 1 - y)][static_cast<size_t>(x)] == '#')
                picture.bits[y * dibStride(width, 1) + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    return picture;
}

std::vector<std::string> rowsOf(const BitmapPTR& picture)
{
    const int width = picture.header->width;
    const int height = picture.header->height;
    std::vector<std::string> rows;
    // Reads just the pixels inside the width, so the padding bits of a row cannot influence a
    // comparison.
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += (picture.bits[y * dibStride(width, 1) + x / 8] & (0x80 >> (x % 8))) ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

BitmapPTR eightBit(int width, int height)
{
    BitmapPTR picture;
    EXPECT_EQ(InitDib(picture, width, height, 8, 1, 2, true), 1);
    // The value tells where a pixel came from: 12 is column 2 of row 1. That holds for widths up
    // to 10.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.bits[y * dibStride(width, 8) + x] = static_cast<uint8_t>(10 * y + x);
    return picture;
}

TEST(QuarterTurns, NinetyDegreesPutsTheRightColumnAtTheBottom)
{
    BitmapPTR source = eightBit(3, 2); // bottom row 0 1 2, top row 10 11 12
    BitmapPTR turned;
    ASSERT_EQ(RotateDibQuarterTurns(source, turned, 90), 1);
    EXPECT_EQ(turned.header->width, 2);
    EXPECT_EQ(turned.header->height, 3);
    // The old right column, 2 below 12, becomes the bottom row. Pixel (x, y) goes to column y and
    // row width - 1 - x, so (2, 1) lands at column 1, row 0.
    EXPECT_EQ(turned.bits[0], 2);
    EXPECT_EQ(turned.bits[1], 12);
    EXPECT_EQ(turned.header->xPelsPerMeter, 1); // resolutions are not exchanged
    EXPECT_EQ(turned.palette[4 * 7], 7);
    ReleaseBitmapPtrBlock(&turned);
    ReleaseBitmapPtrBlock(&source);
}

TEST(QuarterTurns, OppositeTurnsGiveThePictureBack)
{
    for (const int depth : {1, 8, 24, 32}) {
        BitmapPTR source;
        ASSERT_EQ(InitDib(source, 13, 7, depth, 0, 0, true), 1);
        for (uint32_t i = 0; i < source.header->sizeImage; ++i)
            source.bits[i] = static_cast<uint8_t>(i * 31 + 7);
        // Bits past the width are not part of the picture.
        const int64_t stride = dibStride(13, depth);
        // Turned pictures have zero padding and memcmp covers whole rows, so the source padding
        // must be zero as well. At 1 bit, 13 pixels use 2 of 4 bytes, and the mask 0xF8 keeps the
        // 5 pixels of the second byte.
        const int64_t used = (13 * depth + 7) / 8;
        for (int y = 0; y < 7; ++y) {
            std::memset(source.bits + y * stride + used, 0, static_cast<size_t>(stride - used));
            if (depth == 1)
                source.bits[y * stride + 1] &= 0xF8;
        }
        for (const auto& [first, second] : {std::pair {90, 270}, std::pair {180, 180}, std::pair {270, 90}}) {
            BitmapPTR copy;
            ASSERT_EQ(FillBitmapPtrFromBuffer(13, 7, depth, source.bits, copy, 0), 1);
            ASSERT_EQ(RotateBitmapPtrInPlace(copy, first), 1);
            ASSERT_EQ(RotateBitmapPtrInPlace(copy, second), 1);
            EXPECT_EQ(copy.header->width, 13);
            EXPECT_EQ(std::memcmp(copy.bits, source.bits, source.header->sizeImage), 0) << depth << " " << first;
            ReleaseBitmapPtrBlock(&copy);
        }
        ReleaseBitmapPtrBlock(&source);
    }
}

// The box of the picture's black pixels, rows counted from the bottom.
PageBox inkBox(const BitmapPTR& picture)
{
    const std::vector<std::string> rows = rowsOf(picture);
    const int height = static_cast<int>(rows.size());
    // Starts inside out, with the minimums at the top of their range and the maximums at -1, so
    // the first black pixel sets all four edges. A picture without black returns this start value.
    PageBox box {INT16_MAX, -1, -1, INT16_MAX};
    for (int fromTop = 0; fromTop < height; ++fromTop) {
        for (int x = 0; x < static_cast<int>(rows[0].size()); ++x) {
            if (rows[static_cast<size_t>(fromTop)][static_cast<size_t>(x)] != '#')
                continue;
            const int y = height - 1 - fromTop;
            box = {static_cast<int16_t>(std::min<int>(box.left, x)), static_cast<int16_t>(std::max<int>(box.top, y)),
                static_cast<int16_t>(std::max<int>(box.right, x)), static_cast<int16_t>(std::min<int>(box.bottom, y))};
        }
    }
    return box;
}

TEST(QuarterTurns, BoxesTurnWithTheirPixels)
{
    const std::vector<std::string> rows = {
        "..........",
        "..###.....",
        "..###.....",
        "..###.....",
        "..###.....",
        "..........",
    };
    for (const int type : {1, 2, 3}) {
        BitmapPTR picture = drawing(rows);
        PageBox box = inkBox(picture);
        ASSERT_EQ(box, B::box(2, 4, 4, 1));
        // The box has to be turned first: the call needs the size before the turn, and the next
        // line exchanges the header's width and height. The ink lies off centre, so a wrong turn
        // cannot give the same box.
        TransformBox(&box, type, picture.header->width, picture.header->height);
        ASSERT_EQ(RotateBitmapPtrInPlace(picture, 90 * type), 1);
        EXPECT_EQ(box, inkBox(picture)) << "type " << type;
        ReleaseBitmapPtrBlock(&picture);
    }
}

TEST(QuarterTurns, BoxTurnsAreInverseAndNormalise)
{
    const PageBox page = B::box(10, 80, 40, 20); // in a page 200 wide, 100 high
    PageBox turned = page;
    // Type 3 is 270 degrees: columns come from 99 - y, giving 99 - 80 = 19 and 99 - 20 = 79, and
    // rows from x. The way back takes the turned page's size, 100 by 200.
    TransformBox(&turned, 3, 200, 100);
    EXPECT_EQ(turned, B::box(19, 40, 79, 10));
    TransformBox(&turned, 1, 100, 200);
    EXPECT_EQ(turned, page);
    PageBox half = page;
    // Half a turn mirrors both axes: left is 199 - 40 = 159 and top is 99 - 20 = 79.
    TransformBox(&half, 2, 200, 100);
    EXPECT_EQ(half, B::box(159, 79, 189, 19));
    PageBox reversed = B::box(40, 20, 10, 80);
    // Type 0 does not turn, but it still puts swapped edges in order.
    TransformBox(&reversed, 0, 200, 100);
    EXPECT_EQ(reversed, page);
}

TEST(QuarterTurns, OtherAnglesCopyAndOtherDepthsFail)
{
    BitmapPTR source = eightBit(3, 2);
    BitmapPTR copy;
    // An angle that is no quarter turn is not an error: the result is an unturned copy. The fourth
    // byte of each row is padding and is left out of the comparison.
    ASSERT_EQ(RotateDibQuarterTurns(source, copy, 45), 1);
    EXPECT_EQ(copy.header->width, 3);
    EXPECT_EQ(std::memcmp(copy.bits, source.bits, 3), 0);
    EXPECT_EQ(std::memcmp(copy.bits + 4, source.bits + 4, 3), 0);
    ReleaseBitmapPtrBlock(&copy);

    BitmapPTR sixteen;
    ASSERT_EQ(InitDib(sixteen, 3, 2, 16, 0, 0, true), 1);
    BitmapPTR none;
    // An unsupported depth fails before anything is handed out, so there is nothing to release in
    // none.
    EXPECT_EQ(RotateDibQuarterTurns(sixteen, none, 90), 0);
    EXPECT_EQ(none.header, nullptr);
    ReleaseBitmapPtrBlock(&sixteen);
    ReleaseBitmapPtrBlock(&source);
}

TEST(QuarterTurns, WideOneBitPicturesTurnIntoTallOnes)
{
    BitmapPTR source;
    ASSERT_EQ(InitDib(source, 33, 2, 1, 0, 0, true), 1);
    BitmapPTR turned;
    ASSERT_EQ(RotateDibQuarterTurns(source, turned, 90), 1);
    EXPECT_EQ(turned.header->height, 33);
    // The new rows are 2 pixels wide and take 4 bytes each, 132 in all. With the old stride of 8
    // bytes the size would be 264.
    EXPECT_EQ(turned.header->sizeImage, 33u * 4); // the stride follows the old height
    ReleaseBitmapPtrBlock(&turned);
    ReleaseBitmapPtrBlock(&source);
}

// Every pixel of random 1-bit pictures, sides on and off multiples of 8, lands where the geometry
// says, and no bit is set outside the turned picture (the row padding stays 0).
TEST(QuarterTurns, OneBitPixelsLandWhereTheGeometrySays)
{
    const struct {
        int width;
        int height;
    } sizes[] = {{1, 1}, {8, 8}, {9, 7}, {17, 33}, {64, 3}, {5, 40}, {61, 29}};
    // A fixed start value makes the same bytes come up on each run. The unsigned arithmetic may
    // overflow, as it wraps by definition.
    unsigned seed = 7;
    for (const auto& size : sizes) {
        BitmapPTR source;
        ASSERT_EQ(InitDib(source, size.width, size.height, 1, 0, 0, true), 1);
        // Random bytes, padding included: bits beyond the width must not land anywhere.
        for (uint32_t i = 0; i < source.header->sizeImage; ++i)
            source.bits[i] = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
        const int64_t sourceStride = dibStride(size.width, 1);
        for (const int angle : {90, 180, 270}) {
            BitmapPTR turned;
            ASSERT_EQ(RotateDibQuarterTurns(source, turned, angle), 1);
            const int32_t width = turned.header->width;
            const int64_t stride = dibStride(width, 1);
            // Starts at zero and receives only the set bits of real pixels, so comparing whole
            // buffers also catches a stray bit in the padding.
            std::vector<uint8_t> expected(turned.header->sizeImage, 0);
            for (int32_t y = 0; y < size.height; ++y)
                for (int32_t x = 0; x < size.width; ++x)
                    if (source.bits[y * sourceStride + x / 8] & (0x80 >> (x % 8))) {
                        int32_t tx = 0;
                        int32_t ty = 0;
                        QuarterTurnGeometry::turnedPosition(size.width, size.height, angle, x, y, tx, ty);
                        expected[static_cast<size_t>(ty * stride + tx / 8)] |= static_cast<uint8_t>(0x80 >> (tx % 8));
                    }
            EXPECT_EQ(std::vector<uint8_t>(turned.bits, turned.bits + turned.header->sizeImage), expected)
                << size.width << " x " << size.height << " by " << angle;
            ReleaseBitmapPtrBlock(&turned);
        }
        ReleaseBitmapPtrBlock(&source);
    }
}

TEST(QuarterTurns, ByTypeOnPackedPictures)
{
    std::vector<uint8_t> rows {1, 2, 3, 0, 4, 5, 6, 0};
    BitmapInfoHeader* packed = CreateDibFromBuffer(3, 2, 8, rows.data(), 0, nullptr);
    BitmapInfoHeader* turned = nullptr;
    // These types count from 1 for the unturned picture, so 4 is 270 degrees and 3 is 180, one
    // more than the numbers TransformBox takes.
    ASSERT_EQ(RotateImageByType(&turned, 4, packed), 1);
    EXPECT_EQ(turned->width, 2);
    EXPECT_EQ(bitmapOfPackedDib(turned).bits[0], 4); // 270: the top row's left pixel
    std::free(turned);
    // turned still holds the address freed above; the refused call has to replace it with null.
    EXPECT_EQ(RotateImageByType(&turned, 5, packed), 0);
    EXPECT_EQ(turned, nullptr);
    EXPECT_EQ(RotateImageByType(&turned, 1, nullptr), 0);

    BitmapPTR filled;
    // After half a turn the top right pixel, 6, comes first.
    EXPECT_EQ(FillAndRotateBitmapPtr(filled, 3, bitmapOfPackedDib(packed)), 1);
    EXPECT_EQ(filled.bits[0], 6);
    ReleaseBitmapPtrBlock(&filled);
    std::free(packed);
}

TEST(BinaryCrop, CroppingATurnedBox)
{
    BitmapPTR source = drawing({
        "......",
        ".##...",
        ".#....",
        "......",
    });
    BitmapPTR crop;
    // Box edges are inclusive: columns 1 to 2 and rows 1 to 2 give a picture of 2 by 2. With turn
    // 1 below, the left column, read upwards, becomes the top row.
    ASSERT_EQ(CropBinaryImage(B::box(1, 2, 2, 1), 0, crop, source), 1);
    EXPECT_EQ(rowsOf(crop), (std::vector<std::string> {"##", "#."}));
    ReleaseBitmapPtrBlock(&crop);
    ASSERT_EQ(CropBinaryImage(B::box(1, 2, 2, 1), 1, crop, source), 1);
    EXPECT_EQ(rowsOf(crop), (std::vector<std::string> {"##", ".#"}));
    // The two palette entries take 8 bytes and the rows follow directly.
    EXPECT_EQ(crop.bits, crop.palette + 8);
    ReleaseBitmapPtrBlock(&crop);
    ReleaseBitmapPtrBlock(&source);
}

TEST(BinaryCrop, BoxesAreClippedAndBadTurnsRefused)
{
    BitmapPTR source = drawing({"#..", "..#"});
    BitmapPTR crop;
    // The box is cut to columns 0 to 1 and rows 0 to 1. A box wholly to the right, like the one
    // from column 10 below, has nothing left after cutting and is refused.
    ASSERT_EQ(CropBinaryImage(B::box(-5, 10, 1, -3), 0, crop, source), 1);
    EXPECT_EQ(rowsOf(crop), (std::vector<std::string> {"#.", ".."}));
    ReleaseBitmapPtrBlock(&crop);
    EXPECT_EQ(CropBinaryImage(B::box(0, 1, 2, 0), 4, crop, source), -1);
    EXPECT_EQ(crop.header, nullptr);
    EXPECT_EQ(CropBinaryImage(B::box(10, 1, 12, 0), 0, crop, source), -1);
    BitmapPTR grey = eightBit(3, 2);
    EXPECT_EQ(CropBinaryImage(B::box(0, 1, 2, 0), 0, crop, grey), -1);
    ReleaseBitmapPtrBlock(&grey);
    ReleaseBitmapPtrBlock(&source);
}

TEST(BinaryCrop, CharacterBoxesKeepOnlyTheirInk)
{
    BitmapPTR source = drawing({"####", "####"});
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock(), B::box(0, 1, 3, 0));
    tree.addChar(line, B::box(0, 1, 0, 0));
    // Reaches past the picture's last column, 3, and covers the upper row only, so a single pixel
    // remains. The source is all black, so each white pixel in the result was masked out.
    tree.addChar(line, B::box(3, 1, 5, 1));
    BitmapPTR crop;
    ASSERT_EQ(CropCharBoxesImage(line, 0, crop, source), 1);
    EXPECT_EQ(rowsOf(crop), (std::vector<std::string> {"#..#", "#..."}));
    ReleaseBitmapPtrBlock(&crop);
    ReleaseBitmapPtrBlock(&source);
}

TEST(BinaryCrop, TurningRefusesSidesBeyondSixteenBits)
{
    BitmapPTR wide;
    ASSERT_EQ(InitDib(wide, 32768, 1, 1, 0, 0, true), 1);
    BitmapInfoHeader* before = wide.header;
    // 32768 is one more than a signed 16-bit side can hold. On refusal the picture keeps its
    // block, so the caller still has to release it.
    EXPECT_EQ(TurnBinaryImage(wide, 90), -1);
    EXPECT_EQ(wide.header, before);
    EXPECT_EQ(TurnBinaryImage(wide, 45), -1);
    ReleaseBitmapPtrBlock(&wide);
}

TEST(VectorRotation, AlongTheRowsNothingMoves)
{
    const std::vector<std::string> rows {"#....", ".#...", "..#..", "...##", "....."};
    BitmapPTR picture = drawing(rows);
    RotateBinaryImageByVector(picture, 100, 0);
    EXPECT_EQ(rowsOf(picture), rows);
    // A vector of length 0 has no direction, and the picture must stay as it is.
    RotateBinaryImageByVector(picture, 0, 0);
    EXPECT_EQ(rowsOf(picture), rows);
    RotateBinaryImageByVector(picture, 1, 0); // a vector of length 1 is a length, not a division by zero
    EXPECT_EQ(rowsOf(picture), rows);
    ReleaseBitmapPtrBlock(&picture);
}

TEST(VectorRotation, AVerticalVectorTurnsAQuarterClockwise)
{
    BitmapPTR picture = drawing({"##...", ".....", ".....", ".....", "....."});
    RotateBinaryImageByVector(picture, 0, 100);
    EXPECT_EQ(rowsOf(picture), (std::vector<std::string> {"....#", "....#", ".....", ".....", "....."}));
    ReleaseBitmapPtrBlock(&picture);

    // On an even side one row comes from outside the picture: white, bit by bit.
    BitmapPTR even = drawing({"####", "####", "####", "####"});
    // About pixel 2 of 4 the offsets run from -2 to 1. Mirrored they run from 2 to -1, and 2 + 2 =
    // 4 lies outside. A side of 5 has offsets from -2 to 2 and loses nothing.
    RotateBinaryImageByVector(even, 0, 100);
    EXPECT_EQ(rowsOf(even), (std::vector<std::string> {"####", "####", "####", "...."}));
    ReleaseBitmapPtrBlock(&even);
}

TEST(VectorRotation, NewtonSquareRoots)
{
    EXPECT_EQ(NewtonSqrt(0), 0);
    EXPECT_EQ(NewtonSqrt(1), 1);
    EXPECT_EQ(NewtonSqrt(2), 1);
    EXPECT_EQ(NewtonSqrt(10000), 100);
    EXPECT_EQ(NewtonSqrt(99), 9);
    // Roots are rounded down, as 99 gives 9. This sum of two squares is 2147483648, one past the
    // 32-bit signed range, so the argument has to be 64 bits wide.
    EXPECT_EQ(NewtonSqrt(2 * 32768LL * 32768), 46340);
}

} // namespace
