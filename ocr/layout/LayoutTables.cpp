/*
 * Keeps the zone and region records of one layout run and moves blocks and regions between them.
 * Zones and regions are joined through parent, prev and next, while blocks hang off a region by
 * their own links, so a move takes the item out of one chain, puts it into another and then
 * adjusts boxes. A block's candCount must match the region that holds it, since MoveBlockToRegion
 * uses it to find the chain to leave. An emptied record keeps its place and number in the table,
 * so code that walks by number has to pass over records without contents.
 */
#include "ocr/layout/LayoutTables.h"

#include "ocr/image/PageTree.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/GroupingPasses.h"
#include "ocr/layout/TreeRoutines.h"

#include <algorithm>

// A record's own blocks win over its first child's, so one function serves regions and zones. Only
// the first region is asked: if it is empty the zone yields none, even when a later region has
// blocks.
const PageNode* NewestBlock(const LayoutRecord* record)
{
    if (record == nullptr)
        return nullptr;
    if (record->blocks != nullptr)
        return record->blocks;
    return record->firstChild != nullptr ? record->firstChild->blocks : nullptr;
}

bool IsVerticalRecord(const LayoutRecord* record)
{
    const PageNode* block = NewestBlock(record);
    return block != nullptr && block->direction() == 1;
}

int32_t RecordTag(const LayoutRecord* record)
{
    const PageNode* block = NewestBlock(record);
    return block != nullptr ? block->tag() : 0;
}

int32_t CountRegions(const LayoutRecord* zone)
{
    int32_t n = 0;
    for (const LayoutRecord* region = zone->firstChild; region != nullptr; region = region->next)
        ++n;
    return n;
}

int32_t CountRegionBlocks(const LayoutRecord* region)
{
    return NodeChain::count(region->blocks);
}

// One factor is widened before the multiplication, so the product cannot overflow 32 bits.
int64_t BoxArea(const PageBox& box)
{
    return static_cast<int64_t>(box.width()) * box.height();
}

// Tops grow upwards on the page. A Below taker with top 500 refuses a box with top 520, an Above
// taker with top 500 refuses one with top 480, and equal tops pass for both.
bool KindAllowsTaking(const LayoutRecord* taker, const PageBox& other)
{
    if (taker->kind == LayoutKind::Below && other.top > taker->box.top)
        return false;
    return !(taker->kind == LayoutKind::Above && other.top < taker->box.top);
}

bool KindAllowsBeingTaken(const LayoutRecord* taken, const PageBox& other)
{
    if (taken->kind == LayoutKind::Below && taken->box.top < other.top)
        return false;
    return !(taken->kind == LayoutKind::Above && taken->box.top > other.top);
}

namespace {

// The record must be out of every chain already, because its old neighbours are not touched. It
// becomes the parent's first child only when it has no predecessor.
void link(LayoutRecord* record, LayoutRecord* parent, LayoutRecord* predecessor, LayoutRecord* successor)
{
    record->parent = parent;
    record->prev = predecessor;
    record->next = successor;
    if (predecessor != nullptr)
        predecessor->next = record;
    else if (parent != nullptr)
        parent->firstChild = record;
    if (successor != nullptr)
        successor->prev = record;
}

// The parent pointer stays set, and callers replace or clear it. The firstChild test keeps a
// record that is already out of its chain from changing its former parent.
void unlink(LayoutRecord* record)
{
    if (record->prev != nullptr)
        record->prev->next = record->next;
    else if (record->parent != nullptr && record->parent->firstChild == record)
        record->parent->firstChild = record->next;
    if (record->next != nullptr)
        record->next->prev = record->prev;
    record->prev = record->next = nullptr;
}

// A zone without regions leaves the zone chain, cleared.
void dropZoneIfEmpty(LayoutRecord* zone)
{
    if (zone == nullptr || zone->firstChild != nullptr)
        return;
    unlink(zone);
    zone->box = {};
    zone->kind = LayoutKind::Plain;
}

// The region leaves its zone; the zone is dropped when it was its last region.
void leaveZone(LayoutRecord* region)
{
    // The zone is remembered first, because the region's parent is cleared before the zone is
    // tested for emptiness.
    LayoutRecord* zone = region->parent;
    unlink(region);
    region->parent = nullptr;
    dropZoneIfEmpty(zone);
}

} // namespace

