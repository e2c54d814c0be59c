/*
 * Forms text lines from the loose characters of the pool's first block. FindBlockLines is the
 * entry: ChainCharsIntoLines empties the block's first line into new lines grown left to right
 * from seeds, then merge passes join fragments, cut passes separate columns and a last pass frees
 * implausible lines. Vertical characters arrive already turned, so a line's width runs along its
 * text and the page's sides swap for such lines. Fragments are merged by one character size,
 * estimated from line heights when the direction is known and taken from the caller's sizes
 * otherwise.
 */
#include "ocr/lines/cjk/BlockLines.h"

#include "ocr/image/PageTree.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/MixedDirectionLines.h"
#include "ocr/layout/TreeRoutines.h"
#include "ocr/lines/cjk/ColumnEdgePasses.h"
#include "ocr/lines/cjk/ColumnGapPasses.h"
#include "ocr/lines/cjk/LineFragments.h"
#include "ocr/lines/cjk/LineGeometry.h"
#include "ocr/lines/cjk/LineMergePasses.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Above this many pool nodes in use ChainCharsIntoLines starts no further line, and it fails if
// characters are still waiting.
constexpr uint32_t kLastNodeForChaining = 16383;

int32_t lineReach(const PageBox& box)
{
    // Twice the box height, both edge rows included, but at least 30: a height of 20 reaches 40
    // pixels and a height of 10 reaches 30.
    return std::max(2 * (box.top - box.bottom) + 2, 30);
}

// The extents along and across a line of the given direction.
int32_t along(const PageNode* line, int32_t width, int32_t height)
{
    // Direction 1 lines are in the turned frame, where the page's height runs along the text.
    return line->direction() == 1 ? height : width;
}
int32_t across(const PageNode* line, int32_t width, int32_t height)
{
    return line->direction() == 1 ? width : height;
}

// Three ways to belong to a band of height h: sharing 60% of the taller height; sharing 80% of the
// shorter with similar widths; or standing close by. A comma 10 wide and 12 high inside a band 40
// high fails the first two (60 < 120, 100 < 280) but passes the third when its gap is at most 10,
// since the heights differ by 28 and 120 > 96.
bool accepted(const PageNode* c, int32_t r, int32_t t, int32_t b, int32_t h, int32_t w)
{
    const int32_t u = std::min<int32_t>(c->box.top, t) - std::max<int32_t>(c->box.bottom, b) + 1;
    const int32_t hc = c->box.height(), wc = c->box.width();
    if (5 * u >= 3 * std::max(h, hc))
        return true;
    if (5 * u >= 4 * std::min(h, hc) && std::abs(h - hc) <= 49 && 10 * std::min(wc, w) >= 7 * std::max(wc, w))
        return true;
    return c->box.left - r <= std::min({wc, w, 25}) && std::abs(hc - h) <= 29 && 10 * u > 8 * std::min(h, hc);
}

PageNode* firstRightOf(PageNode* from, int32_t edge)
{
    // Relies on the list being sorted by left edge.
    while (from != nullptr && from->box.left <= edge)
        from = from->next;
    return from;
}

