/*
 * Checks the image operations that produce a new image: brightness and contrast, rotation and
 * scaling, cropping, stretching, reflection and encoding. The sources are small images of plain
 * colour with a few marked pixels, so a position or colour in the result can be worked out by
 * hand. Sizes are compared first with ASSERT, since reading a pixel outside a smaller result would
 * make the later checks meaningless.
 */
#include "foundation/image/ImageAdditions.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

namespace {

using namespace ImageAdditions;

QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(ImageAdjust, NeutralValuesKeepEveryPixel)
{
    QImage image(256, 1, QImage::Format_RGB32);
    // Each byte value occurs once in red and once in green, so an error at a single level shows
    // up.
    for (int v = 0; v < 256; ++v)
        image.setPixel(v, 0, qRgb(v, 255 - v, v / 2));
    const QImage adjusted = imageAdjustWithBrightness(image, 0, 0);
    ASSERT_EQ(adjusted.size(), image.size());
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(adjusted.pixel(v, 0), image.pixel(v, 0)) << v;
}

// At contrast 100 the channels split between 127 and 128 into black and white, and greater values
// act like 100. Brightness is added to each channel and held at 255, so 250 + 20 ends there.
TEST(ImageAdjust, FullContrastThresholdsAndLargerContrastIsClamped)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(127, 127, 127));
    image.setPixel(1, 0, qRgb(128, 128, 128));
    for (int contrast : {100, 101, 5000}) {
        const QImage adjusted = imageAdjustWithBrightness(image, 0, contrast);
        ASSERT_FALSE(adjusted.isNull()) << contrast;
        EXPECT_EQ(adjusted.pixel(0, 0), qRgb(0, 0, 0)) << contrast;
        EXPECT_EQ(adjusted.pixel(1, 0), qRgb(255, 255, 255)) << contrast;
    }
    // Brightness alone shifts every byte.
    EXPECT_EQ(imageAdjustWithBrightness(filled(1, 1, qRgb(100, 10, 250)), 20, 0).pixel(0, 0), qRgb(120, 30, 255));
    // The lowest contrast pulls each level to the middle grey, even black.
    EXPECT_EQ(imageAdjustWithBrightness(filled(1, 1, qRgb(0, 0, 0)), 0, -100).pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_TRUE(imageAdjustWithBrightness(QImage(), 0, 0).isNull());
}

// A fit of zero by zero sets no limit on the size.
struct RotationCase {
    QSizeF size;
    double degrees;
    QSizeF fit;
    QSize expected;
};

TEST(ImageRotation, TargetSizes)
{
    // A quarter turn swaps the sides, and -270 degrees is the same turn as 90, while 45 degrees
    // keeps the size. The fit applies after the turn: 200 x 100 becomes 100 x 200 and then 25 x
    // 50. Small images are enlarged, and fractions are cut off: 3 x 2 in 10 x 10 gives 10 x 6.67,
    // hence 6.
    const RotationCase cases[] = {
        {{200, 100}, 90, {0, 0}, {100, 200}},
        {{200, 100}, -270, {0, 0}, {100, 200}},
        {{200, 100}, 0, {0, 0}, {200, 100}},
        {{200, 100}, 45, {0, 0}, {200, 100}},
        {{200, 100}, 0, {50, 50}, {50, 25}},
        {{200, 100}, 90, {50, 50}, {25, 50}},
        {{3, 2}, 0, {10, 10}, {10, 6}},
    };
    for (const RotationCase& c : cases)
        EXPECT_EQ(sizeRotatedByDegrees(c.size, c.degrees, c.fit), c.expected) << c.degrees;
    // The turned size is 100 x 200; bringing the longer side to 40 divides both by five.
    EXPECT_EQ(sizeRotatedByDegreesScalingToMaxLength({200, 100}, 90, 40), QSize(20, 40));
}

TEST(ImageRotation, QuarterTurnIsClockwiseAndUnchangedImageComesBack)
{
    QImage image = filled(200, 100, qRgb(0, 0, 255));
    // A block of 10 by 10 instead of one pixel keeps the sampled points away from edges that
    // smoothing may blend.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    const QImage turned = imageRotatedByDegrees(image, 90);
    ASSERT_EQ(turned.size(), QSize(100, 200));
    EXPECT_EQ(turned.pixel(95, 4), qRgb(255, 0, 0)); // top left went to the top right
    EXPECT_EQ(turned.pixel(4, 4), qRgb(0, 0, 255));

    // Equal cache keys mean that the image itself came back, not a redrawn copy. A limit of 300 is
    // above the longer side of 200 and therefore changes nothing.
    EXPECT_EQ(imageRotatedByDegrees(image, 0, 300).cacheKey(), image.cacheKey());
    EXPECT_EQ(imageRotatedByDegrees(image, 360).cacheKey(), image.cacheKey());
    EXPECT_EQ(imageScalingMaxLength(image, 50).size(), QSize(50, 25));
    // The angle is slightly less than pi, so the size must come out right despite the rounding
    // error.
    const QImage halfTurn = imageRotatedByRadians(image, 3.14159265358979);
    ASSERT_EQ(halfTurn.size(), QSize(200, 100));
    EXPECT_EQ(halfTurn.pixel(195, 95), qRgb(255, 0, 0));
}

