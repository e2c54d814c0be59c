/*
 * Derives a typical character size from the boxes of a page's components, reunites broken or
 * overlapping pieces by it, then settles which way the text around each one runs.
 * MeasureComponentSizes has to come first: it sorts the component list by bottom edge, and the
 * neighbour, overlap and vote loops stop early on the strength of that order. They also take
 * sizes.largest as the bound on component height, so both joining passes raise it when a box
 * grows. Components marked undecided are settled by DecideComponentDirections where their shape
 * allows, the rest by RefineComponentDirections before its vote. Y grows upwards: top exceeds
 * bottom.
 */
#include "ocr/lines/cjk/ComponentPasses.h"

#include "ocr/image/PageTree.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/TreeRoutines.h"
#include "ocr/lines/cjk/LineGeometry.h"

#include <algorithm>
#include <array>
#include <cstdlib>

using CjkGeometry::largerSide;
using CjkGeometry::smallerSide;

namespace {

// Equals the starting gap in CjkNeighbours, so a side without a neighbour compares as farther than
// a near one; the two values must change together.
constexpr int32_t kNone = 999;
constexpr uint16_t kUndecided = 4;

// Size histogram: 150 bins of 3 pixels over sizes up to 448.
struct SizeHistogram {
    std::array<int32_t, 150> count {};
    // Pixel totals per bin, which let mean() answer more finely than the three-pixel bin width.
    std::array<int32_t, 150> sum {};

    // Expects the difference of two inclusive edges, one less than the pixel count. A 30-pixel
    // width arrives as 29 and falls in bin 30 / 3 = 10, which holds 30 to 32; 448 reaches the last
    // bin, 149.
    void add(int32_t size)
    {
        if (size < 0 || size > 448)
            return;
        count[static_cast<size_t>((size + 1) / 3)] += 1;
        sum[static_cast<size_t>((size + 1) / 3)] += size + 1;
    }
    // The bin with the largest count from 149 down to the lowest bin, the higher one on ties.
    int32_t peak(int32_t lowest) const
    {
        // Bin 149 is also the answer when nothing from lowest up is filled, so a caller must check
        // the count before taking the mean.
        int32_t best = 149;
        for (int32_t bin = 148; bin >= lowest; --bin)
            if (count[static_cast<size_t>(bin)] > count[static_cast<size_t>(best)])
                best = bin;
        return best;
    }
    // The bin must not be empty, as its count is the divisor.
    int32_t mean(int32_t bin) const { return sum[static_cast<size_t>(bin)] / count[static_cast<size_t>(bin)]; }
};

// A peak left at the top bin is not a size: the mean of bin 5 (15 when empty) stands for it.
void settleTopPeak(const SizeHistogram& histogram, int32_t& peak, int32_t& size)
{
    if (peak != 149)
        return;
    peak = 5;
    // Bin 5 covers 15 to 17 pixels, so the fallback of 15 is its lower end.
    size = histogram.count[5] > 0 ? histogram.mean(5) : 15;
}

// The bin with the largest count above the current peak, or -1 when it is empty.
int32_t peakAbove(const SizeHistogram& histogram, int32_t current)
{
    int32_t best = 149;
    for (int32_t bin = 148; bin > current; --bin)
        if (histogram.count[static_cast<size_t>(bin)] > histogram.count[static_cast<size_t>(best)])
            best = bin;
    // A bin returned here holds at least one size, so its mean can be taken without a further
    // test.
    return histogram.count[static_cast<size_t>(best)] > 0 ? best : -1;
}

bool elongated(const PageBox& box)
{
    // True when the longer side exceeds 1.1 times the shorter: 20 x 23 passes (220 < 230), 20 x 22
    // does not.
    return 11 * smallerSide(box) < 10 * largerSide(box);
}

// Within 0.15 of the width-to-height ratio rw : rh.
bool ratioNear(int64_t uw, int64_t uh, int64_t rw, int64_t rh)
{
    // Cross-multiplied to stay in integers. For a 30 : 30 reference and uh = 30 the bounds are
    // 76500 <= 3000 * uw <= 103500, so uw may be 26 to 34.
    return 100 * rw * uh - 15 * rh * uh <= 100 * rh * uw && 100 * rh * uw <= 100 * rw * uh + 15 * rh * uh;
}

void gapsOf(const CjkNeighbours& n, int32_t& a, int32_t& b, int32_t& l, int32_t& r)
{
    b = n.gap[CjkNeighbours::Below];
    a = n.gap[CjkNeighbours::Above];
    l = n.gap[CjkNeighbours::Left];
    r = n.gap[CjkNeighbours::Right];
}

// The nearer neighbour of the nearer axis (both on a tie) is at most half the component's size.
bool nearestIsSmall(const PageNode* x, const CjkNeighbours& n)
{
    const int32_t v = std::min(n.gap[CjkNeighbours::Below], n.gap[CjkNeighbours::Above]);
    const int32_t h = std::min(n.gap[CjkNeighbours::Left], n.gap[CjkNeighbours::Right]);
    // Both axes need a neighbour, otherwise there is no nearer axis to choose.
    if (v == kNone || h == kNone)
        return false;
    const int32_t big = largerSide(x->box) - 1;
    for (int side = 0; side < 4; ++side) {
        const bool vertical = side <= CjkNeighbours::Above;
        const int32_t axis = vertical ? v : h;
        if (n.node[side] == nullptr || n.gap[side] != axis || (vertical ? v > h : h > v))
            continue;
        // Works out as larger side - 1 >= twice the neighbour's larger side: 41 against 20 passes,
        // 40 against 20 does not.
        if (big >= 2 * (largerSide(n.node[side]->box) - 1) + 2)
            return true;
    }
    return false;
}

// Neighbours of the component; searched again without the undecided when the nearest is small.
CjkNeighbours decidingNeighbours(PageNode* x, const CjkCharSizes& sizes)
{
    CjkNeighbours n;
    FindNearestNeighbours(x, n, false, false, sizes);
    if (std::min(n.gap[CjkNeighbours::Below], n.gap[CjkNeighbours::Above]) != kNone && nearestIsSmall(x, n)) {
        // The first result has to be cleared, since the search replaces a held neighbour only by a
        // nearer one and would keep the undecided ones.
        n = CjkNeighbours {};
        FindNearestNeighbours(x, n, true, false, sizes);
    }
    return n;
}

PageBox probe(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    using CjkGeometry::clip16;
    // The order is left, top, right, bottom, with top the larger y; swapped rows would give a box
    // that no neighbour can cover.
    return {clip16(left), clip16(top), clip16(right), clip16(bottom)};
}

} // namespace

