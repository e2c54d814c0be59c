#include "ocr/image/barcode/PostnetDecoder.h"

#include "ocr/image/barcode/BarcodePicture.h"
#include "ocr/image/barcode/PatternSearch.h"
#include "ocr/image/barcode/ThreePassRows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <span>

namespace {

constexpr int32_t kShort = 1;
constexpr int32_t kTall = 2;
constexpr double kTallShare = 0.8;

// A code is its digits (the check digit last) between two tall frame bars; a digit is five bars,
// two of them tall.
constexpr int32_t kFrameBars = 2;
constexpr int32_t kDigitBars = 5;
constexpr int32_t kDigitTallBars = 2;

// Bar kinds of the digits 0 to 9, 1 short and 2 tall.
constexpr auto kPostnetPatterns
    = std::to_array<int32_t>({22111, 11122, 11212, 11221, 12112, 12121, 12211, 21112, 21121, 21211});
// The kinds of a digit add up to this: five bars, two of them tall.
constexpr int32_t kDigitModules = kDigitBars * kShort + kDigitTallBars * (kTall - kShort);
static_assert(kPostnetPatterns.size() == 10);
static_assert(isPatternTable(kPostnetPatterns,
    {.elements = kDigitBars, .widest = kTall, .fewestModules = kDigitModules, .mostModules = kDigitModules}));

// The three code sizes by their digits, and the most bars a row may cross while it runs above the
// short bars.
struct PostnetSize {
    int32_t digits;
    int32_t fewBars;

    constexpr int32_t places() const { return kFrameBars + kDigitBars * digits; }
    constexpr int32_t tallBars() const { return kFrameBars + kDigitTallBars * digits; }
};
constexpr auto kSizes = std::to_array<PostnetSize>({
    {.digits = 6, .fewBars = 19},
    {.digits = 10, .fewBars = 31},
    {.digits = 12, .fewBars = 34},
});
static_assert(kSizes[0].places() == 32 && kSizes[1].places() == 52 && kSizes[2].places() == 62);
constexpr PostnetSize kLongest = kSizes.back();

// A row that crosses fewer bars cannot hold the shortest code's tall ones.
constexpr int32_t kFewestBars = kSizes.front().tallBars();

// The column in which a bar at the column continues in a line whose pixels dark tells: the same
// one, else one to the right, else one to the left; -1 when it ends.
template <class Dark> int32_t continuingColumnBy(Dark dark, int32_t column, int32_t width)
{
    if (dark(column))
        return column;
    if (column + 1 < width && dark(column + 1))
        return column + 1;
    if (column > 0 && dark(column - 1))
        return column - 1;
    return -1;
}

int32_t continuingColumn(const BarcodePixels& pixels, const uint8_t* line, int32_t column)
{
    return continuingColumnBy([&](int32_t x) { return pixels.dark(line, x); }, column, pixels.width);
}

// Rows in which the bar continues from (row - direction, column), the start row included, on a
// picture of the depth given when compiling, so that following a bar through many rows does not
// test the depth at every step.
template <int32_t depth>
int32_t followBarAt(const BarcodePixels& pixels, int32_t row, int32_t column, int32_t direction)
{
    int32_t extent = 1;
    const int64_t stride = direction * pixels.stride;
    const uint8_t* line = pixels.row(row);
    for (int32_t r = row + direction; r >= 0 && r < pixels.height; r += direction) {
        line += stride;
        column = continuingColumnBy(
            [line](int32_t x) { return BarcodePixels::darkAt<depth>(line, x); }, column, pixels.width);
        if (column < 0)
            break;
        ++extent;
    }
    return extent;
}

int32_t followBar(const BarcodePixels& pixels, int32_t row, int32_t column, int32_t direction)
{
    return pixels.depth == 1 ? followBarAt<1>(pixels, row, column, direction)
                             : followBarAt<8>(pixels, row, column, direction);
}

// The inner columns of a grey row (dark is 0) by the rule of continuingColumn, without branches and
// on pointers that do not alias, so that the loop vectorises.
[[gnu::always_inline]] inline void innerGreyExtents(
    const uint8_t* __restrict line, const uint16_t* __restrict next, uint16_t* __restrict out, int32_t width)
{
    // Each choice is a 0/1 factor, so that the loop is arithmetic on 16-bit lanes.
    for (int32_t x = 1; x + 1 < width; ++x) {
        const auto darkLeft = static_cast<uint16_t>(line[x - 1] == 0);
        const auto darkRight = static_cast<uint16_t>(line[x + 1] == 0);
        const auto dark = static_cast<uint16_t>(line[x] == 0);
        const auto left = static_cast<uint16_t>(1 + darkLeft * next[x - 1]);
        const auto right = static_cast<uint16_t>(darkRight * (next[x + 1] + 1) + (1 - darkRight) * left);
        out[x] = static_cast<uint16_t>(dark * (next[x] + 1) + (1 - dark) * right);
    }
}

void innerGreyExtentsNarrow(
    const uint8_t* __restrict line, const uint16_t* __restrict next, uint16_t* __restrict out, int32_t width)
{
    innerGreyExtents(line, next, out, width);
}

// The height map is the costliest part of POSTNET: where the processor has 256-bit lanes, a copy
// built for them (twice the pixels an instruction) is chosen at run time.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void innerGreyExtentsWide(
    const uint8_t* __restrict line, const uint16_t* __restrict next, uint16_t* __restrict out, int32_t width)
{
    innerGreyExtents(line, next, out, width);
}

