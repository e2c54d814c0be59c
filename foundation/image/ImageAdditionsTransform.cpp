// Colour and geometry transforms of images.

#include "foundation/image/ImageAdditions.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ImageAdditions {
namespace {

// At +100 the divisor 25500 - 254 * c is still 100; a contrast of 101 would make it negative. At
// -100 the factor k reaches 0.
constexpr int kContrastLimit = 100;

// The table of the brightness and contrast adjustment. Integer arithmetic truncating toward zero,
// as the pixel loops of the engine's tools expect.
std::array<uint8_t, 256> adjustmentTable(int brightness, int contrast)
{
    // 64-bit values keep the products below from overflowing for any int brightness.
    const qint64 b = brightness;
    const qint64 c = std::clamp(contrast, -kContrastLimit, kContrastLimit);
    const qint64 k = 256 * c + 25600;
    std::array<uint8_t, 256> table {};
    for (qint64 v = 0; v < 256; ++v) {
        // Brightness 0 and contrast 0 leave each value as it is: 100 gives 2560000 / 25500 = 100.
        // Brightness 10 turns 100 into 2816000 / 25500 = 110. Contrast -100 maps everything to
        // 128, and contrast 100 makes a threshold, with 127 going to 0 and 128 to 255.
        const qint64 entry
            = c <= 0 ? (b * k - 32640 * c + k * v) / 25500 : (25500 * b - 32385 * c + 25500 * v) / (25500 - 254 * c);
        table[static_cast<size_t>(v)] = static_cast<uint8_t>(std::clamp<qint64>(entry, 0, 255));
    }
    return table;
}

// The comparison is exact, so only 90 and 270 degrees in either direction exchange the sides.
bool isQuarterTurn(double degrees)
{
    const double magnitude = std::abs(degrees);
    return magnitude == 90 || magnitude == 270;
}

// Draws a part of the image stretched into a part of the canvas.
void drawSlice(QPainter& painter, const QImage& image, const QRectF& target, const QRectF& source)
{
    // A slice has no area when a cap is 0, and a negative side when the caps exceed the width or
    // height; both are left out.
    if (target.width() > 0 && target.height() > 0 && source.width() > 0 && source.height() > 0)
        painter.drawImage(target, image, source);
}

QImage canvasLike(const QImage& image, const QSizeF& size)
{
    QImage canvas = newBitmapContextWithSize(image, size);
    // A new QImage holds uninitialized pixels, which would show wherever the drawing does not
    // cover the canvas.
    if (!canvas.isNull())
        canvas.fill(Qt::transparent);
    return canvas;
}

} // namespace

