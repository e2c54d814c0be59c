/*
 * Turns the labelled components of a CJK page into lines of character cells, changing the page
 * tree in place. RunCjkBlockAnalysis drives the rest: it settles the text direction, frees boxes
 * that cannot be text, merges overlapping ones, has FindBlockLines form the lines, then rebuilds
 * the cells from a column profile and may split wide ones. Vertical text is handled in a turned
 * frame, where a line's columns run along its text, so code that reads pixels must bring such
 * boxes back to the page first. Passes may leave the pool without a block, hence the repeated
 * tests of firstTop.
 */
#include "ocr/lines/cjk/BlockAnalysis.h"

#include "ocr/image/InkTests.h"
#include "ocr/image/PageTree.h"
#include "ocr/image/QuarterTurnGeometry.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/TreeRoutines.h"
#include "ocr/lines/cjk/BlockLines.h"
#include "ocr/lines/cjk/ComponentPasses.h"
#include "ocr/lines/cjk/LineGeometry.h"
#include "ocr/lines/cjk/TreePruning.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kVerticalPage = 1001;

// A clear bit is black, and the highest bit of a byte is its leftmost pixel: x = 10 tests bit 0x20
// of byte 1. Nothing is bounds-checked, so x and y must lie inside the image.
bool blackAt(const BitmapPTR& image, int64_t stride, int32_t x, int32_t y)
{
    return (image.bits[y * stride + x / 8] & (0x80 >> (x % 8))) == 0;
}

// Cut columns of a cell profile: stroke-extent jumps, and in each stretch of thin solid columns the
// one with the least ink; then cuts nearer than two thirds of a cell drop the inkier of the two.
std::vector<int32_t> valleyCuts(
    const std::vector<int32_t>& count, const std::vector<int32_t>& extent, int32_t d, int32_t expectedWidth)
{
    const int32_t n = static_cast<int32_t>(count.size());
    // Keeps cuts about two thirds of a cell away from both ends, and at least one column in.
    const int32_t margin = std::max(1, 2 * expectedWidth / 3);
    // 2 marks a jump, 1 a thin solid column. With d = 39, extent 10 and count 8 are thin: 39 >=
    // 30, 40 >= 32 and 4 < 8. An empty column fails the last test, 0 < 0.
    std::vector<int8_t> mark(static_cast<size_t>(n), 0);
    for (int32_t i = margin; i <= n - margin - 1 && i + 1 < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        // A jump is a change of more than half the cell height: with d = 39 a step from 8 to 29
        // marks the column, a step to 28 does not.
        if (4 * std::abs(extent[k + 1] - extent[k]) > 2 * (d + 1))
            mark[k] = 2;
        else if (d >= 3 * extent[k] && d + 1 >= 4 * count[k] && 2 * std::abs(count[k] - extent[k]) < count[k])
            mark[k] = 1;
    }
    std::vector<int32_t> cuts;
    for (int32_t i = 0; i < n;) {
        if (mark[static_cast<size_t>(i)] == 0) {
            ++i;
            continue;
        }
        // A run that opens with a jump yields its jumps alone; the least inked column is added
        // when the run opens thin.
        const bool startsThin = mark[static_cast<size_t>(i)] == 1;
        int32_t least = -1;
        for (; i < n && mark[static_cast<size_t>(i)] != 0; ++i) {
            if (mark[static_cast<size_t>(i)] == 2)
                cuts.push_back(i);
            if (i > 0 && (least < 0 || count[static_cast<size_t>(i)] < count[static_cast<size_t>(least)]))
                least = i;
        }
        if (startsThin && least > 0 && std::find(cuts.begin(), cuts.end(), least) == cuts.end())
            cuts.push_back(least);
    }
    // The least inked column is pushed after jumps that may lie to its right, and the spacing test
    // below needs ascending cuts.
    std::sort(cuts.begin(), cuts.end());
    std::vector<int32_t> kept;
    // Column 0, the cell's left edge, stands in as the first previous cut. With expectedWidth 20
    // the margin is 13, and 3 * 13 < 40 makes a cut there compete with the ink of column 0.
    int32_t previous = 0;
    for (int32_t j : cuts) {
        if (3 * (j - previous) < 2 * expectedWidth) {
            if (count[static_cast<size_t>(j)] >= count[static_cast<size_t>(previous)])
                continue;
            // The starting edge is not in kept, so nothing is taken back while previous is still
            // that edge.
            if (!kept.empty() && kept.back() == previous)
                kept.pop_back();
        }
        kept.push_back(j);
        previous = j;
    }
    return kept;
}

} // namespace

