/*
 * Turns a grey picture by walking the output and working out, for each upright pixel, which
 * fractional place of the skewed source it comes from, so that no output pixel is left unset. Two
 * small lambdas hide the storage order and the frame, so the main loop counts its rows from the
 * top. The caller's result is assigned only after the last pixel, so a failed call leaves it as it
 * was.
 */
#include "ocr/image/GreyRotation.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

bool StraightenGreyPicture(const BitmapPTR& grey, int32_t tenths, BitmapPTR& straight)
{
    if (grey.header == nullptr || grey.bits == nullptr || grey.header->bitCount != 8 || grey.header->width <= 0)
        return false;
    const int32_t width = grey.header->width;
    const int32_t height = std::abs(grey.header->height);
    BitmapPTR out {};
    if (!allocateBitmapPTR(
            out, width, height, 8, grey.header->xPelsPerMeter, grey.header->yPelsPerMeter, kEnginePaletteRule))
        return false;
    const int64_t stride = dibStride(width, 8);
    const bool bottomUp = grey.header->height > 0;
    // Rows counted from the top, as displayed.
    const auto sourceRow = [&](int32_t y) { return grey.bits + (bottomUp ? height - 1 - y : y) * stride; };
    // Tenths of a degree become radians: 10 gives 0.01745, which is one degree.
    const double angle = tenths * std::numbers::pi / 1800.0;
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    const double cx = (width - 1) / 2.0;
    const double cy = (height - 1) / 2.0;
    const auto at = [&](int32_t x, int32_t y) -> double {
        return x < 0 || y < 0 || x >= width || y >= height ? 255.0 : sourceRow(y)[x];
    };
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = out.bits + (height - 1 - y) * stride;
        const double dy = y - cy;
        for (int32_t x = 0; x < width; ++x) {
            // The upright pixel comes from where the skewed page turned it: up the rising line.
            const double dx = x - cx;
            const double sx = cx + dx * cosine + dy * sine;
            const double sy = cy - dx * sine + dy * cosine;
            // Floor, not a plain cast, which rounds toward zero: -0.3 must give column -1 and
            // weight 0.7, so that the edge blends with the white outside.
            const double fx = std::floor(sx);
            const double fy = std::floor(sy);
            const auto x0 = static_cast<int32_t>(fx);
            const auto y0 = static_cast<int32_t>(fy);
            const double ax = sx - fx;
            const double ay = sy - fy;
            const double top = at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax;
            const double bottom = at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax;
            row[x] = static_cast<uint8_t>(std::lround(top * (1 - ay) + bottom * ay));
        }
    }
    straight = out;
    return true;
}
