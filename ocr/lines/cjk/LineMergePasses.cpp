/*
 * Merges lines of one block in several independent passes, each with its own geometric test. Some
 * passes note joins in a LineGroups table, label it and then merge whole groups; others merge a
 * line as soon as a host is found. Most repeat until nothing changes, because a merge alters the
 * boxes the tests look at. The measure field of a line serves as number, as marker or as size
 * depending on the pass, so its values do not carry over from one pass to the next. Passes that
 * stop a walk by row depend on the block being sorted by top.
 */
#include "ocr/lines/cjk/LineMergePasses.h"

#include "ocr/image/PageTree.h"
#include "ocr/image/PageTreeCopy.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/TreeRoutines.h"
#include "ocr/lines/cjk/BlockLines.h"
#include "ocr/lines/cjk/LineGeometry.h"

#include <algorithm>
#include <cstdlib>

using CjkGeometry::columnGap;
using CjkGeometry::commonColumns;
using CjkGeometry::commonRows;
using CjkGeometry::largerSide;
using CjkGeometry::sameDirection;

namespace {

constexpr uint32_t kLevelPage = 1002;

int32_t numberOf(const PageNode* line)
{
    return static_cast<int32_t>(line->measure);
}

int32_t area(const PageBox& box)
{
    return box.width() * box.height();
}

// The row of the line's baseline fit at column x, truncated; false when the fit fails.
bool baselineRowAt(const PageNode* line, int32_t x, int32_t& row)
{
    float slope = 0, intercept = 0;
    if (FitCharBaseline(line, &slope, &intercept) == 0)
        return false;
    row = static_cast<int32_t>(static_cast<float>(x) * slope + intercept);
    return true;
}

// The size test of a host whose mean character height is w for a piece of size g, against the
// block's line height a: the larger the piece, the nearer the host's characters must be to it.
bool hostSizeFits(int32_t w, int32_t g, int32_t a, const int32_t (&factor)[4])
{
    // With a 40 and factors 10, 7, 5, 4, a piece of size 15 allows a mean height up to 150, size
    // 30 up to 210, size 50 up to 250 and size 100 up to 400.
    const int32_t half = a >> 1;
    return (g <= half && w <= factor[0] * g) || (half < g && g <= a && w <= factor[1] * g)
        || (a < g && g <= 2 * a && w <= factor[2] * g) || (g > 2 * a && w <= factor[3] * g);
}

// Merges every later line of a labelled group into the group's first line. 1 when any merged.
bool mergeLabelledGroups(PageNodePool& pool, PageNode* block, const LineGroups& groups, bool joinCharacters)
{
    // Needs a labelled table and the numbers it was built with; renumbering the lines in between
    // would mix up the groups.
    bool merged = false;
    for (PageNode* r = block->firstChild; r != nullptr; r = r->next)
        for (PageNode* p = r->next; p != nullptr;) {
            // Fetched first because p is freed when it is merged.
            PageNode* next = p->next;
            if (groups.labelOf(numberOf(p)) == groups.labelOf(numberOf(r))) {
                MergeLineInto(pool, p, r, joinCharacters);
                merged = true;
            }
            p = next;
        }
    return merged;
}

// Wide means more than 1.3 times the height: 27 by 20 counts, 26 by 20 does not.
int32_t countWide(const PageNode* line)
{
    int32_t n = 0;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
        n += 10 * c->box.width() > 13 * c->box.height() ? 1 : 0;
    return n;
}

// Whether the characters of the two lines, joined where they overlap, are none of them taller than
// 1.3 times their width. The trial is made on copies in a block of its own; false without nodes.
bool joinedCharsKeepShape(PageNodePool& pool, PageNode* l, PageNode* f)
{
    PageNode* trial = InsertPageBlockNode(pool, nullptr, pool.firstTop, l->box, l->code);
    if (trial == nullptr)
        return false;
    PageNode* first = InsertPageLineNode(pool, trial, nullptr, nullptr, l->box, l->code);
    PageNode* second = first != nullptr ? InsertPageLineNode(pool, trial, first, nullptr, f->box, f->code) : nullptr;
    bool fits = false;
    if (second != nullptr && CopyPageLineChars(pool, first, l) != 0 && CopyPageLineChars(pool, second, f) != 0) {
        // The same steps as a real merge, carried out on the copies, so l and f keep their
        // characters whatever the result.
        MergeChildrenByLeft(second, first);
        JoinOverlappingChars(pool, first);
        FreePageLineNode(pool, second);
        fits = true;
        for (const PageNode* c = first->firstChild; c != nullptr; c = c->next)
            fits = fits && 13 * c->box.width() >= 10 * c->box.height();
    }
    // Reached also when a copy failed, so the trial nodes go back to the pool in either case.
    FreePageBlockNode(pool, trial);
    return fits;
}

// The last condition amounts to a width of at least four times the height: 40 by 10 passes, 39 by
// 10 does not.
bool flatStroke(const PageBox& box)
{
    return box.width() >= 15 && box.width() <= 149 && box.width() - 1 >= 4 * (box.height() - 1) + 3;
}

bool spans(const PageBox& outer, const PageBox& inner)
{
    return outer.left <= inner.left && outer.right >= inner.right;
}

// Allows a height up to 1.2 times the width, so a box 100 wide may be 120 tall.
bool notTallerThanWide(const PageBox& box)
{
    return 12 * box.width() >= 10 * box.height();
}

// Sweeps the block's lines until a sweep merges none: mergeInto tries to merge one line into a line
// reaching above its bottom and answers whether it did; the lines are sorted by top again after each
// sweep that merged.
template <typename MergeInto> void sweepIntoHigherLines(PageNode* block, MergeInto mergeInto)
{
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
        line->measure = 0;
    for (bool merged = true; merged;) {
        merged = false;
        for (PageNode* l = block->firstChild; l != nullptr;) {
            // mergeInto may free l, so its successor is taken beforehand. Only l may be freed,
            // never the line that follows.
            PageNode* next = l->next;
            // The call stands first so that it runs for each line, even after an earlier merge in
            // the same sweep.
            merged = mergeInto(l) || merged;
            l = next;
        }
        // The callbacks end their search at the first line whose top is not above the bottom of l,
        // so the order must be restored before the next sweep.
        if (merged)
            SortChildrenByTop(block);
    }
}

} // namespace