int32_t ThinnessLimit(int32_t size)
{
    // The multiplier lies just above 0.65 * 2^37, so exact products are not truncated one too low:
    // 20 gives 13, and 30 gives 19 from 19.5.
    return static_cast<int32_t>(static_cast<int64_t>(size) * 89335319775LL / (1LL << 37));
}

int MarkTreeDirection(PageNodePool& pool, int code)
{
    // Stays 0 for code 16; an unknown code returns before any node is changed.
    uint16_t direction = 0;
    if (code == 4)
        direction = kUndecided;
    else if (code == 32)
        direction = 1;
    else if (code != 16)
        return 0;
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
            line->setDirection(direction);
            for (PageNode* c = line->firstChild; c != nullptr; c = c->next)
                c->setDirection(direction);
        }
    return 1;
}

int MajorityDirection(const PageNodePool& pool)
{
    int32_t turned = 0, level = 0;
    for (const PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        for (const PageNode* line = block->firstChild; line != nullptr; line = line->next)
            for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
                (c->direction() != 0 ? turned : level) += 1;
    // Undecided characters count as turned, and a tie goes to 32; a tree without characters gives
    // 16.
    return turned + level > 0 && turned >= level ? 32 : 16;
}

int MeasureComponentSizes(PageNodePool& pool, CjkCharSizes& sizes, const BitmapPTR& image)
{
    // Cleared first and filled only at the end, so each failing return leaves zeros.
    sizes = {};
    if (pool.firstTop == nullptr || pool.firstTop->firstChild == nullptr)
        return 0;
    PageNode* first = pool.firstTop->firstChild;
    // Only the first line of the first block is sorted, while the histograms below take in the
    // characters of every block and line.
    NodeChain::sort(
        first->firstChild, [](const PageNode* a, const PageNode* b) { return a->box.bottom < b->box.bottom; });
    const int32_t pageWidth = image.header->width, pageHeight = image.header->height;
    SizeHistogram widths, heights;
    int32_t largest = 0;
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
            for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
                // On pages wider than 999 pixels, specks under 1/450 of the page in either
                // direction are left out: at a page width of 2250, widths below 5.
                if (pageWidth > 999 && (c->box.width() * 450 < pageWidth || c->box.height() * 450 < pageHeight))
                    continue;
                widths.add(c->box.right - c->box.left);
                heights.add(c->box.top - c->box.bottom);
                // Counts heights above 448 too, which the histogram drops, because the searches
                // need a true upper bound.
                largest = std::max(largest, c->box.height());
            }
    // Starting from bin 5 keeps sizes under 15 pixels from being taken as the character size.
    int32_t wPeak = widths.peak(5), hPeak = heights.peak(5);
    // An empty peak bin means no size of 15 pixels or more was seen; leaving here also protects
    // the means below from a zero divisor.
    if (widths.count[static_cast<size_t>(wPeak)] == 0 || heights.count[static_cast<size_t>(hPeak)] == 0)
        return 0;
    int32_t w = widths.mean(wPeak), h = heights.mean(hPeak);
    settleTopPeak(heights, hPeak, h);
    settleTopPeak(widths, wPeak, w);
    // Accepts a width between two thirds and twice the height. Otherwise the side that is too
    // small moves to the strongest peak above its own: w = 36 and h = 16 give 160 < 180, so the
    // height moves up. After six moves the last pair stands.
    for (int round = 0; round < 6; ++round) {
        if (10 * h < 5 * w) {
            hPeak = peakAbove(heights, hPeak);
            if (hPeak < 0)
                return 0;
            h = heights.mean(hPeak);
        } else if (15 * w < 10 * h) {
            wPeak = peakAbove(widths, wPeak);
            if (wPeak < 0)
                return 0;
            w = widths.mean(wPeak);
        } else {
            break;
        }
    }
    sizes = {w, h, largest};
    return 1;
}

