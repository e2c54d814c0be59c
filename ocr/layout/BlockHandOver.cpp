#include "ocr/layout/BlockHandOver.h"

#include "ocr/image/PageTree.h"
#include "ocr/image/ZeroAlloc.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/TreeRoutines.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

int16_t row16(int32_t value)
{
    return static_cast<int16_t>(value);
}

void turnTreeIntoPageFrame(PageNode* block, int32_t pageWidth, int32_t pageHeight)
{
    TransformNodeBox(block, 1, pageHeight, pageWidth);
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
        TransformNodeBox(line, 1, pageHeight, pageWidth);
        for (PageNode* character = line->firstChild; character != nullptr; character = character->next)
            TransformNodeBox(character, 1, pageHeight, pageWidth);
    }
}

} // namespace

int DaCopyData(PageNodePool* pool, DaResult* result, const BitmapPTR& image)
{
    if (pool == nullptr)
        return -2;
    for (PageNode* block = pool->firstTop; block != nullptr;) {
        PageNode* const next = block->next;
        if (block->box.left == block->box.right || block->box.top == block->box.bottom || block->firstChild == nullptr)
            FreePageBlockNode(*pool, block);
        block = next;
    }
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
        if (block->direction() == 1)
            turnTreeIntoPageFrame(block, width, height);
        record.left = block->box.left;
        record.right = block->box.right;
        record.top = row16(height - 1 - block->box.top);
        record.bottom = row16(height - 1 - block->box.bottom);
        BlockMeanCharSize(block, &record);
    }
    BuildBlockOverlapTable(*pool, result);
    return 0;
}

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

struct OverlapWork {
    PageBox box;
    int16_t kind;
    int32_t owner; // position of the owning block in the top-level list
};

// Records of A's ink inside the shared region, owned by B: a line of A that meets a line of B
// gives its characters, any other line itself, each clipped to the region.
void collectIntrusions(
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
            if (BoxIntersection(line->box, region, &clipped))
                work.push_back({clipped, DaOverlapKind::ForeignInk, ownerOfRecords});
            continue;
        }
        for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
            if (BoxesOverlap(c->box, region) && BoxIntersection(c->box, region, &clipped))
                work.push_back({clipped, DaOverlapKind::ForeignInk, ownerOfRecords});
    }
}

// A record of the pair that meets more than four records of the other owner brings those back as
// the other owner's own ink (kind 1), to be restored after the erasing.
void addCrowdedOverlaps(std::vector<OverlapWork>& work, size_t pairStart)
{
    const size_t pairEnd = work.size();
    for (size_t r = pairStart; r < pairEnd; ++r) {
        std::vector<size_t> met;
        for (size_t o = pairStart; o < pairEnd; ++o)
            if (work[o].owner != work[r].owner && BoxesOverlap(work[o].box, work[r].box))
                met.push_back(o);
        if (met.size() > 4)
            for (size_t o : met)
                work.push_back({work[o].box, DaOverlapKind::OwnInk, work[r].owner});
    }
}

} // namespace

int BuildBlockOverlapTable(PageNodePool& pool, DaResult* result)
{
    std::vector<OverlapWork> work;
    std::vector<const PageNode*> blocks;
    for (const PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        blocks.push_back(block);
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t j = i + 1; j < blocks.size(); ++j) {
            PageBox shared;
            if (!BoxIntersection(blocks[i]->box, blocks[j]->box, &shared) || shared.left + 2 >= shared.right
                || shared.bottom + 2 >= shared.top)
                continue;
            const size_t pairStart = work.size();
            collectIntrusions(blocks[i], blocks[j], static_cast<int32_t>(j), shared, work);
            collectIntrusions(blocks[j], blocks[i], static_cast<int32_t>(i), shared, work);
            addCrowdedOverlaps(work, pairStart);
        }
    if (work.empty() || result->blocks == nullptr)
        return 0;
    const int32_t bytes = static_cast<int32_t>(work.size() * sizeof(DaOverlap));
    auto* table = static_cast<DaOverlap*>(ZeroAlloc(0, bytes));
    if (table == nullptr)
        return -2;
    int32_t size = 0;
    for (size_t k = 0; k < blocks.size(); ++k) {
        const PageBox& block = blocks[k]->box;
        DaBlock& record = result->blocks[k];
        record.firstOverlap = static_cast<int16_t>(size);
        for (const OverlapWork& entry : work) {
            if (entry.owner != static_cast<int32_t>(k))
                continue;
            const PageBox& region = entry.box;
            table[size++]
                = {row16(std::max(0, region.left - block.left)), row16(block.top - std::min(region.top, block.top)),
                    row16(std::min(region.right, block.right) - block.left),
                    row16(block.top - std::max(region.bottom, block.bottom)), entry.kind};
        }
        record.endOverlap = static_cast<int16_t>(size);
    }
    result->overlaps = table;
    return 0;
}
