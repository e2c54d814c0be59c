/*
 * Removes noise from a line's component list, joins the pieces of one character and later undoes
 * joins that read badly. Rows count upwards, so a box's bottom is its smaller row, and box edges
 * are inclusive. Unwanted components are released during one shared list walk, so a test sees the
 * neighbours still in the list. The join marks cells whose parts lay one above the other, and the
 * later split looks only at marked cells that already have a reading and a bitmap.
 */
#include "ocr/alpha/frame2/ComponentCleanup.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/frame2/CellPass.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

// The heights of the tallest component, in multiples of a speck's larger side, between which the
// speck is the dot of small print.
constexpr int32_t kSmallestDotShare = 4;
constexpr int32_t kLargestDotShare = 12;

bool shareRow(const LineBox& a, const LineBox& b)
{
    return a.bottom <= b.top && b.bottom <= a.top;
}

// Columns the two boxes share; 0 when they touch, negative by the blank columns between them less one.
int32_t sharedColumns(const LineBox& a, const LineBox& b)
{
    // With inclusive edges a right of 10 and a left of 11 give 0, and a left of 12 gives -1, which
    // is one blank column.
    return std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
}

int32_t boxArea(const LineBox& b)
{
    return b.width() * b.height();
}

// Covers the nodes before the end node, which is not tested itself. The successor is read before a
// node is released, and the start moves on when the first node goes, so the caller does not keep a
// released start.
void removeWhere(LineWorkArea& area, LineNode*& from, LineNode* to, auto test)
{
    for (LineNode* c = from; c != to;) {
        LineNode* next = c->next;
        if (test(c)) {
            if (c == from)
                from = next;
            RemoveComponentNode(area, c);
        }
        c = next;
    }
}

// The rows of a segment's profile: the first non-empty from the bottom j, the empty one after it
// k and the non-empty one after that l; from the top the empty rows e, the first empty row below
// the topmost ink F and the first non-empty row below it G (-1 when there is none).
struct BandRows {
    int32_t j, k, l, e, F, G;
};

// For 20 rows with ink in 2 to 3 and 9 to 17 this gives j 2, k 4 and l 9, and from the top e 2, F
// 8 and G 3. An empty profile gives j, k and l the row count, and F and G -1.
BandRows bandRows(const std::vector<int32_t>& profile)
{
    const auto Lh = static_cast<int32_t>(profile.size());
    auto filled = [&](int32_t r) { return profile[static_cast<size_t>(r)] != 0; };
    BandRows b {};
    b.j = 0;
    while (b.j < Lh && !filled(b.j))
        ++b.j;
    b.k = b.j;
    while (b.k < Lh && filled(b.k))
        ++b.k;
    b.l = b.k;
    while (b.l < Lh && !filled(b.l))
        ++b.l;
    int32_t top = Lh - 1;
    while (top >= 0 && !filled(top))
        --top;
    b.e = Lh - 1 - top;
    b.F = top;
    while (b.F >= 0 && filled(b.F))
        --b.F;
    b.G = b.F;
    while (b.G >= 0 && !filled(b.G))
        --b.G;
    return b;
}

// A tall narrow neighbour right under a small mark, close enough to carry it (the dot of an i).
bool carries(const LineNode* n, const LineNode* mark, int32_t Hc)
{
    if (n == nullptr || n->spaceFlag != 0)
        return false;
    const LineBox& b = n->box;
    const LineBox& m = mark->box;
    // A mark 5 columns wide needs 4 of them above the neighbour, since 3 give only 30 against 30.
    // The last test limits the height from the neighbour's foot to the mark's top to less than one
    // and a half Hc.
    return b.height() >= 2 * b.width() && 10 * sharedColumns(b, m) > 6 * m.width() && b.height() > 4 * m.height()
        && b.top < m.bottom && m.bottom - b.top <= Hc / 3 && 2 * (m.top - b.bottom) < 3 * Hc;
}

