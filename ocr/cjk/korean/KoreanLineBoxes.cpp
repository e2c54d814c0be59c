/*
 * Gathers the measures that steer the segmentation of one Korean line and sorts readings into
 * classes. Sizes, gaps and shape classes are collected box by box first; the widths, heights and
 * gaps then each pass through EstimateTypicalSize, which finds one or two typical values. The two
 * functions on character codes stand apart and depend on nothing but their argument.
 */
#include "ocr/cjk/korean/KoreanLineBoxes.h"

#include "ocr/cjk/korean/KoreanClasses.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace {

// KS X 1001, lead byte first, ascending.
constexpr std::array<uint16_t, 19> kOpenVowelSyllables = {0xB0A1, 0xB0BC, 0xB1E2, 0xB3A2, 0xB8AE, 0xB8B6, 0xB8CF,
    0xB9CC, 0xB9D9, 0xB9F2, 0xBAF1, 0xBBE7, 0xBDC3, 0xBEC6, 0xBEDF, 0xC0CC, 0xC4AB, 0xC4BC, 0xC5B0};

// The steeper ratio is tested first, since a box that passes 5:2 also passes 3:2. A box 10 wide
// and 25 high gives 50 >= 50 and class 1, one 10 by 15 gives 30 >= 30 and class 2, and one 10 by
// 12 ends at 0.
int16_t shapeClassOf(int32_t w, int32_t h)
{
    if (2 * h >= 5 * w)
        return 1;
    if (2 * h >= 3 * w)
        return 2;
    if (2 * w >= 5 * h)
        return 16;
    if (2 * w >= 3 * h)
        return 32;
    return 0;
}

// A box in the middle half of its neighbour's rows.
bool inside(const PageBox& box, const PageBox& neighbour)
{
    const int32_t q = neighbour.height() / 4;
    return neighbour.bottom + q < box.bottom && neighbour.top - q > box.top;
}

} // namespace

int MeasureKoreanLineBoxes(const PageNode* line, uint32_t direction, KoreanLineBoxes& out)
{
    out = KoreanLineBoxes {};
    for (const PageNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next) {
        if (out.boxes.size() == static_cast<size_t>(kMaxKoreanLineBoxes))
            return kMaxKoreanLineBoxes + 1;
        out.boxes.push_back(c->box);
    }
    const size_t n = out.boxes.size();
    for (size_t i = 0; i < n; ++i) {
        const PageBox& box = out.boxes[i];
        const int32_t w = box.width();
        const int32_t h = std::abs(box.top - box.bottom) + 1;
        out.sizes.push_back({w, h});
        // Touching boxes give 0 and overlapping ones a negative gap; the gap estimate counts both
        // as noise.
        if (i + 1 < n)
            out.gaps.push_back(static_cast<int16_t>(out.boxes[i + 1].left - box.right - 1));
        int16_t shape = shapeClassOf(w, h);
        // Direction 1 holds the box against the next one, any other direction against the previous
        // one, so the box at that end of the line never gets the 0x100 mark.
        const PageBox* neighbour
            = direction == 1 ? (i + 1 < n ? &out.boxes[i + 1] : nullptr) : (i > 0 ? &out.boxes[i - 1] : nullptr);
        if (neighbour != nullptr && inside(box, *neighbour))
            shape = static_cast<int16_t>(shape + 0x100);
        out.shapeClasses.push_back(shape);
    }
    std::vector<int16_t> widths;
    std::vector<int16_t> heights;
    for (const auto& [w, h] : out.sizes) {
        // Without the cap, a width above 32767 would not fit the 16-bit value.
        widths.push_back(static_cast<int16_t>(std::min<int32_t>(w, INT16_MAX)));
        heights.push_back(static_cast<int16_t>(std::min<int32_t>(h, INT16_MAX)));
    }
    out.width = EstimateTypicalSize(widths, false);
    out.height = EstimateTypicalSize(heights, false);
    out.gap = EstimateTypicalSize(out.gaps, true);
    return static_cast<int>(n);
}

TypicalSize EstimateTypicalSize(std::span<const int16_t> values, bool gaps)
{
    if (values.empty())
        return {};
    const int threshold = gaps ? 0 : 5;
    int64_t smallCount = 0;
    int64_t smallSum = 0;
    int64_t largeSum = 0;
    for (const int16_t v : values) {
        if (v <= threshold) {
            ++smallCount;
            smallSum += v;
        } else {
            largeSum += v;
        }
    }
    const auto n = static_cast<int64_t>(values.size());
    // The mean of the values that are not noise; only noise: the mean of the noise.
    const double first = n > smallCount ? static_cast<double>(largeSum) / static_cast<double>(n - smallCount)
                                        : static_cast<double>(smallSum) / static_cast<double>(smallCount);
    const auto g = static_cast<int64_t>(first);
    int64_t upperCount = 0;
    int64_t upperSum = 0;
    int64_t lowerCount = 0;
    int64_t lowerSum = 0;
    for (const int16_t v : values) {
        if (v > g) {
            ++upperCount;
            upperSum += v;
        } else {
            ++lowerCount;
            lowerSum += v;
        }
    }
    // When larger values exist, their mean lies above the threshold, so all the noise was counted
    // in the lower group and is taken out again here.
    if (smallCount > 0) {
        lowerCount -= smallCount;
        lowerSum -= smallSum;
    }
    const double upper = upperCount > 0 ? static_cast<double>(upperSum) / static_cast<double>(upperCount) : 0.0;
    const double lower = lowerCount > 0 ? static_cast<double>(lowerSum) / static_cast<double>(lowerCount) : 0.0;
    const double m = upper != 0.0 ? upper : lower;
    // A lower mean of at least two thirds of the upper means one group: 20, 20, 24, 24 give 22
    // alone. Otherwise an upper group with more members stands alone (10, 30, 30 give 30), and
    // else both means are returned (10, 10, 30, 30 give 10 and 30).
    if (15 * lower >= 10 * m)
        return {static_cast<float>(first), 0};
    if (upperCount > lowerCount)
        return {static_cast<float>(m), 0};
    return {static_cast<float>(lower), static_cast<float>(m)};
}

int KoreanCharClass(uint16_t code)
{
    if (code == 0)
        return 0;
    if (code >= 256)
        return 0x100;
    // Must come before the letter test, which would give these five the plain 0x200.
    if (std::string_view("OQilo").find(static_cast<char>(code)) != std::string_view::npos)
        return 0x201;
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'))
        return 0x200;
    if (code == '0' || code == '1')
        return 0x401;
    if (code >= '0' && code <= '9')
        return 0x400;
    if (code == '(' || code == ')')
        return 0x801;
    return 0x800;
}

bool IsOpenVowelSyllable(uint16_t code)
{
    // The search needs the table ascending and the code in the table's byte order, hence the
    // conversion.
    return std::binary_search(kOpenVowelSyllables.begin(), kOpenVowelSyllables.end(), koreanStoredCode(code));
}
