/*
 * Mends and makes line cuts where a block's lines face each other across a column gap: one pass
 * joins neighbours that are really one line, the other cuts lines that run through a gap other
 * rows leave open. Both passes first tag the block's lines, because nearly every limit here is a
 * fraction of a line's tag. A tag of 0 then takes a line out of pairing, and several tests clear
 * it for that purpose. Pairs come from LinesContinue; LineSpansGap then picks out the nearby lines
 * that cross the gap, which either vouch for a join through LineGapProfile or are cut through
 * SplitLineAtCommonGap and SplitLineAtGap.
 */
#include "ocr/lines/cjk/ColumnGapPasses.h"

#include "ocr/image/PageTree.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/TreeRoutines.h"
#include "ocr/lines/cjk/BlockLines.h"
#include "ocr/lines/cjk/LineGeometry.h"
#include "ocr/lines/cjk/LineGroups.h"
#include "ocr/lines/cjk/LineMergePasses.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

using CjkGeometry::columnGap;
using CjkGeometry::commonColumns;
using CjkGeometry::commonRows;
using CjkGeometry::sameDirection;

namespace {

int32_t sizeOf(const PageNode* c)
{
    return std::max(c->box.width(), c->box.height());
}

// Floor of half: the narrow-character adjustment rounds toward minus infinity.
int32_t halfDown(int32_t value)
{
    // Plain division would round -3 to -1; this gives -2.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// The first (last, from the end) character at least two thirds of the tag high.
const PageNode* tallEnough(const PageNode* line, bool fromEnd)
{
    const int32_t tag = line->tag();
    const PageNode* c = fromEnd ? NodeChain::last(line->firstChild) : line->firstChild;
    for (; c != nullptr; c = fromEnd ? c->prev : c->next)
        if (3 * c->box.height() >= 2 * tag)
            return c;
    return nullptr;
}

// The size by which a character counts against its neighbours in a gap profile.
int32_t profileSize(const PageNode* c, int32_t tag)
{
    const int32_t w = c->box.width(), h = c->box.height();
    // A shape more than 3.5 times as long as it is thick counts by its thickness, so a long stroke
    // or rule does not pass for a large character.
    if (10 * std::max(w, h) > 35 * std::min(w, h))
        return std::min(w, h);
    // The longer side counts, unless the box is over one and a half times as wide as both its own
    // height and the tag; then the height does. With tag 40, a box 70 wide and 40 high counts as
    // 40, not 70.
    return 2 * w <= 3 * h || 2 * w <= 3 * tag ? std::max(w, h) : h;
}

struct RecordedGap {
    int32_t width;
    int32_t from;
    int32_t to;
};

} // namespace

// Cuts line at its widest fitting gap near columns a to b and moves the rest into a new line right
// after it. The limit c is in tenths of a column, so 336 asks for 33.6 columns. The line must be
// tagged and its characters ordered by column. Returns 0 when no gap fits or no new line could be
// had.
int SplitLineAtGap(PageNodePool& pool, PageNode* block, PageNode* line, int32_t a, int32_t b, int32_t c)
{
    const int32_t t = line->tag();
    // Characters below u are treated as specks: a third of the tag, at most 15. The smaller u4
    // marks a speck still large enough to start the new piece.
    const int32_t u = t >= 48 ? 15 : t / 3;
    const int32_t u4 = std::min(t / 4, 15);
    PageNode* cut = nullptr;
    int32_t cutGap = 0;
    PageNode* r = nullptr;
    for (PageNode* q = line->firstChild; q != nullptr;) {
        // r is the character left of the gap being tested. It moves on unexamined until a
        // character reaches past a, so gaps wholly before a are not considered, apart from the one
        // that ends at that character.
        if (r == nullptr || q->box.right <= a) {
            r = q;
            q = q->next;
            continue;
        }
        const int32_t s = sizeOf(q);
        PageNode* p = q;
        int32_t o = 0, f = 0;
        // A run of specks is looked through to the next real character, so that specks lying in a
        // gap do not split it into several narrow ones. If only specks follow, q itself is kept as
        // the right side.
        if (s <= 15 && s < u) {
            PageNode* big = q;
            int32_t passed = 0;
            while (big != nullptr && sizeOf(big) < u) {
                big = big->next;
                ++passed;
            }
            if (big != nullptr) {
                p = big;
                o = passed;
                f = big->box.left - q->box.right;
            }
        } else if (s <= 15) {
            f = q->box.left - q->box.right;
        }
        int32_t v = p->box.left - r->box.right;
        // A lone speck of at least u4 is taken as the start of the right part when the gap behind
        // it is one to two tags wide. With tag 30, a size of 8 qualifies (u4 is 7, u is 10) while
        // 6 is looked through.
        if (o == 1 && sizeOf(p->prev) >= u4 && t <= v && v <= 2 * t) {
            p = p->prev;
            v = p->box.left - r->box.right;
        }
        // A character narrower than 0.8 tag leaves white space inside its own cell, so half of the
        // missing width is taken off the gap on that side. With tag 40 and a width of 20, 10
        // columns go. The limit is then tested again on the reduced gap.
        if (10 * v >= c) {
            if (10 * r->box.width() < 8 * t)
                v -= halfDown(t - r->box.width());
            if (10 * p->box.width() < 8 * t)
                v -= halfDown(t - p->box.width());
        }
        if (10 * v >= c) {
            const int32_t w = p->box.left;
            const int32_t rr = r->box.right;
            // The gap must contain a, have an edge within the limit of a, or reach into a to b.
            // From a limit of 20 columns up, a gap twice as wide as the limit is accepted wherever
            // it lies.
            const bool candidate = (w >= a && a >= rr) || 10 * std::abs(w - a) < c || 10 * std::abs(a - rr) < c
                || (w >= a && b >= rr) || (c >= 200 && 10 * v >= 2 * c);
            if (candidate) {
                // Specks packed closer than half a tag on average are dropped; sparser ones stay
                // at the end of the left part. This happens for each candidate, even if a wider
                // gap wins later. An earlier cut stays valid, since only characters after it can
                // be freed.
                if (p != q && o * t >= 2 * f)
                    while (q != p) {
                        PageNode* next = q->next;
                        FreePageCharNode(pool, q);
                        q = next;
                    }
                // The strict comparison keeps the leftmost of equally wide gaps.
                if (cut == nullptr || v > cutGap) {
                    cut = p;
                    cutGap = v;
                }
            }
        }
        q = p;
        if (q->box.left > b)
            break;
        r = q;
        q = q->next;
    }
    if (cut == nullptr)
        return 0;
    PageNode* piece = InsertPageLineNode(pool, block, line, line->next, kEmptyBox, 0);
    if (piece == nullptr)
        return 0;
    piece->measure = 0;
    piece->flags = 0;
    piece->setDirection(line->direction());
    // The next pointer is read before the move relinks the character, and appending at the end
    // keeps the column order.
    for (PageNode* c2 = cut; c2 != nullptr;) {
        PageNode* next = c2->next;
        MoveNodeBetween(c2, piece, NodeChain::last(piece->firstChild), nullptr);
        c2 = next;
    }
    // Both lines have changed their characters, so boxes and tags are recomputed for both; until
    // then the new line has only the empty box it was inserted with.
    UpdateNodeBox(line, true);
    UpdateNodeBox(piece, true);
    JoinOverlappingChars(pool, piece);
    TagLine(line);
    TagLine(piece);
    return 1;
}

// Cuts line only where one of its four widest gaps falls on the gap a to b, c being the wanted
// width in columns. With c = 50 a gap needs 40 columns and must share 32 with a to b. The first
// that does decides: its result is returned even when SplitLineAtGap declines because of narrow
// characters.
int SplitLineAtCommonGap(PageNodePool& pool, PageNode* block, PageNode* line, int32_t a, int32_t b, int32_t c)
{
    std::array<RecordedGap, 4> widest {};
    int32_t kept = 0;
    for (const PageNode* ch = line->firstChild; ch != nullptr && ch->next != nullptr; ch = ch->next) {
        const PageNode* next = ch->next;
        // Slivers of up to 4 columns are passed over so that they do not break up a gap; if
        // nothing wider follows, the direct neighbour is used.
        while (next != nullptr && next->box.width() <= 4)
            next = next->next;
        if (next == nullptr)
            next = ch->next;
        const int32_t gap = columnGap(ch->box, next->box);
        if (gap <= 0 || 10 * gap < 8 * c)
            continue;
        const RecordedGap g {gap, std::min(ch->box.right, next->box.right), std::max(ch->box.left, next->box.left)};
        // Insertion into a list ordered by falling width: equal gaps keep their left-to-right
        // order, and a fifth entry pushes out the narrowest.
        int32_t at = kept;
        while (at > 0 && widest[static_cast<size_t>(at - 1)].width < gap)
            --at;
        if (at >= 4)
            continue;
        for (int32_t i = std::min<int32_t>(kept, 3); i > at; --i)
            widest[static_cast<size_t>(i)] = widest[static_cast<size_t>(i - 1)];
        widest[static_cast<size_t>(at)] = g;
        kept = std::min<int32_t>(kept + 1, 4);
    }
    for (int32_t i = 0; i < kept; ++i) {
        const RecordedGap& g = widest[static_cast<size_t>(i)];
        // The factor 8 turns c into tenths at 0.8 of the width, the same minimum used when the
        // gaps were collected.
        if (100 * (std::min(g.to, b) - std::max(g.from, a)) >= 64 * c)
            return SplitLineAtGap(pool, block, line, a, b, 8 * c);
    }
    return 0;
}

// Tells whether s could continue r on the same row across gap; hr and wr are r's height and width.
// Rows grow upward (top is at least bottom), and lines that overlap in columns are refused. The
// tag of s may be cleared here, so callers must not rely on a copy read earlier.
int LinesContinue(const PageNode* r, PageNode* s, int32_t hr, int32_t wr, int32_t gap)
{
    if ((s->box.right > r->box.left && s->box.left < r->box.right) || s->box.bottom > r->box.top
        || r->box.bottom > s->box.top || s->tag() == 0)
        return 0;
    // A line more than 3.2 tags high is no single row of text; clearing its tag also keeps it out
    // of later pairs.
    if (10 * s->box.height() > 32 * s->tag()) {
        s->setTag(0);
        return 0;
    }
    const int32_t hm = std::max(s->box.height(), hr);
    // The gap may be at most five times the greater height, and at least one of the two lines must
    // be as wide as the gap.
    if (5 * hm < gap || (wr < gap && s->box.width() < gap))
        return 0;
    // Whole boxes may share rows merely through one tall character, so the tall characters nearest
    // the gap must share rows themselves. Low marks such as punctuation are passed over in this
    // choice.
    const bool sRight = r->box.right < s->box.left;
    const PageNode* q = tallEnough(sRight ? r : s, true);
    const PageNode* p = tallEnough(sRight ? s : r, false);
    if (q == nullptr || p == nullptr)
        return 0;
    return q->box.bottom <= p->box.top && p->box.bottom <= q->box.top ? 1 : 0;
}

// The line must cover four fifths of the gap width c and have a tag above e / 3 and below d / 2.
// Callers pass the pair's tag sum as e and one and a half times that as d: for two tags of 30,
// tags from 21 to 44 fit.
int LineSpansGap(const PageNode* line, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    const int32_t covered = std::max(0, std::min<int32_t>(line->box.right, b) - std::max<int32_t>(line->box.left, a));
    const int32_t t = line->tag();
    return 5 * covered >= 4 * c && t != 0 && 2 * t < d && 3 * t > e ? 1 : 0;
}

// Decides whether the line really has text between a and b, not just a box reaching over it. It
// gathers covered columns d, empty columns e and the largest character size f, and compares them
// with the gap width c. The early stop in the first loop needs characters sorted by left edge.
int LineGapProfile(const PageNode* line, int32_t a, int32_t b, int32_t c)
{
    const int32_t tag = line->tag();
    const int32_t mid = (a + b) / 2;
    std::vector<const PageNode*> chars;
    for (const PageNode* ch = line->firstChild; ch != nullptr && ch->box.left <= b; ch = ch->next)
        if (ch->box.left < b && ch->box.right > a)
            chars.push_back(ch);
    int32_t d = 0, e = 0, f = 0;
    bool centred = false, straddle = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        const PageNode* ch = chars[i];
        d += std::max(0, std::min<int32_t>(ch->box.right, b) - std::max<int32_t>(ch->box.left, a));
        const int32_t u = profileSize(ch, tag);
        f = std::max(f, u);
        // Notes a character lying over the middle of the gap whose next separate neighbour starts
        // only at or beyond b.
        if (ch->box.left < mid && mid < ch->box.right) {
            const PageNode* apart = ch->next;
            while (apart != nullptr && commonColumns(apart->box, ch->box) >= 0)
                apart = apart->next;
            straddle = apart != nullptr && apart->box.left >= b;
        }
        if (i + 1 == chars.size())
            break;
        const PageNode* next = chars[i + 1];
        const int32_t w = next->box.width(), h = next->box.height();
        const int32_t un = 2 * w > 3 * tag && 2 * w > 3 * h ? h : std::max(w, h);
        // White space wider than the larger of the two characters ends the scan; it is not added
        // to e, and characters after it are not counted.
        if (next->box.left - ch->box.right > std::max(u, un))
            break;
        const int32_t lo = std::min(u, un), hi = std::max(u, un);
        // A small character followed by one 2 to 2.5 times its size, with middle rows less than 5
        // apart, is noted as lying on a common axis.
        if (un >= u && hi >= 2 * lo && 5 * lo >= hi)
            centred = std::abs((ch->box.top + ch->box.bottom) / 2 - (next->box.top + next->box.bottom) / 2) < 5;
        e += std::max(0, std::min<int32_t>(next->box.left, b) - ch->box.right);
    }
    // With c = 50, 31 covered columns and under 40 empty ones are enough. Fewer than 25 empty ones
    // suffice with either noted pattern, though the common axis also needs at least one. A
    // character of size 100 is enough alone, as is one of 63 if any column is covered.
    return (10 * d > 6 * c && 5 * e < 4 * c) || (centred && e > 0 && 2 * e < c) || (2 * e < c && straddle) || f >= 2 * c
            || (d > 0 && 4 * f >= 5 * c)
        ? 1
        : 0;
}

