/*
 * Turns the finished block chain into flat result records and a table of the regions where two
 * blocks' ink mixes. DaCopyData first frees unusable blocks, then fills one record per remaining
 * block, turning direction 1 blocks into the page frame, and last has the overlap table built from
 * the same chain. The table step needs that order, since it compares boxes of different blocks and
 * matches records to blocks by chain position. Tree rows count up from the page bottom, record
 * rows down from the top.
 */
#include "ocr/layout/BlockHandOver.h"

#include "ocr/image/PageTree.h"
#include "ocr/image/ZeroAlloc.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/TreeRoutines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

int16_t row16(int32_t value)
{
    return static_cast<int16_t>(value);
}

// Block, lines and characters must turn together, since the overlap pass compares boxes of all
// three levels with those of other blocks.
void turnTreeIntoPageFrame(PageNode* block, int32_t pageWidth, int32_t pageHeight)
{
    TransformNodeBox(block, 1, pageHeight, pageWidth);
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
        TransformNodeBox(line, 1, pageHeight, pageWidth);
        for (PageNode* character = line->firstChild; character != nullptr; character = character->next)
            TransformNodeBox(character, 1, pageHeight, pageWidth);
    }
}

// The region in the owning block's own frame: columns from its left edge, rows down from its top,
// clipped to the block.
DaOverlap relativeOverlap(const PageBox& region, const PageBox& block, int16_t kind)
{
    // Tree rows grow upward, so the distance down is block.top minus the row: a block top of 89
    // and a region top of 85 give 4. A region top above the block is cut to 0.
    return {row16(std::max(0, region.left - block.left)), row16(block.top - std::min(region.top, block.top)),
        row16(std::min(region.right, block.right) - block.left),
        row16(block.top - std::max(region.bottom, block.bottom)), kind};
}

