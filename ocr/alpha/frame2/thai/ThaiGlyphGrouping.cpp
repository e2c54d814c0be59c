/*
 * Turns the connected components of a text line into one node per glyph, working in place on the
 * line's node list and label map. Overlong strokes are removed first, then nearby pairs are
 * compared and joined, and small leftovers are dropped last. Pairs whose rows overlap are judged
 * by their shared columns, pairs standing one above the other by their gap, sizes and neighbours.
 * Thresholds are fractions of the typical glyph width W and height H, compared as integer
 * products. Row numbers grow upwards, so a box's bottom is its smaller row, and both edges belong
 * to the box.
 */
#include "ocr/alpha/frame2/thai/ThaiGlyphGrouping.h"

#include "ocr/alpha/frame2/thai/ThaiStrayPixels.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Leans above this (per mille) tell an italic letter from an upright pair that touches.
constexpr int32_t kSlantedLean = 150;

bool rowsOverlap(const LineBox& a, const LineBox& b)
{
    return a.bottom <= b.top && b.bottom <= a.top;
}

int32_t boxArea(const LineBox& b)
{
    return b.width() * b.height();
}

int32_t unionHeight(const LineBox& a, const LineBox& b)
{
    return std::max(a.top, b.top) - std::min(a.bottom, b.bottom) + 1;
}

// A lean that cannot be measured counts as 0, that is, upright.
int32_t lean(const LabelMap& labels, const LineNode* c)
{
    int32_t value = 0;
    return ComponentLean(labels, c, value) ? value : 0;
}

// The settings of one grouping run, shared by its three steps; the line, work area and labels
// belong to the caller and are changed in place.
struct Grouping {
    LineNode* line;
    LineWorkArea& area;
    LabelMap& labels;
    bool slanted;
    int32_t W;
    int32_t H;
    int32_t fleck;
    // On a line of salt noise a stray pixel beside a glyph is noise, not a piece of it: left apart, it goes
    // with the flecks.
    bool saltNoisy;

    // Rows overlapping and at most adjacent in columns (c >= 0): the pieces of one glyph, unless the
    // right one is a small separate piece or both are whole letters.
    bool joinsSideBySide(const LineNode* a, const LineNode* b, int32_t c) const
    {
        const int32_t wa = a->box.width();
        const int32_t wb = b->box.width();
        const int32_t ha = a->box.height();
        const int32_t hb = b->box.height();
        const int32_t wmin = std::min(wa, wb);
        const int32_t wmax = std::max(wa, wb);
        bool tight = true; // step c directly, else through b
        // Sharing three quarters of the narrower box's columns is enough to pass on. Below that,
        // two thirds will do if the widths differ less than fourfold, and a piece of one or two
        // columns passes too. With c = 0 nothing wider than two columns gets through.
        if (4 * c < 3 * wmin)
            tight = wmax < 4 * wmin ? (wmin < 3 || 2 * wmin <= 3 * c) : wmin <= 2;
        if (!tight) {
            // The weaker overlap is accepted only on an upright line, from three sevenths of the
            // narrower width. Widths 20 and 12 sharing 6 columns pass, since 36 <= 42; on a
            // slanted line they stay apart.
            if (!(3 * wmin <= 7 * c && !slanted))
                return false;
            // A small piece low at the right of a much wider one is kept apart.
            if (3 * wb <= wa && 2 * hb <= H && 4 * (b->box.bottom - a->box.bottom) <= H)
                return false;
        }
        // Also keeps apart a low, narrow piece near the right end of a wide one when their feet
        // are nearly level and at least W / 4 blank columns lie before it.
        if (10 * wa > 28 * wb && 3 * hb < H && 4 * std::abs(b->box.bottom - a->box.bottom) < H
            && b->box.left > a->box.left + W / 2 && b->box.right > a->box.right - W / 4
            && 4 * MeasureComponentGap(a, b, labels) >= W)
            return false;
        // Two full-height boxes of like size are probably two letters. If both lean, their boxes
        // overlap merely because of the slant, so they stay apart.
        if (ha >= H && hb >= H && 7 * std::abs(ha - hb) < H && 6 * std::abs(wa - wb) < W)
            return lean(labels, a) <= kSlantedLean || lean(labels, b) <= kSlantedLean;
        return true;
    }

