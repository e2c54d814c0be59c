#pragma once

// The layout pass that cuts zones where a large block (a heading) crosses them, so that the heading
// reads between the parts above and below it, splits vertical zones at column gutters and, in
// horizontal zones, separates a block that spans two side-by-side blocks from them.
//
// A block's measure holds two marks here: high half 1 for a single short line (one line narrower
// than five tags), low half its line count.

#include "ocr/core/PageNodePool.h"
#include "ocr/layout/LayoutTables.h"

#include <cstdint>

// Every zone against its crossing block, then the vertical gutters and spanning blocks. 1 when
// something changed, 2 when nothing did, -2 when a table is full.
int SplitZonesAtLargeBlocks(PageNodePool& pool, LayoutTables& tables);
// The top-level large block that crosses the zone, or none.
PageNode* FindCrossingLargeBlock(const PageNodePool& pool, const LayoutRecord* zone);
// Cuts the zone into the part above the crossing block and new zones below, left and right of it.
// 1 changed, 2 unchanged, -2.
int SplitZoneAtCrossingBlock(PageNodePool& pool, int32_t zone, LayoutTables& tables);
// Vertical zones: blocks of the first region outside its running columns go to a new zone. 1 when
// a new zone was kept, 0 when not, -2.
int SplitZoneRegionsByColumns(PageNodePool& pool, int32_t zone, LayoutTables& tables);
// Vertical zones: splits the first region at the gutter between side-by-side blocks. 1, 2 or -2.
int SplitVerticalZone(PageNodePool& pool, int32_t zone, LayoutTables& tables);
// Horizontal zones: splits a region at the rows of a block that spans a gutter between two
// side-by-side blocks. 1, 2 or -2.
int SplitRegionAtSpanningBlock(PageNodePool& pool, int32_t zone, LayoutTables& tables);
// Moves the region's blocks whose top (side 0) or bottom (side 1) edge lies under the row into a
// new region of kind Below after it. 1 when a block moved, 0 none, -2 full table.
int SplitRegionAtRow(PageNodePool& pool, LayoutRecord* region, LayoutTables& tables, int32_t row, int side);
// 0 when the region has no zone or no successor, 1 when the successor is the stop region;
// otherwise swaps the region with its successor (answering 2).
int MoveRegionAfter(LayoutRecord* region, const LayoutRecord* stop);
