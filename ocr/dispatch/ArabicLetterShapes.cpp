/*
 * Each test walks the rows of one character box, or a single probe column, and feeds what it meets
 * into local counters and flags; nothing is kept between calls. Rows count upwards, so a walk runs
 * from the box's bottom up to its top, except the detached-top test, which comes down from the
 * top. Size limits are fractions of the box's width or height, cross-multiplied to stay in
 * integers: 5 * ink > 4 * cw asks for more than four fifths of the width. Where a row has no ink,
 * the walks that follow a stroke carry on with the column of the row before.
 */
#include "ocr/dispatch/ArabicLetterShapes.h"

#include <algorithm>
#include <optional>

namespace {

// The rows a sampled walk visits, upwards from the box's bottom.
int32_t sampleStep(const PageBox& c)
{
    // A height of 45 gives a step of 4. Below 20 every row is visited; a plain division by 10
    // would give 0 for heights under 10 and the walks would never advance.
    return ArabicBoxHeight(c) >= 20 ? ArabicBoxHeight(c) / 10 : 1;
}

// The column where a row's first stroke ends its lone pixel: the first ink pixel when the next is
// ink too, else the column before the row's second ink pixel (the last column when there is none);
// nothing for an empty row.
std::optional<int32_t> loneInkColumn(const ArabicPageInk& page, const PageBox& c, int32_t row)
{
    std::optional<int32_t> column;
    int32_t met = 0;
    for (int32_t x = c.left; x < c.right; ++x) {
        met += page.ink(x, row) ? 1 : 0;
        // With ink only at columns 5 and 9 the column moves on through the white to 8, and the
        // second ink pixel stops the walk before it is stored.
        if (met == 1)
            column = x;
        else if (met > 1)
            break;
    }
    return column;
}

// Where the row's last stroke starts: ink after white restarts it, white after ink clears it, and
// while one ink pixel has been met every column moves it on; none when the row ends in white after
// its second ink pixel.
std::optional<int32_t> lastRunStart(const ArabicPageInk& page, const PageBox& c, int32_t row)
{
    std::optional<int32_t> start;
    int32_t met = 0;
    bool cleared = false;
    bool previous = false;
    for (int32_t x = c.left; x < c.right; ++x) {
        const bool ink = page.ink(x, row);
        if (ink) {
            ++met;
            // Ink at 3, 4, 8 and 9 gives 3 at first, nothing at the white column 5, and 8 in the
            // end, provided the box ends at column 9.
            if (met == 1 || cleared)
                start = x;
            cleared = false;
        } else if (previous) {
            start.reset();
            cleared = true;
        }
        if (met == 1)
            start = x;
        previous = ink;
    }
    return start;
}

int32_t columnInkRows(const ArabicPageInk& page, const PageBox& c, int32_t x)
{
    int32_t n = 0;
    for (int32_t row = c.bottom; row < c.top; ++row)
        n += page.ink(x, row) ? 1 : 0;
    return n;
}

// A row's strokes: how many, and the white between the end of the first and the start of the
// second. A stroke ends at ink followed by two white pixels, or at the box's last column when the
// two before it are ink as well.
struct RowStrokes {
    int32_t count = 0;
    int32_t gap = 0;
};

RowStrokes rowStrokes(const ArabicPageInk& page, const PageBox& c, int32_t row)
{
    RowStrokes out;
    bool inStroke = false;
    int32_t firstEnd = -1;
    for (int32_t x = c.left; x < c.right; ++x) {
        if (!page.ink(x, row))
            continue;
        if (!inStroke) {
            inStroke = true;
            // The gap is taken when the second stroke opens, as only then are both ends known: a
            // first stroke ending at column 10 and ink again at 15 leave 4 white columns.
            if (out.count == 1)
                out.gap = x - firstEnd - 1;
        }
        // A single white pixel does not split a stroke. The look-ahead may read up to two columns
        // beyond the box, so the last column has its own way to end a stroke.
        const bool ends = (!page.ink(x + 1, row) && !page.ink(x + 2, row))
            || (x == c.right - 1 && page.ink(c.right - 2, row) && page.ink(c.right - 3, row));
        if (ends) {
            inStroke = false;
            if (++out.count == 1)
                firstEnd = x;
        }
    }
    return out;
}

} // namespace