using InnerGreyExtents = void (*)(const uint8_t*, const uint16_t*, uint16_t*, int32_t);
InnerGreyExtents chooseInnerGreyExtents()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? innerGreyExtentsWide : innerGreyExtentsNarrow;
}
const InnerGreyExtents fillInnerGreyExtents = chooseInnerGreyExtents();
#else
constexpr auto fillInnerGreyExtents = innerGreyExtentsNarrow;
#endif

// The eight grey bytes (0 dark, 255 light) of each byte of a 1-bit row, its high bit first.
constexpr std::array<std::array<uint8_t, 8>, 256> kGreyBytesOfBits = [] {
    std::array<std::array<uint8_t, 8>, 256> greys {};
    for (size_t byte = 0; byte < greys.size(); ++byte) {
        for (size_t k = 0; k < 8; ++k)
            greys[byte][k] = (byte & (0x80u >> k)) != 0 ? 255 : 0;
    }
    return greys;
}();

// The extents of one row in one direction: a pixel's is one more than that of the pixel its bar
// continues in on the next row (line, whose extents are given); 1 where the bar ends. spread holds a
// row's width of bytes.
void fillExtentRow(
    const BarcodePixels& pixels, const uint8_t* line, const uint16_t* next, uint16_t* out, std::vector<uint8_t>& spread)
{
    if (pixels.width < 3) {
        for (int32_t x = 0; x < pixels.width; ++x) {
            const int32_t column = continuingColumn(pixels, line, x);
            out[x] = static_cast<uint16_t>(column < 0 ? 1 : next[column] + 1);
        }
        return;
    }
    // The inner columns on grey pixels (dark is 0; a 1-bit row is spread into bytes first) without
    // branches, so that they vectorise; the two edge columns, which lack a neighbour, take the
    // general way.
    for (const int32_t x : {0, pixels.width - 1}) {
        const int32_t column = continuingColumn(pixels, line, x);
        out[x] = static_cast<uint16_t>(column < 0 ? 1 : next[column] + 1);
    }
    if (pixels.depth == 1) {
        // Eight pixels a byte of the row, from a table of each byte's eight grey bytes.
        const int32_t whole = pixels.width / 8;
        for (int32_t i = 0; i < whole; ++i)
            std::memcpy(spread.data() + 8 * static_cast<size_t>(i), &kGreyBytesOfBits[line[i]], 8);
        for (int32_t x = 8 * whole; x < pixels.width; ++x)
            spread[static_cast<size_t>(x)] = pixels.dark(line, x) ? 0 : 255;
        line = spread.data();
    }
    fillInnerGreyExtents(line, next, out, pixels.width);
}

