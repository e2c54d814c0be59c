/*
 * Measures the ink of a 1-bit page for the tests of a word: counts per row, the longest run around
 * a row, letter heights, and edges and strokes inside a box. The other measures build on
 * ArabicPageInk, whose rule that everything outside the page is ink shapes their behaviour at the
 * edges. MeasureRowInkProfile yields the counts that FindSecondInkRow searches, and RowCutTest
 * repeats MeasureBaselineInkRun inside one character. Box right and top are exclusive when pixels
 * are counted.
 */
#include "ocr/dispatch/ArabicWordMeasures.h"

#include <algorithm>
#include <cstdlib>

// An image that is missing, not 1-bit or without a positive size leaves the members at their
// initial values.
ArabicPageInk::ArabicPageInk(const BitmapPTR& image)
{
    if (image.header == nullptr || image.bits == nullptr || image.header->bitCount != 1 || image.header->height <= 0
        || image.header->width <= 0)
        return;
    m_bits = image.bits;
    m_width = image.header->width;
    m_height = image.header->height;
    m_stride = dibStride(m_width, 1);
}

// A clear bit is ink, and the leftmost pixel is the byte's highest bit: column 10 is read from
// byte 1 with mask 0x20.
bool ArabicPageInk::ink(int32_t x, int32_t row) const
{
    if (x < 0 || row < 0 || x >= m_width || row >= m_height)
        return true;
    const uint8_t byte = m_bits[row * m_stride + x / 8];
    return (byte & (0x80 >> (x % 8))) == 0;
}

int32_t ArabicPageInk::rowInk(int32_t row, int32_t left, int32_t right) const
{
    int32_t n = 0;
    for (int32_t x = left; x < right; ++x)
        n += ink(x, row) ? 1 : 0;
    return n;
}

RowInkProfile MeasureRowInkProfile(const ArabicPageInk& page, const PageBox& box)
{
    RowInkProfile profile;
    profile.largestRow = box.bottom;
    for (int32_t row = box.bottom; row < box.top; ++row) {
        const int32_t n = page.rowInk(row, box.left, box.right);
        profile.counts.push_back(n);
        // The strict comparison keeps the lowest of several equally full rows. A box without ink
        // keeps its bottom row and a largest count of 0.
        if (n > profile.largest) {
            profile.largest = n;
            profile.largestRow = row;
        }
    }
    return profile;
}

// Taken together, the groups let a column break the run only when all eleven rows from r - 5 to r
// + 5 are white, so a stroke may wander that far. Rows off the page read as ink, so no column
// breaks when r is nearer than 5 rows to an edge.
BaselineInkRun MeasureBaselineInkRun(const ArabicPageInk& page, int32_t left, int32_t right, int32_t r)
{
    BaselineInkRun best;
    int32_t length = 0;
    auto white = [&](int32_t x, int32_t row) { return !page.ink(x, row); };
    // A group of rows is open when none of them holds ink in the column.
    auto open = [&](int32_t x, std::initializer_list<int32_t> offsets) {
        return std::all_of(offsets.begin(), offsets.end(), [&](int32_t o) { return white(x, r + o); });
    };
    auto close = [&](int32_t x) {
        // Equal lengths keep the leftmost run. before is the record that the best run replaced,
        // not the second longest: lengths 20, 50 and 30 give a length of 50 and a before of 20.
        if (length > best.length) {
            best.before = best.length;
            best.length = length;
            best.end = x;
            best.start = x - length;
        }
        length = 0;
    };
    for (int32_t x = left; x < right; ++x) {
        const bool u = open(x, {1, 0, 2, 3});
        const bool breaks = open(x, {1, 0, -1, 2, -2}) && open(x, {1, 0, -1, -2, -3}) && (u || white(x, r - 1))
            && (u || white(x, r + 4)) && open(x, {0, -1, -2, -3, -4}) && open(x, {2, 1, 3, 4, 5})
            && open(x, {-2, -1, -3, -4, -5});
        if (breaks)
            close(x);
        else
            ++length;
    }
    // A run that reaches the right edge has no white column after it, so it must be closed here to
    // be considered.
    close(right);
    return best;
}

TypicalLetterHeight MeasureTypicalLetterHeight(const ArabicWordRecord& word, int32_t h, int32_t w, int32_t largest)
{
    TypicalLetterHeight out;
    out.factor = 100 * largest > 48 * w && 10 * w > 35 * h ? 175 : 145;
    // Characters above 19/40 of the word's height are averaged, which leaves out dots and marks.
    // At height 80 the limit is 38.
    const int32_t d = 19 * h / 40;
    int32_t sum = 0;
    int32_t tall = 0;
    for (const ArabicCharRecord& c : word.chars) {
        const int32_t ch = c.box.top - c.box.bottom;
        if (ch > d) {
            sum += ch;
            ++tall;
        }
    }
    const int32_t others = static_cast<int32_t>(word.chars.size()) - 1;
    // A single tall character is not typical when it exceeds three quarters of the word's height.
    // At height 80, one of 70 gives way to the default 38 but one of 50 is used. A lone character
    // that fills the word's height keeps its own.
    const bool keepDefault = tall == 0 || (tall == 1 && 3 * h < 4 * sum && 3 * h < 8 * d && (sum < h || others > 0));
    out.height = keepDefault ? d : sum / tall;
    return out;
}