// Moves the characters of line into the other line and frees line, so callers must not touch it
// afterwards. The box update and the joining of overlapping characters are done here only with
// joinCharacters.
void MergeLineInto(PageNodePool& pool, PageNode* line, PageNode* into, bool joinCharacters)
{
    MergeChildrenByLeft(line, into);
    if (joinCharacters) {
        UpdateNodeBox(into, true);
        JoinOverlappingChars(pool, into);
    }
    FreePageLineNode(pool, line);
}

// Puts each line into a wider line it overlaps. A line mostly covered by a host goes there at
// once; otherwise the host whose baseline passes nearest to its centre is taken.
int MergeLineIntoHost(PageNodePool& pool, PageNode* block)
{
    static constexpr int32_t kFactors[4] = {10, 7, 5, 4};
    const int32_t a = EstimateBlockLineHeight(block);
    sweepIntoHigherLines(block, [&](PageNode* l) {
        const int32_t hl = l->box.height(), wl = l->box.width();
        // A compact piece is measured by its larger side, a long one by its height: 30 by 20 gives
        // 30, 60 by 20 gives 20.
        const int32_t g = wl < 2 * hl ? std::max(wl, hl) : hl;
        const int32_t r = MeanCharHeight(l);
        PageNode* best = nullptr;
        int32_t bestDistance = 32767;
        for (PageNode* h = block->firstChild; h != nullptr && h->box.top > l->box.bottom; h = h->next) {
            // A host must reach the piece's columns, be wider, have at least 0.9 of its height and
            // share about half of its rows.
            if (!sameDirection(h, l) || h->box.bottom >= l->box.top || h == l || commonColumns(h->box, l->box) < 0
                || h->box.width() <= wl || 10 * h->box.height() < 9 * hl || 2 * commonRows(h->box, l->box) < hl - 1)
                continue;
            if (!hostSizeFits(MeanCharHeight(h), g, a, kFactors))
                continue;
            // Computed in 64 bits, since the tenfold area of large boxes can exceed 32.
            const int64_t shared
                = static_cast<int64_t>(commonColumns(h->box, l->box) + 1) * (commonRows(h->box, l->box) + 1);
            // More than 80 percent of the smaller box is covered, so the baseline need not be
            // asked.
            if (10 * shared > 8 * static_cast<int64_t>(std::min(area(h->box), area(l->box)))) {
                MergeLineInto(pool, l, h, true);
                return true;
            }
            int32_t row = 0;
            // The baseline is taken at the piece's middle column, so a sloping host is judged
            // where the piece stands. A host without a usable fit is passed over.
            if (!baselineRowAt(h, (l->box.left + l->box.right) / 2, row))
                continue;
            const int32_t distance = std::abs((l->box.top + l->box.bottom) / 2 - row);
            const int32_t s = MeanCharHeight(h);
            // The centre must lie within the host's mean character height, or within 0.7 of it if
            // either mean is above 80: for a mean of 100, up to 69. Of equally near hosts the
            // later one wins.
            if (distance <= bestDistance && ((r <= 80 && s <= 80 && distance < s) || 10 * distance < 7 * s)) {
                best = h;
                bestDistance = distance;
            }
        }
        if (best == nullptr)
            return false;
        MergeLineInto(pool, l, best, true);
        return true;
    });
    return 1;
}