    // A stacked pair (no row overlap): 1 join b into a, 0 apart, 2 a joins its predecessor instead.
    int joinsStacked(const LineNode* a, const LineNode* b) const
    {
        const LineBox& A = a->box;
        const LineBox& B = b->box;
        const bool aLower = A.top < B.bottom;
        const LineNode* l = aLower ? a : b;
        const LineNode* u = aLower ? b : a;
        const LineBox& L = l->box;
        const LineBox& U = u->box;
        // Minus d is one less than the number of shared columns: 0 means one shared column, a
        // positive d none.
        const int32_t d = std::max(A.left, B.left) - std::min(A.right, B.right);
        const int32_t gap = U.bottom - L.top;
        const int32_t wa = A.width();
        const int32_t wb = B.width();
        const int32_t wl = L.width();
        const int32_t wu = U.width();
        const int32_t hl = L.height();
        const int32_t hu = U.height();
        const int32_t joined = unionHeight(A, B);
        // The left piece must be more than a fleck; the right one may be down to half a fleck if
        // it is not much narrower and does not end further right.
        if (!(a->pixelCount > fleck
                && (b->pixelCount > fleck || (2 * b->pixelCount > fleck && wa <= 2 * wb && B.right <= A.right))))
            return 0;
        if (!(d < 0 || (d == 0 && (L.right <= U.right || L.left <= U.left))
                || (5 * d < W && slanted && L.right < U.right && 2 * wl < W)))
            return 0;
        // The gap allowed shrinks for wide pairs. With W = 24 and H = 32 it is 16, but for a box
        // wider than 16 columns it is 10, or 8 when the pair touches the line's top or bottom
        // edge.
        int32_t allowed = H / 2;
        if (3 * std::max(wa, wb) > 2 * W) {
            allowed = U.top == line->box.top ? H / 4 : H / 3;
            if (L.bottom == line->box.bottom)
                allowed = H / 4;
        }
        bool v = false;
        const bool reachesOut = B.left < A.left || B.right > A.right;
        const bool fits = !reachesOut || (L.left - U.left < W / 3 && std::abs(B.right - A.right) < W / 2);
        if (fits) {
            if (gap < allowed)
                v = true;
            else if (std::abs(boxArea(A) - boxArea(B)) < W * H / 8 && boxArea(A) < W * H / 4
                && std::abs(A.top - B.top) <= H)
                v = 3 * std::max(wa, wb) < 2 * W;
            if (v)
                return 1;
        }
        // Two flat strokes sharing most of their width are joined even if the gap test failed.
        if (10 * joined < 12 * H && 7 * std::max(wu, wl) < -10 * d && hu < wu && hl < wl)
            return 1;
        // A shorter piece under a taller one. If the next node also stands above it and covers
        // more of it than a does, the piece is left for that node: with 6 columns under a and 9
        // under the next, the answer is 0.
        if (10 * joined < 24 * H && 100 * gap < 30 * H && hu > hl && 10 * hl < 8 * H && -10 * d > 5 * wl) {
            const LineNode* n = l == b ? b->next : nullptr;
            const bool above = n != nullptr && B.top < n->box.bottom && n->box.left < B.right
                && 10 * n->box.height() > 8 * H && 10 * (n->box.top - B.bottom + 1) < 24 * H;
            if (!above)
                return 1;
            if (B.right - n->box.left <= -d || 100 * (n->box.bottom - B.top) >= 30 * H)
                return 1;
        }
        // A piece above a tall glyph joins it when more than half its width is shared. Otherwise,
        // if the piece is a, its predecessor may have the better claim, which verdict 2 reports.
        if (10 * joined < 24 * H && 100 * gap < 33 * H && 10 * hl > 8 * H && 10 * hu < 12 * H) {
            if (5 * wu < -10 * d)
                return 1;
            const LineNode* p = a->previous;
            if (u == a && p != nullptr && A.left < p->box.right && p->box.top < A.bottom && 10 * p->box.height() > 8 * H
                && 10 * (A.top - p->box.bottom + 1) < 24 * H && 100 * (A.bottom - p->box.top) < 33 * H
                && (p->box.right - A.left >= -d || 10 * (p->box.right - A.left) >= 4 * wa))
                return 2;
        }
        return 0;
    }