void removeSegmentBand(LineWorkArea& area, LineNode*& start, LineNode* stop, const LineBox& line,
    const std::vector<int32_t>& profile, int32_t gap, int32_t Hc)
{
    const auto Lh = static_cast<int32_t>(profile.size());
    const BandRows r = bandRows(profile);
    const int32_t u = 4 * Lh / 10;
    const int32_t v = Lh / 8;
    auto rel = [&](int32_t row) { return row - line.bottom; };
    if (r.k - r.j < u && r.l - r.k > gap / 2 && r.j < v && r.k - r.j < Lh - r.l) {
        removeWhere(area, start, stop, [&](const LineNode* c) {
            const LineBox& b = c->box;
            if (rel(b.top) > r.k)
                return false;
            // A mark more than five times as wide as high at the band's upper edge stays when both
            // neighbours exist, leave its columns free and start less than Hc / 4 above it.
            const bool flat = b.width() > 5 * b.height() && (rel(b.top) == r.k - 1 || rel(b.top) == r.k);
            const LineNode* p = c->previous;
            const LineNode* n = c->next;
            const bool clear = p != nullptr && n != nullptr && p->box.right < b.left && b.right < n->box.left
                && 4 * (p->box.bottom - b.top) < Hc && 4 * (n->box.bottom - b.top) < Hc;
            return !(flat && clear);
        });
        // Once a lower band has been treated, the segment's upper band is not looked at.
        return;
    }
    const int32_t Hb = Lh - r.e - r.F - 1;
    // F is -1 for a segment without ink or with unbroken ink down to its lowest row, so no upper
    // band can be told from the rest.
    if (r.F < 0 || !(Hb < u && r.e + 1 < v && Hb < r.G && r.F - r.G > gap))
        return;
    removeWhere(area, start, stop, [&](const LineNode* c) {
        const LineBox& b = c->box;
        if (rel(b.top) < r.F)
            return false;
        const int32_t larger = std::max(b.width(), b.height());
        const int32_t smaller = std::min(b.width(), b.height());
        // With Hc 20 a mark of 3 by 4 passes (16 < 20 and 9 >= 8) and is then kept only if a
        // neighbour carries it; a larger or longer one goes at once.
        if (rel(b.bottom) < r.k || 4 * larger >= Hc || 3 * smaller < 2 * larger)
            return true;
        return !carries(c->previous, c, Hc) && !carries(c->next, c, Hc);
    });
}

// Decides whether p belongs to the same character as g, with separate rules for pairs that share
// rows and pairs that do not. The limits scale with Wc and Hc: 20 and 30 give a J of 6 pixels and
// an A of 600.
struct MergeRules {
    const LabelMap& labels;
    bool slanted;
    int32_t Wc;
    int32_t Hc;
    int32_t J;
    int32_t A;
    bool leanMissing = false;

    bool overlapping(const LineNode* g, const LineNode* p)
    {
        const LineBox& a = g->box;
        const LineBox& b = p->box;
        const int32_t o = sharedColumns(a, b);
        const int32_t m = std::min(a.width(), b.width());
        const int32_t wider = std::max(a.width(), b.width());
        // With widths of 10 and 12, 7 shared columns are enough, while 6 or fewer go on to the
        // stricter tests. There 4 are refused (28 < 30), and 5 need an upright line and one of the
        // size or height conditions.
        if (4 * o < 3 * m && m > 2 && (wider >= 4 * m || 3 * o < 2 * m)) {
            if (7 * o < 3 * m || slanted)
                return false;
            if (!(a.width() < 3 * b.width() || 2 * b.height() > Hc || 4 * (b.bottom - a.bottom) > Hc))
                return false;
        }
        // A small low part near the right end of g, with at least Wc / 4 blank columns before it,
        // stays separate, as a full stop under an overhanging stroke would.
        if (3 * b.width() < a.width() && 3 * b.height() < Hc && 4 * std::abs(a.bottom - b.bottom) < Hc
            && b.left > a.left + Wc / 2 && b.right > a.right - Wc / 4 && 4 * MeasureGapToLeftInk(g, p, labels) >= Wc)
            return false;
        // Two tall parts of nearly equal size may be neighbouring strokes and not one broken
        // letter. If both lean beyond 150 they stay apart; if only one does, they are joined.
        if (a.height() >= Hc && b.height() >= Hc && 7 * std::abs(a.height() - b.height()) < Hc
            && 6 * std::abs(a.width() - b.width()) < Wc) {
            // A part without interior ink has no lean to judge it by: the pair is judged without it.
            int32_t lean = 0;
            if (!ComponentLean(labels, g, lean)) {
                leanMissing = true;
                return true;
            }
            if (lean > 150) {
                if (!ComponentLean(labels, p, lean)) {
                    leanMissing = true;
                    return true;
                }
                return lean <= 150;
            }
        }
        return true;
    }

