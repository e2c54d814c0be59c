/*
 * Works on the boxes and sibling links of a group tree whose rows grow upwards, so a box's top is
 * the larger number. Joining and the edge drop see only the first line, while the noise pass walks
 * all groups. A join sorts a pair into letter and mark, tests how they are stacked, then widens
 * one box and unlinks the other node. The noise pass and the edge drop measure components against
 * a height taken from the text itself. The successor search changes nothing in the tree.
 */
#include "ocr/pencam/ArabicComponentPasses.h"

#include "ocr/image/GroupTree.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingComponentFilters.h"
#include "ocr/pencam/GroupingMeasures.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Widened to 64 bits before multiplying, so that large boxes cannot overflow the product.
int64_t area(const PageNode* n)
{
    return static_cast<int64_t>(pieceWidth(n)) * pieceHeight(n);
}

bool sharesColumn(const PageNode* a, const PageNode* b)
{
    return BoxesOverlapX(a->box, b->box);
}

// Which of two stacked components is the letter and which the mark.
struct MainAndMark {
    PageNode* main;
    PageNode* mark;
};

// Width decides only when it tells the two apart: with a width of 10 or less, or widths less than
// a fifth apart, the taller one is the letter. Widths 50 and 58 go by height (290 < 300), 50 and
// 60 by width. At equal heights q becomes the letter.
MainAndMark mainAndMark(PageNode* p, PageNode* q)
{
    const int32_t wp = pieceWidth(p);
    const int32_t wq = pieceWidth(q);
    const bool byHeight = std::min(wp, wq) <= 10 || 5 * std::max(wp, wq) < 6 * std::min(wp, wq);
    PageNode* main = byHeight ? (pieceHeight(p) > pieceHeight(q) ? p : q) : (wq > wp ? q : p);
    return {main, main == p ? q : p};
}

bool stackedPair(const PageNode* p, const PageNode* q, const MainAndMark& pair)
{
    if (std::max(p->box.left, q->box.left) >= std::min(p->box.right, q->box.right))
        return false;
    // The higher bottom minus the lower top is the empty space between the two; it is negative
    // when their rows overlap, so overlapping pieces pass as well.
    if (std::max(p->box.bottom, q->box.bottom) - std::min(p->box.top, q->box.top) > 4)
        return false;
    if (std::min(pieceHeight(p), pieceHeight(q)) > 14)
        return false;
    const int32_t mw = pieceWidth(pair.main), mh = pieceHeight(pair.main);
    const int32_t kw = pieceWidth(pair.mark), kh = pieceHeight(pair.mark);
    const bool muchLarger = mw >= 5 * kw && mh >= 4 * kh;
    // Whichever way this is passed, the letter is at least three times as tall as the mark: a mark
    // 10 high needs a letter of 30.
    if (!muchLarger && (mh < 3 * kh || 80 * mw < kw))
        return false;
    // A piece twice as tall as wide is an upright stroke rather than a dot.
    if (kh >= 2 * kw)
        return false;
    const int32_t narrower = std::min(pieceWidth(p), pieceWidth(q));
    const int32_t shared = std::min(p->box.right, q->box.right) - std::max(p->box.left, q->box.left);
    // From a width of 10 on, half of the narrower piece must lie in the shared columns; below
    // that, the overlap tested at the top is enough.
    return shared >= (narrower >= 10 ? narrower / 2 : 0);
}

// A tall thin stroke just below a roughly square mark, among the components after q up to the first
// that starts right of q.
PageNode* strokeBelow(const PageNode* mark, PageNode* q)
{
    for (PageNode* r = q->next; r != nullptr && r->box.left <= q->box.right; r = r->next) {
        // The stroke's top may touch the mark's bottom or lie up to 5 rows under it: for a bottom
        // at 40, tops from 35 to 40 pass.
        if (sharesColumn(r, mark) && r->box.top <= mark->box.bottom && r->box.top >= mark->box.bottom - 5
            && pieceHeight(r) >= 4 * pieceWidth(r))
            return r;
    }
    return nullptr;
}

bool isSpeck(const PageNode* c)
{
    const int32_t w = pieceWidth(c);
    const int32_t h = pieceHeight(c);
    return w < 2 || h < 2 || (w == 2 && h <= 5);
}

} // namespace

int ComponentOverlapMergeTest(const CGroupingGlimmet& /*grouping*/, const PageNode* a, const PageNode* b)
{
    PageBox shared {};
    if (!BoxIntersection(a->box, b->box, &shared))
        return 0;
    if (static_cast<int64_t>(shared.width()) * shared.height() * 10 < 8 * std::min(area(a), area(b)))
        return 0;
    // At equal heights b counts as the taller. The row test refuses pairs whose overlap reaches
    // well below the middle of the taller one.
    const PageNode* taller = pieceHeight(a) > pieceHeight(b) ? a : b;
    return std::max(a->box.bottom, b->box.bottom) > centreRow(taller) - 3 ? 1 : 0;
}

