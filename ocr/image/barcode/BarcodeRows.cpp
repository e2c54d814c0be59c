#include "ocr/image/barcode/BarcodeRows.h"

#include "ocr/image/barcode/BarcodePicture.h"
#include "ocr/image/barcode/ByteSums.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Trimming needs enough runs to hold a symbol with room beside it, and runs wide enough that a
// quiet zone stands out from the bars.
constexpr int32_t kFewestRunsToTrim = 46;
constexpr int32_t kNarrowestMeanToTrim = 3;
constexpr int32_t kQuietZoneFactor = 10;
// Greys must move back by more than this to end a bar or a space read from the greys, so that
// noise on a plain row makes no bars.
constexpr int32_t kLeastEdgeStep = 16;

// The set bits of every byte (counted from a table: the count instruction is not every
// processor's).
constexpr std::array<uint8_t, 256> kBitsSet = [] {
    std::array<uint8_t, 256> bits {};
    for (size_t k = 1; k < bits.size(); ++k)
        bits[k] = static_cast<uint8_t>(bits[k / 2] + (k & 1));
    return bits;
}();

// The first column after from, up to to, whose grey has come to the limit: down to it from the
// light side (fromLight), up to it from the dark; to + 1 where none has. Sixteen greys are looked
// at in one go where the row holds them: the edge between two extremes lies a few pixels on, and
// a loop that stops there mispredicts its end at almost every edge of a noisy row.
int32_t firstColumnAcross(const uint8_t* line, int32_t width, int32_t from, int32_t to, bool fromLight, uint8_t limit)
{
#if defined(__SSE2__)
    constexpr int32_t kLanes = 16;
    if (to - from <= kLanes && from + 1 + kLanes <= width) {
        const __m128i greys = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + from + 1));
        const __m128i limits = _mm_set1_epi8(static_cast<char>(limit));
        const auto down = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(greys, limits), greys)));
        const auto up = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(greys, limits), greys)));
        const uint32_t reached = (fromLight ? down : up) & ((1u << (to - from)) - 1);
        return reached != 0 ? from + 1 + std::countr_zero(reached) : to + 1;
    }
#endif
    int32_t next = from + 1;
    if (fromLight) {
        while (next <= to && line[next] > limit)
            ++next;
    } else {
        while (next <= to && line[next] < limit)
            ++next;
    }
    return next;
}

// The edge between the row's extremes from and to (from first), in quarter pixels from the row's
// start (a pixel's middle at its half).
int32_t edgeBetween(const uint8_t* line, int32_t width, int32_t from, int32_t to)
{
    // The first pixel after from whose grey lies across the middle from from's side, a grey on
    // the middle counting as across from either side. Twice a grey against the two extremes'
    // sum is the grey against half the sum, rounded down from above and up from below, so the
    // scan compares the greys alone.
    const int32_t middle = line[from] + line[to];
    const bool fromLight = 2 * line[from] > middle;
    const auto limit = static_cast<uint8_t>(fromLight ? middle / 2 : (middle + 1) / 2);
    const int32_t next = firstColumnAcross(line, width, from, to, fromLight, limit);
    if (next > to)
        return (to * 2 + 1) * kEdgeRunScale / 2;
    // The crossing lies a / (a - b) of the way from the pixel before to that pixel's middle
    // (half way where both are on the middle), rounded to the nearest quarter pixel, halves
    // up; a and a - b have the same sign.
    const int32_t column = next - 1;
    const int32_t a = 2 * line[column] - middle;
    const int32_t b = 2 * line[next] - middle;
    if (a == b)
        return (column + 1) * kEdgeRunScale;
    const int32_t part = std::abs(a);
    const int32_t whole = std::abs(a - b);
    // The quarters, (2 kEdgeRunScale part + whole) / (2 whole) rounded down, are counted by
    // comparison, which costs less than a division at every edge: a and b lie on either side of
    // the middle (b possibly on it), so part is at most whole and there are at most kEdgeRunScale.
    const int32_t numerator = 2 * kEdgeRunScale * part + whole;
    int32_t quarters = 0;
    for (int32_t k = 1; k <= kEdgeRunScale; ++k)
        quarters += numerator >= 2 * whole * k ? 1 : 0;
    return column * kEdgeRunScale + kEdgeRunScale / 2 + quarters;
}

} // namespace

