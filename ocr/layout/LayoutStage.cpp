/*
 * Regroups the page's blocks into regions and zones and writes them back as top-level blocks in
 * output order. Blocks are first classed by text size; those not classed as large leave the pool's
 * top-level chain for a region, each new region starting in a zone of its own. The layout passes
 * then reshape zones and regions in the shared tables, and the emitter flattens each region and
 * appends its block to the chain. Classing has to come first, because assignment reads the marks
 * it leaves on every block.
 */
#include "ocr/layout/LayoutStage.h"

#include "ocr/layout/BlockFilter.h"
#include "ocr/layout/BlockGrouping.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/LayoutPasses.h"
#include "ocr/layout/TreeRoutines.h"

#include <algorithm>

namespace {

bool isCjk(uint16_t language)
{
    return language >= 1 && language <= 3;
}

} // namespace

int GetLayout(PageNodePool* pool, uint16_t language, const BitmapPTR& image)
{
    if (pool == nullptr)
        return -2;
    if (pool->firstTop == nullptr)
        return 0;
    const int32_t h = TypicalTag(pool->firstTop);
    // Without a typical text size there is no scale for the tests below, so the blocks stay as
    // they were grouped.
    if (h == 0)
        return 0;
    int32_t sizeA = h, sizeB = h;
    ClassifyBlocksByTextSize(*pool, &sizeA, &sizeB, language);
    LayoutTables tables;
    SortBlocksByTop(*pool, image);
    AssignBlocksToRegions(*pool, tables, language);
    RunLayoutPasses(*pool, language, std::max(sizeA, sizeB), tables, image);
    // Runs even if a full table cut the assignment or the passes short: blocks held by regions are
    // off the top-level chain and would otherwise be missing from the page.
    EmitRegionsInReadingOrder(*pool, tables);
    return 0;
}

void ClassifyBlocksByTextSize(PageNodePool& pool, int32_t* sizeA, int32_t* sizeB, uint16_t language)
{
    PageNode* first = pool.firstTop;
    if (first == nullptr)
        return;
    if (first->next == nullptr) {
        first->status = BlockClass::Ordinary;
        first->candCount = 0;
        return;
    }
    const int32_t m = std::max(*sizeA, *sizeB);
    int64_t area[3] = {};
    int32_t count[3] = {};
    for (PageNode* block = first; block != nullptr; block = block->next) {
        // Large means more than 1.5 times the given size: for 20, tag 31 is large and 30 is not.
        // The class value also indexes the tallies, so it must stay below 3.
        block->status = 10 * block->tag() > 15 * m ? BlockClass::Large : BlockClass::Ordinary;
        const auto blockClass = static_cast<size_t>(block->status);
        area[blockClass] += (block->box.width() * block->box.height()) >> 3;
        ++count[blockClass];
        block->candCount = 0;
    }
    // A block of ten or more lines is running text whatever its size. The tallies were taken
    // before this and still count it under its first class.
    for (PageNode* block = first; block != nullptr; block = block->next)
        if (block->status == BlockClass::Large && CountChildren(block) >= 10)
            block->status = BlockClass::Ordinary;
    if (count[1] >= count[2] && area[1] >= area[2])
        return;
    *sizeA = (3 * *sizeA) >> 1;
    *sizeB = (3 * *sizeB) >> 1;
    // The limit for large text rises with the sizes. From 20 they go to 30, and blocks up to tag
    // 36 become ordinary for languages 1 to 3, up to 51 for others.
    const int32_t raised = std::max(*sizeA, *sizeB);
    const int32_t factor = isCjk(language) ? 12 : 17;
    for (PageNode* block = first; block != nullptr; block = block->next)
        if (block->status == BlockClass::Large && 10 * block->tag() <= factor * raised)
            block->status = BlockClass::Ordinary;
}

namespace {

// A block of the region whose tag is within the factor f / 10 of the block's.
bool hasLikeTag(const LayoutRecord* region, const PageNode* block, int32_t f)
{
    // With f = 15 a block of tag 30 matches members of tag 20 to 45, both ends included.
    const int32_t e = block->tag();
    for (const PageNode* member = region->blocks; member != nullptr; member = member->next) {
        const int32_t t = member->tag();
        if (f * e >= 10 * t && 10 * e <= f * t)
            return true;
    }
    return false;
}

// The region that takes the block, or none when it needs a new one.
LayoutRecord* regionFor(const PageNodePool& pool, LayoutTables& tables, const PageNode* block, int32_t f)
{
    // The first region in table order that fits wins, not the nearest. Direction and reach, eight
    // tags, come from its newest block, while the tag may match any block it holds.
    for (int32_t number = 1; number <= tables.regions.count; ++number) {
        LayoutRecord* region = tables.regions.at(number);
        const PageNode* newest = region->blocks;
        if (newest == nullptr || !KindAllowsBeingTaken(region, block->box) || newest->direction() != block->direction())
            continue;
        const int32_t d = BoxDistance(region->box, block->box, block->direction());
        if (d == kBoxesNotFacing || d > 8 * newest->tag() || !hasLikeTag(region, block, f))
            continue;
        // A large block in between ends the search: the block opens a new region even if a later
        // one would fit.
        if (IsSeparatedByLargeBlock(pool, region, nullptr, block) == 1)
            return nullptr;
        return region;
    }
    return nullptr;
}

LayoutRecord* lastZone(LayoutTables& tables)
{
    for (int32_t number = 1; number <= tables.zones.count; ++number) {
        LayoutRecord* zone = tables.zones.at(number);
        if (zone->firstChild != nullptr && zone->next == nullptr)
            return zone;
    }
    return nullptr;
}

} // namespace