LayoutRecord* AddLayoutRecord(
    LayoutTable& table, LayoutRecord* parent, LayoutRecord* predecessor, LayoutRecord* successor)
{
    if (table.count >= kLayoutTableCapacity)
        return nullptr;
    // The count goes up before it is used, so position 0 is never handed out: at count 69 the call
    // returns record 70, and the next call returns none.
    LayoutRecord* record = &table.records[static_cast<size_t>(++table.count)];
    *record = LayoutRecord {};
    record->index = table.count;
    link(record, parent, predecessor, successor);
    return record;
}

void ReleaseLastLayoutRecord(LayoutTable& table)
{
    if (table.count > 0)
        table.records[static_cast<size_t>(table.count--)] = LayoutRecord {};
}

void RelinkLayoutRecord(LayoutRecord* record, LayoutRecord* parent, LayoutRecord* predecessor, LayoutRecord* successor)
{
    unlink(record);
    link(record, parent, predecessor, successor);
}

// Neither the box of the target's zone nor that of an old region that keeps other blocks is
// updated here; callers in need of exact boxes recompute them afterwards.
void MoveBlockToRegion(PageNodePool& pool, LayoutTables& tables, int32_t region, PageNode* block)
{
    LayoutRecord* target = tables.regions.at(region);
    if (target == nullptr)
        return;
    // A candCount of 0 finds no record, which means that the block is still in the top-level list
    // and must be unlinked there.
    if (LayoutRecord* old = tables.regions.at(block->candCount); old != nullptr) {
        NodeChain::unlink(old->blocks, block);
        if (old->blocks == nullptr) {
            leaveZone(old);
            old->box = {};
        }
    } else {
        NodeChain::unlink(pool.firstTop, block);
    }
    block->parent = nullptr;
    if (target->blocks != nullptr) {
        target->box = BoxUnion(target->box, block->box);
    } else {
        target->box = block->box;
        target->code = block->code;
    }
    NodeChain::insert(target->blocks, block, nullptr, target->blocks);
    block->candCount = static_cast<uint16_t>(region);
}

void RecomputeRegionBox(LayoutRecord* region)
{
    region->box = {};
    // The first block's box is taken as it is, which keeps the cleared box out of the union.
    for (const PageNode* block = region->blocks; block != nullptr; block = block->next)
        region->box = block == region->blocks ? block->box : BoxUnion(region->box, block->box);
}

void RecomputeZoneBox(LayoutRecord* zone)
{
    zone->box = {};
    for (LayoutRecord* region = zone->firstChild; region != nullptr; region = region->next) {
        RecomputeRegionBox(region);
        if (region->blocks != nullptr)
            zone->box = region == zone->firstChild ? region->box : BoxUnion(zone->box, region->box);
    }
}

void DetachRegion(LayoutRecord* region)
{
    leaveZone(region);
    // The number must survive the clearing, since callers pass a region's index to
    // MoveBlockToRegion. The block pointer does not survive, so the blocks have to be moved or
    // freed beforehand.
    const int32_t index = region->index;
    *region = LayoutRecord {};
    region->index = index;
}

int MergeRegionInto(LayoutRecord* region, LayoutRecord* target)
{
    if (region == nullptr || target == nullptr || region == target)
        return 2;
    for (PageNode* block = region->blocks; block != nullptr; block = block->next)
        block->candCount = static_cast<uint16_t>(target->index);
    if (region->blocks != nullptr) {
        // The moved blocks go behind the target's last one, so the target keeps its newest block
        // and with it its tag and direction.
        PageNode* last = NodeChain::last(target->blocks);
        if (last != nullptr) {
            last->next = region->blocks;
            region->blocks->prev = last;
            target->box = BoxUnion(target->box, region->box);
        } else {
            target->blocks = region->blocks;
            target->box = region->box;
        }
    }
    region->blocks = nullptr;
    DetachRegion(region);
    return 1;
}

