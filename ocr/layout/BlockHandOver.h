#pragma once

// The last stage of document analysis: turns the ordered top-level blocks of the page tree into
// the DaResult records, with the table of regions where another block's ink lies inside a block.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"
#include "ocr/layout/DaResult.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Frees blocks one pixel wide or high or without lines, fills one DaBlock per block (vertical
// blocks are turned back into the page frame in the tree itself) and builds the overlap table.
// 0; -2 for no pool, more blocks than the record counts, or when the block array or the overlap
// table cannot be made (the caller frees what the result holds).
int DaCopyData(PageNodePool* pool, DaResult* result, const BitmapPTR& image);

// The block's typical character size: the mean over its lines of the mean larger side of their
// characters of 16 pixels or more; the block's tag when no line has such a character. 1.
int BlockMeanCharSize(const PageNode* block, DaBlock* record);

// 0, or -2 when the work array or the table cannot be allocated or the table would hold more
// records than a block's 16-bit indexes reach (the overlaps then stay none).
int BuildBlockOverlapTable(PageNodePool& pool, DaResult* result);

// One region of the table being built: a box in the page frame, its kind and the position of the
// block that will own it.
struct OverlapWork {
    PageBox box;
    int16_t kind;
    int32_t owner;
};

// Appends a record, owned by ownerOfRecords, for a's ink inside the shared region: the characters
// of a line of a that meets a line of b, any other line whole; each clipped to the region. 0, or
// -2 when the work cannot grow.
int CollectBlockIntrusions(const PageNode* a, const PageNode* b, int32_t ownerOfRecords, const PageBox& region,
    std::vector<OverlapWork>& work);
// A record of the pair (from pairStart on) that meets more than four records of the other owner
// brings those back as the other owner's own ink, to be restored after the erasing. 0 or -2.
int AddCrowdedOverlaps(std::vector<OverlapWork>& work, size_t pairStart);
// A shared region of at least 4 by 4 pixels.
bool IsSharedRegionLarge(const PageBox& region);

// For a result whose overlap boxes are absolute, with rows from the top of the page: makes each
// block's records relative to its left and top edges, clipped to the block. 1; 0 with no table.
int MakeOverlapsBlockRelative(DaResult* result);
// Replaces the top and bottom rows r of every box in the two lists by pageHeight - 1 - r.
void FlipNodeListRows(PageNode* first, PageNode* second, int32_t pageHeight);
