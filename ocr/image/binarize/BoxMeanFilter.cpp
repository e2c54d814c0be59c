#include "ocr/image/binarize/BoxMeanFilter.h"

#include <algorithm>
#include <cstring>

// Scratch layout: the division table (256 n^2 bytes, entry k = k / n^2), the column sums of the
// window's rows (width ints) and the original values of the last n rows read (a ring of n rows),
// since the rows below the current one are already overwritten.
size_t BoxMeanScratchSize(int32_t width, int32_t window)
{
    const auto n = static_cast<size_t>(window);
    const auto w = static_cast<size_t>(width);
    return 256 * n * n + w * sizeof(int32_t) + n * w;
}

bool BoxMeanFilter(const GreyPlane& image, int32_t window, uint8_t* scratch, size_t scratchSize)
{
    const int32_t n = window;
    if (n < 3 || n > 200 || n > image.width || n > image.height || scratch == nullptr
        || scratchSize < BoxMeanScratchSize(image.width, n))
        return false;
    const int32_t half = n / 2;
    const int32_t w = image.width;
    const auto area = static_cast<size_t>(n) * static_cast<size_t>(n);
    uint8_t* divide = scratch;
    for (size_t k = 0; k < 256 * area; ++k)
        divide[k] = static_cast<uint8_t>(k / area);
    auto* columns = reinterpret_cast<int32_t*>(scratch + 256 * area);
    uint8_t* ring = scratch + 256 * area + static_cast<size_t>(w) * sizeof(int32_t);
    const auto ringRow = [&](int32_t y) { return ring + static_cast<size_t>(y % n) * static_cast<size_t>(w); };

    // Column sums over rows 0 .. n - 1, originals of those rows kept in the ring.
    std::fill(columns, columns + w, 0);
    for (int32_t y = 0; y < n; ++y) {
        std::memcpy(ringRow(y), image.row(y), static_cast<size_t>(w));
        for (int32_t x = 0; x < w; ++x)
            columns[x] += image.row(y)[x];
    }
    for (int32_t y = half; y < image.height - half; ++y) {
        // The window of row y covers rows y - half .. y + half, which the column sums hold.
        uint8_t* out = image.row(y);
        int32_t sum = 0;
        for (int32_t x = 0; x < n; ++x)
            sum += columns[x];
        for (int32_t x = half; x < w - half; ++x) {
            out[x] = divide[sum];
            if (x + half + 1 < w)
                sum += columns[x + half + 1] - columns[x - half];
        }
        const int32_t incoming = y + half + 1;
        if (incoming >= image.height)
            break;
        const uint8_t* leaving = ringRow(y - half);
        for (int32_t x = 0; x < w; ++x)
            columns[x] -= leaving[x];
        std::memcpy(ringRow(incoming), image.row(incoming), static_cast<size_t>(w));
        for (int32_t x = 0; x < w; ++x)
            columns[x] += image.row(incoming)[x];
    }
    return true;
}