void UpdateNearestNeighbour(
    const PageNode* x, PageNode* candidate, const CjkCharSizes& sizes, bool hugeCheck, CjkNeighbours& found)
{
    const PageBox& a = x->box;
    const PageBox& c = candidate->box;
    const int32_t cols = CjkGeometry::commonColumns(a, c), rows = CjkGeometry::commonRows(a, c);
    // A neighbour shares either columns or rows with x. Sharing both means the boxes overlap,
    // sharing neither means they lie diagonally; both are passed over.
    if ((cols >= 0) == (rows >= 0))
        return;
    // A component whose shorter side exceeds 2.8 typical sizes ignores candidates less than half
    // its length; with a typical size of 30 this starts at 85 pixels.
    if (hugeCheck && 14 * std::max(sizes.width, sizes.height) < 5 * smallerSide(a) && 2 * largerSide(c) < largerSide(a))
        return;
    int side = 0;
    int32_t gap = 0;
    if (cols >= 0) {
        side = c.top <= a.bottom ? CjkNeighbours::Below : CjkNeighbours::Above;
        gap = side == CjkNeighbours::Below ? a.bottom - c.top : c.bottom - a.top;
    } else {
        side = c.right <= a.left ? CjkNeighbours::Left : CjkNeighbours::Right;
        gap = side == CjkNeighbours::Left ? a.left - c.right : c.left - a.right;
    }
    const int32_t overlap = cols >= 0 ? cols : rows;
    if (gap < 0)
        return;
    // On equal gaps the candidate facing x over the longer stretch wins. Gaps beyond 999 cannot
    // displace the starting value.
    if (gap < found.gap[side] || (gap == found.gap[side] && overlap > found.overlap[side])) {
        found.node[side] = candidate;
        found.gap[side] = gap;
        found.overlap[side] = overlap;
    }
}