// Grows a new line from its seed along its band of rows.
void chainFrom(PageNode* line0, PageNode* line, PageNode* rest)
{
    PageBox ref = line->firstChild->box;
    int32_t reach = 0;
    while (rest != nullptr) {
        // A small mark taken last (a closing bracket, a comma) does not shorten the reach that the
        // line's full characters set: the white after 」 and before ， together is about a character.
        reach = std::max(reach, lineReach(ref));
        const int32_t h = ref.height(), w = ref.width();
        PageNode* c = rest;
        PageNode* taken = nullptr;
        for (; c != nullptr; c = c->next) {
            // The characters are sorted by left edge, so the ones after this are out of reach too.
            if (c->box.left - ref.right > reach)
                return;
            if (c->direction() != line->direction())
                continue;
            // The larger side is compared, so a flat stroke such as a dash is not refused for its
            // small height. Sizes five or more times apart do not chain.
            const int32_t s = std::max(c->box.width(), c->box.height()) - 1;
            if (s >= 5 * h || h > 5 * s + 5 || c->box.top <= ref.bottom || c->box.bottom >= ref.top)
                continue;
            if (accepted(c, ref.right, ref.top, ref.bottom, h, w)) {
                taken = c;
                break;
            }
        }
        if (taken == nullptr)
            return;
        // The band grows to cover the reference and the character taken, and the sweep below moves
        // over what fits it up to r2, including pieces above or below one another that the search
        // did not pick.
        const int32_t r2 = std::max(ref.right, taken->box.right);
        const int32_t t2 = std::max(ref.top, taken->box.top), b2 = std::min(ref.bottom, taken->box.bottom);
        const int32_t d = t2 - b2;
        for (PageNode* r = rest; r != nullptr && r->box.left <= r2;) {
            // Moving r changes its links, so its successor is read first.
            PageNode* next = r->next;
            const int32_t s = std::max(r->box.width(), r->box.height()) - 1;
            const bool fits = r->direction() == line->direction() && s < 5 * (d + 1) && d < 5 * s + 5
                && r->box.top >= b2 && r->box.bottom <= t2
                && 5 * (std::min<int32_t>(r->box.top, t2) - std::max<int32_t>(r->box.bottom, b2)) + 5
                    >= 4 * std::min(r->box.height(), d + 1);
            if (fits)
                MoveNodeBetween(r, line, NodeChain::last(line->firstChild), nullptr);
            r = next;
        }
        // r2 is not left of the taken character, so rest moves past it each round and the loop
        // ends. What did not fit stays in line0 to seed or join a later line.
        rest = firstRightOf(line0->firstChild, r2);
        // The band follows the character just taken and its horizontal neighbours in its list.
        ref = NeighbourhoodBox(taken);
    }
}

} // namespace

void TagLine(PageNode* line)
{
    line->setTag(static_cast<uint16_t>(MeasureLineCharSize(line)));
}

// Expects the page's characters in the first line of the first block. On success that line is gone
// and the new lines are sorted by top; on 0 it is still the block's first child, which
// FindBlockLines relies on to free it.
int ChainCharsIntoLines(PageNodePool& pool)
{
    PageNode* block = pool.firstTop;
    if (block == nullptr || block->firstChild == nullptr)
        return 1;
    PageNode* line0 = block->firstChild;
    SortChildrenByLeft(line0);
    // Each round moves at least the seed out of line0, so the loop ends.
    while (line0->firstChild != nullptr && pool.inUse <= kLastNodeForChaining) {
        PageNode* seed = line0->firstChild;
        // Inserted after line0, which thereby stays first in the block.
        PageNode* line = InsertPageLineNode(pool, block, line0, line0->next, seed->box, seed->code);
        if (line == nullptr)
            return 0;
        // Read before the seed moves, since its next link then belongs to the new line.
        PageNode* rest = seed->next;
        MoveNodeBetween(seed, line, nullptr, nullptr);
        line->measure = 0;
        line->flags = 0;
        line->setDirection(seed->direction());
        chainFrom(line0, line, rest);
        UpdateNodeBox(line, true);
        JoinOverlappingChars(pool, line);
    }
    if (line0->firstChild != nullptr)
        return 0;
    FreePageLineNode(pool, line0);
    SortChildrenByTop(block);
    return 1;
}

// A single component exactly as long or as high as the page is taken out before the merge passes
// can join text to it. Pages under 640 x 200 are left alone.
int DropPageWideSingleLines(PageNodePool& pool, int32_t width, int32_t height)
{
    PageNode* block = pool.firstTop;
    if (block == nullptr || width < 640 || height < 200)
        return 1;
    for (PageNode* line = block->firstChild; line != nullptr;) {
        PageNode* next = line->next;
        if (CountChildren(line) == 1
            && (line->box.width() == along(line, width, height) || line->box.height() == across(line, width, height)))
            FreePageLineNode(pool, line);
        line = next;
    }
    UpdateBlockBox(block);
    return 1;
}

