#pragma once

// The second half of block grouping and the block operations its passes and the layout stage
// share: turning a block or a line into the other direction, moving a block's lines into another
// in order of their tops, and joining lines of a block that share most of their rows.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// With orientation 0 decides block directions (ReorientShortLineBlocks, ReorientByGapProfile,
// MergeCrossingSingleLineBlocks); then the merges (MergeGroupedBlocks), the splitting passes with
// the larger size, the row-overlap merge of every block's lines and the text-block filter
// (FilterTextBlocks). 0, or kBlocksTruncated when the filter freed blocks beyond the most a
// page keeps.
inline constexpr int kBlocksTruncated = 1;
int GroupLinesIntoBlocks(
    PageNodePool& pool, int orientation, uint16_t language, int32_t sizeA, int32_t sizeB, const BitmapPTR& image);

// Maps the block, its lines and their characters into the other frame, flips their direction and
// re-measures the block's statistics.
void SwitchBlockDirection(PageNode* block, const BitmapPTR& image);
// Maps the line and its characters into the other frame and flips their direction.
void SwitchLineDirection(PageNode* line, const BitmapPTR& image);
// SwitchLineDirection in a page of that size.
void TurnLine(PageNode* line, int32_t pageWidth, int32_t pageHeight);

// Moves all lines of the source into the destination, keeping the destination's lines ordered by
// top edge, highest first; the source is left without lines.
void MoveLinesIntoBlock(PageNode* source, PageNode* destination);
// As MoveLinesIntoBlock; a line of a block of the other direction is turned into the
// destination's direction as it moves.
void MoveLinesIntoBlockInFrame(PageNode* source, PageNode* destination, const BitmapPTR& image);

// Joins every two lines of the block whose rows overlap by at least 70 % of the lower line's
// height: the characters in left-edge order, the box recomputed, the emptied line freed.
void MergeRowOverlappingLines(PageNodePool& pool, PageNode* block);