int DropThinLinesAndComponents(PageNodePool& pool)
{
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        for (PageNode* line = block->firstChild; line != nullptr;) {
            PageNode* next = line->next;
            if (line->box.height() < 10 || line->box.width() < 10)
                FreePageLineNode(pool, line);
            line = next;
        }
    FreeCharsWhere(
        pool, [](const PageNode*, const PageNode* c) { return c->box.width() == 1 || c->box.height() == 1; });
    return 1;
}

// More than two thirds of one side must come with at least a quarter of the other: on a 1000 x
// 1200 page a box 801 high goes when it is 250 wide and stays at 249, so long thin strokes
// survive.
int DropPageSizedComponents(PageNodePool& pool, int32_t width, int32_t height)
{
    if (width < 500 || height < 500 || pool.charCount == 0)
        return 1;
    FreeCharsWhere(pool, [&](const PageNode*, const PageNode* c) {
        const int32_t w = c->box.width(), h = c->box.height();
        return (2 * height < 3 * h && (2 * width < 3 * w || 4 * w >= width)) || (2 * width < 3 * w && 4 * h >= height);
    });
    return 1;
}

// Full nesting is not required: two shared columns and one shared row are enough, provided the
// boxes are within about ten times of each other in width and height.
int MergeNestedComponents(PageNodePool& pool)
{
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
            for (PageNode* a = line->firstChild; a != nullptr; a = a->next)
                for (PageNode* b = a->next; b != nullptr;) {
                    PageNode* next = b->next;
                    const PageBox& p = a->box;
                    const PageBox& q = b->box;
                    const bool nested = std::max(p.left, q.left) < std::min(p.right, q.right)
                        && std::min(p.top, q.top) >= std::max(p.bottom, q.bottom) && p.right - p.left < 10 * q.width()
                        && q.right - q.left < 10 * p.width() && p.top - p.bottom < 10 * q.height()
                        && q.top - q.bottom < 10 * p.height();
                    if (nested) {
                        a->box = BoxUnion(p, q);
                        a->measure += b->measure;
                        FreePageCharNode(pool, b);
                        // The grown box can reach nodes already passed over, so the scan starts
                        // again right after a.
                        next = a->next;
                    }
                    b = next;
                }
    return 0;
}

// Turns character boxes alone; their line and block boxes keep the page's frame. Directions must
// be final before the call, as they pick what turns.
void TurnVerticalCharacters(const BitmapPTR& image, PageNodePool& pool, int type)
{
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
            for (PageNode* c = line->firstChild; c != nullptr; c = c->next)
                if (c->direction() == 1)
                    TransformNodeBox(c, type, image.header->width, image.header->height);
}

void TurnVerticalBlocks(const BitmapPTR& image, PageNodePool& pool, int type)
{
    const int32_t width = image.header->width, height = image.header->height;
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next) {
        if (block->measure != kVerticalPage)
            continue;
        TransformNodeBox(block, type, width, height);
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
            TransformNodeBox(line, type, width, height);
            for (PageNode* c = line->firstChild; c != nullptr; c = c->next)
                TransformNodeBox(c, type, width, height);
        }
    }
}

// Sums component heights per column, cuts the line where the sum is zero and replaces the
// components centred in a run by their union. The line's box must be up to date, since the columns
// are counted from its left edge.
int MergeComponentsByColumnProfile(PageNodePool& pool)
{
    std::vector<int32_t> profile;
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
            const int32_t left = line->box.left, n = line->box.width();
            if (n <= 0)
                continue;
            try {
                profile.assign(static_cast<size_t>(n), 0);
            } catch (const std::bad_alloc&) {
                return 0;
            }
            for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
                // Boxes at least 6 wide leave out their outer columns, so neighbours that overlap
                // slightly still separate: 10 to 29 fills 12 to 26, and 26 to 45 starts at 28,
                // which leaves column 27 empty.
                const bool wide = c->box.width() >= 6;
                // Clamped because a component reaching outside the line's box would index past the
                // profile.
                const int32_t from = std::max(0, (wide ? c->box.left + 2 : c->box.left) - left);
                const int32_t to = std::min(n - 1, (wide ? c->box.right - 3 : c->box.right - 1) - left);
                for (int32_t i = from; i <= to; ++i)
                    profile[static_cast<size_t>(i)] += c->box.height();
            }
            for (int32_t i = 0; i < n;) {
                if (profile[static_cast<size_t>(i)] == 0) {
                    ++i;
                    continue;
                }
                int32_t j = i;
                while (j < n && profile[static_cast<size_t>(j)] != 0)
                    ++j;
                PageBox cell = kEmptyBox;
                for (PageNode* c = line->firstChild; c != nullptr;) {
                    PageNode* next = c->next;
                    // The centre assigns the component, and its full box enters the cell, so the
                    // columns left out of the profile come back.
                    const int32_t centre = ((c->box.left + c->box.right) >> 1) - left;
                    if (centre >= i && centre <= j) {
                        cell = BoxUnion(cell, c->box);
                        FreePageCharNode(pool, c);
                    }
                    c = next;
                }
                if (!BoxIsEmpty(cell)) {
                    // New cells go in at the head of the list, which puts later runs first;
                    // SplitWideCells sorts the line before it looks at neighbours.
                    PageNode* merged = InsertPageCharNode(pool, line, nullptr, line->firstChild, cell, 0);
                    if (merged == nullptr)
                        return 0;
                    merged->setDirection(line->direction());
                }
                i = j;
            }
        }
    return 1;
}

