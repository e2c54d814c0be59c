/*
 * Grows text blocks by moving one block's lines into another and freeing the emptied one. The
 * overlap and neighbour passes each walk the top-level list with a as the taker and b as the
 * candidate, ask geometry tests that leave the tree alone whether b belongs to a, and let take()
 * do the merge. Both build a BlockSizes first, which writes list positions into the blocks'
 * measure fields, so nothing else may write measure while a pass runs. A candidate of the other
 * direction is turned before its lines move.
 */
#include "ocr/layout/BlockMergePasses.h"

#include "ocr/image/PageTree.h"
#include "ocr/image/QuarterTurnGeometry.h"
#include "ocr/layout/BlockGrouping.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/GroupingPasses.h"
#include "ocr/layout/TreeRoutines.h"

#include <algorithm>
#include <vector>

namespace {

int32_t boxArea(const PageNode* block)
{
    return block->box.width() * block->box.height();
}

// The line counts and areas of the blocks by list position, kept up to date as blocks merge
// instead of being counted again for every pair.
class BlockSizes {
public:
    explicit BlockSizes(PageNodePool& pool)
    {
        // The position is stored in the block itself, so an entry is still found after other
        // blocks have been freed. A block created later would have no entry.
        uint32_t index = 0;
        for (PageNode* block = pool.firstTop; block != nullptr; block = block->next, ++index) {
            block->measure = index;
            lines_.push_back(CountChildren(block));
            areas_.push_back(boxArea(block));
        }
    }

    int32_t lines(const PageNode* block) const { return lines_[block->measure]; }
    int32_t area(const PageNode* block) const { return areas_[block->measure]; }

    // a has taken b's lines.
    void merged(const PageNode* a, const PageNode* b)
    {
        areas_[a->measure] = boxArea(a);
        lines_[a->measure] += lines_[b->measure];
    }

private:
    std::vector<int32_t> lines_;
    std::vector<int32_t> areas_;
};

struct Page {
    int32_t width;
    int32_t height;
    int32_t size; // the larger character size

    bool big(const PageNode* block) const { return block->tag() * 10 > 14 * size; }
};

// The axis across a block's lines: rows for a horizontal block, columns for a vertical one.
int crossAxis(const PageNode* block)
{
    return block->direction() == 1 ? 0 : 1;
}

int alongAxis(const PageNode* block)
{
    return block->direction() == 1 ? 1 : 0;
}

void take(PageNodePool& pool, PageNode* a, PageNode* b, BlockSizes& sizes, bool deriveGap)
{
    MoveLinesIntoBlock(b, a);
    UpdateBlockBox(a);
    if (deriveGap)
        MeasureBlockLinePitch(a);
    // Sits between the box update and the release of b: it needs a's new box and still reads b's
    // measure.
    sizes.merged(a, b);
    FreePageBlockNode(pool, b);
}

// The lines of b sit on a's lines: they overlap them, or share their rows beside them at the
// distance and size of a's text.
bool linesAttach(const PageNode* a, const PageNode* b, const Page& page)
{
    const bool s = page.big(a) && !page.big(b);
    const int32_t p = s ? 3 : 5;
    const int32_t tagA = a->tag();
    // j counts b's lines that touch a's box. A line of b adds to overlapping or attached at most
    // once, since the inner loop stops at its first match.
    int32_t j = 0, overlapping = 0, attached = 0;
    for (const PageNode* lb = b->firstChild; lb != nullptr; lb = lb->next) {
        if (BoxesOverlap(lb->box, a->box))
            ++j;
        const int32_t hb = lb->box.height();
        for (const PageNode* la = a->firstChild; la != nullptr; la = la->next) {
            const int32_t ha = la->box.height();
            // In a block 251 or more high, a line as tall as the whole block shares rows with
            // whatever stands beside the block, so it is not used as proof.
            if (a->box.height() >= 251 && ha == a->box.height())
                continue;
            if (BoxesOverlap(la->box, lb->box)) {
                ++overlapping;
                break;
            }
            if (!BoxesOverlapY(la->box, lb->box) || BoxesOverlapX(la->box, lb->box))
                continue;
            const int32_t v = BoxOverlapLength(la->box, lb->box, crossAxis(a));
            const int32_t e = BoxDistance(la->box, lb->box, alongAxis(a));
            const bool smallerBeside = s && hb < ha && (v * 10 >= 2 * ha || e < 6);
            // Example without large text: ha 24, hb 20, tagA 22. v must reach 10, half of hb,
            // which also passes 30 % of ha (7.2); e may be up to 44; and hb is under 1.2 times
            // either size.
            if (v * 10 >= p * hb && (v * 10 >= 3 * ha || smallerBeside) && e <= 2 * tagA
                && (10 * hb <= 12 * tagA || 10 * hb <= 12 * ha)) {
                ++attached;
                break;
            }
        }
    }
    if (j == 0)
        return false;
    if (overlapping == j)
        return true;
    // Below ten touching lines the attached count must equal j; from ten on, half is enough, so 12
    // touching lines need 6. Overlapping lines do not count here: 3 overlapping and 2 attached out
    // of 5 are refused.
    if (j < 10)
        return attached == j;
    return attached > 0 && (attached == j || 2 * attached >= j);
}

// Every character of b lies on a line of a (b of the other direction).
bool charsLieOnLines(const PageNode* a, const PageNode* b, const Page& page)
{
    const bool perAxis = a->direction() != 1;
    for (const PageNode* line = b->firstChild; line != nullptr; line = line->next)
        for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
            bool onLine = false;
            for (const PageNode* la = a->firstChild; la != nullptr && !onLine; la = la->next)
                onLine = NodeRelation(la, c, 90, perAxis, page.width, page.height) == BoxRelationClass::Covered;
            if (!onLine)
                return false;
        }
    return true;
}