// Tests whether the centre (cx, cy) of the piece q lies near the baseline of p, and if so links
// the two. d is the size of q as the caller judged it, hq its real height. forward tells that p
// comes after q in the block and therefore has the larger number.
int LinesOnCommonBaseline(const PageNode* q, const PageNode* p, int32_t d, int32_t hq, int32_t cx, int32_t cy,
    LineGroups& groups, int32_t h15, bool forward)
{
    if (groups.joined(numberOf(p)) || !sameDirection(p, q))
        return 0;
    const int32_t hp = p->box.height();
    if (std::max(hp, d) > 4 * std::min(hp, d))
        return 0;
    const int32_t v = hp - 1 < d ? d : hp;
    const int32_t l = v < 50 ? v : std::min(hp, d);
    if (p->box.top <= q->box.bottom || columnGap(p->box, q->box) > std::min(2 * l, 100) || p->box.bottom >= q->box.top
        || hp - 1 < d)
        return 0;
    // A line twice as tall as d is normally refused. It passes only below 3 * d, for small d, if
    // it is taller than 1.5 line heights, q is short and p is at least three times as wide as
    // tall.
    if (hp >= 2 * d
        && !(hp < 3 * d && d <= 50 && 10 * hp > h15 && q->box.width() - 1 < 2 * hq && p->box.width() >= 3 * hp))
        return 0;
    // More than 70 percent of q's rows must be shared: for hq 20, at least 15 rows.
    if (10 * commonRows(p->box, q->box) + 10 <= 7 * hq)
        return 0;
    int32_t row = 0;
    if (!baselineRowAt(p, cx, row))
        return 0;
    const int32_t distance = std::abs(cy - row);
    const int32_t mean = MeanCharHeight(p);
    // Forward is stricter: with a mean of 40 the distance must stay below 30, backward below 40.
    if (forward ? 4 * distance >= 3 * mean : distance >= mean)
        return 0;
    // In both directions the line with the larger number gets the link, which keeps the links
    // pointing at smaller numbers.
    if (forward)
        groups.set(numberOf(p), numberOf(q));
    else
        groups.set(numberOf(q), numberOf(p));
    return 1;
}