// Both ends of the ranges are included, and extents needs an entry for each column (row with
// vertical) of the outer one. White between strokes counts: ink at rows 5 and 20 alone gives 16,
// where a pixel count gives 2.
void MeasureStrokeExtents(const BitmapPTR& image, int32_t firstColumn, int32_t lastColumn, int32_t firstRow,
    int32_t lastRow, int32_t* extents, bool vertical)
{
    const int64_t stride = dibStride(image.header->width, 1);
    const int32_t outerFirst = vertical ? firstRow : firstColumn, outerLast = vertical ? lastRow : lastColumn;
    const int32_t innerFirst = vertical ? firstColumn : firstRow, innerLast = vertical ? lastColumn : lastRow;
    for (int32_t o = outerFirst; o <= outerLast; ++o) {
        int32_t first = -1, last = -1;
        for (int32_t i = innerFirst; i <= innerLast; ++i)
            if (vertical ? blackAt(image, stride, i, o) : blackAt(image, stride, o, i)) {
                if (first < 0)
                    first = i;
                last = i;
            }
        extents[o - outerFirst] = first < 0 ? 0 : last - first + 1;
    }
}

int SplitCellAtValleys(PageNodePool& pool, PageNode* cell, const BitmapPTR& image, int32_t meanHeight,
    int32_t expectedWidth, bool vertical)
{
    static_cast<void>(meanHeight);
    const int32_t pageWidth = image.header->width, pageHeight = image.header->height;
    PageBox page = cell->box;
    // The pixels lie in the page's frame, so a turned box goes back first; this changes the copy,
    // not the cell.
    if (vertical)
        TransformBox(&page, 1, pageHeight, pageWidth);
    page.left = std::max<int16_t>(page.left, 0);
    page.bottom = std::max<int16_t>(page.bottom, 0);
    page.right = std::min<int16_t>(page.right, CjkGeometry::clip16(pageWidth - 1));
    page.top = std::min<int16_t>(page.top, CjkGeometry::clip16(pageHeight - 1));
    const int32_t n = cell->box.width();
    // Clamping to the page can shorten the box. The profiles would then no longer match the cell's
    // columns one to one, so the cell stays whole.
    if (n <= 2 || BoxIsEmpty(page) || (vertical ? page.height() : page.width()) != n)
        return 0;
    std::vector<int32_t> count(static_cast<size_t>(n), 0), extent(static_cast<size_t>(n), 0);
    ProjectBlackPixels(
        pageWidth, pageHeight, image.bits, page.left, page.bottom, page.right, page.top, count, vertical);
    MeasureStrokeExtents(image, page.left, page.right, page.bottom, page.top, extent.data(), vertical);
    if (vertical) {
        // Along a vertical line the turned columns run down the page.
        std::reverse(count.begin(), count.end());
        std::reverse(extent.begin(), extent.end());
    }
    const std::vector<int32_t> cuts = valleyCuts(count, extent, cell->box.height() - 1, expectedWidth);
    // A vertical cell's box is in the turned frame and the image is not, so it cannot be trimmed
    // against the pixels here.
    auto trimmed = [&](PageBox box) {
        if (!vertical)
            TrimBoxToInk(image, box);
        return box;
    };
    int32_t left = cell->box.left;
    for (int32_t j : cuts) {
        // Neighbouring pieces share the cut column: a cell starting at 100 with a cut at 30 gives
        // 100 to 130, and the next piece starts at 130.
        const PageBox piece {
            CjkGeometry::clip16(left), cell->box.top, CjkGeometry::clip16(cell->box.left + j), cell->box.bottom};
        PageNode* node = InsertPageCharNode(pool, cell->parent, cell->prev, cell, trimmed(piece), 0);
        // Without a node the cell keeps everything from the last cut on, so no ink drops out of
        // the line.
        if (node == nullptr)
            break;
        node->setDirection(cell->direction());
        left = cell->box.left + j;
    }
    cell->box.left = CjkGeometry::clip16(left);
    cell->box = trimmed(cell->box);
    return 0;
}