int DropImplausibleLines(PageNodePool& pool, bool resegment, int32_t width, int32_t height)
{
    PageNode* block = pool.firstTop;
    if (block == nullptr || width < 640 || height < 200)
        return 1;
    for (PageNode* line = block->firstChild; line != nullptr;) {
        PageNode* next = line->next;
        const int32_t a = along(line, width, height) - 1, c = across(line, width, height) - 1;
        const int32_t w = line->box.width(), h = line->box.height();
        bool drop = h <= 13 || h - 1 >= 2 * w;
        // On a 1000 x 800 page (a = 999, c = 799) a single horizontal character 900 wide and 80
        // high goes, as 9000 > 8991 and 800 > 799; resegment keeps it. The second test, for
        // height, ignores resegment.
        if (!drop && CountChildren(line) == 1)
            drop = (10 * w > 9 * a && !resegment && 10 * h > c) || (10 * h > 9 * c && 10 * w > a);
        // Keeps lines that reach into the page and whose middle row lies on it.
        if (!drop)
            drop = !(line->box.left <= a && (line->box.top + line->box.bottom) / 2 <= c
                && line->box.top + line->box.bottom >= -1 && line->box.right >= 0);
        if (drop)
            FreePageLineNode(pool, line);
        line = next;
    }
    UpdateBlockBox(block);
    return 1;
}

// Builds a histogram of line heights in bins of 3 pixels, from lines at least a quarter as wide as
// a reference line, and returns the mean height of the chosen bin. The answer is at least 24, also
// for an empty block.
int32_t EstimateBlockLineHeight(const PageNode* block)
{
    const PageNode* reference = nullptr;
    // A wider line replaces the reference unless it has fewer than half its characters, so a long
    // rule of one piece does not displace a line of text.
    for (const PageNode* line = block->firstChild; line != nullptr; line = line->next)
        if (reference == nullptr
            || (line->box.width() >= reference->box.width() && 2 * CountChildren(line) >= CountChildren(reference)))
            reference = line;
    if (reference == nullptr)
        return 24;
    std::array<int32_t, 100> count {}, sum {};
    const int32_t minWidth = reference->box.width() >> 2;
    for (const PageNode* line = block->firstChild; line != nullptr; line = line->next) {
        const int32_t h = line->box.height();
        if (h <= 299 && line->box.width() >= minWidth) {
            count[static_cast<size_t>(h / 3)] += 1;
            sum[static_cast<size_t>(h / 3)] += h;
        }
    }
    int32_t peak = -1, previous = -1;
    for (int32_t bin = 0; bin < 100; ++bin) {
        const int32_t n = count[static_cast<size_t>(bin)];
        // Ties go to the taller bin; previous keeps the peak it replaced.
        if (n > 0 && (peak < 0 || n >= count[static_cast<size_t>(peak)])) {
            previous = peak;
            peak = bin;
        }
    }
    if (peak < 0)
        return 24;
    auto at = [&](int32_t bin) { return count[static_cast<size_t>(bin)]; };
    int32_t chosen = peak;
    // A distant peak with no more lines than the previous one gives way to the smaller height:
    // three lines around 31 (bin 10) and three around 61 (bin 20) give 31. When both hold one
    // line, the highest pair of adjacent single-line bins below the peak wins, if there is one.
    if (previous >= 0 && (peak - previous > 6 || at(peak) == 1)) {
        if (at(previous) == 1) {
            chosen = previous;
            for (int32_t bin = 1; bin < peak; ++bin)
                if (at(bin - 1) == 1 && at(bin) == 1)
                    chosen = bin;
        } else if (at(peak) == at(previous)) {
            chosen = previous;
        }
    }
    return std::max(24, sum[static_cast<size_t>(chosen)] / at(chosen));
}

// 1 when b lies above or below a in the same column, -1 when they share too few columns, 0 when
// they share none, b has no tag or over a tenth of b's rows are common. With width 40 and b 60
// wide, 24 shared columns give 1 and 23 give -1.
int LinesStackedInColumn(const PageNode* a, const PageNode* b, int32_t width)
{
    if (b->tag() == 0 || 10 * CjkGeometry::commonRows(a->box, b->box) > b->box.height())
        return 0;
    const int32_t x = std::max(0, CjkGeometry::commonColumns(a->box, b->box));
    if (10 * x >= 6 * std::min(width, b->box.width()))
        return 1;
    return x > 0 ? -1 : 0;
}