int MergeArabicComponentPieces(const CGroupingGlimmet& /*grouping*/, PageNodePool& pool)
{
    PageNode* line = firstGroupLine(pool);
    if (line == nullptr)
        return 0;
    auto bigEnough = [](const PageNode* n) { return pieceWidth(n) > 4 || pieceHeight(n) > 4; };
    int joined = 0;
    for (PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (!bigEnough(p))
            continue;
        // The bound is read anew each round, so a p widened by a join reaches further components
        // in the same pass. Stopping at the first one right of p relies on the order by left edge,
        // which joins keep because p already has the smallest left edge.
        for (PageNode* q = p->next; q != nullptr && q->box.left <= p->box.right;) {
            if (!bigEnough(q)) {
                q = q->next;
                continue;
            }
            const MainAndMark pair = mainAndMark(p, q);
            if (!stackedPair(p, q, pair)) {
                q = q->next;
                continue;
            }
            PageNode* partner = q;
            const PageNode* mark = pair.mark;
            // Square means that neither side reaches one and a half times the other: 8 by 10
            // passes, 8 by 12 does not.
            const bool square
                = 2 * pieceHeight(mark) < 3 * pieceWidth(mark) && 2 * pieceWidth(mark) < 3 * pieceHeight(mark);
            if (square) {
                if (PageNode* r = strokeBelow(mark, q)) {
                    // When q is the mark, the stroke is joined to q and not to p. The pair p and q
                    // stays apart in this round, and q->next is read only after the unlinking so
                    // that it cannot be the removed stroke.
                    if (mark == q) {
                        q->box = BoxUnion(q->box, r->box);
                        UnlinkGroupNode(pool, r);
                        joined = 1;
                        q = q->next;
                        continue;
                    }
                    // Here p is the mark: it takes the stroke below it instead of q, and q stays
                    // in the line.
                    partner = r;
                }
            }
            p->box = BoxUnion(p->box, partner->box);
            // The next node must be settled before unlinking, and it must step over the stroke
            // when that directly follows q.
            PageNode* next = q->next;
            if (partner != q && next == partner)
                next = partner->next;
            UnlinkGroupNode(pool, partner);
            joined = 1;
            q = next;
        }
    }
    return joined;
}

int32_t DropArabicEdgeComponents(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    // Measured before anything is dropped, so the answered height still reflects the components
    // removed below.
    const int32_t h = EstimateCharHeight(pool);
    PageNode* line = firstGroupLine(pool);
    if (!grouping.isLanguage(GroupingLanguage::Arabic) || line == nullptr || 5 * h <= grouping.height())
        return h;
    const int32_t w = grouping.width();
    for (PageNode* c = line->firstChild; c != nullptr;) {
        PageNode* next = c->next;
        const int32_t ch = pieceHeight(c);
        const int32_t cw = pieceWidth(c);
        // With a height of 20 and a picture 500 wide, a component starting right of column 400
        // goes when over 40 high, or when over 60 wide and under 8 high. Past column 437 a height
        // over 30 is enough if it is also more than twice the width.
        const bool rightFifth = 5 * c->box.left > 4 * w && (ch > 2 * h || (cw > 3 * h && 10 * ch < 4 * h));
        const bool rightEighth = 8 * c->box.left > 7 * w && 10 * ch > 15 * h && ch > 2 * cw;
        if (rightFifth || rightEighth)
            UnlinkGroupNode(pool, c);
        c = next;
    }
    DropEmptyFirstLine(pool);
    return h;
}