void FindNearestNeighbours(
    PageNode* x, CjkNeighbours& found, bool skipUndecided, bool hugeCheck, const CjkCharSizes& sizes)
{
    for (PageNode* c = x->prev; c != nullptr; c = c->prev) {
        // Everything from here back has its top more than 100 below x, so it could be neither a
        // left nor a right neighbour, and a Below one is already held. Without one the walk goes
        // on to the start of the list.
        if (found.node[CjkNeighbours::Below] != nullptr && x->box.bottom - c->box.bottom > sizes.largest + 100)
            break;
        if (!(skipUndecided && c->direction() == kUndecided))
            UpdateNearestNeighbour(x, c, sizes, hugeCheck, found);
    }
    for (PageNode* c = x->next; c != nullptr; c = c->next) {
        // Bottom edges only rise from here, so the remaining candidates lie more than 100 above x.
        if (found.node[CjkNeighbours::Above] != nullptr && c->box.bottom - x->box.top > 100)
            break;
        if (!(skipUndecided && c->direction() == kUndecided))
            UpdateNearestNeighbour(x, c, sizes, hugeCheck, found);
    }
}

int TryJoinFragment(PageNodePool& pool, PageNode* x, int side, PageNode*& next, const CjkNeighbours& around, bool large,
    const CjkCharSizes& sizes)
{
    PageNode* n = around.node[side];
    if (n == nullptr || !(elongated(x->box) || elongated(n->box)))
        return 0;
    const PageBox u = BoxUnion(x->box, n->box);
    const int64_t uw = u.width(), uh = u.height();
    // The union must keep x's long direction and stay within three typical sizes along it.
    if (x->box.width() > x->box.height() ? (uw < uh || uw > 3 * sizes.width) : (uh < uw || uh > 3 * sizes.height))
        return 0;
    // The gap may be at most a fifth of the typical width, and unless x is large the union at most
    // 1.5 typical widths high.
    if (10 * around.gap[side] > 2 * sizes.width || (!large && 10 * uh > 15 * sizes.width))
        return 0;
    const int32_t lo = std::min(x->box.height(), n->box.height()), hi = std::max(x->box.height(), n->box.height());
    if (5 * lo < hi)
        return 0;
    // The union must have the proportions of a typical character or, failing that, of another
    // neighbour within about 20 percent of its width. With sizes 30 x 30, a 30 x 8 stroke and a 30
    // x 18 piece at gap 4 unite to 30 x 29, which passes directly.
    if (!ratioNear(uw, uh, sizes.width, sizes.height)) {
        const PageNode* reference = nullptr;
        for (int other = 0; other < 4; ++other) {
            const PageNode* o = around.node[other];
            if (other != side && o != nullptr && 8 * o->box.width() <= 10 * uw && 10 * uw <= 12 * o->box.width())
                reference = o;
        }
        if (reference == nullptr || !ratioNear(uw, uh, reference->box.width(), reference->box.height()))
            return 0;
    }
    // The caller's next pointer has to leave n before the node is freed.
    if (next == n)
        next = n->next;
    FreePageCharNode(pool, n);
    x->box = u;
    return 1;
}

int JoinComponentFragments(PageNodePool& pool, CjkCharSizes& sizes)
{
    if (pool.firstTop == nullptr || pool.firstTop->firstChild == nullptr)
        return 0;
    const int32_t big = 14 * std::max(sizes.width, sizes.height);
    int joinedAny = 0;
    for (PageNode* x = pool.firstTop->firstChild->firstChild; x != nullptr;) {
        CjkNeighbours around;
        FindNearestNeighbours(x, around, false, true, sizes);
        // Reduces to a larger side above 1.4 typical sizes: for 30, from 43 pixels on.
        const bool large = big < 10 * (largerSide(x->box) - 1) + 10;
        PageNode* next = x->next;
        bool joined = false;
        for (int side : {CjkNeighbours::Below, CjkNeighbours::Above, CjkNeighbours::Left, CjkNeighbours::Right})
            if (TryJoinFragment(pool, x, side, next, around, large, sizes) != 0) {
                joined = true;
                break;
            }
        if (joined) {
            joinedAny = 1;
            sizes.largest = std::max(sizes.largest, x->box.height());
            // x is tried again with its grown box and a fresh search, since around may still point
            // to the freed node. Each join removes a node, so the loop ends.
            continue;
        }
        x = next;
    }
    return joinedAny;
}

