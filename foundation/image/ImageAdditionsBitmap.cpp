// Packed bitmaps: making them, filling them from images, writing them as BMP files.

#include "foundation/image/ImageAdditions.h"

#include <QPainter>
#include <QtEndian>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace ImageAdditions {
namespace {

constexpr quint32 kInfoHeaderSize = kBitmapInfoHeaderSize;
constexpr quint32 kFileHeaderSize = 14;
// The application's palettes: 2^depth entries below 24 bits, a 16-bit bitmap's included.
constexpr BitmapPaletteRule kPaletteRule = BitmapPaletteRule::BelowTwentyFourBits;

bool isSupportedDepth(quint32 bitCount)
{
    switch (bitCount) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

// A bitmap's height may be negative, so the row count is its magnitude; widening to 64 bits first
// keeps the smallest 32-bit height from overflowing in abs.
quint64 rowCount(const BitmapInfoHeader& header)
{
    return static_cast<quint64>(std::abs(static_cast<qint64>(header.height)));
}

// A negative width counts as 0 here; cast directly, it would become a huge unsigned number.
quint64 strideOf(const BitmapInfoHeader& header)
{
    return bytesPerRowWithWidth(static_cast<quint64>(std::max(header.width, 0)), header.bitCount);
}

// Going through a byte array keeps the file's byte order the same on every machine.
void putLittleEndian16(QByteArray& bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void putLittleEndian32(QByteArray& bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

} // namespace

// Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits need 15 bytes, and (120 + 31) / 8
// = 18 with the two low bits cleared gives 16.
quint64 bytesPerRowWithWidth(quint64 width, quint64 bitCount)
{
    return static_cast<quint64>(dibStride(static_cast<int64_t>(width), static_cast<int64_t>(bitCount)));
}

// The range tests are negated comparisons, so a NaN fails them too and never reaches the integer
// casts, which would be undefined for it. A negative height passes.
bool createBitmapPTR(BitmapPTR* record, double width, double height, quint32 bitCount)
{
    if (!record || !isSupportedDepth(bitCount))
        return false;
    // Truncated like the header fields; a width outside 1..INT32_MAX gives no row.
    if (!(width >= 1 && width <= std::numeric_limits<int32_t>::max())
        || !(std::abs(height) <= std::numeric_limits<int32_t>::max()))
        return false;
    return allocateBitmapPTR(*record, static_cast<int32_t>(width), static_cast<int32_t>(height),
        static_cast<int32_t>(bitCount), 0, 0, kPaletteRule);
}

bool createBitmapPTR(BitmapPTR* record, const QImage& image)
{
    if (!record || image.isNull())
        return false;
    // Converted before the block is allocated, so a failure up to here leaves the record as it
    // was.
    const QByteArray rgba = dataOfRGBA(image);
    if (rgba.isEmpty())
        return false;
    const QSize size = actualSize(image);
    if (!createBitmapPTR(record, size.width(), size.height(), 24))
        return false;
    // The buffer's first row is the image's bottom row, as the record's.
    const auto* source = reinterpret_cast<const uint8_t*>(rgba.constData());
    // Source and destination rows differ in length: for 5 pixels the source advances 20 bytes and
    // the record 16, of which 15 are written. Each row's start is therefore computed afresh
    // instead of running on from the previous one.
    const quint64 stride = strideOf(*record->header);
    for (int i = 0; i < size.height(); ++i) {
        uint8_t* destination = record->bits + static_cast<quint64>(i) * stride;
        const uint8_t* pixel = source + static_cast<qsizetype>(i) * size.width() * 4;
        for (int j = 0; j < size.width(); ++j, pixel += 4, destination += 3) {
            // The record stores blue, green, red. The fourth source byte is dropped, and since the
            // colours are premultiplied, translucent pixels look as if laid over black.
            destination[0] = pixel[2];
            destination[1] = pixel[1];
            destination[2] = pixel[0];
        }
    }
    return true;
}

bool createBitmapPTR(BitmapPTR* record, quint32 bitCount, const QImage& image)
{
    if (!record || image.isNull())
        return false;
    const QByteArray rgba = rgbaData(image);
    if (rgba.isEmpty())
        return false;
    const QSizeF points = image.deviceIndependentSize();
    const int width = static_cast<int>(points.width());
    const int height = static_cast<int>(points.height());
    if (!createBitmapPTR(record, width, height, bitCount))
        return false;
    if (bitCount != 24 && bitCount != 32)
        return false;
    const auto* source = reinterpret_cast<const uint8_t*>(rgba.constData());
    const quint64 stride = strideOf(*record->header);
    // 3 bytes at 24 bits, 4 at 32; the loop advances by this and copies the fourth byte only when
    // there is room for it.
    const int bytesPerPixel = static_cast<int>(bitCount / 8);
    for (int i = 0; i < height; ++i) {
        uint8_t* destination = record->bits + static_cast<quint64>(i) * stride;
        const uint8_t* pixel = source + static_cast<qsizetype>(i) * width * 4;
        for (int j = 0; j < width; ++j, pixel += 4, destination += bytesPerPixel) {
            destination[0] = pixel[2];
            destination[1] = pixel[1];
            destination[2] = pixel[0];
            if (bytesPerPixel == 4)
                destination[3] = pixel[3];
        }
    }
    return true;
}

bool releaseBitmapPTR(BitmapPTR* record)
{
    if (!record)
        return false;
    releaseBitmapBlock(*record);
    return true;
}

QByteArray bmpDataWithBitmapPTR(BitmapPTR* record)
{
    if (!record || !record->header || !record->bits)
        return {};
    // A reference into the caller's block: the image size set below stays in the record after the
    // call.
    BitmapInfoHeader& header = *record->header;
    // At depth 8 this is 256 entries, 1024 bytes in the file; at 24 and 32 bits it is 0 and no
    // palette is needed.
    const quint64 entries = bitmapPaletteEntries(header.bitCount, kPaletteRule);
    if (entries != 0 && !record->palette)
        return {};
    // Must be set before the offsets are computed and the header is copied out, as both use it. A
    // 2 x 2 bitmap at 24 bits has rows of 8 bytes and so an image size of 16.
    header.sizeImage = static_cast<uint32_t>(strideOf(header) * rowCount(header));
    const quint32 paletteSize = static_cast<quint32>(4 * entries);
    // Where the rows begin in the file: behind the file header, the info header and the palette.
    const quint32 offset = kFileHeaderSize + kInfoHeaderSize + paletteSize;

    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(offset + header.sizeImage));
    bytes.append("BM", 2);
    // The file header, field by field: the whole file's size, two reserved zeros, then the offset
    // of the rows.
    putLittleEndian32(bytes, offset + header.sizeImage);
    putLittleEndian16(bytes, 0);
    putLittleEndian16(bytes, 0);
    putLittleEndian32(bytes, offset);
    bytes.append(reinterpret_cast<const char*>(record->header), kInfoHeaderSize);
    if (paletteSize != 0)
        bytes.append(reinterpret_cast<const char*>(record->palette), paletteSize);
    bytes.append(reinterpret_cast<const char*>(record->bits), static_cast<qsizetype>(header.sizeImage));
    return bytes;
}

QImage imageWithBitmapPTR(BitmapPTR* record)
{
    // Goes through a complete BMP file in memory, so the image decoder deals with depth, palette
    // and row order.
    const QByteArray bmp = bmpDataWithBitmapPTR(record);
    return bmp.isEmpty() ? QImage() : imageWithData(bmp);
}

QSize actualSize(const QImage& image)
{
    return image.size();
}

QByteArray dataOfRGBA(const QImage& image)
{
    if (image.isNull())
        return {};
    // One fixed format, 4 bytes a pixel, lets the copy below ignore how the source image is
    // stored.
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const qsizetype rowBytes = static_cast<qsizetype>(pixels.width()) * 4;
    // Left uninitialised because the loop fills every row.
    QByteArray buffer(rowBytes * pixels.height(), Qt::Uninitialized);
    // Turns the rows upside down: with 3 rows, row 0 lands in row 2. Copying row by row also makes
    // the result independent of the image's own row padding.
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(buffer.data() + static_cast<qsizetype>(pixels.height() - 1 - y) * rowBytes, pixels.constScanLine(y),
            static_cast<size_t>(rowBytes));
    return buffer;
}

QByteArray rgbaData(const QImage& image)
{
    const QSize points = image.deviceIndependentSize().toSize();
    if (image.isNull() || points.isEmpty())
        return {};
    // Drawn into an opaque canvas: transparent parts come out black, the fourth byte is no alpha.
    QImage canvas(points, QImage::Format_RGBX8888);
    // A new QImage holds arbitrary bytes, so the canvas has to be filled before anything
    // translucent is drawn on it.
    canvas.fill(Qt::black);
    {
        // The inner block ends the painter before the canvas is copied and read.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The target rectangle is in points, so a 200 x 100 image with device pixel ratio 2 is
        // scaled to 100 x 50.
        painter.drawImage(QRect(QPoint(0, 0), points), image);
    }
    QImage plain = canvas;
    plain.setDevicePixelRatio(1);
    return dataOfRGBA(plain);
}

QByteArray bmpData(const QImage& image)
{
    BitmapPTR record;
    // On failure nothing has been allocated, so there is nothing to release.
    if (!createBitmapPTR(&record, image))
        return {};
    // The bytes are a copy of their own, which is why the block can be released before they are
    // returned.
    const QByteArray bytes = bmpDataWithBitmapPTR(&record);
    releaseBitmapPTR(&record);
    return bytes;
}

} // namespace ImageAdditions
