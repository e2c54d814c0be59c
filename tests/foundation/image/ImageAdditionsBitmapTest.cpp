/*
 * Checks bitmap records, the BMP files made from them and the raw RGBA buffers. A record is one
 * block of memory holding header, palette and pixel rows, with pointers into it; it is created
 * from a size or an image, turned into file bytes or an image, and finally released. The expected
 * offsets and sizes follow from the BMP layout, with a 14-byte file header, a 40-byte info header
 * and rows padded to four bytes.
 */
#include "foundation/image/ImageAdditions.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QtEndian>

#include <cstring>

namespace {

using namespace ImageAdditions;

// The bounds are not checked: four bytes must follow the offset.
quint32 littleEndian32(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// An image whose top-left pixel is red and the rest blue.
QImage markedImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    return image;
}

// Owns a record for the length of a test. A failed ASSERT leaves the test at once, and the
// destructor still releases the memory. Offsets are counted from the header, which makes sense
// only because all parts lie in one block.
struct Record {
    BitmapPTR bitmap;
    ~Record() { releaseBitmapPTR(&bitmap); }
    qsizetype offsetOf(const uint8_t* pointer) const
    {
        return pointer - reinterpret_cast<const uint8_t*>(bitmap.header);
    }
};

TEST(BitmapPTR, StrideRoundsRowsToFourBytes)
{
    // Bits are rounded up to bytes and then to a multiple of four: 33 bits need 5 bytes and take
    // 8, two 24-bit pixels need 6 and take 8.
    EXPECT_EQ(bytesPerRowWithWidth(1, 1), 4u);
    EXPECT_EQ(bytesPerRowWithWidth(33, 1), 8u);
    EXPECT_EQ(bytesPerRowWithWidth(2, 24), 8u);
    EXPECT_EQ(bytesPerRowWithWidth(3, 24), 12u);
    EXPECT_EQ(bytesPerRowWithWidth(5, 8), 8u);
    EXPECT_EQ(bytesPerRowWithWidth(0, 24), 0u);
}

TEST(BitmapPTR, OneBitRecordHasHeaderPaletteAndRowsInOneBlock)
{
    Record record;
    // Fractions are cut off, not rounded, so 1.9 by 3.7 becomes 1 by 3. Three rows of four bytes
    // give the 12 bytes of sizeImage.
    ASSERT_TRUE(createBitmapPTR(&record.bitmap, 1.9, 3.7, 1));
    const BitmapInfoHeader& header = *record.bitmap.header;
    EXPECT_EQ(header.size, 40u);
    EXPECT_EQ(header.width, 1);
    EXPECT_EQ(header.height, 3);
    EXPECT_EQ(header.planes, 1);
    EXPECT_EQ(header.bitCount, 1);
    EXPECT_EQ(header.compression, 0u);
    EXPECT_EQ(header.sizeImage, 12u);
    EXPECT_EQ(header.clrUsed, 2u);
    EXPECT_EQ(record.offsetOf(record.bitmap.palette), 40);
    EXPECT_EQ(record.offsetOf(record.bitmap.bits), 48);
    // Two entries of four bytes each, black and then white, which puts the pixels at 40 + 8 = 48.
    const uint8_t palette[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    EXPECT_EQ(std::memcmp(record.bitmap.palette, palette, sizeof palette), 0);
}

TEST(BitmapPTR, PaletteSizeFollowsTheDepth)
{
    Record eight;
    ASSERT_TRUE(createBitmapPTR(&eight.bitmap, 4, 4, 8));
    EXPECT_EQ(eight.bitmap.header->clrUsed, 256u);
    // 40 bytes of header plus 256 entries of four bytes.
    EXPECT_EQ(eight.offsetOf(eight.bitmap.bits), 1064);

    Record sixteen;
    ASSERT_TRUE(createBitmapPTR(&sixteen.bitmap, 2, 2, 16));
    EXPECT_EQ(sixteen.bitmap.header->clrUsed, 65536u);
    const QByteArray bmp = bmpDataWithBitmapPTR(&sixteen.bitmap);
    // 14 + 40 + 65536 * 4 = 262198, and two rows of four bytes follow.
    EXPECT_EQ(littleEndian32(bmp, 10), 262'198u);
    EXPECT_EQ(bmp.size(), 262'198 + 8);

    Record truecolour;
    // The negative height is kept in the header. At this depth there is no palette, so its pointer
    // falls together with that of the pixels.
    ASSERT_TRUE(createBitmapPTR(&truecolour.bitmap, 2, -2, 32));
    EXPECT_EQ(truecolour.bitmap.header->height, -2);
    EXPECT_EQ(truecolour.bitmap.header->clrUsed, 0u);
    EXPECT_EQ(truecolour.bitmap.palette, truecolour.bitmap.bits);
}

TEST(BitmapPTR, RefusedRecordsStayUntouched)
{
    BitmapPTR record;
    EXPECT_FALSE(createBitmapPTR(&record, 4, 4, 3));
    EXPECT_FALSE(createBitmapPTR(&record, 0, 4, 24));
    EXPECT_FALSE(createBitmapPTR(&record, -5, 4, 24));
    // 70000 * 70000 * 4 is about 19.6 billion bytes, which also overflows 32-bit arithmetic.
    EXPECT_FALSE(createBitmapPTR(&record, 70000, 70000, 32)); // beyond 2 GiB
    EXPECT_FALSE(createBitmapPTR(nullptr, 4, 4, 24));
    EXPECT_EQ(record.header, nullptr);
    // Releasing a record that was never filled counts as success, which the destructor of Record
    // relies on; a null pointer does not.
    EXPECT_TRUE(releaseBitmapPTR(&record));
    EXPECT_FALSE(releaseBitmapPTR(nullptr));
    EXPECT_TRUE(bmpDataWithBitmapPTR(&record).isEmpty());
    EXPECT_TRUE(imageWithBitmapPTR(&record).isNull());
}

TEST(BitmapPTR, TwoByTwoBmpFileIsSeventyBytes)
{
    Record record;
    ASSERT_TRUE(createBitmapPTR(&record.bitmap, 2, 2, 24));
    record.bitmap.header->sizeImage = 0; // rewritten on the way out
    const QByteArray bmp = bmpDataWithBitmapPTR(&record.bitmap);
    // 14 + 40 bytes of headers and two rows of 8 bytes.
    ASSERT_EQ(bmp.size(), 70);
    EXPECT_TRUE(bmp.startsWith("BM"));
    EXPECT_EQ(littleEndian32(bmp, 2), 70u);
    EXPECT_EQ(littleEndian32(bmp, 6), 0u);
    EXPECT_EQ(littleEndian32(bmp, 10), 54u);
    EXPECT_EQ(littleEndian32(bmp, 14), 40u);
    // Making the file also corrects the record itself, not just the bytes returned.
    EXPECT_EQ(record.bitmap.header->sizeImage, 16u);
}

TEST(BitmapPTR, ImageBecomesBottomUpBlueGreenRedAtItsPixelSize)
{
    QImage image = markedImage(100, 50);
    image.setDevicePixelRatio(2); // shown at 50 x 25 points
    Record record;
    ASSERT_TRUE(createBitmapPTR(&record.bitmap, image));
    EXPECT_EQ(record.bitmap.header->width, 100);
    EXPECT_EQ(record.bitmap.header->height, 50);
    EXPECT_EQ(record.bitmap.header->bitCount, 24);
    // Rows are stored from the bottom up, so the top row of the picture is the last one, at index
    // 49.
    const uint8_t* topRow = record.bitmap.bits + 49 * bytesPerRowWithWidth(100, 24);
    EXPECT_EQ(topRow[0], 0); // blue
    EXPECT_EQ(topRow[2], 255); // red
    EXPECT_EQ(record.bitmap.bits[0], 255); // bottom-left pixel is blue

    // The BMP file reads back as the same picture.
    const QImage back = imageWithBitmapPTR(&record.bitmap);
    ASSERT_EQ(back.size(), QSize(100, 50));
    EXPECT_EQ(back.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(99, 49), qRgb(0, 0, 255));
    EXPECT_EQ(bmpData(image).size(), 54 + 300 * 50);
}

TEST(BitmapPTR, ChosenDepthUsesThePointSize)
{
    QImage image = markedImage(100, 50);
    image.setDevicePixelRatio(2);
    Record truecolour;
    ASSERT_TRUE(createBitmapPTR(&truecolour.bitmap, 32, image));
    // 100 by 50 pixels at a ratio of 2 are 50 by 25 points, and that is the size drawn when the
    // depth is chosen.
    EXPECT_EQ(truecolour.bitmap.header->width, 50);
    EXPECT_EQ(truecolour.bitmap.header->height, 25);
    const uint8_t* bottomLeft = truecolour.bitmap.bits;
    EXPECT_EQ(bottomLeft[0], 255);
    EXPECT_EQ(bottomLeft[3], 255);

    Record other;
    EXPECT_FALSE(createBitmapPTR(&other.bitmap, 8, image));
    // The call fails only after the record has been allocated, so a false result does not mean
    // there is nothing to free.
    EXPECT_NE(other.bitmap.header, nullptr); // the caller releases it
}

TEST(ImageAdditions, RgbaBuffersStartWithTheBottomRow)
{
    QImage image(1, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(0, 1, qRgba(0, 0, 255, 128));
    const QByteArray premultiplied = dataOfRGBA(image);
    ASSERT_EQ(premultiplied.size(), 8);
    // The bottom pixel comes first. Its blue is multiplied by its alpha: 255 * 128 / 255 = 128, or
    // 0x80.
    EXPECT_EQ(premultiplied.mid(0, 4), QByteArray("\x00\x00\x80\x80", 4));
    EXPECT_EQ(premultiplied.mid(4, 4), QByteArray("\xff\x00\x00\xff", 4));
    // Drawn over black, with no alpha in the fourth byte.
    EXPECT_EQ(rgbaData(image).mid(0, 4), QByteArray("\x00\x00\x80\xff", 4));
    EXPECT_TRUE(dataOfRGBA(QImage()).isEmpty());
    EXPECT_EQ(dataOfRGBA(imageWithColor(Qt::green)).size(), 4);
}

} // namespace
