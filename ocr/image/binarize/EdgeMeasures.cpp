/*
 * Measures how strong and how broken up the edges of a grey picture are, in two independent ways.
 * One compares the picture with a smoothed copy; the other turns a picture in place into a map of
 * edge and flat pixels and then counts that map. The two write different fields of the same
 * EdgeStats, so neither needs the other's results, but the map must be built before it is counted.
 */
#include "ocr/image/binarize/EdgeMeasures.h"

#include "ocr/image/binarize/Histogram.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

MeasureBand measureBand(int32_t height)
{
    // 807 / 8 is already 100, so the margin reaches its cap without a jump. Height 400 gives rows
    // 50 to 349; height 5 gives margin 0, which the next line raises so that row y - 1 can be
    // read.
    const int32_t margin = height < 808 ? height / 8 : 100;
    return {std::max(margin, 1), std::min(height - margin, height - 1)};
}

void MeasureEdgeContrast(const GreyPlane& picture, const GreyPlane& smoothed, int32_t threshold, EdgeStats& stats)
{
    const int32_t w = picture.width;
    const MeasureBand band = measureBand(picture.height);
    const int32_t firstColumn = std::max(w / 12, 1);
    const int32_t endColumn = std::min(w - w / 12, w - 1);
    const auto difference
        = [&](int32_t x, int32_t y) { return std::abs(static_cast<int32_t>(picture.at(x, y)) - smoothed.at(x, y)); };
    Histogram256 histogram {};
    int64_t differenceSum = 0;
    int64_t strong = 0;
    int64_t starts = 0;
    int64_t valueSum = 0;
    for (int32_t y = band.first; y < band.end; ++y)
        for (int32_t x = firstColumn; x < endColumn; ++x) {
            const int32_t d = difference(x, y);
            if (d < threshold)
                continue;
            differenceSum += d;
            ++strong;
            ++histogram[smoothed.at(x, y)];
            valueSum += smoothed.at(x, y);
            // These four neighbours come earlier in the scan, so a fragment counts where the scan
            // first meets it; a U-shaped one, open towards row 0, counts twice.
            if (difference(x - 1, y) < threshold && difference(x - 1, y - 1) < threshold
                && difference(x, y - 1) < threshold && difference(x + 1, y - 1) < threshold)
                ++starts;
        }
    // The + 1 in the divisors yields 0 instead of a division by zero when nothing is strong. With
    // 99 pixels at 40 and 99 at 200, the mean is 23760 / 199 = 119, the sides average 39 and 198,
    // and the contrast is 159.
    const int64_t mean = valueSum / (strong + 1);
    int64_t lowSum = 0;
    int64_t lowCount = 0;
    int64_t highSum = 0;
    int64_t highCount = 0;
    for (int32_t v = 0; v < 256; ++v) {
        const int64_t count = histogram[static_cast<size_t>(v)];
        if (v <= mean) {
            lowSum += count * v;
            lowCount += count;
        } else {
            highSum += count * v;
            highCount += count;
        }
    }
    stats.contrast = static_cast<int32_t>(highSum / (highCount + 1) - lowSum / (lowCount + 1));
    stats.meanDifference = static_cast<int32_t>(differenceSum / (strong + 1));
    stats.strongCount = static_cast<int32_t>(strong);
    stats.startCount = static_cast<int32_t>(starts);
    stats.fragmentSize = static_cast<int32_t>(strong / (starts + 1));
}

size_t EdgeMapScratchSize(int32_t width)
{
    return 3 * static_cast<size_t>(width) * sizeof(int32_t);
}

bool BuildEdgeMap(const GreyPlane& image, int32_t threshold, uint8_t* scratch, size_t scratchSize)
{
    const int32_t w = image.width;
    const int32_t h = image.height;
    if (scratch == nullptr || scratchSize < EdgeMapScratchSize(w))
        return false;
    // A ring of three rows of gradients summed over three columns; row y of the output needs rows
    // y - 1 .. y + 1 of it, and gradient row y + 1 reads picture row y, so it is made before row y
    // is overwritten.
    auto* ring = reinterpret_cast<int32_t*>(scratch);
    const auto ringRow = [&](int32_t y) { return ring + static_cast<size_t>(y % 3) * static_cast<size_t>(w); };
    const auto makeRow = [&](int32_t y) {
        int32_t* out = ringRow(y);
        std::fill(out, out + w, 0);
        if (y < 1 || y > h - 2)
            return;
        const uint8_t* below = image.row(y - 1);
        const uint8_t* row = image.row(y);
        const uint8_t* above = image.row(y + 1);
        // The sum for column x reaches x - 2 and x + 2, so only these columns have all their
        // inputs; the others keep the 0 from the fill.
        for (int32_t x = 2; x < w - 2; ++x) {
            int32_t sum = 0;
            for (int32_t c = x - 1; c <= x + 1; ++c)
                sum += std::abs(row[c + 1] - row[c - 1]) + std::abs(above[c] - below[c]);
            out[x] = sum;
        }
    };
    if (h >= 5 && w >= 5) {
        makeRow(1);
        makeRow(2);
        for (int32_t y = 2; y < h - 2; ++y) {
            // Row y + 1 takes the ring slot of row y - 2, which no later output row needs.
            makeRow(y + 1);
            const int32_t* below = ringRow(y - 1);
            const int32_t* row = ringRow(y);
            const int32_t* above = ringRow(y + 1);
            uint8_t* out = image.row(y);
            for (int32_t x = 2; x < w - 2; ++x)
                out[x] = below[x] + row[x] + above[x] >= threshold ? 0 : 255;
        }
    }
    // The frame is painted last because the gradients above read grey values from it. A picture
    // under 5 pixels in either direction comes out flat throughout.
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = image.row(y);
        if (y < 2 || y >= h - 2) {
            std::memset(row, 255, static_cast<size_t>(w));
            continue;
        }
        for (int32_t x = 0; x < std::min(2, w); ++x)
            row[x] = row[w - 1 - x] = 255;
    }
    return true;
}

void MeasureEdgeMap(const GreyPlane& edges, EdgeStats& stats)
{
    const MeasureBand band = measureBand(edges.height);
    const int32_t columns = edges.width - 4;
    int64_t count = 0;
    int64_t starts = 0;
    for (int32_t y = band.first; y < band.end; ++y)
        for (int32_t x = 0; x < columns; ++x) {
            if (edges.at(x, y) != 0)
                continue;
            ++count;
            const bool flatLeft = x == 0 || edges.at(x - 1, y) != 0;
            const bool flatBelow
                = (x == 0 || edges.at(x - 1, y - 1) != 0) && edges.at(x, y - 1) != 0 && edges.at(x + 1, y - 1) != 0;
            if (flatLeft && flatBelow)
                ++starts;
        }
    // A 104 x 80 map examines 100 columns of rows 10 to 69, 6000 pixels, so 300 edge pixels make 5
    // percent. A map of 4 columns or fewer examines nothing and reports 0.
    const int64_t examined = static_cast<int64_t>(std::max(columns, 0)) * std::max(band.end - band.first, 0);
    stats.edgeStarts = static_cast<int32_t>(starts);
    stats.edgePercentage = examined > 0 ? static_cast<int32_t>(count * 100 / examined) : 0;
}