int MergeOverlappingSet(
    PageNodePool& pool, PageNode* x, PageNode** candidates, int32_t count, PageNode*& next, CjkCharSizes& sizes)
{
    int merged = 0;
    for (int32_t i = 0; i < count;) {
        PageNode* p = candidates[i];
        const int32_t smallX = smallerSide(x->box), smallP = smallerSide(p->box);
        // Shorter sides may differ by a factor of four at most: 10 and 40 pass, 9 and 40 do not.
        const bool alike = 4 * std::min(smallX, smallP) >= std::max(smallX, smallP);
        const bool fits = alike || BoxRelation(x->box, p->box, 50, false) == BoxRelationClass::Covered
            || (count == 1 && largerSide(p->box) < largerSide(x->box));
        const PageBox u = BoxUnion(x->box, p->box);
        if (!fits || u.width() >= 2 * std::max(x->box.width(), p->box.width())
            || u.height() >= 2 * std::max(x->box.height(), p->box.height())) {
            ++i;
            continue;
        }
        x->box = u;
        x->code = 0;
        // Any candidate may be the caller's next node, so this is checked for each one before it
        // is freed.
        if (next == p)
            next = p->next;
        FreePageCharNode(pool, p);
        std::copy(candidates + i + 1, candidates + count, candidates + i);
        --count;
        // Starts over because a candidate refused earlier may fit the grown box.
        i = 0;
        merged = 1;
        sizes.largest = std::max(sizes.largest, x->box.height());
    }
    return merged;
}

int MergeOverlappingComponents(PageNodePool& pool, CjkCharSizes& sizes)
{
    if (pool.firstTop == nullptr)
        return 0;
    int merged = 0;
    for (PageNode* line = pool.firstTop->firstChild; line != nullptr; line = line->next)
        for (PageNode* x = line->firstChild; x != nullptr;) {
            std::array<PageNode*, 10> set {};
            int32_t count = 0;
            bool tooMany = false;
            auto collect = [&](PageNode* c) {
                if (c == x || !BoxesOverlap(c->box, x->box))
                    return;
                // With more than ten overlapping pieces x is left unmerged, rather than merged
                // with an arbitrary ten.
                if (count == 10)
                    tooMany = true;
                else
                    set[static_cast<size_t>(count++)] = c;
            };
            PageNode* from = line->firstChild;
            // A piece whose bottom lies more than sizes.largest below x's cannot reach up to it,
            // so far from the line's start the backward walk replaces a scan from the first piece.
            if (x->box.bottom - line->firstChild->box.bottom > sizes.largest) {
                for (PageNode* c = x->prev; c != nullptr && x->box.bottom - c->box.bottom <= sizes.largest; c = c->prev)
                    collect(c);
                from = x->next;
            }
            // In bottom-edge order nothing after a piece starting above x's top meets x.
            for (PageNode* c = from; c != nullptr && c->box.bottom <= x->box.top; c = c->next)
                collect(c);
            PageNode* next = x->next;
            if (!tooMany && count > 0)
                merged |= MergeOverlappingSet(pool, x, set.data(), count, next, sizes);
            x = next;
        }
    return merged;
}

