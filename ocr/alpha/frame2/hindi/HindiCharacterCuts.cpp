/*
 * Finds, tests and carries out cuts between the pieces of a word by reading one label's ink in the
 * label map. FindConjunctSplitColumn scans a piece's columns and returns one only when
 * TestRightPartFree, TestVerticalStemAt and TestCutBelowHeadline agree; SplitPieceAtColumn then
 * swaps a piece for two new nodes at a given column, and MergeNarrowFollowers goes the other way.
 * Several of these measure depth down from HeadlineRowAt, so without fitted headline rows they
 * measure from the word's upper row. Ink is read through CarriesLabel, which is false outside the
 * map, so positions beyond its edges count as blank.
 */
#include "ocr/alpha/frame2/hindi/HindiCharacterCuts.h"

#include "ocr/alpha/frame2/hindi/HindiComponentCleanup.h"
#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// The contour steps as (column, row) offsets, clockwise from straight up.
constexpr std::array<std::array<int32_t, 2>, 8> kContourSteps
    = {{{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}}};

// Grows the box just enough to hold the pixel. Rows rise upward, so top takes the larger row and
// bottom the smaller.
void widen(LineBox& box, int32_t x, int32_t y)
{
    box.left = static_cast<int16_t>(std::min<int32_t>(box.left, x));
    box.right = static_cast<int16_t>(std::max<int32_t>(box.right, x));
    box.top = static_cast<int16_t>(std::max<int32_t>(box.top, y));
    box.bottom = static_cast<int16_t>(std::min<int32_t>(box.bottom, y));
}

// The highest row from `from` down to `to` where column x carries the label; `none` without one.
int32_t highestRowWithLabel(const LabelMap& labels, int32_t label, int32_t x, int32_t from, int32_t to, int32_t none)
{
    // When `from` lies below `to` no row is read and `none` comes back; absorbStroke meets this
    // when the follower's bottom is not above the piece's.
    for (int32_t y = from; y >= to; --y) {
        if (CarriesLabel(labels, label, x, y))
            return y;
    }
    return none;
}

// The row before the first row from hm up to top without the label in the columns left to right;
// the fallback when every row has it.
int32_t lastInkedRowAbove(
    const LabelMap& labels, int32_t label, int32_t left, int32_t right, int32_t hm, int32_t top, int32_t fallback)
{
    // A blank row hm ends the search at once and gives hm - 1, a row below the start.
    for (int32_t y = hm; y <= top; ++y) {
        if (!RowCarriesLabel(labels, label, left, right, y))
            return y - 1;
    }
    return fallback;
}

// The lowest and highest row of the piece's label in column x within its rows; the piece's upper
// row + 1 and lower row - 1 for a column without it.
std::pair<int32_t, int32_t> columnInkSpan(const LabelMap& labels, const LineNode* piece, int32_t x)
{
    int32_t low = piece->box.top + 1;
    int32_t high = piece->box.bottom - 1;
    // Rows are read upward, so low keeps the first inked row while high is overwritten until the
    // last one.
    for (int32_t y = piece->box.bottom; y <= piece->box.top; ++y) {
        if (CarriesLabel(labels, piece->labelId, x, y)) {
            low = std::min(low, y);
            high = y;
        }
    }
    return {low, high};
}