bool appendIndex(std::vector<size_t>& indexes, size_t index)
{
    try {
        indexes.push_back(index);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

int DaCopyData(PageNodePool* pool, DaResult* result, const BitmapPTR& image)
{
    if (pool == nullptr)
        return -2;
    for (PageNode* block = pool->firstTop; block != nullptr;) {
        // Read before the block may be freed, since its links cannot be used afterwards.
        PageNode* const next = block->next;
        if (block->box.left == block->box.right || block->box.top == block->box.bottom || block->firstChild == nullptr)
            FreePageBlockNode(*pool, block);
        block = next;
    }
    if (pool->blockCount > static_cast<uint32_t>(INT16_MAX))
        return -2;
    result->blockCount = static_cast<int16_t>(pool->blockCount);
    const int32_t bytes = static_cast<int32_t>(pool->blockCount * sizeof(DaBlock));
    result->blocks = pool->blockCount > 0 ? static_cast<DaBlock*>(ZeroAlloc(0, bytes)) : nullptr;
    if (pool->blockCount > 0 && result->blocks == nullptr)
        return -2;
    const int32_t width = PageWidth(image), height = PageHeight(image);
    int32_t index = 0;
    for (PageNode* block = pool->firstTop; block != nullptr; block = block->next, ++index) {
        DaBlock& record = result->blocks[index];
        const bool vertical = block->direction() != 0;
        record.vertical = vertical ? 1 : 0;
        record.orientation = vertical ? 16 : 0;
        record.reserved = 0;
        record.firstOverlap = record.endOverlap = -1;
        // Has to come before the edges are read, because the record holds page coordinates. Other
        // nonzero directions count as vertical but keep their boxes.
        if (block->direction() == 1)
            turnTreeIntoPageFrame(block, width, height);
        record.left = block->box.left;
        record.right = block->box.right;
        // On a page 100 high, tree rows 89 and 80 become 10 and 19, so top is the smaller one in
        // the record.
        record.top = row16(height - 1 - block->box.top);
        record.bottom = row16(height - 1 - block->box.bottom);
        BlockMeanCharSize(block, &record);
    }
    return BuildBlockOverlapTable(*pool, result);
}

// Averages within each line first, so a long line weighs no more than a short one. Sides of 20, 31
// and 10 drop the 10 and give 51 / 2 = 25; a second line at 30 makes the block 55 / 2 = 27.
int BlockMeanCharSize(const PageNode* block, DaBlock* record)
{
    int32_t sum = 0, lines = 0;
    for (const PageNode* line = block->firstChild; line != nullptr; line = line->next) {
        int32_t sides = 0, count = 0;
        for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
            const int32_t side = std::max(c->box.right - c->box.left, c->box.top - c->box.bottom) + 1;
            if (side >= 16) {
                sides += side;
                ++count;
            }
        }
        if (count > 0) {
            sum += sides / count;
            ++lines;
        }
    }
    record->meanCharSize = static_cast<int16_t>(lines > 0 ? sum / lines : block->tag());
    return 1;
}

namespace {

bool append(std::vector<OverlapWork>& work, const OverlapWork& record)
{
    try {
        work.push_back(record);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

// Runs once each way for a pair, the owner being the block that a's ink intrudes on. Where lines
// of both blocks meet, a box around the whole line could also cover b's ink, so single characters
// are recorded instead.
int CollectBlockIntrusions(
    const PageNode* a, const PageNode* b, int32_t ownerOfRecords, const PageBox& region, std::vector<OverlapWork>& work)
{
    for (const PageNode* line = a->firstChild; line != nullptr; line = line->next) {
        if (!BoxesOverlap(line->box, region))
            continue;
        bool meetsOther = false;
        for (const PageNode* other = b->firstChild; other != nullptr && !meetsOther; other = other->next)
            meetsOther = BoxesOverlap(line->box, other->box);
        PageBox clipped;
        if (!meetsOther) {
            if (NodeBoxIntersection(line, region, &clipped)
                && !append(work, {clipped, DaOverlapKind::ForeignInk, ownerOfRecords}))
                return -2;
            continue;
        }
        for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
            if (BoxesOverlap(c->box, region) && NodeBoxIntersection(c, region, &clipped)
                && !append(work, {clipped, DaOverlapKind::ForeignInk, ownerOfRecords}))
                return -2;
    }
    return 0;
}

// Record r will erase the other block's ink from its owner, and the records in met outline the
// owner's own ink at the same place. When there are more than four, their boxes are added as
// OwnInk for r's owner, which KeepSelectedLines copies back. The end is fixed beforehand, so
// appended records are not examined in turn.
int AddCrowdedOverlaps(std::vector<OverlapWork>& work, size_t pairStart)
{
    // Records are reached by index: the array may move while this pass appends to it.
    const size_t pairEnd = work.size();
    std::vector<size_t> met;
    for (size_t r = pairStart; r < pairEnd; ++r) {
        met.clear();
        for (size_t o = pairStart; o < pairEnd; ++o)
            if (work[o].owner != work[r].owner && BoxesOverlap(work[o].box, work[r].box) && !appendIndex(met, o))
                return -2;
        if (met.size() > 4)
            for (size_t o : met)
                if (!append(work, {work[o].box, DaOverlapKind::OwnInk, work[r].owner}))
                    return -2;
    }
    return 0;
}

// Edges are inclusive: columns 10 to 12 fail, 10 to 13 pass.
bool IsSharedRegionLarge(const PageBox& region)
{
    return region.left + 2 < region.right && region.bottom + 2 < region.top;
}

int BuildBlockOverlapTable(PageNodePool& pool, DaResult* result)
{
    std::vector<OverlapWork> work;
    std::vector<const PageNode*> blocks;
    for (const PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        blocks.push_back(block);
    // Takes each pair once and collects both directions from pairStart on, which is the range
    // AddCrowdedOverlaps compares.
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t j = i + 1; j < blocks.size(); ++j) {
            PageBox shared;
            if (!NodeIntersection(blocks[i], blocks[j], &shared) || !IsSharedRegionLarge(shared))
                continue;
            const size_t pairStart = work.size();
            if (CollectBlockIntrusions(blocks[i], blocks[j], static_cast<int32_t>(j), shared, work) != 0
                || CollectBlockIntrusions(blocks[j], blocks[i], static_cast<int32_t>(i), shared, work) != 0
                || AddCrowdedOverlaps(work, pairStart) != 0)
                return -2;
        }
    if (work.empty() || result->blocks == nullptr)
        return 0;
    // The blocks' indexes into the table are 16-bit.
    if (work.size() > static_cast<size_t>(INT16_MAX))
        return -2;
    const int32_t bytes = static_cast<int32_t>(work.size() * sizeof(DaOverlap));
    auto* table = static_cast<DaOverlap*>(ZeroAlloc(0, bytes));
    if (table == nullptr)
        return -2;
    int32_t size = 0;
    // One scan of the work per owner puts a block's records side by side, as its index range
    // requires; endOverlap is one past the last. Once a table exists, a block without records gets
    // two equal indexes instead of -1.
    for (size_t k = 0; k < blocks.size(); ++k) {
        DaBlock& record = result->blocks[k];
        record.firstOverlap = static_cast<int16_t>(size);
        for (const OverlapWork& entry : work)
            if (entry.owner == static_cast<int32_t>(k))
                table[size++] = relativeOverlap(entry.box, blocks[k]->box, entry.kind);
        record.endOverlap = static_cast<int16_t>(size);
    }
    result->overlaps = table;
    return 0;
}

// Each run subtracts the block's edges, so it must run once and not on a table from
// BuildBlockOverlapTable, which is already relative. For a block on columns 100 to 199, an overlap
// from 90 to 250 becomes 0 to 99.
int MakeOverlapsBlockRelative(DaResult* result)
{
    if (result == nullptr || result->blocks == nullptr || result->overlaps == nullptr)
        return 0;
    for (int32_t k = 0; k < result->blockCount; ++k) {
        const DaBlock& block = result->blocks[k];
        for (int32_t r = block.firstOverlap; r >= 0 && r < block.endOverlap; ++r) {
            DaOverlap& overlap = result->overlaps[r];
            const int32_t right = block.right - block.left, bottom = block.bottom - block.top;
            overlap.left = row16(std::clamp(overlap.left - block.left, 0, right));
            overlap.right = row16(std::clamp(overlap.right - block.left, 0, right));
            overlap.top = row16(std::clamp(overlap.top - block.top, 0, bottom));
            overlap.bottom = row16(std::clamp(overlap.bottom - block.top, 0, bottom));
        }
    }
    return 1;
}

// The flip is its own inverse: with height 100, row 10 becomes 89 and a second call restores 10. A
// node reachable from both lists would therefore end unchanged. Children are not visited.
void FlipNodeListRows(PageNode* first, PageNode* second, int32_t pageHeight)
{
    for (PageNode* list : {first, second})
        for (PageNode* node = list; node != nullptr; node = node->next) {
            node->box.top = row16(pageHeight - 1 - node->box.top);
            node->box.bottom = row16(pageHeight - 1 - node->box.bottom);
        }
}
