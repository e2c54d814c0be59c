#pragma once

// The merge passes of block grouping: they order the seeded blocks by area and let a block take the
// lines of blocks that overlap it or lie next to it along its reading direction, so that each text
// region ends as one block. A block's measure holds its position in the top-level list while a
// pass runs.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// The merges in their fixed order: by area ascending, flat blocks' line pairs, overlapping blocks,
// neighbouring blocks and, when those merged, overlapping blocks again. size is the larger of the
// page's two character sizes.
void MergeGroupedBlocks(PageNodePool& pool, int32_t size, const BitmapPTR& image);

// Sorts the top-level blocks by box area, smallest first when ascending; of equal areas the earlier
// stays first.
void SortTopLevelByArea(PageNodePool& pool, bool ascending);
// Unlinks a top-level node and links it between previous and next (first when previous is none).
void RelinkTopLevelNode(PageNode* node, PageNodePool& pool, PageNode* previous, PageNode* next);

// In a block one text line high and five characters wide, the first line takes the characters of
// the second, the third those of the fourth, and so on.
void MergeLinesOfFlatBlocks(PageNodePool& pool, int32_t size);
// A block takes an overlapping block of no more lines, area and size whose lines sit on its own.
void MergeOverlappingBlocks(PageNodePool& pool, int32_t size, const BitmapPTR& image);
// A block takes a block of like text beside it or above it along its reading direction; a single
// line of the other direction that fits its rows is turned first. True when one merged.
bool MergeNeighbourBlocks(PageNodePool& pool, int32_t size, const BitmapPTR& image);
