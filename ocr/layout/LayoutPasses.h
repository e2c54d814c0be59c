#pragma once

// The layout passes that run between region assignment and output: they merge regions and zones
// that belong together, split zones at large blocks that cross them (ZoneSplitting.h), attach
// large and leftover blocks, drop noise, and sort each zone's regions into reading order. A
// record's tag and direction are those of its newest block (for a zone, its first region's).
//
// A block's measure holds the passes' marks: 1 on a region's newest block that is a single short
// line (one block of one line narrower than five tags), else 0.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"
#include "ocr/layout/LayoutTables.h"

#include <cstdint>

// The passes in their fixed order; 0, or -2 when a table fills up (the passes stop there).
int RunLayoutPasses(
    PageNodePool& pool, uint16_t language, int32_t layoutSize, LayoutTables& tables, const BitmapPTR& image);

// Which directions a pass looks at.
enum class DirectionFilter { Any, VerticalOnly };

// Merges regions of like text that lie next to each other along their reading direction.
void MergeNearbyRegions(PageNodePool& pool, int32_t layoutSize, LayoutTables& tables, DirectionFilter filter);
// Merges a single-line region with its neighbour in two-region zones, marks single short lines and
// merges stacked zones region by region. 1 when something merged, else 2.
int MergeStackedRegions(PageNodePool& pool, LayoutTables& tables);
// Large and leftover top-level blocks join the regions that cover them or take the blocks of a
// small region under them. 1 when something changed, else 2.
int AttachLargeBlocks(PageNodePool& pool, LayoutTables& tables, const BitmapPTR& image);
// Merges zones of like text that line up side by side.
void MergeAlignedZones(LayoutTables& tables);
// Sorts the top-level blocks by top and each zone's regions into reading order.
void SortZonesAndRegions(PageNodePool& pool, LayoutTables& tables, const BitmapPTR& image);
// Top to bottom, and left to right within a band of regions that share 80 % of their rows.
void SortLayoutChain(LayoutRecord* zone, const BitmapPTR& image);
// Frees zones of tiny text and implausible top-level blocks.
void DropNoiseZonesAndBlocks(PageNodePool& pool, LayoutTables& tables);
void DropTinyTextZones(PageNodePool& pool, LayoutTables& tables, int32_t meanTag);
void DropNoiseBlocks(PageNodePool& pool, int32_t meanTag);
// 1 when the block's lines do not fill it and barely overlap in columns.
int IsLooseBlock(const PageNode* block);
// Merges each top-level block with the nearest following one of its column.
void MergeLeftoverBlocks(PageNodePool& pool, LayoutTables& tables);
// Merges a one-region zone into a horizontal one-region zone that contains it.
void MergeContainedZones(PageNodePool& pool, LayoutTables& tables);
// Grows zones of one or two horizontal regions by the nearest zones in their columns.
void ExtendZones(PageNodePool& pool, LayoutTables& tables, const BitmapPTR& image);
// Top-level blocks join the zones that cover or lie over them. 1 when one joined, else 2.
int AbsorbLeftoverBlocks(PageNodePool& pool, LayoutTables& tables);