QImage newBitmapContextWithSize(const QImage& image, const QSizeF& size)
{
    // Fractions are cut off: 99.9 becomes 99, and a side below 1 becomes 0, which gives a null
    // image.
    const QSize pixels(static_cast<int>(size.width()), static_cast<int>(size.height()));
    if (image.isNull() || pixels.isEmpty())
        return {};
    // The pixels are not initialized here; a caller fills them before drawing, as canvasLike does.
    return QImage(pixels, image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

// Works on a bitmap record of the image: each colour byte is replaced through one precomputed
// table, then the record is turned back into an image.
QImage imageAdjustWithBrightness(const QImage& image, int brightness, int contrast)
{
    BitmapPTR record;
    if (!createBitmapPTR(&record, image))
        return {};
    const std::array<uint8_t, 256> table = adjustmentTable(brightness, contrast);
    // Rows are stepped by the stride, since bitmap rows can end in padding, while only the first
    // width * 3 bytes of each are changed.
    const quint64 stride = bytesPerRowWithWidth(static_cast<quint64>(record.header->width), record.header->bitCount);
    const quint64 rowBytes = static_cast<quint64>(record.header->width) * 3;
    // A bitmap header may give a negative height for rows stored top down; the order of rows does
    // not matter to a table lookup.
    const quint64 rows = static_cast<quint64>(std::abs(record.header->height));
    for (quint64 row = 0; row < rows; ++row) {
        uint8_t* bytes = record.bits + row * stride;
        for (quint64 i = 0; i < rowBytes; ++i)
            bytes[i] = table[bytes[i]];
    }
    QImage result = imageWithBitmapPTR(&record);
    // The record is released only after the result has been built from it.
    releaseBitmapPTR(&record);
    return result;
}

QImage imageInRect(const QImage& image, const QRectF& rect)
{
    if (image.isNull())
        return {};
    // Partly covered pixels are included: a 10 x 10 rectangle at (0.5, 0.5) becomes 11 x 11 at (0,
    // 0). What lies outside the image is cut off.
    const QRect pixels = rect.toAlignedRect().intersected(image.rect());
    if (pixels.isEmpty())
        return {};
    QImage part = image.copy(pixels);
    // The copy would keep the ratio of the source; with 1, its size in points equals its size in
    // pixels.
    part.setDevicePixelRatio(1);
    return part;
}

QImage imageCroppedByRect(const QImage& image, const QRectF& rect)
{
    // Zero degrees without a limit hands back the image unchanged, so the rectangle is in pixels
    // of the image here too.
    return imageInRect(imageRotatedByDegrees(image, 0, 0), rect);
}

QSize sizeRotatedByDegrees(const QSizeF& size, double degrees, const QSizeF& fitSize)
{
    QSizeF square = fitSize;
    // An empty box means no limit: a square of the longer side leaves 400 x 300 at 400 x 300.
    if (square.isEmpty()) {
        const double longer = std::max(size.width(), size.height());
        square = QSizeF(longer, longer);
    }
    const QSizeF rotated = isQuarterTurn(degrees) ? size.transposed() : size;
    // 400 x 300 turned by 90 degrees into a box of 100 becomes 300 x 400, then 75 x 100. A box
    // larger than the image enlarges it, so a caller that only wants to shrink must check first.
    const QSizeF fitted = rotated.scaled(square, Qt::KeepAspectRatio);
    return QSize(static_cast<int>(fitted.width()), static_cast<int>(fitted.height()));
}

QSize sizeRotatedByDegreesScalingToMaxLength(const QSizeF& size, double degrees, double maxLength)
{
    return sizeRotatedByDegrees(size, degrees, QSizeF(maxLength, maxLength));
}

QImage imageRotatedByDegrees(const QImage& image, double degrees, double maxLength)
{
    if (image.isNull())
        return {};
    const QSize pixels = image.size();
    // An image already within the limit is not enlarged: 0 turns the fitting off in the size
    // calculation.
    if (pixels.width() <= maxLength && pixels.height() <= maxLength)
        maxLength = 0;
    const QSize target = sizeRotatedByDegreesScalingToMaxLength(pixels, degrees, maxLength);
    // Whole turns at the same size need no drawing. A half turn also keeps the size but must still
    // be drawn, hence the test of the angle.
    if (target == pixels && std::fmod(degrees, 360.0) == 0)
        return image;
    QImage canvas = canvasLike(image, target);
    if (canvas.isNull())
        return {};
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    // The origin moves to the centre first, so that the rotation turns the image about its middle.
    painter.translate(target.width() / 2.0, target.height() / 2.0);
    painter.rotate(degrees);
    // The image is drawn at the target size, the sides exchanged for a quarter turn.
    const QSizeF drawn = isQuarterTurn(degrees) ? QSizeF(target).transposed() : QSizeF(target);
    // For 400 x 300 turned by 90 degrees the target is 300 x 400; the image is drawn as 400 x 300
    // around the origin and the rotation makes it fill the canvas.
    painter.drawImage(QRectF(QPointF(-drawn.width() / 2, -drawn.height() / 2), drawn), image);
    return canvas;
}

QImage imageRotatedByDegrees(const QImage& image, double degrees)
{
    return imageRotatedByDegrees(image, degrees, 0);
}

QImage imageRotatedByRadians(const QImage& image, double radians)
{
    return imageRotatedByDegrees(image, radians * 180 / std::numbers::pi, 0);
}

QImage imageScalingMaxLength(const QImage& image, double maxLength)
{
    // Shrinks only: 1000 x 500 with a limit of 300 becomes 300 x 150.
    return imageRotatedByDegrees(image, 0, maxLength);
}

QImage imageReflectionByFraction(const QImage& image, double fraction)
{
    if (image.isNull() || fraction < 0)
        return {};
    // The layout is in points: 200 x 100 pixels at ratio 2 are 100 x 50, and a fraction of 0.4
    // adds 20 for a canvas of 100 x 70.
    const QSizeF points = image.deviceIndependentSize();
    const double reflectionHeight = points.height() * fraction;
    const QSize size(static_cast<int>(points.width()), static_cast<int>(points.height() + reflectionHeight));
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::transparent);

    // The reflection: the image upside down, faded from half strength at the top to nothing.
    QImage reflection(QSize(size.width(), static_cast<int>(reflectionHeight)), QImage::Format_ARGB32_Premultiplied);
    // A reflection lower than one pixel is a null image, and the canvas then shows the original
    // alone.
    if (!reflection.isNull()) {
        reflection.fill(Qt::transparent);
        QPainter painter(&reflection);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Together with the negative scale this maps y to height - y: the bottom edge of the image
        // lands at the top of the reflection, and what exceeds its height is clipped.
        painter.translate(0, points.height());
        painter.scale(1, -1);
        painter.drawImage(QRectF(QPointF(0, 0), points), image);
        // The mask is laid out in unflipped coordinates; without the reset the fade would be
        // mirrored too.
        painter.resetTransform();
        // DestinationIn keeps the pixels already drawn and multiplies them by the alpha of the
        // mask, so the mask's black never shows.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient mask(0, 0, 0, reflection.height());
        mask.setColorAt(0, QColor(0, 0, 0, 128));
        mask.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(reflection.rect(), mask);
    }

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), points), image);
    if (!reflection.isNull())
        painter.drawImage(QPointF(0, points.height()), reflection);
    return canvas;
}