// A tall narrow follower gives its piece a body reaching over it and a lower zone under it.
void absorbStroke(LabelMap& labels, const LineNode* word, LineNode* r, const LineNode* p, int32_t t)
{
    const int32_t label = word->labelId;
    // The body's lower edge is the highest ink under the follower, looked for in the follower's
    // right column only. Without ink there it falls to the piece's own bottom row.
    const int32_t bound = std::max<int32_t>(
        highestRowWithLabel(labels, label, p->box.right, p->box.bottom - 1, r->box.bottom, r->box.bottom),
        r->box.bottom);
    DevanagariFields& d = r->devanagari;
    // ZoneBox takes left, right, top, bottom, while LineBox takes left, top, right, bottom; the
    // two orders must not be mixed up.
    d.bodyZone = ZoneBox {static_cast<uint16_t>(r->box.left), static_cast<uint16_t>(p->box.right),
        static_cast<uint16_t>(r->box.top), static_cast<uint16_t>(bound)};
    if (bound == r->box.bottom) {
        d.lowerZone = ZoneBox {static_cast<uint16_t>(r->box.left), static_cast<uint16_t>(r->box.right),
            static_cast<uint16_t>(r->box.top), static_cast<uint16_t>(r->box.bottom)};
    } else {
        // The range starts inside out, so first <= last afterwards tells that some ink was found
        // below the bound. Without any, the lower zone is left as it was.
        int32_t first = r->box.right + 1;
        int32_t last = r->box.left - 1;
        for (int32_t y = r->box.bottom; y < bound; ++y) {
            for (int32_t x = r->box.left; x <= r->box.right; ++x) {
                if (CarriesLabel(labels, label, x, y)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        if (first <= last)
            d.lowerZone = ZoneBox {static_cast<uint16_t>(first), static_cast<uint16_t>(last),
                static_cast<uint16_t>(bound - 1), static_cast<uint16_t>(r->box.bottom)};
    }
    const ZoneBox body = *d.bodyZone;
    // The piece must reach over the headline stroke. With t = 4 and hm = 50, a word top of 56 is
    // within 58 and is taken directly; with a word top of 70, rows 50 to 58 are searched, and a
    // first blank row 55 gives 54. This second way can only raise the piece's top, never lower it.
    const int32_t hm = std::max(HeadlineRowAt(word, body.left), HeadlineRowAt(word, body.right));
    if (hm + 2 * t >= word->box.top) {
        r->box.top = word->box.top;
    } else {
        const int32_t row = lastInkedRowAbove(labels, r->labelId, body.left, body.right, hm, hm + 2 * t, hm + 2 * t);
        r->box.top = static_cast<int16_t>(std::max<int32_t>(r->box.top, row));
    }
}

} // namespace

int32_t HeadlineRowAt(const LineNode* word, int32_t x)
{
    const std::vector<uint16_t>& rows = word->devanagari.headlineRows;
    if (rows.empty())
        return word->box.top;
    // There is one row per column from the word's left. With left = 20 and 30 rows, x = 15 reads
    // entry 0 and x = 60 reads entry 29.
    const auto i = std::clamp<int32_t>(x - word->box.left, 0, static_cast<int32_t>(rows.size()) - 1);
    return rows[static_cast<size_t>(i)];
}

bool TraceOuterContourBox(
    const LabelMap& labels, const LineNode* textLine, const LineNode* word, LineBox window, LineBox& result, int32_t a)
{
    const int32_t label = word->labelId;
    const int32_t m = (HeadlineRowAt(word, word->box.left) + HeadlineRowAt(word, word->box.right)) >> 1;
    // Only the search for the start pixel stops here, four fifths of a below the mean headline row
    // of the word's two ends; with a = 40 that is 32 rows. The trace itself may go on down to row
    // 0.
    const int32_t lowest = std::max<int32_t>(m - 4 * a / 5, word->box.bottom);
    // The window with its sides swapped, which is what the caller gets along with false. Once a
    // start pixel is found it is replaced by that pixel's box.
    result = {window.right, window.bottom, window.left, window.top};
    if (window.right < window.left)
        return false;
    int32_t sx = -1;
    int32_t sy = -1;
    // Columns go from right to left and rows from top to bottom, so the start is the highest ink
    // in the rightmost inked column of the window.
    for (int32_t x = window.right; x >= window.left && sx < 0; --x) {
        for (int32_t y = window.top; y >= lowest; --y) {
            if (CarriesLabel(labels, label, x, y)) {
                sx = x;
                sy = y;
                break;
            }
        }
    }
    if (sx < 0)
        return false;
    // The trace may pass the window's right side as far as the text line's, but not its left or
    // top. The top limit keeps it from climbing into ink above the window.
    auto usable = [&](int32_t x, int32_t y) {
        return x >= window.left && x <= textLine->box.right && y >= 0 && y <= window.top
            && CarriesLabel(labels, label, x, y);
    };
    result = {static_cast<int16_t>(sx), static_cast<int16_t>(sy), static_cast<int16_t>(sx), static_cast<int16_t>(sy)};
    // Every traced pixel has the one it came from as a neighbour, so the trace returns to its start;
    // the cap only guards a label map changed under it.
    const int64_t cap = 8 * static_cast<int64_t>(window.width()) * static_cast<int64_t>(window.height());
    int32_t x = sx;
    int32_t y = sy;
    // The first neighbour tried is the one up and to the right, then the others clockwise.
    int32_t direction = 1;
    for (int64_t step = 0; step < cap; ++step) {
        bool moved = false;
        for (int32_t k = 0; k < 8; ++k) {
            const int32_t dir = (direction + k) % 8;
            const int32_t nx = x + kContourSteps[static_cast<size_t>(dir)][0];
            const int32_t ny = y + kContourSteps[static_cast<size_t>(dir)][1];
            if (usable(nx, ny)) {
                x = nx;
                y = ny;
                // The next search starts two steps counterclockwise of the move just made, which
                // keeps the trace on the outer edge. After a move right (2) it first tries
                // straight up (0).
                direction = (dir + 6) % 8;
                moved = true;
                break;
            }
        }
        // A lone pixel has no usable neighbour and ends here with a box of one pixel. Otherwise
        // the trace ends the first time it is back at the start.
        if (!moved || (x == sx && y == sy))
            break;
        widen(result, x, y);
    }
    return true;
}

void MergeNarrowFollowers(
    LineWorkArea& area, LabelMap& labels, LineNode* word, int32_t a, int32_t count, int32_t t, int32_t& joins)
{
    LineNode* r = word->next;
    int32_t looked = 1;
    while (r != nullptr && r->next != nullptr && looked < count) {
        LineNode* p = r->next;
        ++looked;
        const int32_t pHeight = p->box.top - p->box.bottom;
        const int32_t pWidth = p->box.right - p->box.left;
        // The follower's middle must lie left of the piece's right column. With a = 40 it must
        // also be more than 13 rows high, less than 20 columns wide and start less than 32 columns
        // from the piece's left.
        const bool tallNarrow = p->box.left + p->box.width() / 2 < r->box.right && pHeight > a / 3 && pWidth < a / 2
            && p->box.left - r->box.left < 4 * a / 5;
        bool join = false;
        if (tallNarrow) {
            // A stroke that with the headline's thickness would fill the body height stays a piece
            // of its own; the other joining rule is not tried for it.
            if (t + pHeight < a) {
                // This must come before the merge and the removal, because the zones are measured
                // from the two boxes while they are still separate.
                absorbStroke(labels, word, r, p, t);
                r->devanagari.pieceKind = kAbsorbedStrokePiece;
                join = true;
            }
        } else {
            // Any other follower joins when it starts inside the left half of a high piece and is
            // itself wider than two strokes. For a piece from column 0 to 20 and a follower
            // starting at 8, the test is 10 < 12.
            join = (r->box.right - r->box.left) / 2 < r->box.right - p->box.left
                && r->box.top - r->box.bottom > 3 * a / 4 && pWidth > 2 * t;
        }
        if (!join) {
            r = p;
            continue;
        }
        MergeHindiComponent(r, p, labels);
        RemoveCharNode(area, p);
        ++joins;
        // The walk steps past the joined piece, so each piece takes at most one follower in a
        // call.
        r = r->next;
    }
}

int32_t FindConjunctSplitColumn(
    const LabelMap& labels, const LineNode* word, const LineNode* piece, int32_t a, int32_t t)
{
    const int32_t l = piece->box.left;
    const int32_t e = piece->box.right;
    const int32_t f = piece->box.bottom;
    const int32_t g = piece->box.top;
    const int32_t d = t / 2;
    const int32_t label = piece->labelId;
    if (e < l + 2 * t + d)
        return 0;
    // The lowest row studied, about a body height less one stroke under the piece's top, so that
    // signs hanging below the body do not count as stems.
    const int32_t h = std::max(f, g + t - a);
    // State 0 waits for a stem, 1 has seen one, and 2 has seen a stem and then thin columns. Only
    // a new stem column in state 2 can be a cut.
    int state = 0;
    int32_t gapBottom = g;
    for (int32_t j = l; j <= e - 2 * t - d; ++j) {
        // sb and st are the lowest and highest rows where two neighbouring pixels carry the label,
        // which passes over single specks. A column without such a pair keeps sb = g and st = h,
        // so st < sb marks it as blank.
        int32_t sb = g;
        for (int32_t y = h; y < g; ++y) {
            if (CarriesLabel(labels, label, j, y) && CarriesLabel(labels, label, j, y + 1)) {
                sb = y;
                break;
            }
        }
        int32_t st = h;
        for (int32_t y = g; y > h; --y) {
            if (CarriesLabel(labels, label, j, y) && CarriesLabel(labels, label, j, y - 1)) {
                st = y;
                break;
            }
        }
        // A blank column already parts the ink, so the search for a linked pair of letters starts
        // afresh.
        if (st < sb) {
            state = 0;
            continue;
        }
        // Only the distance between the two ends counts, so a column with a hole in it can still
        // be a stem. With t = 4 it must be more than 6 rows.
        const bool stem = st - sb > t + d;
        if (!stem) {
            if (state != 0) {
                state = 2;
                // The row kept is that of the last thin column before the stem; it must lie well
                // above h, so that the link runs near the headline and not at the foot.
                gapBottom = sb;
            }
            continue;
        }
        if (state != 2) {
            state = 1;
            continue;
        }
        bool clearBefore = true;
        for (int32_t y = f; y <= h + d && clearBefore; ++y)
            clearBefore = !CarriesLabel(labels, label, j - 1, y);
        // A half form hangs from the headline, so its ink reaches the piece's upper row; the left
        // hook of ja does not, and a cut there would part the letter.
        const bool leftPartHangs = RowCarriesLabel(labels, word->labelId, l, j - 1, g);
        // The cut must leave room on both sides, and the left part may be at most 9/5 of the
        // right. For columns 0 to 59 and t = 4, j must be above 8 and below 51, and the ratio
        // lowers the limit to 37, since 22 * 9 / 5 = 39 while j = 38 gives only 37.
        const bool candidate = h + d < gapBottom && clearBefore && (j - l) <= (e - j) * 9 / 5 && j + 2 * t < e
            && j > l + 2 * t && TestRightPartFree(labels, word, piece, j, d, a)
            && RowCarriesLabel(labels, word->labelId, j, e - 1, g) && leftPartHangs;
        if (candidate && TestVerticalStemAt(labels, word, piece, j, true, a)
            && TestCutBelowHeadline(labels, piece, j, t, t))
            return j;
        // A refused stem does not serve as the left stem of a later cut; a new sequence of stem,
        // thin columns and stem is needed.
        state = 0;
    }
    return 0;
}

bool SplitPieceAtColumn(LineWorkArea& area, const LabelMap& labels, LineNode* textLine, const LineNode* word,
    LineNode* piece, int32_t x, int16_t creationValue)
{
    const int32_t label = piece->labelId;
    const int32_t left = piece->box.left;
    // The left part gets its own rows: its top is the last inked row going up from the headline,
    // its bottom the first inked row going up from the piece's bottom. x must lie right of the
    // piece's left column, or the left part has no columns.
    const int32_t start = std::max(HeadlineRowAt(word, left), HeadlineRowAt(word, x - 1));
    int32_t upper = word->box.top;
    for (int32_t y = start; y <= word->box.top; ++y) {
        if (!RowCarriesLabel(labels, label, left, x - 1, y)) {
            upper = y - 1;
            break;
        }
    }
    int32_t lower = upper;
    for (int32_t y = piece->box.bottom; y <= std::min<int32_t>(piece->box.top, word->box.top); ++y) {
        if (RowCarriesLabel(labels, label, left, x - 1, y)) {
            lower = y;
            break;
        }
    }
    // When the left part's first ink lies above `upper`, the smaller value keeps the bottom from
    // passing the top.
    const LineBox leftBox {piece->box.left, static_cast<int16_t>(upper), static_cast<int16_t>(x - 1),
        static_cast<int16_t>(std::min(lower, upper))};
    // New nodes take their label and stroke measures from the piece and the word, because later
    // tests read the ink through the label.
    auto insert = [&](LineNode* after, LineBox box, uint8_t kind) -> LineNode* {
        LineNode* node = InsertCharNode(area, textLine, after, after->next, box, creationValue);
        if (node == nullptr)
            return nullptr;
        node->labelId = label;
        node->devanagari.pieceKind = kind;
        node->devanagari.strokeThickness = word->devanagari.strokeThickness;
        node->devanagari.stemWidth = word->devanagari.stemWidth;
        return node;
    };
    LineNode* leftPart = insert(piece, leftBox, kLeftCutPiece);
    if (leftPart == nullptr)
        return false;
    leftPart->devanagari.bodyZone = ZoneBox {static_cast<uint16_t>(leftBox.left), static_cast<uint16_t>(leftBox.right),
        static_cast<uint16_t>(leftBox.top), static_cast<uint16_t>(leftBox.bottom)};
    const LineBox rightBox {static_cast<int16_t>(x), piece->box.top, piece->box.right, piece->box.bottom};
    if (insert(leftPart, rightBox, kPieceWithoutZones) == nullptr)
        return false;
    // The old piece goes last: it is the anchor for the insertion, and its box still supplies the
    // right part's.
    RemoveCharNode(area, piece);
    return true;
}

bool TestLabelInUpperRow(const LabelMap& labels, const LineNode* word, const LineNode* piece, int32_t x)
{
    if (x > piece->box.right)
        return true;
    // In the piece's right column itself no column is left to read and the answer is false, while
    // beyond it the answer is true.
    return x < piece->box.right && RowCarriesLabel(labels, word->labelId, x, piece->box.right - 1, piece->box.top);
}

bool TestRightPartFree(
    const LabelMap& labels, const LineNode* word, const LineNode* piece, int32_t x, int32_t d, int32_t a)
{
    if (d <= 0)
        return true;
    const int32_t label = piece->labelId;
    // The d columns left of the cut must share at least one blank row within four fifths of a
    // below the headline; otherwise the cut would run through solid ink.
    const int32_t from = std::max<int32_t>(
        piece->box.bottom, ((HeadlineRowAt(word, x - 1) + HeadlineRowAt(word, x - d)) >> 1) - 4 * a / 5);
    bool gap = false;
    for (int32_t y = from; y <= piece->box.top && !gap; ++y)
        gap = !RowCarriesLabel(labels, label, x - d, x - 1, y);
    if (!gap)
        return false;
    const int32_t b = std::max<int32_t>(
        piece->box.bottom, ((HeadlineRowAt(word, x + 2 * d - 1) + HeadlineRowAt(word, x)) >> 1) - 10 * a / 11);
    const int32_t top = std::min<int32_t>(word->box.top, piece->box.top + d);
    if (b > top)
        return false;
    // None of the 2 * d columns from the cut on may be inked without a break from b to top. With d
    // = 2 these are columns x to x + 3, and with a = 44 b lies 40 rows below the headline, unless
    // the piece ends higher.
    for (int32_t c = x; c <= x + 2 * d - 1; ++c) {
        bool full = true;
        for (int32_t y = b; y <= top && full; ++y)
            full = CarriesLabel(labels, label, c, y);
        if (full)
            return false;
    }
    return true;
}

bool TestCutBelowHeadline(const LabelMap& labels, const LineNode* piece, int32_t x, int32_t d, int32_t c)
{
    const auto [jL, mL] = columnInkSpan(labels, piece, x - d);
    const auto [j, m] = columnInkSpan(labels, piece, x);
    const auto [jR, mR] = columnInkSpan(labels, piece, x + d);
    // Refuses a cut through a stroke whose lower edge climbs to the right. With c = 4, lowest rows
    // of 10, 15 and 18 and highest rows of 30, 30 and 32 fail, as 15 > 14, 3 > 2, 30 >= 30 and 32
    // < 38. A blank right column counts as climbing, since its lowest row is set above the piece.
    return !(j > jL + c && jR - j > c / 2 && mL >= m && mR < m + 2 * c);
}

bool TestVerticalStemAt(
    const LabelMap& labels, const LineNode* word, const LineNode* piece, int32_t x, bool halfWay, int32_t a)
{
    const int32_t t = word->devanagari.strokeThickness;
    // Only the left half of what follows x is examined, less one stroke with halfWay. For x = 30,
    // a right column of 69 and t = 4, that is columns 30 to 45.
    const int32_t end = std::min<int32_t>(piece->box.right, (x + piece->box.right) >> 1) - (halfWay ? t : 0);
    if (end < x)
        return true;
    const int32_t height = piece->box.height();
    const int32_t n = std::min(a, height - 1);
    const int32_t r0 = height < a ? piece->box.bottom : piece->box.top - a;
    const int32_t label = piece->labelId;
    if (!RowCarriesLabel(labels, label, x, end, r0))
        return true;
    int32_t count = 0;
    for (int32_t c = x; c <= end; ++c) {
        int32_t v = 0;
        while (v < n && !CarriesLabel(labels, label, c, r0 + v))
            ++v;
        if (v >= n)
            continue;
        bool unbroken = true;
        // The ink must run unbroken from its first row up to t - 1 rows past r0 + n, so a stem
        // counts only if it goes on into the rows above.
        for (int32_t y = r0 + v; y < r0 + n + t && unbroken; ++y)
            unbroken = CarriesLabel(labels, label, c, y);
        // The stem must also begin low. With n = 42 the length has to exceed 30, so the first ink
        // may be at most 10 rows above r0.
        if (unbroken && n - v - 1 > 5 * n / 7)
            ++count;
    }
    // True means that no real stem was found: with t = 4, up to 2 such columns are tolerated.
    return count <= t / 2;
}

void SplitBoxesEvenly(LineNode* word, const LineNode* end)
{
    if (word->next == end || word->next == nullptr)
        return;
    LineNode* last = word->next;
    for (LineNode* left = word; left->next != end && left->next != nullptr; left = left->next) {
        LineNode* right = left->next;
        // Only a real gap is shared out; touching or overlapping boxes stay as they are. Columns
        // 20 and 25 become 22 and 23.
        if (left->box.right + 1 < right->box.left) {
            const int32_t sum = left->box.right + right->box.left;
            left->box.right = static_cast<int16_t>(sum >> 1);
            right->box.left = static_cast<int16_t>((sum >> 1) + 1);
        }
        last = right;
    }
    word->next->box.left = word->box.left;
    last->box.right = word->box.right;
}

RowRuns ReadRowRuns(const LabelMap& labels, int32_t label, int32_t left, int32_t right, int32_t y)
{
    RowRuns row;
    bool inRun = false;
    for (int32_t x = left; x <= right; ++x) {
        const bool here = CarriesLabel(labels, label, x, y);
        const bool after = x < right && CarriesLabel(labels, label, x + 1, y);
        // A single pixel starts no run, and a single blank inside a run does not end it: ink at
        // columns 3, 4, 6 and 7 is one run from 3 to 7.
        if (!inRun && here && after) {
            if (++row.runs == 2)
                break;
            inRun = true;
            row.start = x;
            row.end = right;
        } else if (inRun && !here && !after) {
            inRun = false;
            row.end = x - 1;
        }
    }
    return row;
}

bool MeasureRowRunsInBand(const LabelMap& labels, const LineNode* piece, std::vector<int32_t>& ends, LineBox band,
    int32_t a, int32_t t, int32_t& shortRows)
{
    const int32_t label = piece->labelId;
    ends.clear();
    shortRows = 0;
    for (int32_t y = band.bottom; y <= band.top; ++y) {
        const RowRuns row = ReadRowRuns(labels, label, band.left, band.right, y);
        if (row.runs != 1)
            continue;
        ends.push_back(row.end);
        if (row.end - row.start < a / 3)
            ++shortRows;
    }
    const auto k = static_cast<int32_t>(ends.size());
    // A band with no single-run row has no stroke (and no middle end to read).
    if (k == 0 || shortRows < a - 2 * t - t / 2)
        return false;
    int32_t lastMin = 0;
    for (int32_t i = 0; i < k; ++i) {
        // Equal ends move lastMin up, so it marks the highest row with the leftmost end. In the
        // middle third of the rows it means a right edge drawn in at its waist, as on a curved
        // letter.
        if (ends[static_cast<size_t>(i)] <= ends[static_cast<size_t>(lastMin)])
            lastMin = i;
    }
    if (lastMin > k / 3 && lastMin < 2 * k / 3)
        return false;
    auto e = [&](int32_t i) { return ends[static_cast<size_t>(i)]; };
    const int32_t mid = e(k / 2);
    const int32_t slack = (piece->box.right - piece->box.left) / 8;
    // A straight edge has its middle end close to the first or last one, or between those at one
    // tenth and nine tenths. Ends of 20, 25 and 30 give a product of -25 and pass; 30, 25 and 30
    // give 25 and fail this last test.
    return std::abs(mid - e(k - 1)) <= slack || std::abs(mid - e(0)) <= slack
        || static_cast<int64_t>(e(9 * k / 10) - mid) * (e(k / 10) - mid) < 1;
}
