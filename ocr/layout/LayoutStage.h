#pragma once

// The layout stage of document analysis: classifies the grouped blocks by text size, sorts them
// into regions of like text and column and the regions into zones, runs the layout passes and
// rebuilds the page's top-level block list in reading order, one block per region.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"
#include "ocr/layout/LayoutTables.h"

#include <cstdint>

// -2 no pool; otherwise 0 (nothing changes without blocks or without a usable tag).
int GetLayout(PageNodePool* pool, uint16_t language, const BitmapPTR& image);

// Marks blocks whose tag exceeds 1.5 times the larger size as large text (class 2), unless they
// hold ten lines or more; when large text outweighs ordinary text, raises both sizes by half and
// lets more blocks back into class 1. Clears every region number.
void ClassifyBlocksByTextSize(PageNodePool& pool, int32_t* sizeA, int32_t* sizeB, uint16_t language);

// Pushes each ordinary block onto the first region that it lines up with, or onto a new zone and
// region. 0, or -2 when a table is full (the blocks not placed stay in the top-level list).
int AssignBlocksToRegions(PageNodePool& pool, LayoutTables& tables, uint16_t language);

// In a horizontal zone, moves the blocks of each region (up to the stop region) that do not share
// 80 % of the columns with the region into a new region after it. 0 when a region was split, 2 when
// nothing changed, -2 when the table is full.
int SplitRegionsByColumns(PageNodePool& pool, LayoutTables& tables, LayoutRecord* zone, const LayoutRecord* stop);

// The top-level list becomes the blocks in no region, then one flattened block per region: the
// horizontal zones first, then the vertical ones, each in table order, regions in chain order.
void EmitRegionsInReadingOrder(PageNodePool& pool, LayoutTables& tables);
// The output variant that makes each zone one block; nothing calls it.
void EmitZonesAsBlocks(PageNodePool& pool, LayoutTables& tables);