QImage imageHorzExpandedWithLeftCap(const QImage& image, double leftCap, double rightCap, double newWidth)
{
    if (image.isNull())
        return {};
    const QSizeF points = image.deviceIndependentSize();
    const double scale = image.devicePixelRatio();
    const QSize size(static_cast<int>(newWidth), static_cast<int>(points.height()));
    QImage canvas = canvasLike(image, size);
    if (canvas.isNull())
        return {};
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double h = points.height();
    const double middle = newWidth - leftCap - rightCap;
    // Caps are given in points but drawImage reads the source in pixels: a cap of 10 at ratio 2
    // covers 20 pixels.
    auto source = [scale](double x, double width, double height) {
        return QRectF(x * scale, 0, width * scale, height * scale);
    };
    drawSlice(painter, image, QRectF(0, 0, leftCap, h), source(0, leftCap, h));
    // Only the middle is stretched: with 30 points of width, caps of 10 and a new width of 100,
    // the middle 10 points fill 80.
    drawSlice(painter, image, QRectF(leftCap, 0, middle, h), source(leftCap, points.width() - leftCap - rightCap, h));
    drawSlice(
        painter, image, QRectF(newWidth - rightCap, 0, rightCap, h), source(points.width() - rightCap, rightCap, h));
    return canvas;
}

QImage imageExpandedWithFixedCornerCap(const QImage& image, double cap, const QSizeF& newSize)
{
    if (image.isNull())
        return {};
    // The canvas size is rounded here, not cut off: 99.6 becomes 100.
    QImage canvas = canvasLike(image, newSize.toSize());
    if (canvas.isNull())
        return {};
    const QSizeF points = image.deviceIndependentSize();
    const double scale = image.devicePixelRatio();
    // Column and row edges of the nine slices in the source (points) and in the result.
    const std::array<double, 4> sourceX {0, cap, points.width() - cap, points.width()};
    const std::array<double, 4> sourceY {0, cap, points.height() - cap, points.height()};
    const std::array<double, 4> targetX {0, cap, newSize.width() - cap, newSize.width()};
    const std::array<double, 4> targetY {0, cap, newSize.height() - cap, newSize.height()};
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // With a cap of 10, a 30-point side has edges 0, 10, 20, 30, which go to 0, 10, 90, 100 on a
    // side of 100. Corners keep their size, borders stretch one way and the centre both ways.
    for (size_t row = 0; row < 3; ++row) {
        for (size_t column = 0; column < 3; ++column) {
            const QRectF target(QPointF(targetX[column], targetY[row]), QPointF(targetX[column + 1], targetY[row + 1]));
            const QRectF source(QPointF(sourceX[column] * scale, sourceY[row] * scale),
                QPointF(sourceX[column + 1] * scale, sourceY[row + 1] * scale));
            drawSlice(painter, image, target, source);
        }
    }
    return canvas;
}

QImage imageByAdjustOrientationWithMaxLength(const QImage& image, double maxLength)
{
    if (image.isNull())
        return image;
    QSizeF size = image.size();
    const double longer = std::max(size.width(), size.height());
    if (maxLength > 0 && longer > maxLength) {
        const double ratio = maxLength / longer;
        size = QSizeF(std::trunc(size.width() * ratio), std::trunc(size.height() * ratio));
        // Rounding in the ratio can leave the longer side just under the limit before truncation,
        // so it is set to the limit outright.
        if (size.width() >= size.height())
            size.setWidth(maxLength);
        else
            size.setHeight(maxLength);
    }
    QImage canvas = canvasLike(image, size);
    // Falls back to the unscaled input: 5000 x 1 with a limit of 1000 would be 1000 x 0, which has
    // no canvas.
    if (canvas.isNull())
        return image;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    return canvas;
}

} // namespace ImageAdditions