namespace {

// Accepts a join on closeness alone: the gap may be at most half the larger tag, so tags 40 and 36
// allow 20 columns. That tag must stay below twice the block's mean, which keeps headings out.
// Beyond this, one line must not clearly exceed the other in tag and width, or one must be a
// single character lower than half the mean.
bool nearJoin(const PageNode* q, const PageNode* p, int32_t meanTag, bool narrowOk)
{
    const int32_t tq = q->tag(), tp = p->tag();
    const int32_t w = q->box.width(), h = q->box.height();
    const int32_t pw = p->box.width(), ph = p->box.height();
    const int32_t gap = columnGap(p->box, q->box);
    const int32_t mx = std::max(tp, tq);
    if (!(mx >= 2 * gap && mx < 2 * meanTag && (3 * pw >= 2 * ph ? narrowOk : (pw < 3 * ph && pw < 20 && narrowOk))))
        return false;
    return (8 * tp < 10 * tq && 8 * pw < 10 * w && ((3 * meanTag < 2 * tp && 2 * tp >= tq) || 2 * tq < 5 * meanTag))
        || (2 * ph < meanTag && CountChildren(p) == 1)
        || (8 * tq < 10 * tp && 8 * w < 10 * pw && ((3 * meanTag < 2 * tq && 2 * tq >= tp) || 2 * tp < 5 * meanTag))
        || (2 * h < meanTag && CountChildren(q) == 1);
}

// A line above q or below p that runs across the gap between them as text.
bool gapBridged(const PageNode* q, const PageNode* p)
{
    const int32_t h = q->box.height();
    const int32_t e = q->tag() + p->tag(), k = (3 * e) / 2;
    const int32_t gap = columnGap(p->box, q->box);
    const int32_t lo = std::min(q->box.right, p->box.right), hi = std::max(q->box.left, p->box.left);
    auto bridges = [&](const PageNode* line) {
        return sameDirection(line, q) && LineSpansGap(line, lo, hi, gap, k, e) != 0
            && LineGapProfile(line, lo, hi, gap) != 0;
    };
    // The upward walk goes on to twice the height but tests only lines within one height, so a
    // farther line does not hide a nearer one listed before it.
    for (const PageNode* up = q->prev; up != nullptr && up->box.bottom - q->box.top <= 2 * h; up = up->prev)
        if (up->box.bottom - q->box.top <= h && bridges(up))
            return true;
    for (const PageNode* down = p->next; down != nullptr && p->box.bottom - down->box.top <= h; down = down->next)
        if (bridges(down))
            return true;
    return false;
}

// Requires two boxes that fit one row: the union stays under twice the lower and 1.5 times the
// higher box, and the shared rows exceed 0.3 of the lower. Tags 30 and 44 pass only if the heights
// differ by less than a factor of 1.4; 30 and 45 never pass.
bool sizesAlike(const PageNode* q, const PageNode* p)
{
    const int32_t lo = std::min(q->box.height(), p->box.height()), hi = std::max(q->box.height(), p->box.height());
    const int32_t u = BoxUnion(q->box, p->box).height() - 1;
    const int32_t tLo = std::min(q->tag(), p->tag()), tHi = std::max(q->tag(), p->tag());
    return u < 2 * lo && 10 * u < 15 * hi && 3 * lo < 10 * commonRows(q->box, p->box)
        && !(10 * tHi >= 14 * tLo && 10 * hi >= 14 * lo) && 10 * tHi < 15 * tLo;
}

} // namespace