TEST(ImageGeometry, CropsWithinTheImage)
{
    QImage image = filled(20, 10, qRgb(0, 0, 255));
    image.setPixel(5, 2, qRgb(255, 0, 0));
    const QImage part = imageCroppedByRect(image, QRectF(5, 2, 4, 3));
    ASSERT_EQ(part.size(), QSize(4, 3));
    EXPECT_EQ(part.pixel(0, 0), qRgb(255, 0, 0));
    // The rectangle is clipped to the image: from x = 15 and y = 5 only 5 by 5 pixels are left of
    // the 20 by 10.
    EXPECT_EQ(imageCroppedByRect(image, QRectF(15, 5, 20, 20)).size(), QSize(5, 5));
    EXPECT_TRUE(imageCroppedByRect(image, QRectF(30, 30, 5, 5)).isNull());
    EXPECT_TRUE(imageInRect(QImage(), QRectF(0, 0, 1, 1)).isNull());
}

TEST(ImageGeometry, SlicesKeepTheirCaps)
{
    QImage strip(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        strip.setPixel(0, y, qRgb(255, 0, 0));
        strip.setPixel(1, y, qRgb(0, 255, 0));
        strip.setPixel(2, y, qRgb(0, 0, 255));
    }
    // The red and blue columns stay at the two ends and green fills the space between them, so
    // column 5 is green.
    const QImage wide = imageHorzExpandedWithLeftCap(strip, 1, 1, 10);
    ASSERT_EQ(wide.size(), QSize(10, 2));
    EXPECT_EQ(wide.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(wide.pixel(5, 1), qRgb(0, 255, 0));
    EXPECT_EQ(wide.pixel(9, 1), qRgb(0, 0, 255));

    QImage tile = filled(3, 3, qRgb(0, 255, 0));
    tile.setPixel(0, 0, qRgb(255, 0, 0));
    tile.setPixel(2, 2, qRgb(0, 0, 255));
    // Only the corners are fixed; the middle of the tile is stretched to fill the 8 by 6 area.
    const QImage big = imageExpandedWithFixedCornerCap(tile, 1, QSizeF(8, 6));
    ASSERT_EQ(big.size(), QSize(8, 6));
    EXPECT_EQ(big.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(big.pixel(7, 5), qRgb(0, 0, 255));
    EXPECT_EQ(big.pixel(4, 3), qRgb(0, 255, 0));

    const QImage solid = imageWithColor(QColor(10, 20, 30), QSizeF(7, 4));
    ASSERT_EQ(solid.size(), QSize(7, 4));
    EXPECT_EQ(solid.pixel(6, 3), qRgb(10, 20, 30));
}

TEST(ImageGeometry, ReflectionAndOrientation)
{
    const QImage image = filled(40, 20, qRgb(255, 0, 0));
    const QImage reflected = imageReflectionByFraction(image, 0.5);
    // Half of the 20 rows is added below the image, and this reflection fades towards the bottom.
    ASSERT_EQ(reflected.size(), QSize(40, 30));
    EXPECT_EQ(reflected.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_LT(qAlpha(reflected.pixel(0, 29)), qAlpha(reflected.pixel(0, 20)));

    EXPECT_EQ(imageByAdjustOrientationWithMaxLength(filled(400, 200, 0), 100).size(), QSize(100, 50));
    // The longer side sets the scale: 30 * 50 / 70 = 21.4, which becomes 21.
    EXPECT_EQ(imageByAdjustOrientationWithMaxLength(filled(30, 70, 0), 50).size(), QSize(21, 50));
    // A maximum of zero means no limit.
    EXPECT_EQ(imageByAdjustOrientationWithMaxLength(filled(30, 70, 0), 0).size(), QSize(30, 70));
}

TEST(ImageEncoding, EveryFormatDecodesBack)
{
    QImage image = filled(16, 8, qRgb(0, 0, 255));
    image.setPixel(0, 0, qRgb(255, 0, 0));
    const QList<std::pair<const char*, QByteArray>> encoded {
        {"jpeg", jpegRepresentationWithCompressQuality(image, 0.9)},
        {"png", pngRepresentation(image)},
        {"bmp", bmpRepresentation(image)},
        {"gif", gifRepresentation(image)},
    };
    for (const auto& [format, bytes] : encoded) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        // The reader detects the format from the bytes alone, as the buffer has no file name to go
        // by.
        EXPECT_EQ(reader.format(), QByteArray(format));
        const QImage back = reader.read();
        ASSERT_EQ(back.size(), image.size()) << format;
        // JPEG is lossy and blurs a single red pixel into its neighbours, so only its size is
        // compared.
        if (QByteArray(format) != "jpeg") {
            EXPECT_EQ(back.pixel(0, 0) & 0xffffff, 0xff0000u) << format;
            EXPECT_EQ(back.pixel(5, 5) & 0xffffff, 0x0000ffu) << format;
        }
    }
    EXPECT_LT(jpegRepresentationWithCompressQuality(filled(64, 64, 0x123456), 0.1).size(),
        jpegRepresentationWithCompressQuality(filled(64, 64, 0x123456), 1.0).size());
    EXPECT_TRUE(gifRepresentation(QImage()).isEmpty());
    // Bytes that cannot be decoded give a null image.
    EXPECT_TRUE(imageWithData(QByteArray("not an image")).isNull());
}

} // namespace
