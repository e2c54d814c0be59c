/*
 * Groups the lines of a block that are pieces of one text line and merges each group, round after
 * round, until a round merges nothing. For each line FindFragmentPartners collects neighbours,
 * tests them in pairs and answers a code that decides whether MergeLineFragments goes on to direct
 * joins. During a round joins are only noted in the LineGroups table; nodes are merged after the
 * table is labelled. The table knows a line by the number in its measure field, so every round
 * numbers afresh. A tag of 0 keeps a line from being merged.
 */
#include "ocr/lines/cjk/LineFragments.h"

#include "ocr/image/PageTree.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/TreeRoutines.h"
#include "ocr/lines/cjk/BlockLines.h"
#include "ocr/lines/cjk/LineGeometry.h"
#include "ocr/lines/cjk/LineMergePasses.h"

#include <algorithm>
#include <cstdlib>

using CjkGeometry::columnGap;
using CjkGeometry::commonColumns;
using CjkGeometry::commonRows;
using CjkGeometry::sameDirection;

namespace {

// Valid only after LineGroups::number has run for the round, since other passes keep different
// values in measure.
int32_t indexOf(const PageNode* line)
{
    return static_cast<int32_t>(line->measure);
}

// True when neither tag exceeds 1.2 times the other: 50 and 60 pass (600 <= 600), 50 and 61 do
// not.
bool tagsNear(int32_t a, int32_t b)
{
    return 10 * a <= 12 * b && 10 * b <= 12 * a;
}

// Accepts heights from size / 1.2 to 1.2 * size; for size 60 that is 50 to 72.
bool heightNear(int32_t height, int32_t size)
{
    return 12 * height >= 10 * size && 10 * height <= 12 * size;
}

// A full list drops further lines silently, which keeps the index inside the ten slots.
void append(FragmentNeighbours& list, PageNode* line)
{
    if (list.last < 9)
        list.slot[static_cast<size_t>(++list.last)] = line;
}

PageNode* slotAt(const FragmentNeighbours& list, int32_t i)
{
    return list.slot[static_cast<size_t>(i)];
}

// A negative index is accepted because TestFragmentPair gets slot -1 for a line that is not in the
// list. Clearing leaves a hole and does not lower last, so readers of the list must test for null.
void clearSlot(FragmentNeighbours& list, int32_t i)
{
    if (i >= 0)
        list.slot[static_cast<size_t>(i)] = nullptr;
}

// A lone small piece right of the subject, or none.
PageNode* lonePiece(const PageNode* p, const FragmentNeighbours& list, int32_t h)
{
    for (int32_t i = 0; i <= list.last; ++i) {
        PageNode* n = slotAt(list, i);
        if (n == nullptr || n->box.left <= p->box.right)
            continue;
        const int32_t chars = CountChildren(n);
        const int32_t w1 = n->box.width() - 1, h1 = n->box.height() - 1;
        // Only pieces of one or two characters whose height is at most a fifth of h remain after
        // this test.
        if (chars < 1 || chars > 2 || w1 >= h || h1 >= h || 5 * h1 + 5 > h)
            continue;
        // Two shapes pass: a stroke at least h / 3 wide, or a dot at most h / 3 wide and 1.2 times
        // its height. With h 50, pieces of 20 by 8 and 9 by 8 pass, while 12 by 8 fails both (60 >
        // 48).
        if ((3 * w1 + 3 >= h && w1 < 6 * h1 + 6) || (3 * (w1 + 1) <= h && 5 * (w1 + 1) <= 6 * (h1 + 1)))
            return n;
    }
    return nullptr;
}

// Two neighbours of matching size stacked above one another with the subject beside them.
int stackedPair(PageNode* p, const FragmentNeighbours& list, LineGroups& groups, int32_t h)
{
    const PageNode* reference = nullptr;
    PageBox r {};
    auto slim = [&](const PageNode* n) {
        return n != nullptr && n->box.width() <= p->box.width() && n->box.width() - 1 < 5 * (n->box.height() - 1) + 5;
    };
    for (int32_t i = 0; i <= list.last; ++i) {
        const PageNode* n = slotAt(list, i);
        if (!slim(n))
            continue;
        // The first slim neighbour stays the reference for the whole walk; later ones are only
        // compared with it.
        if (reference == nullptr) {
            reference = n;
            r = n->box;
            continue;
        }
        const int32_t t = BoxDistance(r, n->box, 1);
        if (t == kBoxesNotFacing || t <= 0 || t > r.height() - 1)
            continue;
        const int32_t rw = r.width(), rh = r.height();
        // Width and height may each differ by a factor of at most 1.5 in either direction.
        if (!(3 * rw >= 2 * n->box.width() && 2 * rw <= 3 * n->box.width() && 3 * rh >= 2 * n->box.height()
                && 2 * rh <= 3 * n->box.height()))
            continue;
        r = BoxUnion(r, n->box);
        // The first pair of matching size decides: if its joint height is not near h, no other
        // pair is tried.
        if (!heightNear(r.height(), h))
            return 0;
        // The lowest of the three numbers becomes the root, so the entries written point at
        // smaller numbers, as LineGroups::label expects.
        const int32_t root = std::min({indexOf(reference), indexOf(n), indexOf(p)});
        for (const PageNode* member : {reference, static_cast<const PageNode*>(n), static_cast<const PageNode*>(p)})
            if (indexOf(member) != root)
                groups.set(indexOf(member), root);
        return -3;
    }
    return 0;
}

} // namespace

