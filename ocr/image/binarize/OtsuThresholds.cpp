/*
 * Picks the grey level that parts a histogram into dark and light, in two variants. Both keep a
 * running count and sum of the levels up to the candidate and get the upper side by subtraction
 * from the totals. The first works with integer means and returns them too; the second scores in
 * floating point and moves the result into the gap above the chosen level.
 */
#include "ocr/image/binarize/OtsuThresholds.h"

#include <cstddef>

namespace {

struct LevelRange {
    int64_t count = 0;
    int64_t sum = 0;

    int32_t meanOr(int32_t fallback) const { return count == 0 ? fallback : static_cast<int32_t>(sum / count); }
};

LevelRange rangeOf(const Histogram256& histogram, int32_t first, int32_t last)
{
    LevelRange range;
    for (int32_t level = first; level <= last; ++level) {
        range.count += histogram[static_cast<size_t>(level)];
        range.sum += static_cast<int64_t>(histogram[static_cast<size_t>(level)]) * level;
    }
    return range;
}

} // namespace

OtsuSplitResult OtsuSplit(const Histogram256& histogram, int64_t count)
{
    const LevelRange all = rangeOf(histogram, 0, 255);
    if (count <= 0 || all.count == 0)
        return {127, 127, 127, 127, 127};
    // Sums in 64 bits: the products overflow 32 bits on a page.
    int32_t best = 0;
    int64_t bestScore = -1;
    LevelRange below;
    for (int32_t t = 0; t < 256; ++t) {
        below.count += histogram[static_cast<size_t>(t)];
        below.sum += static_cast<int64_t>(histogram[static_cast<size_t>(t)]) * t;
        const LevelRange above {all.count - below.count, all.sum - below.sum};
        const int64_t m0 = below.meanOr(t);
        const int64_t m1 = above.meanOr(t);
        // Levels 50 and 200 with 10 pixels each score 312500 below t = 50 and 425000 from there to
        // 199; the strict comparison keeps 50. A histogram with one occupied level scores alike at
        // each t and so gives threshold 0.
        const int64_t score = below.count * m0 * m0 + above.count * m1 * m1;
        if (score > bestScore) {
            bestScore = score;
            best = t;
        }
    }
    OtsuSplitResult split {};
    split.threshold = best;
    const LevelRange lower = rangeOf(histogram, 0, best);
    const LevelRange upper = rangeOf(histogram, best + 1, 255);
    split.m0 = lower.meanOr(best);
    split.m1 = upper.meanOr(best);
    // If m0 equals the threshold, this range runs backwards, holds nothing and yields the
    // threshold.
    split.i0 = rangeOf(histogram, split.m0 + 1, best).meanOr(best);
    split.i1 = rangeOf(histogram, best + 1, split.m1).meanOr(best);
    return split;
}

int32_t OtsuMidThreshold(const Histogram256& histogram, int64_t count)
{
    const LevelRange all = rangeOf(histogram, 0, 255);
    if (count <= 0 || all.count == 0)
        return 127;
    int32_t best = 0;
    double bestScore = -1.0;
    LevelRange below;
    for (int32_t e = 0; e < 255; ++e) {
        below.count += histogram[static_cast<size_t>(e)];
        below.sum += static_cast<int64_t>(histogram[static_cast<size_t>(e)]) * e;
        const int64_t above = all.count - below.count;
        // An empty side would make the divisor of the score zero.
        if (below.count == 0 || above == 0)
            continue;
        const double spread = static_cast<double>(all.sum) * static_cast<double>(below.count)
            - static_cast<double>(all.count) * static_cast<double>(below.sum);
        const double score = spread * spread / (static_cast<double>(below.count) * static_cast<double>(above));
        if (score > bestScore) {
            bestScore = score;
            best = e;
        }
    }
    // With 10 pixels each at 50 and 200, best is 50 and the result 125. A single occupied level 80
    // is never scored, so best stays 0 and the result is 40.
    for (int32_t next = best + 1; next < 256; ++next)
        if (histogram[static_cast<size_t>(next)] != 0)
            return (best + next) / 2;
    return best;
}