// The heights of every pixel's bar: the extents towards higher stored rows are filled from the
// last row up, then those towards lower rows from the first row down, two rows at a time, and
// added in.
void fillHeights(const BarcodePixels& pixels, uint16_t* heights)
{
    const auto width = static_cast<size_t>(pixels.width);
    std::vector<uint8_t> spread(pixels.depth == 1 ? width : 0);
    uint16_t* last = heights + static_cast<size_t>(pixels.height - 1) * width;
    std::fill(last, last + width, uint16_t {1});
    for (int32_t r = pixels.height - 2; r >= 0; --r) {
        uint16_t* out = heights + static_cast<size_t>(r) * width;
        fillExtentRow(pixels, pixels.row(r + 1), out + width, out, spread);
    }
    // Both counts include the pixel's own row.
    std::vector<uint16_t> previous(width, uint16_t {1});
    std::vector<uint16_t> current(width);
    for (int32_t r = 1; r < pixels.height; ++r) {
        fillExtentRow(pixels, pixels.row(r - 1), previous.data(), current.data(), spread);
        uint16_t* __restrict out = heights + static_cast<size_t>(r) * width;
        const uint16_t* __restrict up = current.data();
        for (size_t x = 0; x < width; ++x)
            out[x] = static_cast<uint16_t>(out[x] + up[x] - 1);
        previous.swap(current);
    }
}

// The digits of the rebuilt places (a code's, so more than the two frame bars) in one order, as a
// text without the check digit.
std::optional<std::string> readDigits(const PostnetBars& bars, bool reversed)
{
    const std::span<const int32_t> inner
        = std::span(bars.heights).subspan(1, static_cast<size_t>(bars.count - kFrameBars));
    std::array<int32_t, kLongest.places()> kinds {};
    if (reversed)
        std::ranges::reverse_copy(inner, kinds.begin());
    else
        std::ranges::copy(inner, kinds.begin());
    std::array<int32_t, kLongest.digits> digits {};
    const auto innerCount = static_cast<int32_t>(inner.size());
    const int32_t digitCount = innerCount / kDigitBars;
    if (!LookUpPostnetDigits(kinds.data(), innerCount, digits.data()) || !CheckPostnetDigit(digits.data(), digitCount))
        return std::nullopt;
    std::string text;
    for (const int32_t digit : std::span(digits).first(static_cast<size_t>(digitCount - 1)))
        text += static_cast<char>('0' + digit);
    return text;
}

