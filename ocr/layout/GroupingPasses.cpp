/*
 * Joins the lines of a page into blocks and supplies the tree edits that other passes build on.
 * Block directions are settled first when they are open, then come merges, splits, row joins and
 * the text filter, all on the pool's one chain of top-level blocks. A change of direction runs
 * from the leaves up, characters before their line and lines before their block, mapping each box
 * between the page frame and the turned one. A larger top means higher on the page.
 */
#include "ocr/layout/GroupingPasses.h"

#include "ocr/image/PageTree.h"
#include "ocr/layout/BlockFilter.h"
#include "ocr/layout/BlockGrouping.h"
#include "ocr/layout/BlockMergePasses.h"
#include "ocr/layout/BlockReorientation.h"
#include "ocr/layout/BlockSplitting.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/TreeRoutines.h"

#include <algorithm>

int GroupLinesIntoBlocks(
    PageNodePool& pool, int orientation, uint16_t language, int32_t sizeA, int32_t sizeB, const BitmapPTR& image)
{
    if (pool.firstTop == nullptr)
        return 0;
    const int32_t size = std::max(sizeA, sizeB);
    if (orientation == 0) {
        ReorientShortLineBlocks(pool, image);
        ReorientByGapProfile(pool, size, image);
        MergeCrossingSingleLineBlocks(pool, nullptr, nullptr, image);
    }
    MergeGroupedBlocks(pool, size, image);
    RefineBlocksBySplitting(pool, size);
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        MergeRowOverlappingLines(pool, block);
    return FilterTextBlocks(pool, language, sizeA, sizeB, image) == TextBlockFilter::Truncated ? kBlocksTruncated : 0;
}

namespace {

// A horizontal node goes into the turned frame by type 3 in the page frame, a vertical one back by
// type 1 in the turned frame.
void turnNode(PageNode* node, bool fromVertical, int32_t pageWidth, int32_t pageHeight)
{
    // The turned frame is pageHeight wide and pageWidth high, so the way back passes the two sizes
    // swapped.
    if (fromVertical)
        TransformNodeBox(node, 1, pageHeight, pageWidth);
    else
        TransformNodeBox(node, 3, pageWidth, pageHeight);
    node->setDirection(fromVertical ? 0 : 1);
}

} // namespace

void TurnLine(PageNode* line, int32_t pageWidth, int32_t pageHeight)
{
    const bool fromVertical = line->direction() == 1;
    for (PageNode* character = line->firstChild; character != nullptr; character = character->next)
        turnNode(character, fromVertical, pageWidth, pageHeight);
    turnNode(line, fromVertical, pageWidth, pageHeight);
}

void SwitchLineDirection(PageNode* line, const BitmapPTR& image)
{
    TurnLine(line, PageWidth(image), PageHeight(image));
}

void SwitchBlockDirection(PageNode* block, const BitmapPTR& image)
{
    const bool fromVertical = block->direction() == 1;
    // A line already in the direction the block is about to take stays as it is; turning it would
    // carry it out of the block's new frame.
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
        if ((line->direction() == 1) == fromVertical)
            SwitchLineDirection(line, image);
    turnNode(block, fromVertical, PageWidth(image), PageHeight(image));
    UpdateBlockStatistics(block, block->direction(), 0, 0, true);
}

namespace {

void moveLines(PageNode* source, PageNode* destination, const BitmapPTR* image)
{
    // The place is kept from one moved line to the next and only advances, so the result is
    // ordered as long as the source's lines come highest first. A line goes after those of equal
    // top.
    PageNode* place = destination->firstChild;
    while (source->firstChild != nullptr) {
        PageNode* line = source->firstChild;
        // Turned before the search below, because its top depends on the frame.
        if (image != nullptr && line->direction() != destination->direction())
            SwitchLineDirection(line, *image);
        while (place != nullptr && place->box.top >= line->box.top)
            place = place->next;
        if (place != nullptr)
            MoveNodeBetween(line, destination, place->prev, place);
        else
            MoveNodeBetween(line, destination, NodeChain::last(destination->firstChild), nullptr);
    }
}

} // namespace

void MoveLinesIntoBlock(PageNode* source, PageNode* destination)
{
    moveLines(source, destination, nullptr);
}

void MoveLinesIntoBlockInFrame(PageNode* source, PageNode* destination, const BitmapPTR& image)
{
    moveLines(source, destination, &image);
}

void MergeRowOverlappingLines(PageNodePool& pool, PageNode* block)
{
    for (PageNode* a = block->firstChild; a != nullptr; a = a->next)
        for (PageNode* b = block->firstChild; b != nullptr;) {
            PageNode* const next = b->next;
            const int32_t overlap = BoxOverlapLength(a->box, b->box, 1);
            // Heights 40 and 30 join with 21 shared rows (210 >= 210) but not with 20. The box of
            // a grows at once, so the lines after b are compared with the joined box.
            if (b != a && overlap >= 0 && overlap * 10 >= 7 * std::min(a->box.height(), b->box.height())) {
                MergeChildrenByLeft(b, a);
                UpdateNodeBox(a, true);
                FreePageLineNode(pool, b);
            }
            b = next;
        }
}