    bool stacked(const LineNode* g, const LineNode* p) const
    {
        if (g->pixelCount <= J)
            return false;
        // With J 6 a p of 4 to 6 pixels can still be joined if it is at least half as wide as g
        // and does not reach past g's right edge.
        if (p->pixelCount <= J
            && (2 * p->pixelCount <= J || 2 * p->box.width() < g->box.width() || p->box.right > g->box.right))
            return false;
        const bool gUpper = g->box.top > p->box.top;
        const LineBox& U = gUpper ? g->box : p->box;
        const LineBox& L = gUpper ? p->box : g->box;
        const int32_t o = sharedColumns(U, L);
        const bool horizontal = o >= 2 || (o == 1 && U.left >= L.left && U.right >= L.right)
            || (slanted && 5 * (std::max(U.left, L.left) - std::min(U.right, L.right)) < Wc && L.right < U.right
                && 2 * L.width() < Wc);
        if (!horizontal)
            return false;
        const bool within = p->box.left >= g->box.left && p->box.right <= g->box.right;
        // A descender broken off under the left stroke (the tail of a serif "y" in small print)
        // ends well left of the stroke above, yet belongs to it.
        const bool tail = L.top < U.bottom && L.right < U.right && 3 * std::abs(L.left - U.left) < Wc;
        if (!within && (3 * (L.left - U.left) >= Wc || (2 * std::abs(L.right - U.right) >= Wc && !tail)))
            return false;
        // Parts at least half of Hc apart join only as small, similar boxes, like the dots of a
        // colon: with A 600, g must cover less than 150 and the two areas differ by less than 75.
        if (2 * (U.bottom - L.top) >= Hc)
            return 8 * std::abs(boxArea(g->box) - boxArea(p->box)) < A && 4 * boxArea(g->box) < A
                && std::abs(g->box.top - p->box.top) <= Hc && 3 * std::max(U.width(), L.width()) < 2 * Wc;
        return true;
    }
};

} // namespace

void DropSpecks(LineWorkArea& area, LineNode* textLine)
{
    int32_t tallest = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next)
        tallest = std::max(tallest, c->box.height());
    // In small print the dot of an i, a j or a "!" and a full stop are no larger than a speck: a
    // speck between a twelfth and a quarter of the tallest component's height is such a dot.
    const auto isDot = [tallest](const LineNode* c) {
        const int32_t side = std::max(c->box.width(), c->box.height());
        // For a side of 2 this holds while the tallest component measures 8 to 23 rows, for a side
        // of 1 from 4 to 11.
        return tallest >= kSmallestDotShare * side && tallest < kLargestDotShare * side;
    };
    LineNode* first = textLine->firstChild;
    removeWhere(area, first, nullptr,
        [&](const LineNode* c) { return c->box.width() <= 2 && c->box.height() <= 2 && !isDot(c); });
}

int32_t DropSmallComponentsIfCrowded(LineWorkArea& area, LineNode* textLine)
{
    int32_t n = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next)
        ++n;
    if (n > 200) {
        LineNode* first = textLine->firstChild;
        removeWhere(
            area, first, nullptr, [](const LineNode* c) { return c->box.width() <= 4 && c->box.height() <= 4; });
    }
    // This is the count from before the removal, so it can exceed what the line still holds.
    return n;
}

void RemoveOffBandMarks(LineWorkArea& area, LineNode* textLine, int32_t gap, int32_t Hc)
{
    if (textLine->firstChild == nullptr)
        return;
    const LineBox line = textLine->box;
    const int32_t Lw = line.width();
    const int32_t Lh = line.height();
    const int32_t segments = std::max(2, Lw / 128);
    std::vector<int32_t> profile;
    try {
        profile.resize(static_cast<size_t>(Lh));
    } catch (const std::bad_alloc&) {
        return;
    }
    LineNode* start = textLine->firstChild;
    for (int32_t i = 0; i < segments && start != nullptr; ++i) {
        const int32_t end = line.left + (i + 1) * Lw / segments;
        std::fill(profile.begin(), profile.end(), 0);
        LineNode* stop = start;
        for (; stop != nullptr && stop->box.right <= end; stop = stop->next) {
            // Boxes of fewer than 7 pixels do not fill the profile, so a speck cannot bridge the
            // blank rows beside a band; the removal still tests them.
            if (stop->spaceFlag != 0 || boxArea(stop->box) < 7)
                continue;
            for (int32_t y = std::max(stop->box.bottom, line.bottom); y <= std::min(stop->box.top, line.top); ++y)
                profile[static_cast<size_t>(y - line.bottom)] += stop->box.width();
        }
        removeSegmentBand(area, start, stop, line, profile, gap, Hc);
        start = stop;
    }
}

