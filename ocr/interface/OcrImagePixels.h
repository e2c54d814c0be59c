#pragma once

// An image's RGBA pixels as the engine's entry points take them (alpha premultiplied and last, the
// bottom row first), held for the length of one call. A page is tens of megabytes: the pixels are
// converted and turned over in one pass, never copied again, or not copied at all where the entry
// takes the image's own order.

#include "ocr/interface/OcrRecognitionEntries.h"

#include <QByteArray>
#include <QImage>

#include <optional>

class OcrImagePixels {
public:
    // None for a null image or one that yields no pixels.
    static std::optional<OcrImagePixels> of(const QImage& image);
    // For an entry that takes either order: the image's own pixels, uncopied, where it holds them as
    // blue-first words; else as of().
    static std::optional<OcrImagePixels> asTheyLie(const QImage& image);

    // A view of the bytes this object holds.
    OcrRgbaPixels pixels() const;
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    // The same bytes, valid while this object lives.
    QByteArray rgba() const;

private:
    // This object with the image's size, or none when its pixels are not whole rows of 4 x width bytes.
    std::optional<OcrImagePixels> checked(const QImage& image);

    QImage m_rgba;
    int32_t m_width = 0;
    int32_t m_height = 0;
    OcrPixelOrder m_order = OcrPixelOrder::RgbaBottomUp;
};

// Pixels of four bytes with the first and the third changed over: RGBA to BGRA and back; opaque sets
// the fourth byte to 255.
void swapRedAndBlue(const uint8_t* from, uint8_t* to, size_t pixels, bool opaque = false);