// Whether the regularised row's code is upside down, told by the end its short bars share with the
// tall ones: an upright code's short bars stand on the tall bars' line at the bottom, the stored
// rows' first. A turned code's rows cross its short bars at any height, or pass above or below
// them, so the bars the read row crossed tell nothing there, while a code read in the wrong order
// can still pass its check digit. Each bar is found on the row, or else the nearest rows above and
// below it within a tall bar's height, and followed to both ends. None when the bars do not show
// it.
std::optional<bool> upsideDownByBars(const BitmapPTR& picture, int32_t row, const PostnetBars& bars)
{
    const BarcodePixels pixels(picture);
    const int32_t span = bars.lastTallColumn - bars.firstTallColumn;
    const int32_t reach = std::max(1, bars.pitch / 3);
    // A dark column within reach of the place on the row, or -1.
    const auto darkNear = [&](int32_t y, int32_t place) {
        const uint8_t* line = pixels.row(y);
        for (int32_t d = 0; d <= reach; ++d) {
            for (const int32_t x : {place - d, place + d}) {
                if (x >= 0 && x < pixels.width && pixels.dark(line, x))
                    return x;
            }
        }
        return -1;
    };
    // Each place's first and last row, or -1 where no bar was found.
    std::array<int32_t, kLongest.places()> first {};
    std::array<int32_t, kLongest.places()> last {};
    for (int32_t k = 0; k < bars.count; ++k) {
        const int32_t place = bars.firstTallColumn + span * k / std::max(1, bars.count - 1);
        first[static_cast<size_t>(k)] = -1;
        for (int32_t d = 0; d <= bars.tallHeight; ++d) {
            const std::array<int32_t, 2> tried = {row - d, row + d};
            const auto found = std::ranges::find_if(
                tried, [&](int32_t y) { return y >= 0 && y < pixels.height && darkNear(y, place) >= 0; });
            if (found == tried.end())
                continue;
            const int32_t column = darkNear(*found, place);
            first[static_cast<size_t>(k)] = *found - followBar(pixels, *found, column, -1) + 1;
            last[static_cast<size_t>(k)] = *found + followBar(pixels, *found, column, 1) - 1;
            break;
        }
    }
    // How far each short bar's ends lie from those of the nearest tall bar found, summed.
    int64_t firstGaps = 0;
    int64_t lastGaps = 0;
    int64_t shortBars = 0;
    for (int32_t k = 0; k < bars.count; ++k) {
        const auto at = static_cast<size_t>(k);
        if (bars.heights[at] == kTall || first[at] < 0)
            continue;
        for (int32_t d = 1; d < bars.count; ++d) {
            const std::array<int32_t, 2> near = {k - d, k + d};
            const auto tall = std::ranges::find_if(near, [&](int32_t n) {
                return n >= 0 && n < bars.count && bars.heights[static_cast<size_t>(n)] == kTall
                    && first[static_cast<size_t>(n)] >= 0;
            });
            if (tall == near.end())
                continue;
            firstGaps += std::abs(first[at] - first[static_cast<size_t>(*tall)]);
            lastGaps += std::abs(last[at] - last[static_cast<size_t>(*tall)]);
            ++shortBars;
            break;
        }
    }
    if (shortBars == 0 || 4 * std::abs(firstGaps - lastGaps) < shortBars * bars.tallHeight)
        return std::nullopt;
    return lastGaps < firstGaps;
}

std::optional<BarcodeReading> readRow(const BitmapPTR& picture, int32_t row, RowPass pass, PostnetBarExtents& extents)
{
    PostnetBars bars;
    bool crossedFewBars = false;
    if (!MeasureRowBarHeights(picture, bars, row, extents) || !RegularizePostnetBars(bars, crossedFewBars)
        || PostnetBarsContinueBeside(picture, row, bars))
        return std::nullopt;
    // The bottom-up and middle-out passes start from the bottom, where an upright code's short bars
    // stand; the top-down pass starts from the top.
    // Where the bars tell the code's way up, only that order is read.
    if (const std::optional<bool> upsideDown = upsideDownByBars(picture, row, bars)) {
        const std::optional<std::string> text = readDigits(bars, *upsideDown);
        return text ? readingOf(*text, bars.count - kFrameBars) : std::optional<BarcodeReading> {};
    }
    const bool reversedFirst = pass == TopDownPass ? !crossedFewBars : crossedFewBars;
    std::optional<std::string> text = readDigits(bars, reversedFirst);
    if (!text)
        text = readDigits(bars, !reversedFirst);
    if (!text)
        return std::nullopt;
    return readingOf(*text, bars.count - kFrameBars);
}

bool sameText(const std::optional<BarcodeReading>& a, const std::optional<BarcodeReading>& b)
{
    return a && b && a->text == b->text;
}

} // namespace

