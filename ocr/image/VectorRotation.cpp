/*
 * Rotates a 1-bit picture about its centre by the angle of a vector. Each result pixel is mapped
 * back to the source pixel it comes from, so the result has no holes. The vector is divided by its
 * length, from NewtonSqrt, to give a 16.16 cosine and sine, and the products that depend only on
 * the row are tabulated before the pixel loop.
 */
#include "ocr/image/VectorRotation.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

int32_t NewtonSqrt(int64_t n)
{
    if (n < 2)
        return n == 1 ? 1 : 0;
    // For n = 10 the values run 5, 3.5, 3.18; the last step is below 0.5, and the cut gives 3.
    // Starting from n / 2, at least 1 here, keeps the division away from zero.
    double c = static_cast<double>(n / 2);
    for (;;) {
        const double next = (static_cast<double>(n) / c + c) / 2;
        const bool settled = std::fabs(next - c) <= 0.5;
        c = next;
        if (settled)
            break;
    }
    return static_cast<int32_t>(c);
}

void RotateBinaryImageByVector(BitmapPTR& bitmap, int32_t vx, int32_t vy)
{
    if (bitmap.header == nullptr || bitmap.bits == nullptr || bitmap.header->bitCount != 1)
        return;
    const auto x16 = static_cast<int16_t>(vx);
    const auto y16 = static_cast<int16_t>(vy);
    const int32_t length = NewtonSqrt(int64_t {x16} * x16 + int64_t {y16} * y16);
    if (length == 0)
        return;
    const int32_t width = bitmap.header->width;
    const int32_t height = std::abs(bitmap.header->height);
    if (width < 1 || height < 1)
        return;
    const int64_t stride = ((int64_t {width} + 31) / 32) * 4;
    std::vector<uint8_t> result;
    std::vector<int64_t> sineRows;
    std::vector<int64_t> cosineRows;
    try {
        result.assign(static_cast<size_t>(stride * height), 0);
        sineRows.resize(static_cast<size_t>(height));
        cosineRows.resize(static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        return;
    }
    // The vector (4, 3) has length 5 and gives steps of 52428 and 39321, that is 0.8 and 0.6 times
    // 65536.
    const int64_t cosineStep = int64_t {x16} * 65536 / length;
    const int64_t sineStep = int64_t {y16} * 65536 / length;
    const int32_t halfWidth = width >> 1;
    const int32_t halfHeight = height >> 1;
    for (int32_t y = 0; y < height; ++y) {
        sineRows[static_cast<size_t>(y)] = (y - halfHeight) * sineStep;
        cosineRows[static_cast<size_t>(y)] = (y - halfHeight) * cosineStep;
    }
    const uint8_t* source = bitmap.bits;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = result.data() + y * stride;
        for (int32_t x = 0; x < width; ++x) {
            const int64_t m = x - halfWidth;
            // The shift rounds down, so a position just left of column 0 becomes -1 and counts as
            // outside; a division would round it to 0.
            const int64_t sx = (int64_t {halfWidth} * 65536 + m * cosineStep - sineRows[static_cast<size_t>(y)]) >> 16;
            const int64_t sy = (int64_t {halfHeight} * 65536 + m * sineStep + cosineRows[static_cast<size_t>(y)]) >> 16;
            const bool inside = sx >= 0 && sx < width && sy >= 0 && sy < height;
            const bool set = !inside || (source[sy * stride + sx / 8] & (0x80 >> (sx % 8))) != 0;
            if (set)
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    // The rows were built apart because every pixel may read any source row; copying them back
    // also sets the row padding to zero.
    std::memcpy(bitmap.bits, result.data(), result.size());
}