namespace {

// The first row of the range (walked by step) that the test takes, or 0.
template <typename Test> int32_t firstRow(int32_t from, int32_t to, int32_t step, Test test)
{
    for (int32_t row = from; step > 0 ? row <= to : row >= to; row += step) {
        if (test(row))
            return row;
    }
    return 0;
}

} // namespace

// Rows up to the fullest one are searched before those above it, and in each part a nearly equal
// row is preferred to a shoulder. Rows within 5 of b0 belong to the same stroke and do not count.
// The result is 0 when nothing fits.
int32_t FindSecondInkRow(const RowInkProfile& profile, const PageBox& box, int32_t b0)
{
    const int32_t g = profile.largest;
    const int32_t w = box.right - box.left + 1;
    auto count = [&](int32_t row) { return profile.counts[static_cast<size_t>(row - box.bottom)]; };
    auto far = [&](int32_t row) { return std::abs(row - b0) > 5; };
    auto strong = [&](int32_t row) { return far(row) && 10 * count(row) > 9 * g; };
    auto shoulder = [&](int32_t row) {
        // The bounds come first because the test reads the counts of the row before and the two
        // rows after.
        if (row == box.bottom || row + 2 > box.top - 1 || !far(row) || 20 * count(row) <= 13 * g)
            return false;
        const bool falls = count(row + 1) < count(row) && count(row + 2) < count(row + 1);
        // A shoulder falls for two rows running or jumps up from the row before by more than 1.5%
        // of the width: more than 3 at a width of 200.
        return falls || 1000 * (count(row) - count(row - 1)) > 15 * w;
    };
    const int32_t below = std::min(b0, box.top - 1);
    if (const int32_t row = firstRow(box.bottom, below, 1, strong))
        return row;
    if (const int32_t row = firstRow(box.bottom, below, 1, shoulder))
        return row;
    if (const int32_t row = firstRow(b0 + 1, box.top - 1, 1, strong))
        return row;
    return firstRow(b0 + 1, box.top - 1, 1, shoulder);
}

// An edge is a white column followed inwards by two inked ones, so single specks are ignored. Ink
// already in the box's first column has no white before it and is not taken as an edge.
RowInkEnds MeasureRowInkEnds(const ArabicPageInk& page, const PageBox& box, int32_t row)
{
    RowInkEnds ends;
    for (int32_t x = box.left; x < box.right && ends.first == 0; ++x) {
        if (!page.ink(x, row) && page.ink(x + 1, row) && page.ink(x + 2, row))
            ends.first = x + 1;
    }
    for (int32_t x = box.right; x > box.left && ends.last == 0; --x) {
        if (!page.ink(x, row) && page.ink(x - 1, row) && page.ink(x - 2, row))
            ends.last = x - 1;
    }
    return ends;
}

ColumnStrokes CountColumnStrokes(const ArabicPageInk& page, const PageBox& box, int32_t column)
{
    ColumnStrokes strokes;
    for (int32_t r = box.bottom; r <= box.top - 3; ++r) {
        if (!page.ink(column, r) || !page.ink(column, r + 1))
            continue;
        // A stroke needs at least two inked rows and ends at the first white row, or at the box's
        // last row if it is still inked there. Ink in rows 10 to 13 is counted once, with its end
        // at 14.
        if (page.ink(column, r + 2) && r + 2 != box.top - 1)
            continue;
        ++strokes.count;
        if (strokes.count == 1)
            strokes.firstEnd = r + 2;
        else if (strokes.count == 2)
            strokes.secondEnd = r + 2;
    }
    return strokes;
}

// The run must be more than 0.9 and less than 1.5 times as long as the baseline's and share
// columns with it: against 40, lengths of 37 to 59 pass. In a word 80 high the row must also lie
// more than 10 rows from the baseline, so the baseline stroke does not match itself.
bool RowCutTest(const ArabicPageInk& page, const PageBox& c, int32_t row, const BaselineInkRun& baseline,
    int32_t baselineRow, int32_t wordHeight)
{
    const BaselineInkRun run = MeasureBaselineInkRun(page, c.left, c.right, row);
    const int32_t away = wordHeight < 40 ? 5 : std::max(5, wordHeight / 8);
    return 10 * run.length > 9 * baseline.length && 2 * run.length < 3 * baseline.length
        && std::abs(row - baselineRow) > away && run.start < baseline.end && run.end > baseline.start;
}