// Three stages follow each other up the box, and a row serves one stage only: a bar row, then a
// row where a thin stroke starts right of the middle, then rows where that stroke stands still or
// leans left.
bool HasBottomBarShape(const ArabicPageInk& page, const PageBox& c)
{
    const int32_t cw = ArabicBoxWidth(c);
    bool bar = false;
    bool started = false;
    int32_t counted = 0;
    int32_t previous = 0;
    int32_t first = 0;
    for (int32_t row = c.bottom; row < c.top; row += sampleStep(c)) {
        const int32_t ink = page.rowInk(row, c.left, c.right);
        first = loneInkColumn(page, c, row).value_or(first);
        if (!bar) {
            bar = 5 * ink > 4 * cw;
        } else if (!started) {
            // For a width of 30 the bar needs at least 25 ink pixels, and the row that starts the
            // stroke at most 9.
            started = first > (c.left + c.right) / 2 && 3 * ink < cw;
        } else if (first <= previous) {
            // The fourth such row decides, if the stroke is still right of the left third. A move
            // to the right before the first counted row is passed over; after it, the shape is
            // refused.
            ++counted;
            if (counted > 3 && first > c.left + cw / 3)
                return true;
        } else if (counted > 0) {
            return false;
        }
        previous = first;
    }
    return false;
}

bool HasTwoStrokeProfile(const ArabicPageInk& page, const PageBox& c)
{
    const int32_t cw = ArabicBoxWidth(c);
    const int32_t ch = ArabicBoxHeight(c);
    const int32_t mid = (c.left + c.right) / 2;
    int32_t runs = 0;
    int32_t firstEnd = 0;
    int32_t secondStart = 0;
    bool inRun = false;
    for (int32_t row = c.bottom; row < c.top; ++row) {
        if (!page.ink(mid, row))
            continue;
        if (!inRun && runs == 1)
            secondStart = row;
        inRun = true;
        const bool whiteAbove = !page.ink(mid, row + 1) && !page.ink(mid, row + 2);
        const bool inkAbove = page.ink(mid, row + 1) && page.ink(mid, row + 2);
        // A run closes at two white rows above it, so a one-row hole does not cut it; on the box's
        // top row it also closes when the ink goes on above the box.
        if (whiteAbove || (row == c.top - 1 && inkAbove)) {
            inRun = false;
            if (++runs == 1)
                firstEnd = row;
        }
    }
    // With a height of 40, a first run ending at row 104 and a second starting at 130 leave 25
    // white rows, and 5 * 25 > 120 passes; 24 rows would not.
    if (runs != 2 || 5 * (secondStart - firstEnd - 1) <= 3 * ch)
        return false;
    // The columns an eighth of the width in from each side must both hold much ink, the right one
    // clearly more: 20 rows on the left ask for at least 24 on the right.
    const int32_t right = columnInkRows(page, c, c.right - cw / 8);
    const int32_t left = columnInkRows(page, c, c.left + cw / 8);
    return 2 * right > ch && 5 * left > 2 * ch && 115 * left < 100 * right;
}

bool HasSideBar(const ArabicPageInk& page, const PageBox& c)
{
    const int32_t cw = ArabicBoxWidth(c);
    const int32_t ch = ArabicBoxHeight(c);
    const int32_t column = c.right - cw / 8;
    int32_t lowest = -1;
    for (int32_t row = c.bottom; row < c.top && lowest < 0; ++row)
        lowest = page.ink(column, row) ? row : -1;
    // The bar must fill more than 7/10 of the height and still begin above the bottom quarter, so
    // white has to lie under it.
    if (10 * columnInkRows(page, c, column) <= 7 * ch || lowest <= c.bottom + ch / 4)
        return false;
    int32_t bars = 0;
    bool previousCounted = false;
    bool gap = false;
    int32_t first = 0;
    int32_t secondRow = 0;
    std::optional<int32_t> secondStart;
    for (int32_t row = c.bottom; row < c.top; row += sampleStep(c)) {
        first = loneInkColumn(page, c, row).value_or(first);
        // The search for ink followed by white begins above the first wide row and takes in the
        // second wide row itself, because it runs before that row is counted.
        if (bars > 0) {
            for (int32_t x = c.left + 1; x < c.right && !gap; ++x)
                gap = page.ink(x - 1, row) && !page.ink(x, row);
        }
        // Past the first wide row, one directly after a counted row is skipped. The flag remembers
        // counted rows, not wide ones, so a wide row after a skipped one counts again.
        const bool counted = 2 * page.rowInk(row, c.left, c.right) > cw && (bars == 0 || !previousCounted);
        previousCounted = counted;
        if (!counted)
            continue;
        if (++bars == 1 && first >= c.left + cw / 5)
            return false;
        if (bars == 2) {
            secondRow = row;
            secondStart = gap ? lastRunStart(page, c, row) : std::nullopt;
        }
    }
    // The walk does not stop at the second wide row, since a third one must refuse the shape.
    return bars == 2 && secondStart && *secondStart > c.left + 2 * cw / 5 && secondRow < c.bottom + ch / 2;
}

