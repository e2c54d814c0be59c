#pragma once

// The last stage of document analysis: turns the ordered top-level blocks of the page tree into
// the DaResult records, with the table of regions where another block's ink lies inside a block.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"
#include "ocr/layout/DaResult.h"

#include <cstdint>

// Frees blocks one pixel wide or high or without lines, fills one DaBlock per block (vertical
// blocks are turned back into the page frame in the tree itself) and builds the overlap table.
// 0; -2 for no pool or when the block array cannot be allocated. A table that cannot be
// allocated leaves the overlaps none and every block's indexes -1, and still answers 0.
int DaCopyData(PageNodePool* pool, DaResult* result, const BitmapPTR& image);

// The block's typical character size: the mean over its lines of the mean larger side of their
// characters of 16 pixels or more; the block's tag when no line has such a character. 1.
int BlockMeanCharSize(const PageNode* block, DaBlock* record);

// 0, or -2 when the work array or the table cannot be allocated.
int BuildBlockOverlapTable(PageNodePool& pool, DaResult* result);