int DecideComponentDirections(PageNode* block, int32_t pageWidth, const CjkCharSizes& sizes)
{
    static_cast<void>(pageWidth);
    if (block == nullptr || block->firstChild == nullptr)
        return 1;
    const int64_t w = sizes.width, h = sizes.height;
    const int32_t m = ThinnessLimit(std::min(sizes.width, sizes.height));
    for (PageNode* x = block->firstChild->firstChild; x != nullptr; x = x->next) {
        const int64_t t = x->box.height(), u = x->box.width();
        // Only components whose height-to-width ratio is within 0.2 of the typical one, and whose
        // shorter side exceeds the thinness limit, are decided here; for 30 x 30 that means a
        // ratio of 0.8 to 1.2 and sides over 19. Others keep their direction.
        if (!(10 * w * t >= (10 * h - 2 * w) * u && 10 * w * t <= (10 * h + 2 * w) * u && std::min(t, u) > m))
            continue;
        CjkNeighbours n = decidingNeighbours(x, sizes);
        for (int side = 0; side < 4; ++side) {
            const PageNode* o = n.node[side];
            if (o == nullptr)
                continue;
            if (largerSide(o->box) >= 10 * largerSide(x->box)) {
                // A neighbour ten times as large says nothing about the text direction, so its
                // side counts as having no gap to compare.
                n.gap[side] = kNone;
                continue;
            }
            const int32_t across = side <= CjkNeighbours::Above ? o->box.height() : o->box.width();
            // A neighbour thin along the axis counts as a quarter character nearer, to offset the
            // white space around it. The gap may turn negative, which the comparisons allow.
            if (across < m)
                n.gap[side] -= sizes.width / 4;
        }
        int32_t a = 0, b = 0, l = 0, r = 0;
        gapsOf(n, a, b, l, r);
        const int32_t v = std::min(a, b), hz = std::min(l, r);
        const int32_t vMax = std::max(a, b), hMax = std::max(l, r);
        // Vertical when both vertical gaps are below both horizontal ones, or when one is and the
        // other exceeds both, as at the end of a column: a = 999, b = 5, l = 20, r = 22 gives 1.
        // The final else is the mirror case for rows.
        if (vMax < hz || (a > hMax && b < hz) || (b > hMax && a < hz)) {
            x->setDirection(1);
        } else if (hMax >= v && (vMax >= l || r >= v) && (l >= v || vMax >= r)) {
            // Mixed gaps: the nearest neighbour decides, by its own direction or, if undecided, by
            // the axis it lies on. With a = 5, b = 20, l = 6, r = 22 that is the one above. Left
            // and right come first on ties. Without any neighbour the direction is unchanged.
            const int32_t nearest = std::min(v, hz);
            for (int side : {CjkNeighbours::Left, CjkNeighbours::Right, CjkNeighbours::Below, CjkNeighbours::Above}) {
                const PageNode* o = n.node[side];
                if (o == nullptr || n.gap[side] != nearest)
                    continue;
                const uint16_t d = o->direction();
                x->setDirection(
                    d != kUndecided ? d : (side == CjkNeighbours::Left || side == CjkNeighbours::Right ? 0 : 1));
                break;
            }
        } else {
            x->setDirection(0);
        }
    }
    return 1;
}

int RefineComponentDirections(PageNode* block, int32_t pageWidth, const CjkCharSizes& sizes)
{
    if (block == nullptr || block->firstChild == nullptr)
        return 1;
    const int32_t m = ThinnessLimit(std::min(sizes.width, sizes.height));
    for (PageNode* x = block->firstChild->firstChild; x != nullptr; x = x->next) {
        if (x->direction() != kUndecided)
            continue;
        const CjkNeighbours n = decidingNeighbours(x, sizes);
        int32_t a = 0, b = 0, l = 0, r = 0;
        gapsOf(n, a, b, l, r);
        int32_t v = std::min(a, b), hz = std::min(l, r);
        // Here x's own thinness shortens the gaps along its thin axis, where
        // DecideComponentDirections looks at the neighbour's.
        if (x->box.height() < m)
            v -= sizes.width / 4;
        if (x->box.width() < m)
            hz -= sizes.width / 4;
        // Ties go to vertical, including the case of no neighbour at all when neither side is
        // thin.
        x->setDirection(hz >= v ? 1 : 0);
    }
    // Needs the first loop finished, since votes ignore undecided neighbours. Directions change in
    // place, so later components see the voted directions of earlier ones.
    for (PageNode* x = block->firstChild->firstChild; x != nullptr; x = x->next)
        x->setDirection(static_cast<uint16_t>(VoteDirection(x, pageWidth, sizes)));
    return 1;
}

void AddProbeCoverage(const PageBox& neighbour, uint16_t direction, const ProbeBoxes& probes, ProbeSums& sums)
{
    for (size_t i = 0; i < probes.size(); ++i) {
        // Edges are inclusive, hence the + 1: columns 10 to 19 against a probe from 15 to 40 share
        // 19 - 15 + 1 = 5. Zero or less means no contact.
        const int32_t cols = std::min(neighbour.right, probes[i].right) - std::max(neighbour.left, probes[i].left) + 1;
        const int32_t rows = std::min(neighbour.top, probes[i].top) - std::max(neighbour.bottom, probes[i].bottom) + 1;
        // The direction is used as an index, so it must be 0 or 1; VoteDirection filters out
        // others beforehand.
        if (cols > 0 && rows > 0)
            sums[i][direction] += static_cast<int64_t>(cols) * rows;
    }
}