Page pageOf(const BitmapPTR& image, int32_t size)
{
    return {PageWidth(image), PageHeight(image), size};
}

// b's box in a's frame.
PageBox inFrameOf(const PageNode* a, PageBox box, const Page& page)
{
    if (a->direction() == 1)
        TransformBox(&box, 1, page.height, page.width);
    else
        TransformBox(&box, 3, page.width, page.height);
    return box;
}

} // namespace

void MergeGroupedBlocks(PageNodePool& pool, int32_t size, const BitmapPTR& image)
{
    // With the smallest first, a small block collects still smaller ones before a larger block's
    // turn as taker. Later merges do not sort again, so a block that grows keeps its place.
    SortTopLevelByArea(pool, true);
    MergeLinesOfFlatBlocks(pool, size);
    MergeOverlappingBlocks(pool, size, image);
    // A block grown by a neighbour has a larger box and more lines, so it may now overlap or
    // outrank blocks that the first round refused.
    if (MergeNeighbourBlocks(pool, size, image))
        MergeOverlappingBlocks(pool, size, image);
}

void SortTopLevelByArea(PageNodePool& pool, bool ascending)
{
    NodeChain::sort(pool.firstTop, [ascending](const PageNode* a, const PageNode* b) {
        return ascending ? boxArea(a) < boxArea(b) : boxArea(a) > boxArea(b);
    });
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        block->parent = nullptr;
}

void RelinkTopLevelNode(PageNode* node, PageNodePool& pool, PageNode* previous, PageNode* next)
{
    // The node leaves the list before it is inserted, so previous and next must be neighbours in
    // the list without it, and neither may be the node itself.
    NodeChain::unlink(pool.firstTop, node);
    node->parent = nullptr;
    NodeChain::insert(pool.firstTop, node, previous, next);
}

void MergeLinesOfFlatBlocks(PageNodePool& pool, int32_t size)
{
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next) {
        const int32_t tag = block->tag();
        if (CountChildren(block) < 2 || tag > 2 * size || block->box.height() * 10 > tag * 12
            || block->box.width() < tag * 5)
            continue;
        for (PageNode* first = block->firstChild; first != nullptr && first->next != nullptr; first = first->next) {
            PageNode* second = first->next;
            MergeChildrenByLeft(second, first);
            // With second out of the list, first->next is the third line and the loop step starts
            // the next pair there; five lines become three.
            FreePageLineNode(pool, second);
            UpdateNodeBox(first, true);
        }
    }
}