bool DecodePostnet(const BitmapPTR& picture, BarcodeTextSlot& text, int32_t& score, BarcodeSymbologyMask mask)
{
    if ((mask & kBarcodePostnet) == 0 || picture.header == nullptr || picture.bits == nullptr
        || (picture.header->bitCount != 1 && picture.header->bitCount != 8) || picture.header->width <= 0)
        return false;
    std::array<std::optional<BarcodeReading>, kRowPasses> passes;
    PostnetBarExtents extents;
    visitThreePassesOnce(BarcodePixels(picture), [&](int32_t row, RowPass pass) {
        passes[pass] = readRow(picture, row, pass, extents);
        return passes[pass].has_value();
    });
    const std::optional<RowPass> chosen
        = confirmedPass([&](RowPass a, RowPass b) { return sameText(passes[a], passes[b]); });
    if (!chosen)
        return false;
    text = passes[*chosen]->text;
    score = passes[*chosen]->score;
    return true;
}

namespace {

// The heights of the latest pictures a thread measured, kept so that the next picture of a size
// not larger reuses the block (a fresh block of this size costs a page fault every few thousand
// pixels). Larger pictures get a block of their own.
constexpr size_t kMostKeptHeights = size_t {1} << 21;
thread_local std::unique_ptr<uint16_t[]> tKeptHeights;
thread_local size_t tKeptCount = 0;

} // namespace

bool PostnetBarExtents::make(const BitmapPTR& picture)
{
    constexpr int64_t kMostPixels = 8 << 20;
    const BarcodePixels pixels(picture);
    if (pixels.height > UINT16_MAX || int64_t {pixels.width} * pixels.height > kMostPixels)
        return false;
    const size_t count = static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height);
    if (count == 0)
        return false;
    try {
        if (count > kMostKeptHeights) {
            owned = std::make_unique_for_overwrite<uint16_t[]>(count);
            heights = owned.get();
        } else {
            if (tKeptCount < count) {
                tKeptHeights.reset();
                tKeptCount = 0;
                tKeptHeights = std::make_unique_for_overwrite<uint16_t[]>(count);
                tKeptCount = count;
            }
            heights = tKeptHeights.get();
        }
    } catch (const std::bad_alloc&) {
        heights = nullptr;
        return false;
    }
    width = pixels.width;
    fillHeights(pixels, heights);
    return true;
}

bool MeasureRowBarHeights(const BitmapPTR& picture, PostnetBars& bars, int32_t row, PostnetBarExtents& extents)
{
    const BarcodePixels pixels(picture);
    const uint8_t* line = pixels.row(row);
    // Bars are found first and followed only when there are enough of them: following is the
    // costly part, and most rows of a picture cross no POSTNET code.
    bars.count = 0;
    uint64_t before = 0;
    for (int32_t w = 0; w < pixels.words() && bars.count < kMaxBarcodeRuns; ++w) {
        const uint64_t dark = pixels.darkBits(line, w);
        uint64_t starts = dark & ~((dark << 1) | before);
        before = dark >> 63;
        while (starts != 0 && bars.count < kMaxBarcodeRuns) {
            bars.columns[static_cast<size_t>(bars.count++)] = 64 * w + std::countr_zero(starts);
            starts &= starts - 1;
        }
    }
    if (bars.count < kFewestBars)
        return false;
    // Making the counts costs about as much as following bars through a quarter of the pixels.
    if (!extents.tried && 4 * extents.followedSteps >= int64_t {pixels.width} * pixels.height) {
        extents.tried = true;
        extents.make(picture);
    }
    for (size_t k = 0; k < static_cast<size_t>(bars.count); ++k) {
        const int32_t x = bars.columns[k];
        if (extents.made()) {
            bars.heights[k] = extents.height(row, x);
        } else {
            bars.heights[k] = followBar(pixels, row, x, 1) + followBar(pixels, row, x, -1) - 1;
            extents.followedSteps += bars.heights[k];
        }
    }
    return true;
}

