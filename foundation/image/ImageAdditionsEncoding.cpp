// Encoded forms of images and images made from colours and data.

#include "foundation/image/ImageAdditions.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ImageAdditions {
namespace {

// Quality -1 leaves the choice to the format's writer. A failed write gives empty data, not the
// part already written.
QByteArray encode(const QImage& image, const char* format, int quality = -1)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return bytes;
}

// giflib's output callback. UserData is the byte array handed to EGifOpen; a returned count other
// than length would count as a write error.
int appendToBuffer(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// Closes the encoder on the early returns; the successful path closes it itself.
struct GifCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

} // namespace

QByteArray jpegRepresentationWithCompressQuality(const QImage& image, double quality)
{
    // Rounded, not truncated: 0.29 * 100 is slightly below 29 in floating point and would
    // otherwise become 28.
    return encode(image, "jpeg", static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
}

QByteArray pngRepresentation(const QImage& image)
{
    return encode(image, "png");
}

QByteArray bmpRepresentation(const QImage& image)
{
    return encode(image, "bmp");
}

QByteArray gifRepresentation(const QImage& image)
{
    if (image.isNull())
        return {};
    // Qt reads GIF but does not write it: its palette conversion feeds giflib's encoder.
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    // giflib takes colour maps only in powers of two, so the table is padded: 5 colours give 3
    // bits and 8 entries, a single colour 1 bit and 2 entries.
    QList<QRgb> colours = indexed.colorTable();
    int bits = 1;
    while ((1 << bits) < colours.size())
        ++bits;
    colours.resize(1 << bits);

    // Declared before the encoder, so it outlives it: closing still writes into this array.
    QByteArray bytes;
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, appendToBuffer, &error));
    if (!gif)
        return {};
    std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
        GifMakeMapObject(1 << bits, nullptr), &GifFreeMapObject);
    if (!map)
        return {};
    for (int i = 0; i < (1 << bits); ++i)
        map->Colors[i] = GifColorType {static_cast<GifByteType>(qRed(colours[i])),
            static_cast<GifByteType>(qGreen(colours[i])), static_cast<GifByteType>(qBlue(colours[i]))};
    EGifSetGifVersion(gif.get(), true);
    // The palette goes in as the global map; the picture passes no map of its own and uses that
    // one.
    if (EGifPutScreenDesc(gif.get(), indexed.width(), indexed.height(), bits, 0, map.get()) == GIF_ERROR
        || EGifPutImageDesc(gif.get(), 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_ERROR)
        return {};
    // An indexed row holds one palette index per byte, the form giflib expects; passing the width
    // leaves out the row's padding.
    for (int y = 0; y < indexed.height(); ++y) {
        if (EGifPutLine(gif.get(), const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_ERROR)
            return {};
    }
    // Closing writes the end of the file and can fail, so it happens before the bytes are
    // returned. Releasing the pointer first prevents a second close by the deleter.
    if (EGifCloseFile(gif.release(), &error) == GIF_ERROR)
        return {};
    return bytes;
}

QImage imageWithColor(const QColor& color)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage imageWithColor(const QColor& color, const QSizeF& size)
{
    // With a cap of 0 there are no corners to keep, so the single pixel is stretched over the
    // whole size.
    return imageExpandedWithFixedCornerCap(imageWithColor(color), 0, size);
}

QImage imageWithData(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    return reader.read();
}

} // namespace ImageAdditions