int32_t MeasureGapToLeftInk(const LineNode* g, const LineNode* p, const LabelMap& labels)
{
    // Stays 0 when neither row meets ink, which yields the distance from column 0: for p at 30 the
    // result is 29, against 5 with ink at 24.
    int32_t found = 0;
    for (const int32_t y : {int32_t {p->box.bottom}, int32_t {p->box.top}}) {
        if (y < g->box.bottom || y > g->box.top)
            continue;
        for (int32_t x = p->box.left - 1; x >= g->box.left; --x) {
            if (x >= 0 && labels.at(x, y) != 0) {
                found = std::max(found, x);
                break;
            }
        }
    }
    return p->box.left - found - 1;
}

bool MergeComponentParts(LineWorkArea& area, LineNode* textLine, bool slanted, LabelMap& labels, int32_t Wc, int32_t Hc,
    int32_t componentCount)
{
    MergeRules rules {labels, slanted, Wc, Hc, std::max(3, Wc * Hc / 100), Wc * Hc};
    LineNode* first = textLine->firstChild;
    if (componentCount >= 3)
        removeWhere(area, first, nullptr, [&](const LineNode* c) {
            return c->box.width() > 7 * Wc || (c->box.width() > 2 * Wc && c->box.width() > 10 * c->box.height());
        });
    for (LineNode* g = textLine->firstChild; g != nullptr; g = g->next) {
        for (LineNode* p = g->next; p != nullptr;) {
            const LineBox& a = g->box;
            const LineBox& b = p->box;
            // The break relies on the list running from left to right: a p more than Wc beyond g
            // ends the search for g.
            if (std::min(a.right, b.right) + Wc < std::max(a.left, b.left))
                break;
            const int32_t o = sharedColumns(a, b);
            const bool rows = shareRow(a, b);
            bool merge = false;
            bool stackedMark = false;
            // Pairs in shared rows join by overlap, or across exactly one blank column when
            // together they span at most Hc / 3, like the halves of a broken dash. Pairs without a
            // shared row go by the stacking rules.
            if (o >= 0 && rows)
                merge = rules.overlapping(g, p);
            else if (o == -1 && rows && 3 * (std::max(a.top, b.top) - std::min(a.bottom, b.bottom)) <= Hc)
                merge = true;
            else if (!rows)
                merge = stackedMark = rules.stacked(g, p);
            if (!merge) {
                p = p->next;
                continue;
            }
            g->mergeMark = stackedMark ? uint8_t {1} : g->mergeMark;
            JoinComponents(area, labels, g, p);
            // The join has enlarged g, so a component passed over before may fit now: the search
            // starts again right after g.
            p = g->next;
        }
    }
    first = textLine->firstChild;
    removeWhere(area, first, nullptr, [&](const LineNode* c) {
        // With J 6, up to 6 pixels go and 19 or more stay; 7 to 18 go when they touch the line's
        // top row or share rows with neither neighbour.
        if (c->pixelCount <= rules.J)
            return true;
        if (c->pixelCount > 3 * rules.J)
            return false;
        const bool besidePrevious = c->previous != nullptr && shareRow(c->previous->box, c->box);
        const bool besideNext = c->next != nullptr && shareRow(c->next->box, c->box);
        return c->box.top == textLine->box.top || (!besidePrevious && !besideNext);
    });
    return !rules.leanMissing;
}

