#include "ocr/interface/OcrImagePixels.h"

#include <bit>
#include <cstring>
#include <utility>

static_assert(std::endian::native == std::endian::little, "pixels are turned as little-endian words");

void swapRedAndBlue(const uint8_t* from, uint8_t* to, size_t pixels, bool opaque)
{
    const uint32_t alpha = opaque ? 0xFF000000U : 0;
    // A pixel as one little-endian word: bytes 0 and 2 change places (the compiler vectorises it).
    for (size_t at = 0; at < pixels * 4; at += 4) {
        uint32_t pixel;
        std::memcpy(&pixel, from + at, 4);
        pixel = (pixel & 0xFF00FF00U) | ((pixel >> 16) & 0xFFU) | ((pixel & 0xFFU) << 16) | alpha;
        std::memcpy(to + at, &pixel, 4);
    }
}

std::optional<OcrImagePixels> OcrImagePixels::of(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    OcrImagePixels result;
    // Rows of a 32-bit image are 4 x width bytes with no padding.
    const QImage::Format format = image.format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) {
        // Screen grabs and drawn pages: their words are the same pixels with red and blue in each
        // other's place (the unused byte of an opaque one made opaque), turned over in the one pass
        // that copies them.
        result.m_rgba = QImage(image.width(), image.height(), QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; !result.m_rgba.isNull() && y < image.height(); ++y)
            swapRedAndBlue(image.constScanLine(image.height() - 1 - y), result.m_rgba.scanLine(y),
                static_cast<size_t>(image.width()), format == QImage::Format_RGB32);
    } else {
        result.m_rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied).mirrored(false, true);
    }
    return result.checked(image);
}

std::optional<OcrImagePixels> OcrImagePixels::asTheyLie(const QImage& image)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        return of(image);
    OcrImagePixels result;
    result.m_rgba = image;
    result.m_order = OcrPixelOrder::BgraTopDown;
    return result.checked(image);
}

std::optional<OcrImagePixels> OcrImagePixels::checked(const QImage& image)
{
    m_width = image.width();
    m_height = image.height();
    const qint64 expected = static_cast<qint64>(image.width()) * image.height() * 4;
    if (m_rgba.isNull() || m_rgba.sizeInBytes() < expected
        || m_rgba.bytesPerLine() != static_cast<qsizetype>(image.width()) * 4)
        return std::nullopt;
    return std::move(*this);
}

OcrRgbaPixels OcrImagePixels::pixels() const
{
    return OcrRgbaPixels {m_width, m_height, {m_rgba.constBits(), static_cast<size_t>(m_rgba.sizeInBytes())}, m_order};
}

QByteArray OcrImagePixels::rgba() const
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(m_rgba.constBits()), m_rgba.sizeInBytes());
}
