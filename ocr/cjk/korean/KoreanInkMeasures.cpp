/*
 * Measures the ink of a one-bit page inside boxes, to find where neighbouring characters touch and
 * where a box may be cut. Rows are counted so that a box's bottom is its smallest row, and all box
 * edges are inclusive. For cutting, the steps build on each other: a column profile is measured,
 * its columns are marked, cuts are picked from the marks, and the cuts become trimmed pieces.
 * Profile columns and cuts count from the left edge of the box, not of the page. The gap functions
 * work on the page directly and need no profile.
 */
#include "ocr/cjk/korean/KoreanInkMeasures.h"

#include "ocr/cjk/korean/KoreanBoxComponents.h"
#include "ocr/image/InkTests.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kNoGap = 32767;
constexpr size_t kMostCuts = 10;
constexpr int32_t kEvenCounts = 3;
constexpr int32_t kCloseCuts = 3;

// Ink is a zero bit, the highest bit of a byte being the leftmost pixel: column 10 is mask 0x20 of
// byte 1. Anything outside the page, or a page without a header, reads as white, so callers need
// not clip their boxes.
bool black(const BitmapPTR& page, int32_t x, int32_t y)
{
    if (page.header == nullptr || x < 0 || y < 0 || x >= page.header->width || y >= std::abs(page.header->height))
        return false;
    const uint8_t byte = page.bits[static_cast<int64_t>(y) * dibStride(page.header->width, 1) + x / 8];
    return (byte & (0x80 >> (x % 8))) == 0;
}

// The last black column of the row searching left from `from` down to `to`, or the first searching
// right; -1 for none.
int32_t inkEdge(const BitmapPTR& page, int32_t y, int32_t from, int32_t to)
{
    const int32_t step = from <= to ? 1 : -1;
    for (int32_t x = from; x != to + step; x += step)
        if (black(page, x, y))
            return x;
    return -1;
}

// The gap of one row between A's ink and B's; kNoGap without ink of both or outside either box.
int32_t rowGap(const BitmapPTR& page, PageBox a, PageBox b, int32_t y, int32_t bFrom)
{
    if (y < a.bottom || y > a.top || y < b.bottom || y > b.top)
        return kNoGap;
    const int32_t aLast = inkEdge(page, y, a.right, a.left);
    const int32_t bFirst = inkEdge(page, y, bFrom, b.right);
    // Ink in columns 10 and 11 gives 0, which means touching; 10 and 14 give 3. The value turns
    // negative when the ink overlaps.
    return aLast < 0 || bFirst < 0 ? kNoGap : bFirst - aLast - 1;
}

} // namespace

// An inverted box gives an empty vector, and a page without a header gives zeros.
std::vector<int32_t> CountBlackPixels(const BitmapPTR& page, PageBox box, bool byRow)
{
    std::vector<int32_t> counts(static_cast<size_t>(std::max(byRow ? box.height() : box.width(), 0)));
    if (page.header != nullptr && !counts.empty())
        ProjectBlackPixels(page.header->width, std::abs(page.header->height), page.bits, box.left, box.bottom,
            box.right, box.top, counts, byRow);
    return counts;
}

// Finds the outermost ink of each row or column, with positions in page coordinates and entries
// starting at the bottom or left edge.
std::vector<InkExtent> MeasureInkExtents(const BitmapPTR& page, PageBox box, bool byRow)
{
    std::vector<InkExtent> extents;
    const int32_t lines = byRow ? box.height() : box.width();
    for (int32_t i = 0; i < lines; ++i) {
        int32_t low = -1;
        int32_t high = -1;
        if (byRow) {
            low = inkEdge(page, box.bottom + i, box.left, box.right);
            high = inkEdge(page, box.bottom + i, box.right, box.left);
        } else {
            for (int32_t y = box.bottom; y <= box.top && low < 0; ++y)
                low = black(page, box.left + i, y) ? y : -1;
            for (int32_t y = box.top; y >= box.bottom && high < 0; --y)
                high = black(page, box.left + i, y) ? y : -1;
        }
        // A line without ink gets the full extent of the box, so a blank column next to a short
        // stroke shows up as a large jump in MarkColumns.
        if (low < 0) {
            low = byRow ? box.left : box.bottom;
            high = byRow ? box.right : box.top;
        }
        extents.push_back(InkExtent {.extent = high - low + 1, .high = high, .low = low});
    }
    return extents;
}

// Scans the rows of both boxes from the top down; of equal gaps the highest row is reported.
int32_t MinGapBetweenBoxes(const BitmapPTR& page, PageBox a, PageBox b, int32_t& row)
{
    const int32_t bottom = std::min(a.bottom, b.bottom);
    const int32_t top = std::max(a.top, b.top);
    // Starting at twice the joint height caps the answer: for 40 rows without a common inked row
    // it is 80, with the row left at the top.
    int32_t best = 2 * (top - bottom + 1);
    row = top;
    for (int32_t y = top; y >= bottom; --y) {
        const int32_t gap = rowGap(page, a, b, y, b.left);
        if (gap < best) {
            best = gap;
            row = y;
        }
    }
    return best;
}

