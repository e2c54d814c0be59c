#pragma once

// An image's RGBA pixels as the engine's entry points take them (alpha premultiplied and last, the
// bottom row first), held for the length of one call. A page is tens of megabytes: the pixels are
// converted once and turned over in place, never copied again.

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
    // The same bytes, valid while this object lives.
    QByteArray rgba() const;

private:
    QImage m_rgba;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