bool RegularizePostnetBars(PostnetBars& bars, bool& crossedFewBars)
{
    if (bars.count <= 0)
        return false;
    const auto count = static_cast<size_t>(bars.count);
    double sum = 0;
    for (size_t k = 0; k < count; ++k)
        sum += bars.heights[k];
    const double tallest = kTallShare * sum / bars.count;
    // Only the first tallCount are read, each written before: the block is not cleared (rows of
    // most pictures reach here).
    std::array<int32_t, kMaxBarcodeRuns> tallColumns;
    size_t tallCount = 0;
    int64_t tallSum = 0;
    for (size_t k = 0; k < count; ++k) {
        if (bars.heights[k] >= tallest) {
            tallColumns[tallCount++] = bars.columns[k];
            tallSum += bars.heights[k];
        }
    }
    const PostnetSize* size = nullptr;
    for (const PostnetSize& candidate : kSizes) {
        if (static_cast<size_t>(candidate.tallBars()) == tallCount)
            size = &candidate;
    }
    if (size == nullptr)
        return false;
    crossedFewBars = bars.count <= size->fewBars;
    const int32_t pitch = (tallColumns[tallCount - 1] - tallColumns[0]) / (size->places() - 1);
    if (pitch <= 0)
        return false;
    bars.firstTallColumn = tallColumns[0];
    bars.lastTallColumn = tallColumns[tallCount - 1];
    bars.pitch = pitch;
    bars.tallHeight = static_cast<int32_t>(tallSum / static_cast<int64_t>(tallCount));
    // The rebuilt sequence never outgrows the size's places, far fewer than the heights hold.
    int32_t places = 0;
    const auto place = [&](int32_t kind) { bars.heights[static_cast<size_t>(places++)] = kind; };
    place(kTall);
    for (size_t k = 1; k < tallCount; ++k) {
        int32_t steps = static_cast<int32_t>(static_cast<double>(tallColumns[k] - tallColumns[k - 1]) / pitch + 0.5);
        steps = std::max(steps, 1);
        if (places + steps > size->places())
            return false;
        for (int32_t s = 1; s < steps; ++s)
            place(kShort);
        place(kTall);
    }
    bars.count = places;
    return places == size->places();
}

bool PostnetBarsContinueBeside(const BitmapPTR& picture, int32_t row, const PostnetBars& bars)
{
    const BarcodePixels pixels(picture);
    // The outer bar is followed up and down its rows as it leans; in each, past its own dark
    // pixels, a dark pixel within a pitch and a quarter of its first column is a bar beside it
    // (print three modules beyond the code, a pitch and a half, stays out of reach).
    const int32_t reach = bars.pitch * 5 / 4;
    const auto rowsWithNeighbour = [&](int32_t edge, int32_t step) {
        int32_t rows = 0;
        for (const int32_t direction : {1, -1}) {
            int32_t column = edge;
            for (int32_t r = direction > 0 ? row : row - 1; r >= 0 && r < pixels.height; r += direction) {
                const uint8_t* line = pixels.row(r);
                column = continuingColumn(pixels, line, column);
                if (column < 0)
                    break;
                const auto within
                    = [&](int32_t x) { return x >= 0 && x < pixels.width && std::abs(x - column) <= reach; };
                int32_t x = column;
                while (within(x) && pixels.dark(line, x))
                    x += step;
                while (within(x) && !pixels.dark(line, x))
                    x += step;
                if (within(x))
                    ++rows;
            }
        }
        return rows;
    };
    const auto continues
        = [&](int32_t edge, int32_t step) { return 3 * rowsWithNeighbour(edge, step) >= bars.tallHeight; };
    return continues(bars.firstTallColumn, -1) || continues(bars.lastTallColumn, 1);
}

bool LookUpPostnetDigits(const int32_t* kinds, int32_t count, int32_t* digits)
{
    for (int32_t d = 0; d < count / kDigitBars; ++d) {
        digits[d] = findPattern(patternNumber(kinds + kDigitBars * d, kDigitBars), kPostnetPatterns);
        if (digits[d] < 0)
            return false;
    }
    return true;
}

bool CheckPostnetDigit(const int32_t* digits, int32_t count)
{
    if (count < 2)
        return false;
    int32_t sum = 0;
    for (int32_t k = 0; k + 1 < count; ++k)
        sum += digits[k];
    return (10 - sum % 10) % 10 == digits[count - 1];
}