int AssignBlocksToRegions(PageNodePool& pool, LayoutTables& tables, uint16_t language)
{
    const int32_t f = isCjk(language) ? 15 : 20;
    int answer = 0;
    for (PageNode* block = pool.firstTop; block != nullptr;) {
        PageNode* const next = block->next;
        if (block->status != BlockClass::Large && block->candCount == 0) {
            LayoutRecord* region = regionFor(pool, tables, block, f);
            if (region == nullptr) {
                // Both tables are checked before either is touched, since a new region always
                // needs a new zone. On a full table the remaining blocks stay at the top level and
                // the zone boxes below are still set.
                if (tables.zones.count >= kLayoutTableCapacity || tables.regions.count >= kLayoutTableCapacity) {
                    answer = -2;
                    break;
                }
                LayoutRecord* after = lastZone(tables);
                LayoutRecord* zone = AddLayoutRecord(tables.zones, nullptr, after, nullptr);
                region = AddLayoutRecord(tables.regions, zone, nullptr, nullptr);
            }
            MoveBlockToRegion(pool, tables, region->index, block);
        }
        block = next;
    }
    for (int32_t number = 1; number <= tables.zones.count; ++number) {
        LayoutRecord* zone = tables.zones.at(number);
        if (zone->firstChild != nullptr) {
            // Copying one region's box is enough because each zone made here has exactly one
            // region.
            zone->box = zone->firstChild->box;
            zone->code = zone->firstChild->code;
        }
    }
    return answer;
}

int SplitRegionsByColumns(PageNodePool& pool, LayoutTables& tables, LayoutRecord* zone, const LayoutRecord* stop)
{
    if (zone->firstChild == nullptr || IsVerticalRecord(zone))
        return 2;
    int answer = 2;
    // Sharing 80 % of either width is enough, so a narrow line above a wide paragraph stays in its
    // column. Two blocks 100 wide need 80 shared columns.
    auto sharesColumns = [](const PageBox& a, const PageBox& b) {
        const int32_t overlap = BoxOverlapLength(a, b, 0);
        return overlap * 100 >= 80 * a.width() || overlap * 100 >= 80 * b.width();
    };
    for (LayoutRecord* region = zone->firstChild; region != nullptr && region != stop; region = region->next) {
        if (region->blocks == nullptr)
            continue;
        // The box is rebuilt from the newest block and grows only by blocks that stay, so those
        // split off no longer widen it.
        region->box = region->blocks->box;
        region->code = region->blocks->code;
        LayoutRecord* split = nullptr;
        for (PageNode* block = region->blocks->next; block != nullptr;) {
            PageNode* const next = block->next;
            if (!sharesColumns(block->box, region->box)) {
                if (split == nullptr) {
                    // The new region is linked right after this one, so the outer loop visits it
                    // next and can split it again.
                    split = AddLayoutRecord(tables.regions, zone, region, region->next);
                    if (split == nullptr)
                        return -2;
                }
                MoveBlockToRegion(pool, tables, split->index, block);
            } else {
                region->box = BoxUnion(region->box, block->box);
            }
            block = next;
        }
        if (split == nullptr)
            continue;
        // A block rejected early may fit the box as it stands after the whole walk. Each one taken
        // back can widen the region further, so this repeats until a walk moves nothing.
        for (bool moved = true; moved && split->blocks != nullptr;) {
            moved = false;
            for (PageNode* block = split->blocks; block != nullptr;) {
                PageNode* const next = block->next;
                if (sharesColumns(block->box, region->box)) {
                    MoveBlockToRegion(pool, tables, region->index, block);
                    moved = true;
                }
                block = next;
            }
        }
        if (split->blocks != nullptr) {
            RecomputeRegionBox(split);
            zone->box = BoxUnion(zone->box, region->box);
            answer = 0;
        } else if (split->index == tables.regions.count) {
            // Only the last record of the table can be given back. An emptied one elsewhere stays,
            // and loops skip it because it has no blocks.
            ReleaseLastLayoutRecord(tables.regions);
        }
    }
    return answer;
}

namespace {

void appendTop(PageNodePool& pool, PageNode* block)
{
    NodeChain::insert(pool.firstTop, block, NodeChain::last(pool.firstTop), nullptr);
}

void emitZones(PageNodePool& pool, LayoutTables& tables, bool vertical, bool zoneAsBlock)
{
    for (int32_t number = 1; number <= tables.zones.count; ++number) {
        LayoutRecord* zone = tables.zones.at(number);
        if (zone->firstChild == nullptr || IsVerticalRecord(zone) != vertical)
            continue;
        // Always merges the second region into the first, so the chain shrinks until one region is
        // left.
        if (zoneAsBlock)
            while (zone->firstChild->next != nullptr)
                MergeRegionInto(zone->firstChild->next, zone->firstChild);
        for (LayoutRecord* region = zone->firstChild; region != nullptr; region = region->next) {
            FlattenRegion(pool, region);
            if (region->blocks == nullptr)
                continue;
            PageNode* block = region->blocks;
            // The region lets go of the block before it is linked into the top-level chain, as a
            // node can be in only one chain.
            region->blocks = nullptr;
            block->candCount = 0;
            appendTop(pool, block);
        }
    }
}

void emit(PageNodePool& pool, LayoutTables& tables, bool zoneAsBlock)
{
    // All horizontal zones come before all vertical ones, each group in table order. Blocks still
    // at the top level stay ahead of both, since regions are appended at the end.
    emitZones(pool, tables, false, zoneAsBlock);
    emitZones(pool, tables, true, zoneAsBlock);
}

} // namespace

void EmitRegionsInReadingOrder(PageNodePool& pool, LayoutTables& tables)
{
    emit(pool, tables, false);
}

void EmitZonesAsBlocks(PageNodePool& pool, LayoutTables& tables)
{
    emit(pool, tables, true);
}
