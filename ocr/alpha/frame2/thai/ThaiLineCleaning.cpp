/*
 * Judges and prunes the components of a Thai line and estimates its glyph size from their boxes.
 * The count check only reads the line, whereas the rule removal unlinks nodes and so changes what
 * a later size estimate sees. The estimate fills a histogram of heights, takes its densest window
 * as the height and then averages the widths that fit that height. All thresholds are integer
 * ratios, multiplied out where rounding would matter.
 */
#include "ocr/alpha/frame2/thai/ThaiLineCleaning.h"

#include "ocr/alpha/frame2/thai/ThaiStrayPixels.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

constexpr int32_t kMostComponents = kLineNodeCapacity;
constexpr int32_t kHeightBins = 500;

} // namespace

int CheckThaiComponentCount(const LineNode* textLine)
{
    // Salt noise is no sign of broken glyphs: its stray pixels are left out of the pieces that call for
    // the repair, whose gap filling would also close the notches that tell some letters apart.
    const bool saltNoisy = IsSaltNoisyThaiLine(textLine);
    int32_t n = 0;
    int32_t pieces = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        ++n;
        pieces += !saltNoisy || c->pixelCount > kMostStrayPixels ? 1 : 0;
    }
    const int32_t w = textLine->box.width();
    // Stray pixels count in n even on a salt-noisy line. At a width of 100, 108 components give
    // 1512 >= 1500 and the line is given up; 107 give 1498 and it is not.
    if (n > kMostComponents || 14 * n >= 15 * w)
        return 2;
    // More than one piece per 9.6 columns asks for the repair: at a width of 480, 51 pieces do and
    // 50 do not. Ten pieces or fewer never do, however narrow the line.
    return pieces > 10 && 48 * pieces > 5 * w ? 1 : 0;
}

void MeasureColumnInkBounds(const uint8_t* bitmap, int32_t w, int32_t h, std::span<int32_t> out)
{
    // On an empty bitmap or a short buffer nothing is written, so out keeps its old values.
    if (w < 1 || h < 1 || out.size() < 3 * static_cast<size_t>(w))
        return;
    for (int32_t j = 0; j < w; ++j) {
        int32_t low = -1;
        int32_t high = -1;
        for (int32_t y = 0; y < h; ++y) {
            if (bitmap[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(j)] == 0) {
                low = low < 0 ? y : low;
                high = y;
            }
        }
        const auto at = [&](int32_t k) -> int32_t& { return out[static_cast<size_t>(k * w + j)]; };
        // The span includes gaps: ink in rows 2 and 5 alone gives 4. A span of 0 is what tells an
        // empty column from inked ones.
        at(0) = low < 0 ? 0 : high - low + 1;
        at(1) = low < 0 ? h - 1 : high;
        at(2) = low < 0 ? 0 : low;
    }
}

int32_t RemoveRuleComponents(LineWorkArea& area, LineNode* textLine)
{
    int32_t n = 0;
    int64_t sum = 0;
    int32_t counted = 0;
    int64_t all = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        ++n;
        all += c->box.height();
        if (c->box.height() >= 3 && c->box.width() >= 3) {
            sum += c->box.height();
            ++counted;
        }
    }
    if (n == 0)
        return 0;
    // Pieces under 3 pixels either way would drag the mean down, so they count only when the line
    // has nothing larger.
    const auto a = static_cast<int32_t>(counted > 0 ? sum / counted : all / n);
    const auto removeIf = [&](auto test) {
        for (LineNode* c = textLine->firstChild; c != nullptr;) {
            // Taken before the test, because a removed node's link must not be followed.
            LineNode* next = c->next;
            if (test(c->box.width(), c->box.height())) {
                RemoveComponentNode(area, c);
                --n;
            }
            c = next;
        }
    };
    // With a mean height of 30, a piece 120 wide and 10 high goes: 20 < 30, 120 > 50 and 120 > 90.
    if (a > 20)
        removeIf([a](int32_t w, int32_t h) { return 2 * h < a && w > 5 * h && w > 3 * a; });
    if (n > 200)
        removeIf([](int32_t w, int32_t h) { return w <= 4 && h <= 4; });
    return n;
}

