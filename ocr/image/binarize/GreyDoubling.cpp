/*
 * Doubles a grey picture by filling the gaps between source pixels from two neighbours on either
 * side. Output row j and column k belong to source row j / 2 and column k / 2, and the parity of j
 * and k picks a copy, a horizontal, a vertical or a combined filter.
 */
#include "ocr/image/binarize/GreyDoubling.h"

#include <algorithm>

namespace {

int32_t halfPixelSum(int32_t before, int32_t p0, int32_t p1, int32_t after)
{
    return 9 * p0 + 9 * p1 - before - after + 8;
}

uint8_t clampSum(int32_t sum)
{
    return static_cast<uint8_t>(std::clamp(sum >> 4, 0, 255));
}

} // namespace

uint8_t HalfPixelInterpolate(int32_t before, int32_t p0, int32_t p1, int32_t after)
{
    return clampSum(halfPixelSum(before, p0, p1, after));
}

void UpsampleGreyTwice(const GreyPlane& source, const GreyPlane& output)
{
    const int32_t w = source.width;
    const int32_t h = source.height;
    const auto s = [&](int32_t x, int32_t y) { return static_cast<int32_t>(source.at(x, y)); };
    // The unclamped horizontal half-pixel value right of column x in row y, still scaled by 16.
    const auto across
        = [&](int32_t x, int32_t y) { return halfPixelSum(s(x - 1, y), s(x, y), s(x + 1, y), s(x + 2, y)) >> 4; };
    for (int32_t j = 0; j < 2 * h; ++j) {
        const int32_t y = j / 2;
        uint8_t* out = output.row(j);
        // The filter reads one pixel before and two after, so places lacking them copy: with w =
        // 10, output columns 0, 1 and 16 to 19.
        const bool plainRow = j < 2 || y + 2 >= h;
        for (int32_t k = 0; k < 2 * w; ++k) {
            const int32_t x = k / 2;
            if (plainRow || x == 0 || x + 2 >= w || (j % 2 == 0 && k % 2 == 0)) {
                out[k] = source.at(x, y);
            } else if (j % 2 == 0) {
                out[k] = HalfPixelInterpolate(s(x - 1, y), s(x, y), s(x + 1, y), s(x + 2, y));
            } else if (k % 2 == 0) {
                out[k] = HalfPixelInterpolate(s(x, y - 1), s(x, y), s(x, y + 1), s(x, y + 2));
            } else {
                // The row values from across are on the grey scale but not clamped, from -32 to
                // 287, so only the final result is cut to a byte.
                out[k] = clampSum(halfPixelSum(across(x, y - 1), across(x, y), across(x, y + 1), across(x, y + 2)));
            }
        }
    }
}