namespace {

// The rows of a joined cell's larger part, split at its first blank row above ink: first and last
// row; false when the cell has no such blank row.
bool largerPart(const LineNode* cell, int32_t& from, int32_t& to)
{
    const int32_t w = cell->box.width();
    const int32_t h = cell->box.height();
    auto blank = [&](int32_t y) {
        const uint8_t* row = cell->cellBitmap + static_cast<size_t>(y) * static_cast<size_t>(w);
        return std::all_of(row, row + w, [](uint8_t v) { return v != 0; });
    };
    // Row 0 is the bottom row. With ink in rows 0 to 13 and 16 to 19 of 20, y is 14, t 13 and u
    // 16; the 4 upper rows are fewer than 13, so rows 0 to 13 are kept.
    int32_t y = 0;
    while (y < h && blank(y))
        ++y;
    while (y < h && !blank(y))
        ++y;
    if (y >= h)
        return false;
    const int32_t t = y - 1;
    int32_t u = y + 1;
    while (u < h && blank(u))
        ++u;
    if (u >= h)
        u = y + 1;
    if (h - u < t) {
        from = 0;
        to = t;
    } else {
        from = u;
        to = h - 1;
    }
    return true;
}

// Signs and letters whose dot stands apart by design.
bool dottedReading(const SecondFrameLinePass& pass, const LineNode* cell)
{
    return pass.isOneOf(pass.firstClass(cell), U"ij:;?!");
}

} // namespace

void SplitJoinedMarks(SecondFrameLinePass& pass, int32_t Wc, int32_t Hc)
{
    LineNode* textLine = FirstTextLine(pass.area);
    for (LineNode* cell = textLine != nullptr ? textLine->firstChild : nullptr; cell != nullptr; cell = cell->next) {
        if (cell->spaceFlag != 0 || cell->mergeMark == 0 || cell->result.count == 0 || cell->result.distances[0] <= 1900
            || cell->cellBitmap == nullptr)
            continue;
        // A narrow cell read as a dotted character owes its blank rows to the dot, so nothing is
        // split off.
        if (3 * cell->box.width() <= 2 * Wc && dottedReading(pass, cell))
            continue;
        if (pass.italic && cell->result.distances[0] < 2100 && pass.isOneOf(pass.firstClass(cell), U"ij"))
            return;
        int32_t from = 0;
        int32_t to = 0;
        if (!largerPart(cell, from, to))
            continue;
        const int32_t w = cell->box.width();
        CellReading part;
        part.box = cell->box;
        part.box.bottom = static_cast<int16_t>(cell->box.bottom + from);
        part.box.top = static_cast<int16_t>(cell->box.bottom + to);
        const size_t size = static_cast<size_t>(w) * static_cast<size_t>(to - from + 1);
        part.bitmap.reset(new (std::nothrow) uint8_t[size]);
        if (part.bitmap == nullptr)
            return;
        std::copy_n(cell->cellBitmap + static_cast<size_t>(from) * static_cast<size_t>(w), size, part.bitmap.get());
        const int32_t ink = CountBlackPixels(part.bitmap.get(), part.box);
        // The kept part must hold four fifths of the ink, 80 of 100 pixels. Failing here ends the
        // walk for the line, not just for this cell.
        if (5 * ink < 4 * cell->pixelCount
            || !ClassifyBox(pass.state, part.bitmap.get(), part.box, part.block, static_cast<uint16_t>(Wc),
                static_cast<uint16_t>(Hc), pass.masks, pass.selector))
            return;
        part.flags = ComputePositionFlags(
            pass.geometry, part.box, cell->previous, cell->next, pass.state.levels, Wc, Hc, pass.italic);
        const uint32_t d = FirstCompatibleDistance(
            pass.tables, part.block.candidates, part.block.distances, part.block.count, part.flags);
        // The cell is still unchanged here, and a reading that is not strictly better is dropped.
        if (d >= cell->result.distances[0])
            continue;
        // The old bitmap goes before its pointer is overwritten. Box and bitmap must change
        // together, since the box's width and height address the bitmap; the position check comes
        // last because it works on the new candidates and flags.
        FreeCellBitmap(cell);
        cell->cellBitmap = part.bitmap.release();
        cell->box = part.box;
        cell->result = part.block;
        ClearCandidateSlots(cell->result);
        cell->pixelCount = ink;
        cell->positionFlags = part.flags;
        CheckCandidatesAgainstPosition(pass.tables, cell, CandidateOrderRule::QuoteAndTilde);
    }
}