// Answers the smallest gap, below 1 when the boxes touch, and sets the row where it was found. A
// touch is then checked against the connected ink around it and may be turned into a gap of 1.
int32_t FindTouchingRow(const BitmapPTR& page, PageBox a, PageBox b, int32_t& row)
{
    const int32_t bottom = std::min(a.bottom, b.bottom);
    const int32_t top = std::max(a.top, b.top);
    // When the boxes share a column, its ink would count for both and fake a touch, so B starts
    // one column later.
    const int32_t bFrom = b.left == a.right ? b.left + 1 : b.left;
    const auto gapAt = [&](int32_t y) { return rowGap(page, a, b, y, bFrom); };
    int32_t best = kNoGap;
    row = top;
    for (int32_t y = top; y >= bottom && best >= 1; --y) {
        const int32_t gap = gapAt(y);
        if (gap < best) {
            best = gap;
            row = y;
        }
    }
    if (best >= 1)
        return best;
    // Looks for the end of the touch, the first lower row with a wider gap; if there is none, it
    // lies just under both boxes.
    int32_t r = bottom - 1;
    for (int32_t y = row - 1; y >= bottom; --y)
        if (gapAt(y) > best) {
            r = y;
            break;
        }
    const int32_t aw = a.width();
    const int32_t ah = a.height();
    // The zone covers the last quarter of A and up to two columns beyond it, reaching a fifth of
    // A's height below the touch. With A 40 high and the touch ending at row 20, the zone's bottom
    // is row 13, if A reaches that far.
    const PageBox zone {static_cast<int16_t>(a.right - aw / 4), a.top,
        static_cast<int16_t>(std::min<int32_t>(a.right + 2, b.right)),
        static_cast<int16_t>(std::max<int32_t>(a.bottom, r + 1 - ah / 5))};
    if (zone.top < zone.bottom || zone.right < zone.left)
        return best;
    const std::vector<PageBox> components = FindBoxComponents(page, zone);
    if (components.empty())
        return best;
    for (const PageBox& c : components) {
        // Only a component that runs to the zone's right edge, spans the touching row and has at
        // least a fifth of A's height counts as a real connection.
        if (c.right != zone.right || c.bottom > row || c.top < row || 5 * c.height() < ah)
            continue;
        const int32_t lowest = std::max<int32_t>(c.bottom, row - 10);
        for (int32_t y = c.top; y >= lowest; --y)
            if (gapAt(y) < 1)
                return best;
    }
    // No component carries the touch, so the boxes are reported as one column apart; the row keeps
    // the place of the touch.
    return 1;
}

ColumnProfile MeasureColumns(const BitmapPTR& page, PageBox box)
{
    ColumnProfile profile {.box = box,
        .h = box.height(),
        .count = CountBlackPixels(page, box, false),
        .ink = MeasureInkExtents(page, box, false),
        .marks = {}};
    profile.marks.assign(profile.count.size(), ColumnMark::None);
    return profile;
}

// Adds marks to the profile without clearing earlier ones, so several calls can cover different
// ranges. Mode 0 judges each column by itself; mode 1 also makes sure that the range gets at least
// one mark. The range is clipped to the box.
void MarkColumns(ColumnProfile& p, int32_t first, int32_t last, int mode)
{
    const int32_t w = p.width();
    const int32_t h = p.h;
    first = std::max(first, 0);
    last = std::min(last, w - 1);
    if (last < first)
        return;
    const auto at = [](const auto& v, int32_t i) { return v[static_cast<size_t>(i)]; };
    bool cut = false;
    for (int32_t c = first; c <= last; ++c) {
        uint8_t& mark = p.marks[static_cast<size_t>(c)];
        const InkExtent& here = at(p.ink, c);
        // The box's last column has no next one to change to.
        const InkExtent next = c + 1 < w ? at(p.ink, c + 1) : here;
        if (mode == 0) {
            const int32_t count = at(p.count, c);
            if (2 * std::abs(next.extent - here.extent) > h)
                mark = ColumnMark::Cut;
            else if (4 * count <= h && 3 * here.extent < h && 2 * std::abs(count - here.extent) < count)
                mark = ColumnMark::Thin;
        } else if (10 * std::abs(next.extent - here.extent) > 3 * h
            || 10 * (std::abs(next.high - here.high) + std::abs(next.low - here.low)) > 3 * h) {
            mark = ColumnMark::Cut;
            cut = true;
        }
    }
    if (mode != 1)
        return;
    const auto begin = p.count.begin() + first;
    const auto end = p.count.begin() + last + 1;
    const int32_t least = *std::min_element(begin, end);
    // All columns sharing the lowest count become Thin when that count is at most a quarter of the
    // height, even where a Cut was set above.
    if (4 * least <= h) {
        for (int32_t c = first; c <= last; ++c)
            if (at(p.count, c) == least)
                p.marks[static_cast<size_t>(c)] = ColumnMark::Thin;
    } else if (!cut) {
        // With neither a jump nor a weak column, the middle of the range is the last resort.
        p.marks[static_cast<size_t>((first + last) / 2)] = ColumnMark::Cut;
    }
}