int MoveRegionToZone(LayoutTables& tables, int32_t zone, LayoutRecord* region)
{
    LayoutRecord* old = region->parent;
    LayoutRecord* target = tables.zones.at(zone);
    if (zone == 0) {
        // The new zone is made before the region is unlinked, so a full table leaves the region
        // where it was.
        target = AddLayoutRecord(tables.zones, nullptr, old, old != nullptr ? old->next : nullptr);
        if (target == nullptr)
            return -2;
    }
    if (target == nullptr)
        return -2;
    unlink(region);
    if (old != nullptr && old->firstChild == nullptr)
        old->box = {};
    const bool wasEmpty = target->firstChild == nullptr;
    link(region, target, nullptr, target->firstChild);
    target->box = wasEmpty ? region->box : BoxUnion(target->box, region->box);
    if (wasEmpty)
        target->code = region->code;
    return 0;
}

void MoveZoneRegions(LayoutRecord* zone, LayoutRecord* target)
{
    // Without this test the loop would never end, as a zone's first region would be moved to the
    // end of its own chain for ever.
    if (zone == target)
        return;
    while (zone->firstChild != nullptr) {
        LayoutRecord* region = zone->firstChild;
        LayoutRecord* last = target->firstChild;
        // The end is looked up for each region, so the moved regions keep their order.
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        unlink(region);
        const bool wasEmpty = target->firstChild == nullptr;
        link(region, target, last, nullptr);
        target->box = wasEmpty ? region->box : BoxUnion(target->box, region->box);
    }
    dropZoneIfEmpty(zone);
}

void FreeLayoutBlock(PageNodePool& pool, PageNode* block)
{
    // Without a predecessor, FreePageBlockNode would take the block for the head of the top-level
    // list; as its own predecessor it leaves the list alone.
    if (block->prev == nullptr)
        block->prev = block;
    FreePageBlockNode(pool, block);
}

void FlattenRegion(PageNodePool& pool, LayoutRecord* region)
{
    PageNode* keep = region->blocks;
    if (keep == nullptr)
        return;
    for (PageNode* other = keep->next; other != nullptr;) {
        // The successor is read before the block is unlinked and freed.
        PageNode* const next = other->next;
        NodeChain::unlink(region->blocks, other);
        MoveLinesIntoBlock(other, keep);
        FreeLayoutBlock(pool, other);
        other = next;
    }
    UpdateBlockBox(keep);
    region->box = keep->box;
}

int BlockBelongsToRecord(const LayoutRecord* record, const PageNode* block)
{
    const int32_t w = block->box.width();
    auto belongs = [&](const PageBox& box) {
        // For a block 100 wide, the box must share at least 80 of its columns and be at least 84
        // wide (6 * 84 = 504, against 5 * 100).
        return BoxOverlapLength(box, block->box, 0) * 10 >= 8 * w && 6 * (box.width() - 1) + 6 >= 5 * w;
    };
    if (belongs(record->box))
        return 1;
    for (const LayoutRecord* region = record->firstChild; region != nullptr; region = region->next)
        if (belongs(region->box))
            return 1;
    return 0;
}

// Either other or block must be given. Large blocks are looked for in the top-level list only, so
// one that was moved into a region separates nothing.
int IsSeparatedByLargeBlock(
    const PageNodePool& pool, const LayoutRecord* record, const LayoutRecord* other, const PageNode* block)
{
    const PageBox& a = record->box;
    const PageBox& b = other != nullptr ? other->box : block->box;
    if (BoxesOverlap(a, b))
        return 0;
    const PageBox band {
        std::min(a.left, b.left), std::max(a.bottom, b.bottom), std::max(a.right, b.right), std::min(a.top, b.top)};
    const uint16_t direction = NewestBlock(record) != nullptr ? NewestBlock(record)->direction() : 0;
    for (const PageNode* k = pool.firstTop; k != nullptr; k = k->next) {
        if (k->status != BlockClass::Large || k->direction() != direction || k == block)
            continue;
        if (BlockBelongsToRecord(record, k) || (other != nullptr && BlockBelongsToRecord(other, k)))
            continue;
        if (BoxesOverlap(k->box, band) && BoxesOverlapX(k->box, a) && BoxesOverlapX(k->box, b))
            return 1;
    }
    return 0;
}