int32_t CountRowColourChanges(const BitmapPTR& picture, int32_t row)
{
    const BarcodePixels pixels(picture);
    const uint8_t* line = pixels.row(row);
    // The changes are counted over the whole row. The count starts at the first dark pixel: in a
    // row that begins light and changes at all, the first change is the step into it, one too many.
    int32_t changes = 0;
    bool startsLight = false;
    if (pixels.depth == 8) {
        // A change is a pixel dark where the one before is not, or the other way round.
        changes = static_cast<int32_t>(CountDarkDifferences(line + 1, line, pixels.width - 1));
        startsLight = line[0] != 0;
    } else {
        // Eight pixels a byte: the changes are the set bits of the byte against itself one pixel on.
        int32_t previous = line[0] >> 7;
        startsLight = previous != 0;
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
    }
    if (changes > 0 && startsLight)
        --changes;
    return std::min(changes, kMaxBarcodeRuns);
}

void ExtractRowRuns(const BitmapPTR& picture, BarcodeRunList& widths, int32_t& count,
    std::array<int32_t, kMaxBarcodeRuns>& endColumns, int32_t row)
{
    const BarcodePixels pixels(picture);
    const uint8_t* line = pixels.row(row);
    // Every change between dark and light ends a run; the first, the step from the light before
    // the row into its first dark pixel, begins the first.
    size_t runs = 0;
    int32_t begin = -1;
    uint64_t before = 0;
    const int32_t words = pixels.words();
    for (int32_t w = 0; w < words && runs < widths.size(); ++w) {
        const uint64_t dark = pixels.darkBits(line, w);
        uint64_t changes = dark ^ ((dark << 1) | before);
        // A row ending dark shows a change at the width (the bits past it are clear): it closes the
        // last bar as the row's end would.
        before = dark >> 63;
        while (changes != 0 && runs < widths.size()) {
            const int32_t x = 64 * w + std::countr_zero(changes);
            changes &= changes - 1;
            if (begin >= 0) {
                widths[runs] = x - begin;
                endColumns[runs] = x;
                ++runs;
            }
            begin = x;
        }
    }
    if (begin < 0) {
        widths[0] = 0;
        endColumns[0] = pixels.width;
        count = 1;
        return;
    }
    // The run reaching the row's end counts when it is a bar (bars at even places).
    if (runs < widths.size() && runs % 2 == 0) {
        widths[runs] = pixels.width - begin;
        endColumns[runs] = pixels.width;
        ++runs;
    }
    count = static_cast<int32_t>(runs);
}