// Answers 1 when s may continue p along the line. The list matters twice: a full one blocks the
// geometric test, and a member with a similar tag can admit a candidate which that test refused.
int IsFragmentNeighbour(const PageNode* p, const PageNode* s, int32_t h, const FragmentNeighbours& list, bool strict)
{
    if (p->tag() == 0)
        return 0;
    const int32_t hs = s->box.height();
    // A strict search, used for a very narrow subject, wants candidates at least h tall. Upright
    // strokes ten times as tall as wide are refused once they are taller than h.
    if ((strict && hs < h) || (hs - 1 >= h && hs - 1 >= 10 * s->box.width()))
        return 0;
    // The gap must stay below 2.5 times the larger height: with both heights 40, a gap of 99
    // passes and 100 does not.
    if (2 * columnGap(p->box, s->box) >= 5 * std::max(hs, h))
        return 0;
    const int32_t vo = commonRows(p->box, s->box);
    // The candidate may lie over the subject by about half its own width at most, and must share
    // rows worth 0.3 of h or half the lower height.
    const int result = 2 * commonColumns(p->box, s->box) <= s->box.width() - 1
            && (10 * vo >= 3 * h || 10 * vo >= 5 * std::min(hs, h)) && list.last < 9
        ? 1
        : 0;
    if (vo > 0 && list.last >= 0)
        for (int32_t i = 0; i <= list.last; ++i) {
            const PageNode* n = slotAt(list, i);
            if (n != nullptr && tagsNear(s->tag(), n->tag()))
                return 1;
        }
    return result;
}

