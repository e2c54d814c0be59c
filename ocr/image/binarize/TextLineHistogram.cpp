/*
 * Reduces a grey histogram to thresholds, a dark mean or band shares, keeping no state between
 * calls. Pixel counts and level-weighted sums over a range of levels feed each result; the Otsu
 * scan takes them once for its whole range and then updates a running lower class, so the upper
 * class follows by subtraction.
 */
#include "ocr/image/binarize/TextLineHistogram.h"

#include <cmath>
#include <cstddef>

namespace {

struct Levels {
    int64_t count = 0;
    int64_t sum = 0;

    int64_t mean() const { return count == 0 ? 0 : sum / count; }
};

// Both ends are inclusive and must lie within the 256 bins; last below first gives an empty range,
// which the mean split relies on when t is 0.
Levels levels(const Histogram256& histogram, int32_t first, int32_t last)
{
    Levels range;
    for (int32_t v = first; v <= last; ++v) {
        range.count += histogram[static_cast<size_t>(v)];
        range.sum += static_cast<int64_t>(histogram[static_cast<size_t>(v)]) * v;
    }
    return range;
}

} // namespace

int32_t IsodataThreshold(const Histogram256& histogram)
{
    auto t = static_cast<int32_t>(levels(histogram, 0, 255).mean());
    // The split settles within a few steps; a histogram on which it swings between two levels would
    // otherwise never end.
    for (int32_t step = 0; step < 256; ++step) {
        // With every pixel at level 100, t goes from 100 to (0 + 100) / 2 = 50 and stays there.
        const auto next
            = static_cast<int32_t>((levels(histogram, 0, t - 1).mean() + levels(histogram, t, 255).mean()) / 2);
        if (next == t)
            break;
        t = next;
    }
    return t;
}

int32_t OtsuOverRange(const Histogram256& histogram, int32_t first, int32_t end)
{
    const Levels all = levels(histogram, first, end);
    if (all.count == 0)
        return first;
    const auto total = static_cast<double>(all.count);
    int32_t best = first;
    int64_t bestScore = -1;
    Levels below;
    for (int32_t j = first; j <= end; ++j) {
        below.count += histogram[static_cast<size_t>(j)];
        below.sum += static_cast<int64_t>(histogram[static_cast<size_t>(j)]) * j;
        const Levels above {all.count - below.count, all.sum - below.sum};
        if (above.count == 0)
            break;
        const double m0 = below.count == 0 ? 0.0 : static_cast<double>(below.sum) / static_cast<double>(below.count);
        const double m1 = static_cast<double>(above.sum) / static_cast<double>(above.count);
        const double spread = (static_cast<double>(above.count) / total) * (static_cast<double>(below.count) / total)
            * (m1 - m0) * (m1 - m0);
        // Rounding to whole scores makes close spreads tie. One pixel each at 10 and 20 scores 26
        // for j = 10 to 19, so 19 wins.
        const auto score = static_cast<int64_t>(std::ceil(spread + 0.5));
        if (score >= bestScore) {
            bestScore = score;
            best = j;
        }
    }
    return best;
}

int32_t DarkValleyMean(const Histogram256& histogram)
{
    const Levels dark = levels(histogram, 0, 131);
    const Levels most = levels(histogram, 0, 254);
    const int64_t m = dark.mean();
    if (100 * dark.count < 47 * most.count || m < 49 || m >= 128)
        return -1;
    // The earlier check guarantees m is at least 49, so this range ends at 28 or higher.
    if (8 * levels(histogram, 0, static_cast<int32_t>(m) - 21).count < dark.count)
        return -1;
    return static_cast<int32_t>(m);
}

std::array<double, 4> ClassifyHistogram(const Histogram256& histogram)
{
    const auto total = static_cast<double>(levels(histogram, 0, 255).count);
    std::array<double, 4> shares {};
    if (total == 0)
        return shares;
    // Each entry starts a band and ends the one before it, exclusively.
    const int32_t bounds[] = {0, 63, 127, 191, 256};
    for (size_t i = 0; i < shares.size(); ++i)
        shares[i] = static_cast<double>(levels(histogram, bounds[i], bounds[i + 1] - 1).count) / total;
    return shares;
}