// Attaches short pieces to taller lines on the same baseline. The block is sorted by left first,
// so that next and prev mean right and left; the order by top is restored before returning.
int JoinLinesOnBaseline(PageNodePool& pool, PageNode* block)
{
    SortChildrenByLeft(block);
    const int32_t h15 = 15 * EstimateBlockLineHeight(block);
    LineGroups groups;
    int mergedAny = 0;
    for (;;) {
        groups.number(block);
        bool found = false;
        for (PageNode* q = block->firstChild; q != nullptr; q = q->next) {
            const int32_t chars = CountChildren(q);
            const int32_t w = q->box.width(), h = q->box.height();
            // Empty lines, longer lines of several characters and specks below 20 in both
            // directions are not used as pieces.
            if (chars == 0 || (chars >= 2 && w - 1 >= 2 * h) || (h - 1 < 19 && w - 1 < 19))
                continue;
            // A single flat stroke is measured by its width, since its height says little about
            // the text size: 60 by 12 gives 60 (59 >= 36 and 60 < 84).
            const int32_t d = chars == 1 && w - 1 >= 3 * h && w < 7 * h && h <= w ? w : h;
            const int32_t cx = (q->box.left + q->box.right) / 2, cy = (q->box.top + q->box.bottom) / 2;
            for (PageNode* p = q->next; p != nullptr && !found; p = p->next)
                found = LinesOnCommonBaseline(q, p, d, h, cx, cy, groups, h15, true) != 0;
            for (PageNode* p = q->prev; p != nullptr; p = p->prev)
                if (LinesOnCommonBaseline(q, p, d, h, cx, cy, groups, h15, false) != 0) {
                    found = true;
                    break;
                }
        }
        if (!found) {
            SortChildrenByTop(block);
            return mergedAny;
        }
        groups.label();
        // Characters are moved without being joined, so neighbours that touch stay separate.
        if (mergeLabelledGroups(pool, block, groups, false))
            mergedAny = 1;
        UpdateBlockBox(block);
    }
}

// Finds the line that a small piece s belongs to, or null. s must be a single small character or a
// narrow stack of several. With activeOnly, lines numbered 0 are ignored on both sides, so the
// caller must have set the numbers.
PageNode* FindEnclosingLine(PageNode* block, const PageNode* s, bool activeOnly)
{
    if ((activeOnly && numberOf(s) == 0) || s->firstChild == nullptr)
        return nullptr;
    const int32_t w = s->box.width(), h = s->box.height();
    const bool horizontal = s->direction() == 0;
    const int32_t chars = CountChildren(s);
    const bool stack = chars >= 2
        && ((horizontal && w - 1 < 24 && h >= 2 * w && h - 1 < 4 * w)
            || (!horizontal && w >= 2 * h && h - 1 <= 23 && w - 1 < 4 * h));
    const bool piece = chars == 1
        && ((horizontal && w <= 24 && (h < 5 || 10 * h >= 9 * w) && 2 * h <= 5 * w)
            || (!horizontal && h <= 24 && (w < 5 || 10 * w >= 9 * h) && 2 * w <= 5 * h));
    if (!stack && !piece)
        return nullptr;
    const bool small = w < 20 && h < 20;
    const PageNode* k = s->firstChild;
    // Rows between the piece's first character and c; negative when they share rows.
    auto rowsBetween
        = [&](const PageNode* c) { return std::max(k->box.bottom, c->box.bottom) - std::min(k->box.top, c->box.top); };
    PageNode* result = nullptr;
    int32_t bestE = 32767;
    for (PageNode* p = block->firstChild; p != nullptr; p = p->next) {
        if (p == s || !sameDirection(p, s) || (activeOnly && numberOf(p) == 0))
            continue;
        const int32_t t = p->box.height(), u = (p->box.top + p->box.bottom) / 2;
        // The small piece lies within p's columns, near its upper or lower edge. For p covering
        // rows 0 to 60, a piece in the upper half may have its bottom as high as 80, since 3 * 20
        // <= 61, but not 81.
        const bool aboveOrBelow = p->box.left <= s->box.left && s->box.right <= p->box.right && t - 1 >= 3 * h && small
            && ((s->box.bottom > u && 3 * (s->box.bottom - p->box.top) <= t)
                || (s->box.top < u && s->box.bottom <= u && 3 * (p->box.bottom - s->box.top) <= t));
        if (aboveOrBelow) {
            const PageNode* c = p->firstChild;
            // Stops at the first character sharing columns with the piece, or at the first one
            // right of it.
            while (c != nullptr && c->box.left <= k->box.right && commonColumns(c->box, k->box) < 0)
                c = c->next;
            int32_t e = -1;
            if (c != nullptr && commonColumns(c->box, k->box) >= 0) {
                // A character over or under the piece must be at least three times as tall as the
                // rows between them.
                if (c->box.height() >= 3 * rowsBetween(c))
                    e = rowsBetween(c);
            } else if (c != nullptr) {
                // The piece stands at a gap between characters, so those within two line heights
                // to either side are tried, and the first one less than 6 rows away decides.
                const PageNode* from = c;
                while (from->prev != nullptr && from->prev->box.right >= c->box.left - 2 * t)
                    from = from->prev;
                for (const PageNode* o = from;
                     o != nullptr && (o->box.left <= c->box.right + 2 * t || o->box.right < c->box.left); o = o->next)
                    if (rowsBetween(o) < 6) {
                        e = rowsBetween(o);
                        break;
                    }
            }
            // The line with the fewest rows in between wins. A negative e, from shared rows or
            // from no fitting character, never counts.
            if (e >= 0 && e < bestE) {
                result = p;
                bestE = e;
            }
            continue;
        }
        if (commonColumns(p->box, s->box) >= 0 || !(p->box.top > s->box.bottom && p->box.bottom < s->box.top))
            continue;
        const int32_t gap = columnGap(s->box, p->box);
        // The permitted gap shrinks relative to the height as lines grow: up to 59 for t 40, 55
        // for t 80 and 49 for t 100.
        const bool near = (t <= 49 && 2 * gap < 3 * t) || (t >= 50 && t <= 69 && gap <= t - 1)
            || (t >= 70 && t <= 99 && 10 * gap < 7 * t) || (t >= 100 && 2 * gap <= t - 1);
        // A single character needs a host roughly two to ten times its height; a stack needs one
        // taller than itself but below three times. A later match replaces an earlier one.
        if ((t - 1 >= 2 * h && t < 10 * h && piece && near) || (t - 1 > h - 1 && stack && near && t < 3 * h))
            result = p;
    }
    return result;
}