    // With W = 20 a box of 50 by 4 goes, as 50 exceeds both 2 * W and ten times its height, while
    // 50 by 5 stays. Lines of fewer than three components are left alone.
    void removeOverlong(int32_t count)
    {
        if (count < 3)
            return;
        for (LineNode* c = line->firstChild; c != nullptr;) {
            LineNode* next = c->next;
            const int32_t w = c->box.width();
            if (c->spaceFlag == 0 && (w > 7 * W || (w > 2 * W && w > 10 * c->box.height())))
                RemoveComponentNode(area, c);
            c = next;
        }
    }

    void joinPairs()
    {
        for (LineNode* a = line->firstChild; a != nullptr; a = a->next) {
            for (LineNode* b = a->next; b != nullptr;) {
                // Ending the search here relies on the nodes running from left to right: once b
                // starts more than W columns past a, later ones do too.
                if (std::max(a->box.left, b->box.left) > std::min(a->box.right, b->box.right) + W)
                    break;
                // Taken before any join, because joining b into a removes b from the list.
                LineNode* after = b->next;
                if (saltNoisy && std::min(a->pixelCount, b->pixelCount) <= kMostStrayPixels) {
                    b = after;
                    continue;
                }
                const int32_t c = std::min(a->box.right, b->box.right) - std::max(a->box.left, b->box.left) + 1;
                if (rowsOverlap(a->box, b->box)) {
                    const bool join
                        = c >= 0 ? joinsSideBySide(a, b, c) : c == -1 && 3 * (unionHeight(a->box, b->box) - 1) <= H;
                    if (join)
                        JoinComponents(area, labels, a, b);
                } else if (const int verdict = joinsStacked(a, b); verdict == 1) {
                    JoinComponents(area, labels, a, b);
                    a->mergeMark = 1;
                } else if (verdict == 2) {
                    LineNode* p = a->previous;
                    JoinComponents(area, labels, p, a);
                    // The node a is gone now, so its predecessor carries on in its place.
                    a = p;
                }
                b = after;
            }
        }
    }

    void removeFlecks()
    {
        for (LineNode* n = line->firstChild; n != nullptr;) {
            LineNode* next = n->next;
            bool drop = false;
            if (n->pixelCount <= fleck) {
                drop = true;
            } else if (n->pixelCount <= 3 * fleck) {
                // A piece of up to three flecks survives if it shares rows with a neighbour and
                // does not reach the line's top. The predecessor has already passed this test; the
                // next node has not.
                const LineNode* p = n->previous;
                if (n->box.top == line->box.top)
                    drop = true;
                else if (p != nullptr && p->box.bottom < n->box.top && n->box.bottom < p->box.top)
                    drop = false;
                else
                    drop = next == nullptr || n->box.top <= next->box.bottom || next->box.top <= n->box.bottom;
            }
            if (drop)
                RemoveComponentNode(area, n);
            n = next;
        }
    }
};

} // namespace

int32_t MeasureComponentGap(const LineNode* a, const LineNode* b, const LabelMap& labels)
{
    // The distance between the left edges caps the result, so a row with no ink to the left cannot
    // give a larger gap.
    int32_t fewest = b->box.left - a->box.left;
    for (const int32_t y : {int32_t {b->box.bottom}, int32_t {b->box.top}}) {
        int32_t x = b->box.left;
        while (x <= b->box.right && labels.at(x, y) != b->labelId)
            ++x;
        int32_t blank = 0;
        for (int32_t k = x - 1; k >= 0 && labels.at(k, y) == 0; --k)
            ++blank;
        fewest = std::min(fewest, blank);
    }
    return std::max(fewest, 0);
}

bool GroupThaiGlyphComponents(
    LineNode* textLine, LineWorkArea& area, bool slanted, LabelMap& labels, int32_t W, int32_t H, int32_t count)
{
    // The fleck size is a hundredth of the glyph box but at least 3: W = 20 and H = 30 give 6
    // pixels. Flecks must go last, since a 4-pixel mark can still join the glyph below it and
    // would be lost if they were dropped first.
    Grouping grouping {textLine, area, labels, slanted, W, H, std::max(W * H / 100, 3), IsSaltNoisyThaiLine(textLine)};
    grouping.removeOverlong(count);
    grouping.joinPairs();
    grouping.removeFlecks();
    return true;
}