// Looks for a later neighbour q in the same columns as o, so that both compete for one place
// beside p. Answers 1 for a conflict and 0 otherwise. It may also clear slots in the list or
// record a pair of small pieces, so the order of calls affects later tests.
int TestFragmentPair(const PageNode* p, const PageNode* o, FragmentNeighbours& list, int32_t oSlot, int32_t a,
    int32_t b, int32_t h15, FragmentPairs& pairs)
{
    if (o == nullptr || o->box.height() - 1 < 20 || o->box.width() <= 10)
        return 0;
    // Compared with 10 * ov below, this asks for an overlap of 60 percent of the narrower of p and
    // o: widths 100 and 50 need ov of at least 30.
    const int32_t k = 6 * std::min(a, o->box.width());
    for (int32_t i = oSlot + 1; i <= list.last; ++i) {
        const PageNode* q = slotAt(list, i);
        if (q == nullptr || q == o)
            continue;
        const int32_t ov = commonColumns(o->box, q->box);
        if (ov <= 0 || 10 * ov < k)
            continue;
        // Two neighbours both taller than 1.5 * b are no partners for p; both are removed and no
        // conflict is counted.
        if (2 * o->box.height() > 3 * b && 2 * q->box.height() > 3 * b) {
            clearSlot(list, oSlot);
            clearSlot(list, i);
            return 0;
        }
        // Both pieces are at most half of b tall and not wider than 1.5 times their height, so
        // they may be parts of one mark.
        if (2 * o->box.width() <= 3 * o->box.height() && 2 * q->box.height() <= b && 2 * o->box.height() <= b
            && 2 * q->box.width() <= 3 * q->box.height()) {
            // The difference is the full row span of the two pieces; beyond 0.8 of p's tag they
            // lie too far apart and are dropped.
            if (10 * (std::max(o->box.top, q->box.top) - std::min(o->box.bottom, q->box.bottom)) > 8 * p->tag()) {
                clearSlot(list, oSlot);
                clearSlot(list, i);
                return 0;
            }
            // Pairs hold slot numbers, hence oSlot >= 0, and a count of at most 7 leaves room for
            // the two entries written next.
            if (CountChildren(o) == 1 && CountChildren(q) == 1 && commonRows(o->box, q->box) <= 0 && oSlot >= 0
                && pairs.count <= 7) {
                pairs.slot[static_cast<size_t>(++pairs.count)] = oSlot;
                pairs.slot[static_cast<size_t>(++pairs.count)] = i;
            }
            return 0;
        }
        if (q->box.height() - 1 < 20 || q->box.width() < 11)
            continue;
        const int32_t min2 = std::min(o->box.left, q->box.left), max2 = std::max(o->box.right, q->box.right);
        const int32_t ub = std::min(o->box.bottom, q->box.bottom), ut = std::max(o->box.top, q->box.top);
        // The subject's extent grows over neighbours lying wholly between it and the pair, so that
        // only the uncovered gap counts. With p ending at 100, the pair starting at 200 and a line
        // from 120 to 180 between them, rb becomes 180 and the gap 20 instead of 100.
        int32_t lb = p->box.left, rb = p->box.right;
        for (int32_t j = 0; j <= list.last; ++j) {
            const PageNode* r = slotAt(list, j);
            if (j == i || j == oSlot || r == nullptr)
                continue;
            if (r->box.left > std::min<int32_t>(max2, p->box.right)
                && r->box.right < std::max<int32_t>(min2, p->box.left)) {
                lb = std::min<int32_t>(lb, r->box.left);
                rb = std::max<int32_t>(rb, r->box.right);
            }
        }
        // A one-character subject no taller than the block's usual line, beside a taller
        // neighbour, gets a wider gap limit: for tag 40, 80 instead of 60.
        const bool flag = 15 * b <= h15 && CountChildren(p) == 1 && std::max(o->box.height(), q->box.height()) - 1 >= b;
        const int32_t limit = flag ? 2 * p->tag() : (3 * p->tag()) / 2;
        // The row span of the pair taken together. Above 1.2 * b it is a conflict, except that
        // flag lifts this for spans of 2 * b and more.
        const int32_t e = ut - ub + 1;
        const bool conflict = (15 * b >= h15 && (4 * b > a || max2 - min2 > 6 * o->tag()))
            || (5 * e > 6 * b && (e < 2 * b || !flag)) || std::max(min2, lb) - std::min(max2, rb) > limit;
        if (conflict) {
            // The conflict still counts when q is this long, but both lines leave the list, so
            // later pair tests no longer see them.
            if (q->box.width() - 1 >= 7 * q->box.height()) {
                clearSlot(list, oSlot);
                clearSlot(list, i);
            }
            return 1;
        }
    }
    return 0;
}

