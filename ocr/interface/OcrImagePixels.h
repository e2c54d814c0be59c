#pragma once

// An image's RGBA pixels as the engine's entry points take them, held for the length of one call.

#include "ocr/interface/OcrRecognitionEntries.h"

#include <QByteArray>
#include <QImage>

#include <optional>

class OcrImagePixels {
public:
    // None for a null image or one that yields no pixels.
    static std::optional<OcrImagePixels> of(const QImage& image);

    // A view of the bytes this object holds.
    OcrRgbaPixels pixels() const;
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    const QByteArray& rgba() const { return m_rgba; }

private:
    QByteArray m_rgba;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