int SplitWideCells(PageNodePool& pool, const BitmapPTR& image)
{
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
            SortPageChildren(line, 1);
            int32_t sumH = 0, n = 0, sumW = 0, nw = 0;
            for (const PageNode* c = line->firstChild; c != nullptr; c = c->next, ++n) {
                sumH += c->box.height();
                if (2 * c->box.width() < 3 * c->box.height()) {
                    sumW += c->box.width();
                    ++nw;
                }
            }
            if (n == 0)
                continue;
            const int32_t g = sumH / n;
            // The expected width comes from cells narrower than one and a half times their height,
            // so joined characters do not inflate it; the mean height serves when there are none.
            const int32_t e = nw > 0 ? sumW / nw : g;
            if (e <= 0)
                continue;
            for (PageNode* c = line->firstChild; c != nullptr;) {
                PageNode* next = c->next;
                const int32_t w = c->box.width();
                // Rounds w / e to the nearest whole number: with e = 30, width 44 gives 1 and 45
                // gives 2. Width 75 gives 3, so pieces of 25 are expected.
                const int32_t u = ((w * 10) / e + 5) / 10;
                // -1 means no neighbour on either side, and such a lone cell is not split.
                // Otherwise the narrower gap may be at most a quarter of w - 1.
                int32_t smaller = -1;
                if (c->prev != nullptr)
                    smaller = std::max(0, c->box.left - c->prev->box.right);
                if (next != nullptr) {
                    const int32_t right = std::max(0, next->box.left - c->box.right);
                    smaller = smaller < 0 ? right : std::min(smaller, right);
                }
                if (u > 1 && smaller >= 0 && w - 1 >= 4 * smaller)
                    SplitCellAtValleys(pool, c, image, g, w / u, line->direction() == 1);
                c = next;
            }
        }
    return 1;
}

int RunCjkBlockAnalysis(
    PageNodePool& pool, int orientation, bool korean, bool resegment, const BitmapPTR& image, uint32_t options)
{
    int32_t width = image.header->width, height = image.header->height;
    CjkCharSizes sizes;
    if (orientation != 0) {
        if (pool.firstTop != nullptr && pool.firstTop->measure == kVerticalPage) {
            TurnVerticalBlocks(image, pool, 3);
            // The page-size test below sees turned boxes, so the page's sides swap with them.
            std::swap(width, height);
        }
    } else {
        MeasureComponentSizes(pool, sizes, image);
        if (!korean) {
            JoinComponentFragments(pool, sizes);
            if (MergeOverlappingComponents(pool, sizes) != 0)
                JoinComponentFragments(pool, sizes);
        }
    }
    DropThinLinesAndComponents(pool);
    // Runs before the merge, or a page frame could absorb characters more than a tenth of its
    // size.
    DropPageSizedComponents(pool, width, height);
    if (pool.firstTop == nullptr)
        return 0;
    MergeNestedComponents(pool);
    if (pool.firstTop == nullptr)
        return 0;
    int passedOn = orientation;
    if (orientation != 0) {
        MarkTreeDirection(pool, orientation);
    } else {
        MarkTreeDirection(pool, 4);
        DecideComponentDirections(pool.firstTop, width, sizes);
        RefineComponentDirections(pool.firstTop, width, sizes);
        passedOn = 0;
        if (korean) {
            // Korean text gets one direction for the whole page; a nonzero answer also makes
            // FindBlockLines treat the direction as known.
            passedOn = MajorityDirection(pool);
            MarkTreeDirection(pool, passedOn);
        }
        TurnVerticalCharacters(image, pool, 3);
    }
    const BlockLineSizes lineSizes {sizes.width, sizes.height, sizes.largest};
    if (FindBlockLines(pool, passedOn, lineSizes, resegment, image) == 0 || pool.firstTop == nullptr)
        return 0;
    // A page whose cells cannot be formed fails rather than reaching recognition half-built.
    if (MergeComponentsByColumnProfile(pool) == 0 || pool.firstTop == nullptr)
        return 0;
    // kCjkBlockOptions is 208, or 0xD0, whose bit 0x10 lies outside 0xC0, so it enables the split.
    if ((options & ~0xC0u) != 0) {
        SplitWideCells(pool, image);
        if (pool.firstTop == nullptr)
            return 0;
    }
    // Lines have been formed and cells split and trimmed since the first call, so boxes under the
    // limits can be there again.
    DropThinLinesAndComponents(pool);
    return pool.firstTop != nullptr ? 1 : 0;
}