int VoteDirection(const PageNode* x, int32_t pageWidth, const CjkCharSizes& sizes)
{
    const PageBox& b = x->box;
    const int32_t s = largerSide(b), n = smallerSide(b);
    const int32_t m = ThinnessLimit(std::min(sizes.width, sizes.height));
    // The probes scale with the component, but with no less than the typical width across and the
    // typical height up and down.
    const int32_t o = s - 1 >= sizes.width ? s : sizes.width;
    const int32_t c = s - 1 >= sizes.height ? s : sizes.height;
    const int32_t limit = 12 * (s > m ? s : sizes.width);
    const int32_t lo = std::max(0, b.left - 3 * o), hi = std::min(pageWidth - 1, b.right + 3 * o);
    // Indices 0 to 3 run from far left to far right, 4 is the band through x, and 5 to 8 run from
    // far below to far above. With o = 30 and x at columns 400 to 429 on a wide page, the band is
    // 310 to 519, and the left probes are 130 to 220 and 220 to 310.
    const ProbeBoxes probes {probe(lo - 6 * o, b.top, lo - 3 * o, b.bottom), probe(lo - 3 * o, b.top, lo, b.bottom),
        probe(hi, b.top, hi + 3 * o, b.bottom), probe(hi + 3 * o, b.top, hi + 6 * o, b.bottom),
        probe(lo, b.top, hi, b.bottom), probe(lo, b.bottom - 3 * c, hi, b.bottom - 6 * c),
        probe(lo, b.bottom, hi, b.bottom - 3 * c), probe(lo, b.top + 3 * c, hi, b.top),
        probe(lo, b.top + 6 * c, hi, b.top + 3 * c)};
    ProbeSums sums {};
    auto consider = [&](const PageNode* nb) {
        const uint16_t d = nb->direction();
        if (d > 1)
            return;
        // Neighbours count when their size is above 0.7 of x's shorter side and below 1.2 of its
        // longer side, or of the typical width if x is tiny. Height is accepted in place of width
        // only if they share 70 percent of x's rows.
        auto inside = [&](int32_t size) { return 10 * size > 7 * n && 10 * size < limit; };
        const bool rowsShared = 10 * std::max(0, CjkGeometry::commonRows(nb->box, b) + 1) >= 7 * b.height();
        if (!inside(nb->box.width()) && (!rowsShared || !inside(nb->box.height())))
            return;
        AddProbeCoverage(nb->box, d, probes, sums);
    };
    // The lowest probe ends 6 * c below x, and a piece can rise at most sizes.largest from its own
    // bottom, so the walk may stop past their sum.
    for (const PageNode* p = x->prev; p != nullptr && b.bottom - p->box.bottom <= 6 * c + sizes.largest; p = p->prev)
        consider(p);
    for (const PageNode* p = x->next; p != nullptr && p->box.bottom - b.top <= 6 * c; p = p->next)
        consider(p);
    // Each pair is one vote: two probes on one side, or the near probes on both sides of x. The
    // band, probe 4, is added to each of the six.
    constexpr std::array<std::array<size_t, 2>, 6> kVotes {{{0, 1}, {2, 3}, {1, 2}, {5, 6}, {6, 7}, {7, 8}}};
    int32_t ones = 0, zeros = 0;
    for (const auto& pair : kVotes) {
        const int64_t vertical = sums[pair[0]][1] + sums[pair[1]][1] + sums[4][1];
        const int64_t level = sums[pair[0]][0] + sums[pair[1]][0] + sums[4][0];
        // A pair without any coverage abstains; equal coverage counts as vertical.
        if (vertical == 0 && level == 0)
            continue;
        (vertical >= level ? ones : zeros) += 1;
    }
    const uint16_t own = x->direction();
    // The component's own direction weighs two votes, so the opposing pairs need a lead of three
    // to overturn it: 5 to 1 becomes 5 to 3 and wins, while 4 to 2 ends level and keeps the
    // direction.
    if (own <= 1)
        (own == 1 ? ones : zeros) += 2;
    if (ones != zeros)
        return ones > zeros ? 1 : 0;
    return own;
}