PageNode* FindSizedNeighbourLine(PageNode* p, int32_t a, const PageBox& u)
{
    // Starts at 0.6 of the gap between p and the box and shrinks with each hit, which makes the
    // nearest line win. A gap of 50 allows a distance of 30.
    int32_t limit = (6 * (u.left - p->box.right)) / 10;
    PageNode* found = nullptr;
    auto consider = [&](PageNode* line) {
        if (!sameDirection(line, p))
            return;
        const int32_t d = line->box.left - u.right;
        if (d > limit || d > 999)
            return;
        if (heightNear(line->box.height(), a)) {
            found = line;
            limit = d;
        }
    };
    for (PageNode* line = p->prev; line != nullptr && p->box.bottom - line->box.top <= a; line = line->prev)
        consider(line);
    for (PageNode* line = p->next; line != nullptr && line->box.bottom - p->box.top <= a; line = line->next)
        consider(line);
    return found;
}

// The list is rebuilt on each call. With t equal to p the neighbours are tested against one
// another; with another t, that line alone is tested against p's neighbours.
int FindFragmentPartners(
    PageNode* p, PageNode* t, FragmentNeighbours& list, LineGroups& groups, int32_t h, int32_t h15, int orientation)
{
    list = {};
    const bool strict = 10 * p->box.width() < h;
    for (PageNode* s = p->next; s != nullptr && list.last < 9; s = s->next) {
        if (!sameDirection(s, p))
            continue;
        // Ending the walk here, rather than skipping the line, relies on the block being ordered
        // from top to bottom.
        if (orientation != 0 && s->box.top < p->box.bottom)
            break;
        if (IsFragmentNeighbour(p, s, h, list, strict) != 0)
            append(list, s);
    }
    list.lastForward = list.last;
    // Backward lines are sought only when a forward one was found, so an empty forward part means
    // an empty list.
    if (list.last >= 0 && list.last <= 8)
        for (PageNode* s = p->prev; s != nullptr && list.last < 9; s = s->prev) {
            if (!sameDirection(s, p))
                continue;
            if (orientation != 0 && s->box.top - p->box.top > 2 * h)
                break;
            if (IsFragmentNeighbour(p, s, h, list, strict) != 0)
                append(list, s);
        }
    if (list.last == -1)
        return 0;
    FragmentPairs pairs;
    int e = 0;
    if (list.last >= 1) {
        if (t == p)
            for (int32_t j = 0; j < list.last; ++j)
                e += TestFragmentPair(p, slotAt(list, j), list, j, p->box.width(), h, h15, pairs);
        else
            e = TestFragmentPair(p, t, list, -1, p->box.width(), h, h15, pairs);
    }
    // No conflict, but small stacked pieces were recorded. If their joint box is 0.5 to 1.2 of h
    // tall and a line of matching height follows, the pieces are joined with one another, not with
    // p. Slots may have been cleared since they were recorded, hence the null tests.
    if (e == 0 && pairs.count >= 0) {
        PageBox u = kEmptyBox;
        int32_t root = INT32_MAX;
        for (int32_t i = 0; i <= pairs.count; ++i)
            if (const PageNode* n = slotAt(list, pairs.slot[static_cast<size_t>(i)])) {
                u = BoxUnion(u, n->box);
                root = std::min(root, indexOf(n));
            }
        if (!BoxIsEmpty(u) && 2 * u.height() >= h && 10 * u.height() <= 12 * h
            && FindSizedNeighbourLine(p, h, u) != nullptr) {
            for (int32_t i = 0; i <= pairs.count; ++i)
                if (const PageNode* n = slotAt(list, pairs.slot[static_cast<size_t>(i)]);
                    n != nullptr && indexOf(n) != root)
                    groups.set(indexOf(n), root);
            return -3;
        }
    } else if (e == 0) {
        if (PageNode* n = lonePiece(p, list, h)) {
            const int32_t h1 = n->box.height() - 1;
            const int32_t gap = columnGap(n->box, p->box);
            // Equality with h1 means that the rows of the piece lie wholly within those of p. Such
            // a piece is joined at once if the gap is below 1.5 times its height.
            if (h1 < h && 2 * gap < 3 * h1 + 3 && gap > 0 && commonRows(n->box, p->box) == h1) {
                groups.join(indexOf(n), indexOf(p));
                return -3;
            }
            e = FindSizedNeighbourLine(p, h, n->box) != nullptr ? -2 : 0;
        }
    } else if (e > 0 && list.last > 0) {
        PageBox u = kEmptyBox;
        for (int32_t i = 1; i <= list.last; ++i)
            if (const PageNode* n = slotAt(list, i))
                u = BoxUnion(u, n->box);
        // Conflicting neighbours that together are about as tall as h, with a matching line after
        // them, count as parts of one line, so the conflict count gives way to -2 or 0.
        if (!BoxIsEmpty(u) && 12 * u.height() >= 10 * h && 10 * u.height() <= 12 * h
            && FindSizedNeighbourLine(p, h, u) != nullptr) {
            const PageNode* widest = nullptr;
            for (int32_t i = 0; i <= list.last; ++i) {
                const PageNode* n = slotAt(list, i);
                if (n != nullptr && (widest == nullptr || n->box.width() > widest->box.width()))
                    widest = n;
            }
            if (widest != nullptr)
                e = 10 * h < h15
                    ? 0
                    : (CountChildren(widest) <= 4 && 10 * p->box.width() >= 9 * widest->box.width() ? -2 : 0);
        }
    }
    if (e >= 0 && list.last > 0 && stackedPair(p, list, groups, h) == -3)
        return -3;
    // Neighbours at most three times as wide as tall are counted against all looked at; half of
    // them suffice. For a subject this wide the answer then keeps the caller from joining anything
    // to it.
    if (e > 0 && p->box.width() - 1 >= 6 * h) {
        int32_t count = 0, flat = 0;
        for (int32_t i = 0; i < list.last; ++i)
            if (const PageNode* n = slotAt(list, i)) {
                ++count;
                flat += n->box.width() - 1 < 3 * (n->box.height() - 1) + 3 ? 1 : 0;
            }
        if (2 * flat >= count)
            return -1;
    }
    return e;
}

