#include "ocr/interface/OcrImagePixels.h"

#include "foundation/image/ImageAdditions.h"

std::optional<OcrImagePixels> OcrImagePixels::of(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    OcrImagePixels result;
    result.m_rgba = ImageAdditions::dataOfRGBA(image);
    result.m_width = image.width();
    result.m_height = image.height();
    const qint64 expected = static_cast<qint64>(image.width()) * image.height() * 4;
    if (result.m_rgba.isEmpty() || result.m_rgba.size() < expected)
        return std::nullopt;
    return result;
}

OcrRgbaPixels OcrImagePixels::pixels() const
{
    return OcrRgbaPixels {
        m_width, m_height, {reinterpret_cast<const uint8_t*>(m_rgba.constData()), static_cast<size_t>(m_rgba.size())}};
}