void MergeOverlappingBlocks(PageNodePool& pool, int32_t size, const BitmapPTR& image)
{
    const Page page = pageOf(image, size);
    BlockSizes sizes(pool);
    for (PageNode* a = pool.firstTop; a != nullptr; a = a->next)
        for (PageNode* b = pool.firstTop; b != nullptr;) {
            // Saved because take may free b. After a merge the walk goes on from here, so blocks
            // already passed are not tried again against the grown a in this round.
            PageNode* const next = b->next;
            // a needs at least b's area and line count, and b's size may be up to 1.5 times a's:
            // 30 against 20 passes, 31 does not. Blocks of one direction meet a stricter size test
            // below.
            if (b == a || !NodesOverlap(a, b, page.width, page.height) || sizes.area(a) < sizes.area(b)
                || sizes.lines(a) < sizes.lines(b) || 2 * b->tag() > 3 * a->tag()) {
                b = next;
                continue;
            }
            if (a->direction() == b->direction()) {
                if (b->tag() <= a->tag() && linesAttach(a, b, page))
                    take(pool, a, b, sizes, false);
            } else if (NodeRelation(a, b, 95, true, page.width, page.height) == BoxRelationClass::Covered
                && charsLieOnLines(a, b, page)) {
                SwitchBlockDirection(b, image);
                take(pool, a, b, sizes, false);
            }
            b = next;
        }
}

namespace {

// Rule 1: blocks side by side with as many lines, line for line in the same rows.
bool linesPair(const PageNode* a, const PageNode* b)
{
    const PageNode* lb = b->firstChild;
    for (const PageNode* la = a->firstChild; la != nullptr && lb != nullptr; la = la->next, lb = lb->next) {
        const int32_t shared = BoxOverlapLength(la->box, lb->box, crossAxis(a)) * 10;
        if (shared < 8 * la->box.width() && shared < 8 * b->box.width())
            return false;
    }
    return true;
}

// Rule 2: blocks stacked within twice the line gap, sharing most columns; two blocks of large text
// join only when neither is a lone line, or the lone line's size is close to the other's.
bool stackedInColumn(const PageNode* a, const PageNode* b, int32_t gapLimit, const Page& page, const BlockSizes& sizes)
{
    const int32_t shared = BoxOverlapLength(a->box, b->box, 0);
    const int32_t narrower = std::min(a->box.width(), b->box.width());
    // Sizes may differ by a factor of up to 2.5: tags 20 and 50 pass, 20 and 51 do not. The shared
    // columns are measured against the narrower block, so a short line can still join a wide
    // paragraph.
    if (shared == kBoxesNotFacing || BoxDistance(a->box, b->box, crossAxis(a)) >= 2 * gapLimit
        || shared * 10 < 8 * narrower || 2 * a->tag() > 5 * b->tag() || 2 * b->tag() > 5 * a->tag())
        return false;
    if (!page.big(a) || !page.big(b))
        return true;
    const int32_t linesA = sizes.lines(a), linesB = sizes.lines(b);
    if (linesA != 1 && linesB != 1)
        return true;
    // A lone line joins below 1.5 times the other's size: 44 against 30 gives 88 < 90 and joins,
    // 45 does not.
    if (linesA == 1 && linesB >= 2)
        return 2 * a->tag() < 3 * b->tag();
    if (linesB == 1 && linesA >= 2)
        return 2 * b->tag() < 3 * a->tag();
    return false;
}

// Rule 3: a single line beside the block in the rows of one of its lines.
bool lineBeside(const PageNode* a, const PageNode* b)
{
    int32_t shared = 0;
    for (const PageNode* la = a->firstChild; la != nullptr; la = la->next)
        shared = std::max(shared, BoxOverlapLength(b->box, la->box, 1));
    const int32_t height = b->box.height();
    return shared * 10 >= 8 * height && BoxDistance(a->box, b->box, 0) <= 3 * height;
}

// Rule 4: every character of b's single line, brought into a's frame, lies whole in the rows of a
// line of a.
bool charsFitRows(const PageNode* a, const PageNode* b, const Page& page)
{
    // A character that reaches out of a's rows is in neither count and does not prevent the join;
    // one that lies between two lines of a raises only inBlock and does. The caller makes sure
    // that b has a line.
    int32_t inBlock = 0, inLine = 0;
    for (const PageNode* c = b->firstChild->firstChild; c != nullptr; c = c->next) {
        const PageBox box = inFrameOf(a, c->box, page);
        if (BoxOverlapLength(a->box, box, 1) == box.height())
            ++inBlock;
        for (const PageNode* la = a->firstChild; la != nullptr; la = la->next)
            if (BoxOverlapLength(la->box, box, 1) == box.height()) {
                ++inLine;
                break;
            }
    }
    return inLine > 0 && inLine == inBlock;
}

// Rule 5: b, brought into a's frame, has the height of one line of a, or of a chain of a's lines
// that share rows.
bool fitsLineRows(const PageNode* a, const PageBox& v)
{
    const int32_t hv = v.height();
    int32_t fitting = 0;
    bool chained = true;
    for (const PageNode* la = a->firstChild; la != nullptr; la = la->next) {
        const int32_t shared = BoxOverlapLength(la->box, v, 1) * 10;
        if (8 * hv <= shared && shared <= 12 * hv)
            ++fitting;
        if (la->next != nullptr && BoxOverlapLength(la->box, la->next->box, 1) < 0)
            chained = false;
        // fitting only grows and chained does not become true again, so the answer is already
        // false.
        if (fitting >= 2 && !chained)
            break;
    }
    return fitting == 1 || (fitting >= 2 && chained);
}

// Tries rules 1 to 3 for blocks of one direction and rules 4 and 5 otherwise; the first that holds
// decides. turn tells the caller to change b's direction before taking its lines, and has meaning
// only with a true answer.
bool neighbourJoins(const PageNode* a, const PageNode* b, const Page& page, const BlockSizes& sizes, bool& turn)
{
    const int32_t tagA = a->tag(), tagB = b->tag();
    const bool like = tagA * 10 <= tagB * 12 && tagB * 10 <= tagA * 12;
    const int32_t i = NodeDistance(a, b, alongAxis(a), page.width, page.height);
    // Tags 24 and 28 with size 20 give j 24 and k 12, and count as like because 280 <= 288. The
    // page's size is a floor, so small print does not shrink the reach below it.
    const int32_t j = std::max(std::min(tagA, tagB), page.size);
    const int32_t k = j >> 1;
    turn = false;
    if (a->direction() == b->direction()) {
        if (i < k && like && sizes.lines(a) == sizes.lines(b) && linesPair(a, b))
            return true;
        const int32_t gap = std::max(BlockLineGap(a), BlockLineGap(b));
        // When the gap is 0, ordinary text falls back on j. Large text keeps 0, and then rule 3
        // fails for a distance of zero or more.
        const int32_t gapLimit = gap != 0 ? gap : (page.big(a) || page.big(b) ? 0 : j);
        if (stackedInColumn(a, b, gapLimit, page, sizes))
            return true;
        return sizes.lines(b) == 1 && i < 2 * gapLimit && BoxesOverlapY(a->box, b->box) && lineBeside(a, b);
    }
    turn = true;
    const PageBox v = inFrameOf(a, b->box, page);
    if (sizes.lines(b) == 1 && i < 2 * j && sizes.lines(a) > 0 && v.top - v.bottom < 2 * tagA
        && b->firstChild != nullptr && charsFitRows(a, b, page))
        return true;
    if (b->box.height() >= 2 * tagB)
        return false;
    // With j 20 and k 10, like text may be up to 39 away for a lone line and up to 9 otherwise;
    // unlike text must be 1 to 19 away.
    const int32_t reach = sizes.lines(b) == 1 ? 2 * j : k;
    if (!(like ? i < reach : (0 < i && i < j)))
        return false;
    return fitsLineRows(a, v);
}

} // namespace