namespace {

// Any one of the alternatives suffices; the weaker the row overlap, the more the gap or the
// centres must agree. Heights 40 and 36 with g 30, gap 20 and size 30 pass the first: 300 > 240
// and 20 < 30. Boxes sharing columns have a negative gap, which meets every gap limit.
bool directJoin(const PageNode* s, const PageNode* n, int32_t size)
{
    const int32_t m = s->box.height(), u = n->box.height();
    const int32_t hi = std::max(m, u), lo = std::min(m, u);
    const int32_t g = commonRows(s->box, n->box);
    const int32_t gap = columnGap(s->box, n->box);
    const int32_t i = std::abs((s->box.top + s->box.bottom) / 2 - (n->box.top + n->box.bottom) / 2);
    return (10 * g > 6 * hi && gap < std::min(hi, size)) || (hi - lo <= 29 && 3 * g > 2 * lo && gap < std::min(lo, 25))
        || (5 * g > 4 * lo && gap < std::min(hi, 100))
        || (2 * i <= std::min(lo, 40)
            && ((2 * g > lo && gap < std::min(hi, 50)) || (2 * g > hi && 3 * hi < 5 * lo && gap < hi)));
}

// Moves every later line of r's group into r. 1 when r took any.
bool mergeGroup(PageNodePool& pool, PageNode* r, const LineGroups& groups)
{
    bool took = false;
    const int32_t label = groups.labelOf(indexOf(r));
    for (PageNode* p = r->next; p != nullptr;) {
        // Read before the merge, which frees p.
        PageNode* next = p->next;
        if (p->tag() != 0 && groups.labelOf(indexOf(p)) == label) {
            MergeLineInto(pool, p, r, true);
            took = true;
        }
        p = next;
    }
    return took;
}

} // namespace

