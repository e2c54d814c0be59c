/*
 * Takes a bitmap's sizes and palette for derived binarisers and measures a colour's strength and
 * hue.
 */
#include "ocr/image/binarize/CBinBase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

CBinBase::CBinBase(CHDBitmap* bitmap)
    : BitmapSizes(bitmap)
{
    if (m_bitmap != nullptr)
        m_palette = m_bitmap->palette();
}

ColourMeasure CBinBase::ColourDistance(int32_t r, int32_t g, int32_t b)
{
    const double exact = std::sqrt(static_cast<double>(r * r + g * g + b * b)) * 255.0 / 441.7;
    return {static_cast<int32_t>(exact), exact};
}

int32_t CBinBase::HueAngle(int32_t r, int32_t g, int32_t b)
{
    if (r == g && g == b)
        return 0;
    const double numerator = r - (g + b) / 2;
    const double denominator = std::sqrt(static_cast<double>((r - g) * (r - g) + (r - b) * (g - b)));
    // Halving g + b in whole numbers can push the ratio past 1: 255, 1, 0 gives 255 / 254.5, for
    // which acos has no result.
    const double cosine = std::clamp(numerator / denominator, -1.0, 1.0);
    return static_cast<int32_t>(std::acos(cosine) * 180.0 / std::numbers::pi);
}