PageNode* FindArabicSuccessor(const CGroupingGlimmet& /*grouping*/, PageNode* a)
{
    const int32_t ha = pieceHeight(a);
    const int32_t wa = pieceWidth(a);
    PageNode* best = nullptr;
    int32_t bestDistance = 0;
    for (PageNode* b = a->next; b != nullptr; b = b->next) {
        if (b->measure != 0)
            continue;
        // One centre row must lie strictly inside the other's rows; either direction will do, so a
        // small piece can follow a tall one.
        const bool aligned = (centreRow(a) > b->box.bottom && centreRow(a) < b->box.top)
            || (centreRow(b) > a->box.bottom && centreRow(b) < a->box.top);
        if (!aligned)
            continue;
        const int32_t hb = pieceHeight(b);
        const int32_t mx = std::max(ha, hb);
        const int32_t mn = std::min(ha, hb);
        // Such a mismatch ends the whole search instead of skipping b, so nothing behind it is
        // considered and the best found so far is answered. A smaller height of 20 tolerates up to
        // 100, one of 10 up to 50, one of 5 up to 75.
        if ((mx > 100 && mn >= 30) || (mn >= 15 && mn <= 29 && mx > 5 * mn) || (mn >= 8 && mn <= 14 && mx > 5 * mn)
            || (mn <= 7 && mx > 15 * mn))
            break;
        const int32_t gap = b->box.left - a->box.right;
        const int32_t span = std::max(a->box.top, b->box.top) - std::min(a->box.bottom, b->box.bottom);
        const bool thin = ha > 9 * wa || hb > 8 * pieceWidth(b);
        // Refused are pairs whose joint height exceeds one and a half times the taller, that lie
        // three heights apart, or that are more above than beside each other. Thin strokes may be
        // only three times the narrower width away.
        if (2 * span > 3 * mx || gap >= 3 * mx || (thin && gap > 3 * std::min(wa, pieceWidth(b)))
            || std::abs(centreRow(a) - centreRow(b)) > std::abs(centreColumn(a) - centreColumn(b)))
            continue;
        const int32_t distance = PieceDistance(a, b);
        // A strict comparison, so the earlier component wins a tie.
        if (best == nullptr || distance < bestDistance) {
            best = b;
            bestDistance = distance;
        }
    }
    return best;
}

int RemoveArabicNoise(int32_t imageWidth, int32_t imageHeight, PageNodePool& pool)
{
    // The limits are a third of the picture but never below 100.
    const int32_t mW = imageWidth < 300 ? 100 : imageWidth / 3;
    const int32_t mH = imageHeight < 300 ? 100 : imageHeight / 3;
    for (PageNode* group = GetFirstGroup(pool); group != nullptr;) {
        PageNode* nextGroup = group->next;
        for (PageNode* line = group->firstChild; line != nullptr;) {
            PageNode* nextLine = line->next;
            const int32_t lineHeight = pieceHeight(line);
            // A narrow line of text height is an alef or a lam standing apart from its word, not a
            // stroke of noise: it stays for the line assembly to judge.
            const bool standingLetter = 4 * lineHeight <= imageHeight;
            if (lineHeight <= 9 || (pieceWidth(line) <= 9 && !standingLetter)) {
                FreeGroupSubtree(pool, line);
                line = nextLine;
                continue;
            }
            int32_t big = 0;
            int64_t heights = 0;
            for (PageNode* c = line->firstChild; c != nullptr;) {
                PageNode* next = c->next;
                if (isSpeck(c)) {
                    UnlinkGroupNode(pool, c);
                } else if (pieceWidth(c) > 15 && pieceHeight(c) > 15) {
                    ++big;
                    heights += pieceHeight(c);
                }
                c = next;
            }
            // Mean height of the components over 15 in both directions; 0 when there are none,
            // which switches off both tests of the last loop.
            const int32_t g = big > 0 ? static_cast<int32_t>(heights / big) : 0;
            const int32_t half = lineHeight / 2;
            const int32_t lim = std::max(std::min(3 * g, lineHeight + 1), half);
            const PageNode* firstGroup = GetFirstGroup(pool);
            // Asked again for each line because earlier ones may have been freed. It looks at the
            // first group, whichever group is being worked on.
            const bool hasSecondLine = firstGroup->firstChild != nullptr && firstGroup->firstChild->next != nullptr;
            if (hasSecondLine && big <= 1 && pieceWidth(line) > mW && lineHeight > mH) {
                FreeGroupSubtree(pool, line);
                line = nextLine;
                continue;
            }
            for (PageNode* c = line->firstChild; c != nullptr;) {
                PageNode* next = c->next;
                const int32_t w = pieceWidth(c);
                const int32_t h = pieceHeight(c);
                const bool oversized
                    = big <= 5 && g > 0 && (h > lim || (h > half && h >= 2 * g) || (w > mW && h > mH && 2 * w < 3 * h));
                // Integer division makes this apply from a mean of 80 on, where pieces under 8
                // high and under 4 wide go.
                const bool speck = g / 20 > 3 && h < 2 * (g / 20) && w < g / 20;
                if (oversized || speck)
                    UnlinkGroupNode(pool, c);
                c = next;
            }
            if (line->firstChild == nullptr)
                FreeGroupSubtree(pool, line);
            line = nextLine;
        }
        if (group->firstChild == nullptr)
            FreeGroupTopNode(pool, group);
        group = nextGroup;
    }
    return 1;
}
