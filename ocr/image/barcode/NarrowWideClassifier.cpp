#include "ocr/image/barcode/NarrowWideClassifier.h"

#include "ocr/image/barcode/BarcodeRecords.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

bool estimateBySortedFractions(
    const int32_t* runs, ElementKind kind, int32_t narrowCount, int32_t wideDivisor, NarrowWideEstimate& estimate)
{
    if (kind.count > kMaxBarcodeRuns || narrowCount <= 0 || narrowCount >= kind.count || wideDivisor <= 0)
        return false;
    std::array<int32_t, kMaxBarcodeRuns> widths;
    for (int32_t k = 0; k < kind.count; ++k)
        widths[static_cast<size_t>(k)] = runs[kind.first + k * kind.step];
    // Only which widths are among the narrowCount narrowest matters, not their order: the widths
    // are whole numbers, so their sums are exact in any order.
    std::nth_element(widths.begin(), widths.begin() + narrowCount, widths.begin() + kind.count);
    int64_t narrowSum = 0;
    int64_t wideSum = 0;
    for (int32_t k = 0; k < kind.count; ++k)
        (k < narrowCount ? narrowSum : wideSum) += widths[static_cast<size_t>(k)];
    estimate = {static_cast<double>(narrowSum) / narrowCount, static_cast<double>(wideSum) / wideDivisor};
    return true;
}

bool gatherKind(const int32_t* runs, ElementKind kind, std::span<int32_t> widths)
{
    if (kind.count < 0 || static_cast<size_t>(kind.count) != widths.size())
        return false;
    for (int32_t k = 0; k < kind.count; ++k)
        widths[static_cast<size_t>(k)] = runs[kind.first + k * kind.step];
    return true;
}

namespace {

// Only the two ends are split off: the narrowest first and the widest last. Whole widths sum
// exactly in any order; other widths are put in order at each end and summed in the order a full
// sort would give, so that the sums are the same to the last bit.
template <class Width, class Sum>
bool extremesOf(std::span<Width> widths, int32_t narrowCount, int32_t wideCount, NarrowWideEstimate& estimate)
{
    const auto size = static_cast<int64_t>(widths.size());
    if (narrowCount <= 0 || wideCount <= 0 || narrowCount + wideCount > size)
        return false;
    constexpr bool inOrder = !std::is_integral_v<Width>;
    const auto narrowEnd = widths.begin() + narrowCount;
    const auto wideBegin = widths.end() - wideCount;
    std::nth_element(widths.begin(), narrowEnd - 1, widths.end());
    if constexpr (inOrder)
        std::sort(widths.begin(), narrowEnd);
    if (wideBegin != narrowEnd)
        std::nth_element(narrowEnd, wideBegin, widths.end());
    if constexpr (inOrder)
        std::sort(wideBegin, widths.end());
    Sum narrowSum = 0;
    Sum wideSum = 0;
    for (int32_t k = 0; k < narrowCount; ++k)
        narrowSum += widths[static_cast<size_t>(k)];
    for (int32_t k = 0; k < wideCount; ++k)
        wideSum += widths[static_cast<size_t>(size - 1 - k)];
    estimate = {static_cast<double>(narrowSum) / narrowCount, static_cast<double>(wideSum) / wideCount};
    return true;
}

} // namespace

bool estimateByExtremes(std::span<int32_t> widths, int32_t narrowCount, int32_t wideCount, NarrowWideEstimate& estimate)
{
    return extremesOf<int32_t, int64_t>(widths, narrowCount, wideCount, estimate);
}

bool estimateByExtremes(std::span<double> widths, int32_t narrowCount, int32_t wideCount, NarrowWideEstimate& estimate)
{
    return extremesOf<double, double>(widths, narrowCount, wideCount, estimate);
}

bool classifyNarrowWide(int32_t* runs, ElementKind kind, NarrowWideEstimate estimate, double tolerance, bool tiesWide)
{
    const double limit = tolerance * estimate.narrow;
    for (int32_t k = 0; k < kind.count; ++k) {
        int32_t& run = runs[kind.first + k * kind.step];
        const double toNarrow = std::fabs(run - estimate.narrow);
        const double toWide = std::fabs(run - estimate.wide);
        const bool wide = tiesWide ? toWide <= toNarrow : toWide < toNarrow;
        if ((wide ? toWide : toNarrow) > limit)
            return false;
        run = wide ? 2 : 1;
    }
    return true;
}
