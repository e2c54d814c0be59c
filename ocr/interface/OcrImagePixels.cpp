#include "ocr/interface/OcrImagePixels.h"

std::optional<OcrImagePixels> OcrImagePixels::of(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    OcrImagePixels result;
    // Rows of a 32-bit image are 4 x width bytes with no padding.
    result.m_rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied).mirrored(false, true);
    result.m_width = image.width();
    result.m_height = image.height();
    const qint64 expected = static_cast<qint64>(image.width()) * image.height() * 4;
    if (result.m_rgba.isNull() || result.m_rgba.sizeInBytes() < expected
        || result.m_rgba.bytesPerLine() != static_cast<qsizetype>(image.width()) * 4)
        return std::nullopt;
    return result;
}

OcrRgbaPixels OcrImagePixels::pixels() const
{
    return OcrRgbaPixels {m_width, m_height, {m_rgba.constBits(), static_cast<size_t>(m_rgba.sizeInBytes())}};
}

QByteArray OcrImagePixels::rgba() const
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(m_rgba.constBits()), m_rgba.sizeInBytes());
}