// Each round numbers the lines, notes joins, labels the table and merges. A further round follows
// only if at least one line was merged away, so the loop ends.
int MergeLineFragments(PageNodePool& pool, PageNode* block, const FragmentPassArgs& args)
{
    // Kept at 15 times the estimate so that 10 * height >= h15 tests for 1.5 line heights in whole
    // numbers; it is not renewed after merges.
    const int32_t h15 = 15 * EstimateBlockLineHeight(block);
    LineGroups groups;
    for (bool first = true;; first = false) {
        groups.number(block);
        // Only the first round tags all lines. A 0 written for a conflict has to outlast the later
        // rounds, which tag merged lines only.
        if (first)
            for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
                TagLine(line);
        bool joined = false;
        FragmentNeighbours list1, list2;
        for (PageNode* s = block->firstChild; s != nullptr; s = s->next) {
            if (s->tag() == 0)
                continue;
            const int32_t alongPage = s->direction() == 1 ? args.height : args.width;
            const int32_t acrossPage = s->direction() == 1 ? args.width : args.height;
            // On a page of at least 640 by 200, a single character larger than a third of the page
            // is no subject. For a horizontal line on 1200 by 900 that means taller than 300 or
            // wider than 400.
            if (args.width >= 640 && args.height >= 200 && CountChildren(s) == 1
                && (3 * s->box.height() > acrossPage || 3 * s->box.width() > alongPage))
                continue;
            const int f = FindFragmentPartners(s, s, list1, groups, s->box.height(), h15, args.orientation);
            if (list1.lastForward == -1)
                continue;
            if (f == -3)
                joined = true;
            if (f > 0) {
                s->setTag(0);
                continue;
            }
            if (f == -1 || f == -3)
                continue;
            int rc = 0;
            PageNode* conflicting = nullptr;
            for (int32_t i = 0; i <= list1.last; ++i) {
                PageNode* n = list1.slot[static_cast<size_t>(i)];
                // The test is repeated from the side of each neighbour at least as tall as s, with
                // s as the tested line. A conflict there excludes the neighbour, and s makes no
                // direct joins in this round.
                if (n == nullptr || n->box.height() < s->box.height())
                    continue;
                rc = FindFragmentPartners(n, s, list2, groups, n->box.height(), h15, args.orientation);
                if (rc == -3)
                    joined = true;
                if (rc > 0 && list2.lastForward > 0) {
                    conflicting = n;
                    break;
                }
            }
            if (conflicting != nullptr) {
                conflicting->setTag(0);
                continue;
            }
            if (rc != 0 && rc != -2)
                continue;
            for (int32_t i = 0; i <= list1.last; ++i) {
                PageNode* n = list1.slot[static_cast<size_t>(i)];
                if (n == nullptr || groups.joined(indexOf(n)) || n->tag() == 0)
                    continue;
                const int32_t m = s->box.height(), u = n->box.height();
                // Unless f is -2, a pair is skipped when one height is 1.7 times the other and at
                // least 1.5 line heights. With an estimate of 30, heights 51 and 30 are skipped.
                if (f != -2 && ((10 * m >= h15 && 10 * m >= 17 * u) || (10 * u >= 17 * m && 10 * u >= h15)))
                    continue;
                if (directJoin(s, n, args.size)) {
                    groups.unite(indexOf(n), indexOf(s));
                    joined = true;
                }
            }
        }
        if (!joined)
            return 1;
        groups.label();
        bool merged = false;
        for (PageNode* r = block->firstChild; r != nullptr; r = r->next) {
            if (r->tag() == 0 || !mergeGroup(pool, r, groups))
                continue;
            merged = true;
            // Characters taken over must be in order before the box and the tag are computed from
            // the line.
            SortChildrenByLeft(r);
            UpdateNodeBox(r, true);
            TagLine(r);
        }
        UpdateBlockBox(block);
        // Joins may concern only lines of tag 0, which are not merged; without this exit such a
        // round would repeat forever.
        if (!merged)
            return 1;
    }
}
