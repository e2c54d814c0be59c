#pragma once

// The base of the engine's binarisers over a CHDBitmap: the picture's sizes as its info header
// gives them, and two colour measures. The bitmap is not owned and must outlive the object.

#include "ocr/image/binarize/BitmapSizes.h"

#include <cstdint>

// A measure as an integer (truncated) and as the exact value.
struct ColourMeasure {
    int32_t value;
    double exact;
};

class CBinBase : protected BitmapSizes {
public:
    // Keeps nothing without a bitmap or header.
    explicit CBinBase(CHDBitmap* bitmap);
    virtual ~CBinBase() = default;

    CBinBase(const CBinBase&) = delete;
    CBinBase& operator=(const CBinBase&) = delete;

    // sqrt(r^2 + g^2 + b^2) x 255 / 441.7: 254 for white.
    static ColourMeasure ColourDistance(int32_t r, int32_t g, int32_t b);
    // The hue angle in whole degrees; 0 for a grey (r = g = b).
    static int32_t HueAngle(int32_t r, int32_t g, int32_t b);

protected:
    uint8_t* m_palette = nullptr;
};
