/*
 * Holds the steps width decoders share whatever the symbology: copying runs in reading order,
 * looking up widths as a number, and judging the light beside a symbol. Positions found in a view
 * are turned back into list positions by markSymbol, carried into the reading by readingOf, and
 * tested by hasQuietZones against the original list. markSymbol therefore has to run before the
 * reading is made from the copy.
 */
#include "ocr/image/barcode/PatternSearch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

void RunView::copy(int32_t first, int32_t length, int32_t* out, int32_t step) const
{
    if (length <= 0)
        return;
    // Through the runs with a pointer and a step, without testing the direction at every element.
    const ptrdiff_t stride = reversed ? -ptrdiff_t {step} : ptrdiff_t {step};
    // Reversed with count 10, first 2 and step 2, this starts at run 7 and goes on to 5 and 3.
    const int32_t* at = runs + (reversed ? count - 1 - first : first);
    if (stride == 1) {
        std::copy_n(at, length, out);
        return;
    }
    for (int32_t k = 0; k < length; ++k, at += stride)
        out[k] = *at;
}

int32_t patternNumber(const int32_t* runs, int32_t elements, int32_t step)
{
    // Runs 2, 1, 2 give 212. A width of 10 or more would spill into the digit before it, so runs
    // must be module counts or narrow and wide marks by now.
    int32_t value = 0;
    for (int32_t k = 0; k < elements; ++k)
        value = value * 10 + runs[k * step];
    return value;
}

int32_t findPattern(int32_t value, std::span<const int32_t> table)
{
    for (size_t k = 0; k < table.size(); ++k) {
        if (table[k] == value)
            return static_cast<int32_t>(k);
    }
    return -1;
}

void SymbolCopy::markSymbol(const RunView& view, int32_t first, int32_t last)
{
    // Reversing swaps the ends: in a list of 60, view runs 3 to 50 are list runs 9 to 56.
    listFirst = view.reversed ? view.count - 1 - last : first;
    listLast = view.reversed ? view.count - 1 - first : last;
}

NarrowWidth narrowWidthOf(const int32_t* runs, int32_t first, int32_t last)
{
    if (first < 0 || last < first || last - first >= kMaxBarcodeRuns)
        return {};
    std::array<int32_t, kMaxBarcodeRuns> widths;
    const auto length = static_cast<size_t>(last - first + 1);
    std::copy_n(runs + first, length, widths.begin());
    // Rounded down but at least 1, so that a single run still has a narrow width; seven runs use
    // the three narrowest.
    const size_t half = std::max<size_t>(length / 2, 1);
    std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(half - 1),
        widths.begin() + static_cast<std::ptrdiff_t>(length));
    NarrowWidth narrow {0, static_cast<int64_t>(half)};
    for (size_t k = 0; k < half; ++k)
        narrow.sum += widths[k];
    return narrow;
}

bool hasQuietZones(const int32_t* runs, int32_t count, int32_t first, int32_t last)
{
    if (first < 0 || last >= count || last < first)
        return false;
    // The narrow width, the mean of the narrower half, lies between the narrowest run and the mean
    // of all: a space at least kQuietZoneModules times that mean is quiet, one under as many
    // narrowest runs is not, and only a space between them needs the runs put in order.
    const int64_t length = last - first + 1;
    // For runs 2, 4, 6, 8 the mean is 5 and the narrowest 2, so a space of 30 is quiet and one of
    // 11 is not. A space of 20 needs the narrower half, 6 over 2 runs: 20 * 2 >= 6 * 6, so it is
    // quiet.
    int64_t sum = 0;
    int32_t narrowest = runs[first];
    for (int32_t k = first; k <= last; ++k) {
        sum += runs[k];
        narrowest = std::min(narrowest, runs[k]);
    }
    // Filled by the first side that needs it and reused by the other.
    std::optional<NarrowWidth> narrow;
    const auto quiet = [&](int32_t space) {
        if (length <= kMaxBarcodeRuns && int64_t {space} * length >= kQuietZoneModules * sum)
            return true;
        if (length <= kMaxBarcodeRuns && int64_t {space} < int64_t {kQuietZoneModules} * narrowest)
            return false;
        if (!narrow)
            narrow = narrowWidthOf(runs, first, last);
        return int64_t {space} * narrow->count >= kQuietZoneModules * narrow->sum;
    };
    return (first == 0 || quiet(runs[first - 1])) && (last == count - 1 || quiet(runs[last + 1]));
}

std::optional<BarcodeReading> readingOf(std::string_view text, int32_t score)
{
    // The run range stays 0 to -1 here, which hasQuietZones refuses; readings bound for
    // readEitherWay need the overload that takes the copy.
    BarcodeReading reading {};
    if (!storeBarcodeText(reading.text, text))
        return std::nullopt;
    reading.score = score;
    return reading;
}

std::optional<BarcodeReading> readingOf(std::string_view text, int32_t score, const SymbolCopy& copy)
{
    std::optional<BarcodeReading> reading = readingOf(text, score);
    if (reading) {
        reading->listFirst = copy.listFirst;
        reading->listLast = copy.listLast;
    }
    return reading;
}