// Merges the pieces found by FindEnclosingLine, sweep by sweep. Numbers start at 1 because 0 marks
// a line that is out for the rest of the pass.
int MergeEnclosedLines(PageNodePool& pool, PageNode* block)
{
    LineGroups groups;
    bool mergedAny = false;
    for (bool firstSweep = true;; firstSweep = false) {
        int32_t n = 1;
        // n also advances past lines marked 0, so it ends above every number in use and can serve
        // as the table size.
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next, ++n)
            if (firstSweep || line->measure != 0)
                line->measure = static_cast<uint32_t>(n);
        groups.clear(n);
        bool joined = false;
        for (PageNode* s = block->firstChild; s != nullptr; s = s->next)
            if (PageNode* host = FindEnclosingLine(block, s, true)) {
                groups.join(numberOf(s), numberOf(host));
                joined = true;
            }
        if (!joined)
            break;
        groups.label();
        bool merged = false;
        for (PageNode* q = block->firstChild; q != nullptr; q = q->next) {
            if (numberOf(q) == 0)
                continue;
            const int32_t label = groups.labelOf(numberOf(q));
            const int32_t b = largerSide(q->box);
            for (PageNode* p = q->next; p != nullptr;) {
                PageNode* next = p->next;
                if (numberOf(p) != 0 && groups.labelOf(numberOf(p)) == label) {
                    const int32_t m = std::max(p->box.top, q->box.top) - std::min(p->box.bottom, q->box.bottom);
                    const int32_t hb = largerSide(p->box);
                    // m is the row span of both lines. It may not exceed the larger side of the
                    // bigger line and must stay below ten times that of the smaller: for sides 200
                    // and 10, below 100.
                    if (m <= std::max(b, hb) && m < 10 * std::min(hb, b)) {
                        MergeLineInto(pool, p, q, true);
                        merged = true;
                    } else {
                        // Refused after all; the mark keeps the same pair from being proposed in
                        // every sweep.
                        p->measure = 0;
                    }
                }
                p = next;
            }
        }
        if (!merged)
            break;
        mergedAny = true;
        UpdateBlockBox(block);
    }
    if (mergedAny)
        SortChildrenByTop(block);
    return mergedAny ? 1 : 0;
}