// Turns the marks into ascending cut columns in two passes: candidates are collected from single
// Cut marks and from runs that begin with a Thin one, then those standing too close together are
// thinned out. Column 0 is never returned.
std::vector<int32_t> PickCuts(const ColumnProfile& p, bool firstEvenRunOnly)
{
    const int32_t w = p.width();
    const auto count = [&](int32_t c) { return p.count[static_cast<size_t>(c)]; };
    std::vector<bool> cut(static_cast<size_t>(w), false);
    for (int32_t c = 0; c < w;) {
        const uint8_t mark = p.marks[static_cast<size_t>(c)];
        if (mark != ColumnMark::Thin) {
            cut[static_cast<size_t>(c)] = mark == ColumnMark::Cut;
            ++c;
            continue;
        }
        int32_t e = c;
        // A run goes on over Cut marks as well and ends only at an unmarked column.
        while (e + 1 < w && p.marks[static_cast<size_t>(e + 1)] != ColumnMark::None)
            ++e;
        int32_t least = c;
        int32_t most = c;
        for (int32_t k = c; k <= e; ++k) {
            least = count(k) < count(least) ? k : least;
            most = count(k) > count(most) ? k : most;
        }
        const bool even = count(most) - count(least) <= kEvenCounts;
        if (least != 0)
            cut[static_cast<size_t>(least)] = true;
        // In an even run no column stands out, so both ends and the middle are proposed. For
        // columns 10 to 14 with counts 2, 3, 3, 2, 2 these are 10, 12 and 14; the second pass
        // drops 12 as too close to 10 and not weaker.
        if (e > c && even) {
            for (const int32_t k : {c, e, (c + e) / 2})
                cut[static_cast<size_t>(k)] = true;
            if (firstEvenRunOnly)
                break;
        } else if (e - c + 1 >= 5) {
            const InkExtent& weakest = p.ink[static_cast<size_t>(least)];
            const InkExtent& last = p.ink[static_cast<size_t>(e)];
            // A long uneven run gets a second cut in its right half, just before the ink grows
            // heavier or drops below the weakest column's ink.
            for (int32_t k = (c + e) / 2; k < e; ++k) {
                const bool rises = count(k + 1) - count(k) > kEvenCounts
                    || (count(k + 1) - count(least) > kEvenCounts && weakest.high >= last.low)
                    || p.ink[static_cast<size_t>(k + 1)].high < weakest.low;
                if (rises) {
                    cut[static_cast<size_t>(k)] = true;
                    break;
                }
            }
        }
        c = e + 1;
    }
    // Of two cuts within three columns the weaker column stays, unless the ink jumps right after
    // the earlier one.
    std::vector<int32_t> kept;
    // The left edge serves as the first reference, so a cut within the first three columns has to
    // be weaker than column 0.
    int32_t reference = 0;
    for (int32_t c = 1; c < w; ++c) {
        if (!cut[static_cast<size_t>(c)])
            continue;
        if (c - reference > kCloseCuts) {
            kept.push_back(c);
            reference = c;
            continue;
        }
        const int32_t change = reference + 1 < w
            ? std::abs(p.ink[static_cast<size_t>(reference + 1)].extent - p.ink[static_cast<size_t>(reference)].extent)
            : 0;
        if (count(c) < count(reference) && 4 * change < 2 * p.h) {
            // The reference may still be column 0, which was never kept, so only a real earlier
            // cut is removed.
            if (!kept.empty() && kept.back() == reference)
                kept.pop_back();
            kept.push_back(c);
            reference = c;
        }
    }
    // The leftmost cuts win when there are too many.
    const size_t most = firstEvenRunOnly ? 2 : kMostCuts;
    if (kept.size() > most)
        kept.resize(most);
    return kept;
}

// Expects the cuts in ascending order. A cut column belongs to neither side: for width 30 and cuts
// at 10 and 20 the pieces span 0 to 9, 11 to 19 and 21 to 29 before trimming. Once maxPieces is
// reached, the rest of the box is left out.
std::vector<PageBox> PiecesBetweenCuts(
    const BitmapPTR& page, PageBox box, const std::vector<int32_t>& cuts, size_t maxPieces)
{
    std::vector<PageBox> pieces;
    int32_t from = 0;
    for (size_t i = 0; i <= cuts.size() && pieces.size() < maxPieces; ++i) {
        const int32_t to = i < cuts.size() ? cuts[i] - 1 : box.width() - 1;
        // Neighbouring cuts leave no column between them and so give no piece.
        if (to >= from) {
            PageBox piece {
                static_cast<int16_t>(box.left + from), box.top, static_cast<int16_t>(box.left + to), box.bottom};
            TrimBoxToInk(page, piece);
            // A piece whose edges have crossed after trimming is dropped, so the result can hold
            // fewer pieces than the cuts suggest.
            if (piece.right >= piece.left && piece.top >= piece.bottom)
                pieces.push_back(piece);
        }
        if (i < cuts.size())
            from = cuts[i] + 1;
    }
    return pieces;
}