bool HasStaircaseEdge(const ArabicPageInk& page, const PageBox& c)
{
    const int32_t cw = ArabicBoxWidth(c);
    int32_t previous = 0;
    int32_t counted = 0;
    bool turned = false;
    for (int32_t row = c.bottom; row < c.top; row += sampleStep(c)) {
        int32_t first = previous;
        for (int32_t x = c.left; x < c.right; ++x) {
            if (page.ink(x, row)) {
                first = x;
                break;
            }
        }
        // Until the edge has come within the left tenth, rows count when it holds or moves left;
        // from then on, when it holds or moves right. The flag is never taken back.
        turned = turned || first < c.left + cw / 10;
        counted += (turned ? first >= previous : first <= previous) ? 1 : 0;
        previous = first;
    }
    return counted > 6 && previous < c.left + cw / 5;
}

bool HasSplitStrokeRow(const ArabicPageInk& page, const PageBox& c)
{
    const int32_t cw = ArabicBoxWidth(c);
    const int32_t ch = ArabicBoxHeight(c);
    // A fifth of such a height is 0 rows, so there would be nothing to walk.
    if (ch <= 4)
        return false;
    bool wide = false;
    bool emptySeen = false;
    int32_t narrowings = 0;
    int32_t below = -1;
    for (int32_t row = c.bottom; row < c.bottom + ch / 5; ++row) {
        const int32_t ink = page.rowInk(row, c.left, c.right);
        wide = wide || 5 * ink > cw;
        // Only the first blank row after a wide one is tried. With a height of 30, ink must return
        // within the 9 rows above it.
        if (wide && ink == 0 && !emptySeen) {
            emptySeen = true;
            for (int32_t above = row + 1; above < c.top && 3 * (above - row) < ch; ++above) {
                if (page.rowInk(above, c.left, c.right) > 0)
                    return true;
            }
        }
        // The cheap counts come first, so strokes are measured only in a row that has narrowed.
        // The second row with two strokes close together decides.
        if (wide && below >= 0 && ink < below && 2 * ink < cw) {
            const RowStrokes strokes = rowStrokes(page, c, row);
            if (strokes.count == 2 && 5 * strokes.gap < cw && ++narrowings == 2)
                return true;
        }
        below = ink;
    }
    return false;
}

bool HasDetachedTop(const ArabicPageInk& page, const PageBox& c)
{
    const int32_t cw = ArabicBoxWidth(c);
    const int32_t ch = ArabicBoxHeight(c);
    if (ch <= 2)
        return false;
    const int32_t edge = c.left + cw / 3;
    int32_t largest = 0;
    int32_t previous = -1;
    int32_t first = 0;
    bool wideSeen = false;
    std::optional<int32_t> mark;
    for (int32_t row = c.top; row > c.top - ch / 3; --row) {
        const int32_t ink = page.rowInk(row, c.left, c.right);
        first = loneInkColumn(page, c, row).value_or(first);
        largest = std::max(largest, ink);
        // Ink has to fade out gradually: with a widest row of 12, losing 7 pixels from one row to
        // the next refuses the shape, losing 6 does not.
        if (previous >= 0 && previous - ink > largest / 2)
            return false;
        previous = ink;
        // Once a blank row is marked, only the distance to the next ink counts: for a height of 50
        // it must come within 4 rows.
        if (mark) {
            if (ink > 0 && 10 * (*mark - row) < ch)
                return true;
            continue;
        }
        wideSeen = wideSeen || 5 * ink > cw;
        // On a blank row this judges the last inked row's column. A column exactly on the third
        // counts only for a box not too tall for its width, or a very narrow one lower on the
        // page.
        const bool apart = first > edge
            || (first == edge && (100 * ch < 225 * cw || (3 * row < 2 * page.height() && ch >= 3 * cw + 3)));
        if (wideSeen && ink == 0 && apart)
            mark = row;
    }
    return false;
}
