#include "ocr/image/barcode/BarcodeRows.h"

#include "ocr/image/barcode/BarcodePicture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

namespace {

// Trimming needs enough runs to hold a symbol with room beside it, and runs wide enough that a
// quiet zone stands out from the bars.
constexpr int32_t kFewestRunsToTrim = 46;
constexpr int32_t kNarrowestMeanToTrim = 3;
constexpr int32_t kQuietZoneFactor = 10;

// The set bits of every byte (counted from a table: the count instruction is not every
// processor's).
constexpr std::array<uint8_t, 256> kBitsSet = [] {
    std::array<uint8_t, 256> bits {};
    for (size_t k = 1; k < bits.size(); ++k)
        bits[k] = static_cast<uint8_t>(bits[k / 2] + (k & 1));
    return bits;
}();

int32_t firstDark(const BarcodePixels& pixels, const uint8_t* row)
{
    int32_t x = 0;
    while (x < pixels.width && !pixels.dark(row, x))
        ++x;
    return x;
}

} // namespace

int32_t CountRowColourChanges(const BitmapPTR& picture, int32_t row)
{
    const BarcodePixels pixels(picture);
    const uint8_t* line = pixels.row(row);
    int32_t x = firstDark(pixels, line);
    int32_t changes = 0;
    if (x >= pixels.width)
        return 0;
    if (pixels.depth == 8) {
        // Each pixel as 0 (dark) or 1 (light): a change is a difference of 1 from the pixel before,
        // summed in the form the compiler turns into its sum-of-differences instructions. Counted
        // over the whole row, the step into the first dark pixel is one too many.
        uint32_t steps = 0;
        for (int32_t k = 1; k < pixels.width; ++k)
            steps += static_cast<uint32_t>(std::abs(std::min<uint8_t>(line[k], 1) - std::min<uint8_t>(line[k - 1], 1)));
        changes = static_cast<int32_t>(steps) - (x > 0 ? 1 : 0);
        return std::min(changes, kMaxBarcodeRuns);
    }
    // Eight pixels a byte: the changes are the set bits of the byte against itself one pixel on.
    // Counted over the whole row, the step into the first dark pixel is one too many.
    int32_t previous = line[0] >> 7;
    const int32_t bytes = (pixels.width + 7) / 8;
    for (int32_t i = 0; i < bytes; ++i) {
        const int32_t byte = line[i];
        int32_t steps = (byte ^ ((byte >> 1) | (previous << 7))) & 0xff;
        const int32_t inRow = pixels.width - 8 * i;
        if (inRow < 8)
            steps &= 0xff00 >> inRow;
        changes += kBitsSet[static_cast<size_t>(steps)];
        previous = byte & 1;
    }
    changes -= x > 0 ? 1 : 0;
    return std::min(changes, kMaxBarcodeRuns);
}

void ExtractRowRuns(const BitmapPTR& picture, BarcodeRunList& widths, int32_t& count,
    std::array<int32_t, kMaxBarcodeRuns>& endColumns, int32_t row)
{
    const BarcodePixels pixels(picture);
    const uint8_t* line = pixels.row(row);
    int32_t x = firstDark(pixels, line);
    count = 0;
    if (x == pixels.width) {
        widths[0] = 0;
        endColumns[0] = pixels.width;
        count = 1;
        return;
    }
    size_t runs = 0;
    while (x < pixels.width && runs < widths.size()) {
        const bool dark = pixels.dark(line, x);
        const int32_t begin = x;
        while (x < pixels.width && pixels.dark(line, x) == dark)
            ++x;
        if (!dark && x == pixels.width)
            break;
        widths[runs] = x - begin;
        endColumns[runs] = x;
        ++runs;
    }
    count = static_cast<int32_t>(runs);
}

bool TrimRunsToQuietZones(const int32_t* widths, int32_t count, int32_t& start, int32_t& stretchCount)
{
    start = 0;
    stretchCount = count;
    if (count < kFewestRunsToTrim)
        return true;
    int64_t sum = 0;
    for (int32_t k = 0; k < count; ++k)
        sum += widths[k];
    const int64_t mean = sum / count;
    if (mean < kNarrowestMeanToTrim)
        return true;
    const auto wide = [&](int32_t k) { return widths[k] > kQuietZoneFactor * mean; };
    const int32_t half = count / 2;
    for (int32_t j = half; j >= 0; --j) {
        if (wide(j)) {
            start = j % 2 == 1 ? j + 1 : j + 2;
            break;
        }
    }
    int32_t end = count;
    for (int32_t i = half; i < count; ++i) {
        if (wide(i)) {
            end = i % 2 == 1 ? i : i - 1;
            break;
        }
    }
    stretchCount = end - start;
    if (stretchCount <= 0) {
        start = 0;
        stretchCount = 0;
    }
    return true;
}

bool MeasureRowProfile(const BitmapPTR& picture, int32_t numerator, int32_t denominator, RowProfile& profile)
{
    const int32_t height = picture.header->height;
    try {
        profile.changes.assign(static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    int64_t busySum = 0;
    int64_t busyRows = 0;
    for (int32_t r = 0; r < height; ++r) {
        const int32_t changes = CountRowColourChanges(picture, r);
        profile.changes[static_cast<size_t>(r)] = changes;
        if (changes > kBusyRowChanges) {
            busySum += changes;
            ++busyRows;
        }
    }
    if (busyRows == 0)
        return false;
    profile.threshold = static_cast<int32_t>(busySum / busyRows * numerator / denominator);
    return true;
}