// Joins short lines lying closely one above the other, where the result still looks like whole
// characters. A line qualifies with one to three characters, and the last partner that passes is
// taken.
int MergeShortLinePairs(PageNodePool& pool, PageNode* block)
{
    LineGroups groups;
    bool mergedAny = false;
    for (;;) {
        groups.number(block);
        bool found = false;
        for (PageNode* l = block->firstChild; l != nullptr; l = l->next) {
            const int32_t chars = CountChildren(l);
            if (chars < 1 || chars > 3)
                continue;
            const int32_t j = countWide(l);
            PageNode* partner = nullptr;
            for (PageNode* f = block->firstChild; f != nullptr; f = f->next) {
                if (f == l || !sameDirection(f, l))
                    continue;
                // The lines must share more than 90 percent of the narrower width: for 50 columns,
                // at least 46.
                if (10 * (commonColumns(l->box, f->box) + 1) <= 9 * std::min(l->box.width(), f->box.width()))
                    continue;
                // At most five empty rows may lie between the lines; overlapping lines give a
                // negative value and pass.
                if (std::max(l->box.bottom, f->box.bottom) - std::min(l->box.top, f->box.top) - 1 > 5)
                    continue;
                const int32_t hl = l->box.height(), hf = f->box.height();
                if (CountChildren(f) >= 4 || std::max(hl, hf) > 199)
                    continue;
                // Without a wide character in either line, the pair is considered only if one is
                // more than three times as tall as the other.
                if (j == 0 && countWide(f) == 0 && std::max(hl, hf) <= 3 * std::min(hl, hf))
                    continue;
                // Tested last, since it builds and frees nodes for the trial.
                if (joinedCharsKeepShape(pool, l, f))
                    partner = f;
            }
            if (partner != nullptr) {
                groups.join(numberOf(l), numberOf(partner));
                found = true;
            }
        }
        if (!found)
            break;
        groups.label();
        mergedAny = mergeLabelledGroups(pool, block, groups, true) || mergedAny;
        UpdateBlockBox(block);
    }
    SortChildrenByTop(block);
    return mergedAny ? 1 : 0;
}

// Puts small lines of one or two characters into the first line that surrounds them on all four
// sides. Unlike MergeLineIntoHost it looks at no baseline and allows larger factors between host
// and piece.
int MergeLinesWithinLines(PageNodePool& pool, PageNode* block)
{
    static constexpr int32_t kFactors[4] = {12, 10, 8, 6};
    const int32_t a = EstimateBlockLineHeight(block);
    sweepIntoHigherLines(block, [&](PageNode* l) {
        const int32_t w = l->box.width(), h = l->box.height();
        const int32_t mx = std::max(w, h), mn = std::min(w, h);
        const int32_t m = w < 2 * h ? mx : h;
        const int32_t chars = CountChildren(l);
        for (PageNode* q = block->firstChild; q != nullptr && q->box.top > l->box.bottom; q = q->next) {
            if (q == l || !sameDirection(q, l) || CountChildren(q) == 1)
                continue;
            const bool covers = chars >= 1 && chars <= 2 && m < q->tag() && q->box.left < l->box.left
                && l->box.right < q->box.right && q->box.bottom < l->box.bottom && mx > 4 && l->box.top < q->box.top;
            if (!covers || w >= q->box.width() || 10 * q->box.height() < 9 * h)
                continue;
            const int32_t mean = MeanCharHeight(q);
            // The second test admits thin single pieces beside large characters. With a 40, a
            // piece of 6 by 2 allows a mean of 72 by the factors, yet a host of mean 100 passes
            // too, as 100 >= 20 * 2.
            if (hostSizeFits(mean, mx, a, kFactors) || (mn <= a / 2 && mean >= 20 * mn && chars == 1)) {
                MergeLineInto(pool, l, q, true);
                return true;
            }
        }
        return false;
    });
    return 1;
}