// Frees a narrow line near a page edge together with the later lines stacked in its column, once
// there are at least four of those. On a page 1500 wide the margin d is 100.
int DropMarginColumns(PageNodePool& pool, PageNode* block, int32_t width, int32_t height)
{
    int32_t sum = 0, n = 0;
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
        line->measure = 0;
        TagLine(line);
        if (line->tag() > 10) {
            sum += line->tag();
            ++n;
        }
    }
    const int32_t c = n > 0 ? sum / n : 0, d = width / 15;
    auto touches = [&](const PageNode* l) {
        return l->box.left <= d || l->box.right >= width - d - 1 || l->box.top <= d || l->box.bottom >= height - d - 1;
    };
    auto narrow = [&](const PageNode* l, int32_t k) { return l->box.width() - 1 < k * std::max<int32_t>(c, l->tag()); };
    for (PageNode* l = block->firstChild; l != nullptr;) {
        PageNode* next = l->next;
        if (!touches(l) || l->measure != 0 || !narrow(l, 3)) {
            l = next;
            continue;
        }
        int32_t counted = 0;
        for (PageNode* o = l->next; o != nullptr; o = o->next)
            if (touches(o) && narrow(o, 5) && o->measure == 0 && LinesStackedInColumn(l, o, l->box.width()) > 0) {
                // The mark keeps a line from being counted again or starting a stack of its own;
                // the freeing loop below looks for it.
                o->measure = 1;
                ++counted;
            }
        if (counted >= 4) {
            for (PageNode* o = l->next; o != nullptr;) {
                PageNode* after = o->next;
                if (touches(o) && narrow(o, 5) && o->measure == 1 && LinesStackedInColumn(l, o, l->box.width()) > 0)
                    FreePageLineNode(pool, o);
                o = after;
            }
            // The saved next may be among the freed lines, so it is read again.
            next = l->next;
            FreePageLineNode(pool, l);
        }
        l = next;
    }
    return 0;
}

int FindBlockLines(
    PageNodePool& pool, int orientation, const BlockLineSizes& sizes, bool resegment, const BitmapPTR& image)
{
    const int32_t width = image.header->width, height = image.header->height;
    if (ChainCharsIntoLines(pool) == 0) {
        // What was not chained would reach recognition as one page-wide line.
        if (pool.firstTop != nullptr)
            FreePageLineNode(pool, pool.firstTop->firstChild);
        return 0;
    }
    PageNode* block = pool.firstTop;
    if (block == nullptr)
        return 1;
    DropPageWideSingleLines(pool, width, height);
    // With fewer than two lines there is nothing to merge or cut, and the plausibility test is
    // skipped as well.
    if (pool.lineCount < 2)
        return 1;
    int32_t size = 0;
    if (orientation != 0) {
        size = EstimateBlockLineHeight(block);
    } else {
        FlipTallSingleLines(pool, width, height, sizes.cw, sizes.ch);
        size = std::max(sizes.cw, sizes.ch);
    }
    const FragmentPassArgs args {size, orientation, width, height};
    MergeLineFragments(pool, block, args);
    // Merged lines have new boxes that can meet further hosts or fragments, so passes run again,
    // some only when the one before reports a change.
    MergeLineIntoHost(pool, block);
    MergeLineFragments(pool, block, args);
    if (JoinLinesOnBaseline(pool, block) != 0)
        MergeLineIntoHost(pool, block);
    if (MergeEnclosedLines(pool, block) != 0)
        MergeLineIntoHost(pool, block);
    if (MergeShortLinePairs(pool, block) != 0)
        MergeLineFragments(pool, block, args);
    JoinLinesAcrossGaps(pool, block);
    MergeLineFragments(pool, block, args);
    MergeLineIntoHost(pool, block);
    // Only a page of undecided direction can mix horizontal and vertical lines.
    if (orientation == 0 && RefineMixedLines(pool, sizes.cw, sizes.ch, sizes.x, width, height) != 0) {
        MergeEnclosedLines(pool, block);
        MergeLineFragments(pool, block, {size, 0, width, height});
    }
    CutLinesAtColumnGaps(pool, block);
    CutLinesAtColumnEdges(pool, block, width, height);
    CutLinesAtGutter(pool, block, width, height);
    MergeLinesWithinLines(pool, block);
    if (MergeStackedCharPairs(pool, block) != 0)
        MergeLineFragments(pool, block, args);
    // Comes last, so that low fragments have had their chance to join a line before the height
    // test frees them.
    DropImplausibleLines(pool, resegment, width, height);
    return 1;
}