void ExtractRowEdgeRuns(const BitmapPTR& grey, BarcodeRunList& widths, int32_t& count,
    std::array<int32_t, kMaxBarcodeRuns>& endColumns, int32_t row)
{
    const BarcodePixels pixels(grey);
    const uint8_t* line = pixels.row(row);
    const int32_t width = pixels.width;
    count = 0;
    // The extremes as values, in a loop the compiler vectorises.
    uint8_t darkest = 255;
    uint8_t lightest = 0;
    for (int32_t x = 0; x < width; ++x) {
        darkest = std::min(darkest, line[x]);
        lightest = std::max(lightest, line[x]);
    }
    const int32_t step = std::max((lightest - darkest) / 4, kLeastEdgeStep);
    // The extremes in turn, a light one first: each is the extreme of its stretch, which ends
    // where the grey has moved back by more than the step. The extreme's grey is kept in level,
    // and each direction has a loop of its own.
    std::array<int32_t, kMaxBarcodeRuns + 2> extremes;
    size_t found = 0;
    bool seekingDark = false;
    int32_t extreme = 0;
    int32_t level = line[0];
    int32_t x = 1;
    // A grey beyond the level and one back by more than the step exclude each other (the step is
    // positive), so the loops test the end first and take a new extreme without a branch: in a
    // noisy row whether a pixel deepens the extreme is a coin's throw, which a branch mispredicts.
    while (x < width && found < extremes.size()) {
        if (seekingDark) {
            for (; x < width; ++x) {
                const int32_t value = line[x];
                if (value > level + step)
                    break;
                extreme = value < level ? x : extreme;
                level = std::min(level, value);
            }
        } else {
            for (; x < width; ++x) {
                const int32_t value = line[x];
                if (value + step < level)
                    break;
                extreme = value > level ? x : extreme;
                level = std::max(level, value);
            }
        }
        if (x == width)
            break;
        extremes[found++] = extreme;
        seekingDark = !seekingDark;
        extreme = x;
        level = line[x];
        ++x;
    }
    // The light after the last bar ends it, however little the row has left; a bar still falling
    // at the row's end has no edge after it and is left out.
    if (!seekingDark && found > 0 && found < extremes.size())
        extremes[found++] = extreme;
    size_t runs = 0;
    int32_t end = found > 1 ? edgeBetween(line, width, extremes[0], extremes[1]) : 0;
    for (size_t k = 1; k + 1 < found && runs < widths.size(); ++k) {
        const int32_t begin = end;
        end = edgeBetween(line, width, extremes[k], extremes[k + 1]);
        widths[runs] = std::max(end - begin, 1);
        endColumns[runs] = std::min((end + kEdgeRunScale / 2) / kEdgeRunScale, width);
        ++runs;
    }
    if (runs == 0) {
        widths[0] = 0;
        endColumns[0] = width;
        count = 1;
        return;
    }
    // The list ends with a bar.
    if (runs % 2 == 0)
        --runs;
    count = static_cast<int32_t>(runs);
}

int32_t CountEvenPitchBars(const int32_t* widths, int32_t count)
{
    int32_t most = count > 0 ? 1 : 0;
    int32_t bars = 1;
    int32_t step = -1;
    // Whether a step keeps the pitch is a coin's throw in a noisy row, which a branch would
    // mispredict: the steps are judged first, into masks, in a loop without branches, and the bars
    // are then counted through the masks.
    std::array<int32_t, kMaxBarcodeRuns / 2> keeps;
    const int32_t steps = count > 2 ? (count - 1) / 2 : 0;
    for (int32_t done = 0; done < steps;) {
        const int32_t block = std::min(steps - done, static_cast<int32_t>(keeps.size()));
        const int32_t* pair = widths + 2 * done;
        for (int32_t j = 0; j < block; ++j) {
            const int32_t next = pair[2 * j] + pair[2 * j + 1];
            keeps[static_cast<size_t>(j)]
                = -static_cast<int32_t>(step > 0 && std::abs(next - step) <= std::max(1, step / 3));
            step = next;
        }
        // bars + 1 where the step kept the pitch, else 2.
        for (int32_t j = 0; j < block; ++j) {
            bars = ((bars - 1) & keeps[static_cast<size_t>(j)]) + 2;
            most = std::max(most, bars);
        }
        done += block;
    }
    return most;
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
    for (int32_t r = 0; r < height; ++r)
        profile.changes[static_cast<size_t>(r)] = CountRowColourChanges(picture, r);
    return SetRowProfileThreshold(profile, numerator, denominator);
}

bool SetRowProfileThreshold(RowProfile& profile, int32_t numerator, int32_t denominator)
{
    int64_t busySum = 0;
    int64_t busyRows = 0;
    for (const int32_t changes : profile.changes) {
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