// Merges two or three flat strokes lying below one another into one line. It runs only for a block
// of the given level, with at least two lines and at most ten characters in the pool.
int MergeStackedCharPairs(PageNodePool& pool, PageNode* block)
{
    if (block->measure != kLevelPage || pool.lineCount < 2 || pool.charCount > 10)
        return 0;
    bool merged = false;
    // q lies wholly below p, no further away than about p's width.
    auto below = [](const PageNode* p, const PageNode* q) {
        return q->box.top < p->box.bottom && p->box.bottom - q->box.top <= p->box.width() - 1;
    };
    auto strokeLine = [](const PageNode* q) {
        const int32_t chars = CountChildren(q);
        return chars >= 1 && chars <= 2 && flatStroke(q->firstChild->box);
    };
    for (PageNode* p = block->firstChild; p != nullptr; p = p->next) {
        if (CountChildren(p) != 1 || p->box.width() < 15 || p->box.width() > 149
            || p->box.width() - 1 < 4 * p->box.height())
            continue;
        const PageBox k = p->firstChild->box;
        for (PageNode* q = p->next; q != nullptr; q = q->next) {
            if (!below(p, q) || !strokeLine(q))
                continue;
            const PageBox f = q->firstChild->box;
            // The second stroke needs more than two thirds of the first one's width and an overlap
            // above 80 percent of the narrower; for a first stroke of 60, at least 41 wide.
            if (3 * f.width() <= 2 * k.width() || 10 * commonColumns(k, f) <= 8 * std::min(k.width(), f.width())
                || !notTallerThanWide(BoxUnion(p->box, q->box)))
                continue;
            PageNode* third = nullptr;
            for (PageNode* s = q->next; s != nullptr && third == nullptr; s = s->next) {
                if (!below(p, s) || !strokeLine(s))
                    continue;
                const PageBox g = s->firstChild->box;
                // The third stroke must be wider than the first and cover 90 percent of it, and
                // the box around all three may not be taller than 1.2 times its width.
                if (g.width() > k.width() && 10 * commonColumns(k, g) >= 9 * k.width()
                    && (CountChildren(s) == 1 || spans(g, k)) && notTallerThanWide(BoxUnion(BoxUnion(k, f), g)))
                    third = s;
            }
            // Without a third stroke, the lower one must reach beyond the upper, which it has to
            // span completely.
            if (third == nullptr && !(spans(f, k) && k.width() < f.width()))
                continue;
            MergeChildrenByLeft(q, p);
            FreePageLineNode(pool, q);
            if (third != nullptr) {
                MergeChildrenByLeft(third, p);
                FreePageLineNode(pool, third);
            }
            JoinOverlappingChars(pool, p);
            UpdateNodeBox(p, true);
            merged = true;
            // q has been freed, so the inner walk cannot go on from it.
            break;
        }
    }
    if (!merged)
        return 0;
    UpdateBlockBox(block);
    SortChildrenByTop(block);
    return 1;
}

// Merges lines that touch or share columns and have more than half of the lower one's rows in
// common. Every merge removes a line, so the repetition ends.
int MergeLinesSharingRows(PageNodePool& pool, PageNode* block)
{
    for (bool merged = true; merged;) {
        merged = false;
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
            line->measure = static_cast<uint32_t>(line->box.width() + line->box.height());
        for (PageNode* p = block->firstChild; p != nullptr; p = p->next)
            for (PageNode* r = p->next; r != nullptr && r->box.top >= p->box.bottom;) {
                PageNode* next = r->next;
                // For heights 40 and 20 at least 11 rows must be shared, as 2 * 11 > 20.
                if (commonColumns(p->box, r->box) >= 0
                    && 2 * (commonRows(p->box, r->box) + 1) > std::min(p->box.height(), r->box.height())) {
                    // The line with the larger sum of width and height survives; on a tie it is p.
                    PageNode* keep = r->measure <= p->measure ? p : r;
                    PageNode* gone = keep == p ? r : p;
                    MergeLineInto(pool, gone, keep, true);
                    if (gone == p) {
                        // The walk goes on from r, which holds them both now.
                        p = keep;
                        next = keep->next;
                    }
                    // The surviving box may have grown, and the next comparison needs its current
                    // size.
                    p->measure = static_cast<uint32_t>(p->box.width() + p->box.height());
                    merged = true;
                }
                r = next;
            }
        if (merged) {
            UpdateBlockBox(block);
            SortChildrenByTop(block);
        }
    }
    return 1;
}
