#pragma once

// The zone and region tables of the layout stage. A region is a chain of blocks of like text size
// and column (the blocks leave the page's top-level list and chain through their own prev and
// next links, newest first); a zone is a chain of regions. Each table holds at most 70 records,
// numbered from 1, and lives for one GetLayout call. A block's candCount holds the number of its
// region (0 in none) and its status its class (1 ordinary text, 2 large text).

#include "ocr/core/PageNodePool.h"

#include <array>
#include <cstdint>

inline constexpr int32_t kLayoutTableCapacity = 70;

namespace BlockClass {
inline constexpr int32_t Ordinary = 1;
inline constexpr int32_t Large = 2;
} // namespace BlockClass

// Kinds of zones and regions, set where a large block cuts a zone.
namespace LayoutKind {
inline constexpr uint16_t Plain = 0;
inline constexpr uint16_t Above = 1;
inline constexpr uint16_t Below = 2;
} // namespace LayoutKind

struct LayoutRecord {
    PageBox box; // union of the contents; all zero when empty
    uint16_t code;
    uint16_t kind;
    PageNode* blocks; // regions: the newest block of the chain
    int32_t index;
    LayoutRecord* firstChild; // zones: the first region
    LayoutRecord* parent; // regions: their zone
    LayoutRecord* prev; // siblings: regions of one zone, or zones
    LayoutRecord* next;
};

struct LayoutTable {
    std::array<LayoutRecord, kLayoutTableCapacity + 1> records {}; // position 0 stays empty
    int32_t count = 0;

    LayoutRecord* at(int32_t number)
    {
        return number >= 1 && number <= count ? &records[static_cast<size_t>(number)] : nullptr;
    }
};

struct LayoutTables {
    LayoutTable zones;
    LayoutTable regions;
};

// The block that gives a record its tag and direction: a region's newest block, a zone's first
// region's newest block; none when empty.
const PageNode* NewestBlock(const LayoutRecord* record);
bool IsVerticalRecord(const LayoutRecord* record);
int32_t RecordTag(const LayoutRecord* record);
int32_t CountRegions(const LayoutRecord* zone);
int32_t CountRegionBlocks(const LayoutRecord* region);

int64_t BoxArea(const PageBox& box);
// Whether a record of kind Above or Below may take contents whose top is the other box's: one below
// a cut takes nothing reaching above its top, one above a cut nothing below its top.
bool KindAllowsTaking(const LayoutRecord* taker, const PageBox& other);
// Whether a record may go to contents whose top is the other box's: not one below a cut whose top
// is under theirs, nor one above a cut whose top is over theirs.
bool KindAllowsBeingTaken(const LayoutRecord* taken, const PageBox& other);

// Takes the next record, clears it and links it under the parent between prev and next (as the
// parent's first child without prev). None when the table already holds 70 records.
LayoutRecord* AddLayoutRecord(
    LayoutTable& table, LayoutRecord* parent, LayoutRecord* predecessor, LayoutRecord* successor);
// Gives back the table's last record, which must be unlinked and empty.
void ReleaseLastLayoutRecord(LayoutTable& table);
// Moves the record into the chain under the new parent between the two siblings.
void RelinkLayoutRecord(LayoutRecord* record, LayoutRecord* parent, LayoutRecord* predecessor, LayoutRecord* successor);

// Takes the block out of the top-level list or its region (an emptied region leaves its zone, an
// emptied zone the zone chain) and pushes it onto the region.
void MoveBlockToRegion(PageNodePool& pool, LayoutTables& tables, int32_t region, PageNode* block);
void RecomputeRegionBox(LayoutRecord* region);
void RecomputeZoneBox(LayoutRecord* zone);
// The region leaves its zone (an emptied zone leaves the zone chain) and is cleared.
void DetachRegion(LayoutRecord* region);
// Appends the region's blocks to the target; 1 done, 2 when either is missing or they are one.
int MergeRegionInto(LayoutRecord* region, LayoutRecord* target);
// Makes the region the first of zone number zone, or of a new zone after its old one for 0.
// 0, or -2 when the zone table is full.
int MoveRegionToZone(LayoutTables& tables, int32_t zone, LayoutRecord* region);
// Moves all regions of the zone to the end of the target's.
void MoveZoneRegions(LayoutRecord* zone, LayoutRecord* target);
// The newest block takes the lines of the region's other blocks in order of tops; they are freed.
void FlattenRegion(PageNodePool& pool, LayoutRecord* region);
// Frees a block that is in no chain any more (the caller took it out of its region).
void FreeLayoutBlock(PageNodePool& pool, PageNode* block);

// 1 when a large-text block of the record's direction lies in the band between the record and the
// other record or block, overlapping both in columns, and belongs to neither.
int IsSeparatedByLargeBlock(
    const PageNodePool& pool, const LayoutRecord* record, const LayoutRecord* other, const PageNode* block);
// 1 when the record (or, for a zone, one of its regions) covers 80 % of the block's columns and is
// at least 5/6 as wide.
int BlockBelongsToRecord(const LayoutRecord* record, const PageNode* block);