// Sweeps the block repeatedly: pairs that belong together are first collected in groups, then each
// group is merged, and the new lines may pair again. Merging waits until the pair search is over,
// so that search walks an unchanged list. Each further sweep follows a merge or a cleared tag, so
// the number of sweeps is bounded.
int JoinLinesAcrossGaps(PageNodePool& pool, PageNode* block)
{
    int32_t sum = 0, n = 0;
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
        TagLine(line);
        SortChildrenByLeft(line);
        if (line->tag() >= 13 && line->tag() <= 250) {
            sum += line->tag();
            ++n;
        }
    }
    // Only tags from 13 to 250 enter the mean, keeping specks and huge shapes from shifting it.
    // Without any such line it is 0, nearJoin then refuses everything, and only bridged gaps can
    // join.
    const int32_t meanTag = sum / std::max(n, 1);
    LineGroups groups;
    for (;;) {
        groups.number(block);
        bool joined = false;
        for (PageNode* q = block->firstChild; q != nullptr; q = q->next) {
            const int32_t c = q->tag();
            if (c == 0)
                continue;
            const int32_t h = q->box.height(), w = q->box.width();
            if (10 * h > 32 * c) {
                q->setTag(0);
                continue;
            }
            const bool narrowOk = (w < 20 && w < 3 * h) || 2 * h <= 3 * w;
            for (PageNode* p = q->next; p != nullptr && q->box.top >= p->box.bottom; p = p->next) {
                const int32_t gap = columnGap(p->box, q->box);
                if (!sameDirection(p, q) || LinesContinue(q, p, h, w, gap) == 0)
                    continue;
                if (nearJoin(q, p, meanTag, narrowOk) || (sizesAlike(q, p) && gapBridged(q, p))) {
                    groups.set(static_cast<int32_t>(p->measure), static_cast<int32_t>(q->measure));
                    joined = true;
                }
            }
        }
        if (!joined)
            return 1;
        groups.label();
        bool changed = false;
        for (PageNode* r = block->firstChild; r != nullptr; r = r->next) {
            bool took = false;
            const int32_t label = groups.labelOf(static_cast<int32_t>(r->measure));
            for (PageNode* p = r->next; p != nullptr;) {
                PageNode* next = p->next;
                if (groups.labelOf(static_cast<int32_t>(p->measure)) == label && commonRows(p->box, r->box) >= 0) {
                    const int32_t union1 = BoxUnion(p->box, r->box).height() - 1;
                    if (17 * std::max(p->box.height(), r->box.height()) >= 10 * union1) {
                        MergeLineInto(pool, p, r, true);
                        took = true;
                    } else if (p->tag() != 0) {
                        // The tag is cleared so that the next sweep does not propose the same join
                        // again.
                        p->setTag(0);
                        changed = true;
                    }
                }
                p = next;
            }
            changed = changed || took;
            if (took) {
                UpdateNodeBox(r, true);
                TagLine(r);
                SortChildrenByLeft(r);
            }
        }
        UpdateBlockBox(block);
        // Joined lines that share no row with their group stay apart; without a change the next
        // sweep would find the same joins.
        if (!changed)
            return 1;
    }
}