bool MergeNeighbourBlocks(PageNodePool& pool, int32_t size, const BitmapPTR& image)
{
    const Page page = pageOf(image, size);
    const int32_t quarter = std::max(page.width, page.height) >> 2;
    BlockSizes sizes(pool);
    bool merged = false;
    for (PageNode* a = pool.firstTop; a != nullptr; a = a->next) {
        const int32_t longer = std::max(a->box.top - a->box.bottom, a->box.right - a->box.left);
        if (quarter > 500 && longer >= quarter && sizes.lines(a) == 1)
            continue;
        for (PageNode* b = pool.firstTop; b != nullptr;) {
            bool turn = false;
            if (b == a || sizes.area(a) < (sizes.area(b) >> 1) || NodesOverlap(a, b, page.width, page.height)
                || (!page.big(a) && page.big(b) && a->tag() < (b->tag() >> 1))
                || !neighbourJoins(a, b, page, sizes, turn)) {
                b = b->next;
                continue;
            }
            if (turn)
                SwitchBlockDirection(b, image);
            take(pool, a, b, sizes, true);
            merged = true;
            // The merge changed a's box and line count, so blocks refused before may now fit and
            // the search starts over. It ends because each merge removes a block.
            b = pool.firstTop;
        }
    }
    return merged;
}