int32_t FindDensestWindowPeak(std::span<const int32_t> bins, int32_t window)
{
    const auto n = static_cast<int32_t>(bins.size());
    const auto highest = [&](int32_t from, int32_t count) {
        const auto first = bins.begin() + from;
        return from + static_cast<int32_t>(std::max_element(first, first + count) - first);
    };
    if (n == 0)
        return 0;
    if (n < window)
        return highest(0, n);
    int32_t best = 0;
    int64_t bestSum = -1;
    int64_t sum = std::accumulate(bins.begin(), bins.begin() + window, int64_t {0});
    for (int32_t start = 0; start + window <= n; ++start) {
        if (start > 0)
            sum += bins[static_cast<size_t>(start + window - 1)] - bins[static_cast<size_t>(start - 1)];
        // Accepting equal sums makes the later window win: bins 2, 0, 0, 0, 2 with a window of 2
        // end at start 3, and the answer is bin 4.
        if (sum >= bestSum) {
            bestSum = sum;
            best = start;
        }
    }
    return highest(best, window);
}

void EstimateThaiGlyphSizes(const LineNode* textLine, int32_t& typicalWidth, int32_t& typicalHeight)
{
    std::array<int32_t, kHeightBins> bins {};
    int32_t n = 0;
    int32_t low = kHeightBins;
    int32_t high = 0;
    int32_t smallSum = 0;
    int32_t smallCount = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag != 0)
            continue;
        const int32_t h = c->box.height();
        const int32_t w = c->box.width();
        if (h <= 2) {
            smallSum += h;
            ++smallCount;
        }
        if (h < 11 || h >= kHeightBins || h >= 3 * w || w >= 2 * h)
            continue;
        ++bins[static_cast<size_t>(h)];
        ++n;
        low = std::min(low, h);
        high = std::max(high, h);
    }
    int32_t H = 1;
    if (n > 0) {
        const std::span<const int32_t> all(bins);
        // The height is set one above the peak: with low 20 and the peak at offset 2, height 22, H
        // is 23.
        H = low + FindDensestWindowPeak(all.subspan(static_cast<size_t>(low), static_cast<size_t>(high - low + 1)), 5)
            + 1;
        // H can be high + 1, up to 500, so the bound by high keeps the sum inside the bins.
        const int32_t taller = n - std::accumulate(bins.begin() + low, bins.begin() + std::min(H, high) + 1, 0);
        if (high >= 25 && H <= 24 && taller >= 5) {
            const int32_t H2 = 26 + FindDensestWindowPeak(all.subspan(25, static_cast<size_t>(high - 24)), 5);
            const auto windowSum = [&](int32_t top) {
                int32_t s = 0;
                for (int32_t h = std::max(top - 4, 0); h <= std::min(top, kHeightBins - 1); ++h)
                    s += bins[static_cast<size_t>(h)];
                return s;
            };
            const int32_t s1 = windowSum(H);
            const int32_t s2 = windowSum(H2);
            // The taller peak needs ten glyphs in its window or 70% of the lower one's: against
            // 12, a count of 9 wins (90 >= 84) and 8 does not.
            if (s2 > 9 || 10 * s2 >= 7 * s1)
                H = H2;
        }
    } else if (smallCount > 0) {
        H = smallSum / smallCount;
    }
    int64_t sum = 0;
    int32_t count = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag == 0 && c->box.width() > H / 4 && c->box.width() < 2 * H) {
            sum += c->box.width();
            ++count;
        }
    }
    // The first mean only centres the second pass. With H 30 it takes widths 8 to 59; if b is 24,
    // the second pass keeps 17 to 47, dropping narrow marks and joined glyphs.
    const int32_t b = count > 0 ? static_cast<int32_t>(sum / count) : 3 * H / 4;
    sum = 0;
    count = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        const int32_t w = c->box.width();
        if (3 * w > 2 * b && w < std::min(2 * b, 5 * H / 3)) {
            sum += w;
            ++count;
        }
    }
    typicalHeight = H;
    // A line without nodes gives width 0 but height 1.
    typicalWidth = textLine->firstChild == nullptr ? 0 : count > 0 ? static_cast<int32_t>(sum / count) : 3 * H / 4;
}