// Uses each pair of like lines facing across a gap of up to 300 columns as evidence of a column
// boundary, and carries the cut to lines above and below that run through it. The answer is 1
// whether or not anything was cut.
int CutLinesAtColumnGaps(PageNodePool& pool, PageNode* block)
{
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
        TagLine(line);
    for (PageNode* r = block->firstChild; r != nullptr; r = r->next) {
        if (r->tag() == 0)
            continue;
        for (PageNode* s = r->next; s != nullptr && r->box.top >= s->box.bottom; s = s->next) {
            const int32_t gap = columnGap(s->box, r->box);
            if (gap > 300 || LinesContinue(r, s, r->box.height(), r->box.width(), gap) == 0)
                continue;
            const int32_t hLo = std::min(r->box.height(), s->box.height());
            const int32_t hHi = std::max(r->box.height(), s->box.height());
            const int32_t tLo = std::min(r->tag(), s->tag()), tHi = std::max(r->tag(), s->tag());
            if (3 * hLo >= 10 * commonRows(r->box, s->box) || (10 * tHi >= 14 * tLo && 10 * hHi >= 14 * hLo)
                || 10 * tHi >= 15 * tLo)
                continue;
            const int32_t e = r->tag() + s->tag();
            // For tags 40 and 44, the wanted cut is at most 42 columns and the walk bridges at
            // most 63 rows between lines.
            const int32_t cut = std::min(gap, e / 2), far = (3 * (e / 2)) / 2;
            const int32_t lo = std::min(r->box.right, s->box.right), hi = std::max(r->box.left, s->box.left);
            // True only for a line that crosses the gap and could not be cut there: solid text
            // ends the boundary in that direction. Lines that do not cross it let the walk go on.
            auto cutStops = [&](PageNode* line) {
                return LineSpansGap(line, lo, hi, gap, (3 * e) / 2, e) != 0
                    && SplitLineAtCommonGap(pool, block, line, lo, hi, cut) == 0;
            };
            // m holds the top of the last line reached. Going up, a line too far away is skipped
            // without moving m, whereas going down it ends the walk.
            int32_t m = s->box.top;
            for (PageNode* up = s->prev; up != nullptr; up = up->prev) {
                if (up == r || up->box.bottom - m > far)
                    continue;
                m = up->box.top;
                if (cutStops(up))
                    break;
            }
            const PageNode* previous = s;
            // A successful cut inserts the new piece right behind down, so this walk meets that
            // piece next.
            for (PageNode* down = s->next; down != nullptr; down = down->next) {
                if (down == r)
                    continue;
                if (far < previous->box.bottom - down->box.top || cutStops(down))
                    break;
                previous = down;
            }
        }
    }
    return 1;
}
