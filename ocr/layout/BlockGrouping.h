#pragma once

// The block grouping stage of document analysis: re-forms the lines that the line finder left in
// the first block into blocks grown from seed lines through nearby lines of like height, measures
// each block's line pitch and gaps, and hands the blocks to GroupLinesIntoBlocks.
//
// Block statistics live in the block node: tag = line pitch, candCodes[0] = line gap,
// candCodes[1] = character gap (999 both when not measured).

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

inline constexpr uint16_t kNotMeasured = 999;

inline uint16_t BlockLineGap(const PageNode* block)
{
    return block->candCodes[0];
}

inline uint16_t BlockCharGap(const PageNode* block)
{
    return block->candCodes[1];
}

void SetNodeDirection(PageNode* node, uint16_t direction);
void SetNodeTag(PageNode* node, uint16_t tag);

// The typical tag of a chain of nodes: the mean of the tags not above 1.5 times the mean of the
// tags of 200 or less; 0 when there is none.
int32_t TypicalTag(const PageNode* first);

// 0 done (also for a tree without blocks); -2 no pool, or no node for a block, or the pool filled
// up while seeding (the lines not yet grouped stay in the first block); -3 the first block has no
// line or no usable character size.
int GetGroup(PageNodePool* pool, int direction, uint16_t language, const BitmapPTR& image);

// Re-forms the first block's lines into blocks inserted after it and frees it. 0, or -2 as above.
int SeedAndGrowBlocks(PageNodePool& pool, int32_t verticalReach, int32_t horizontalReach);

// Moves every line of the source that lines up with the probe (stacked or side by side, of like
// height and within the reach's limits) into the block after *last; 1 when one moved.
int PullNearbyLinesIntoBlock(PageNode* source, PageNode* block, PageNode** last, const PageNode* probe,
    int32_t verticalReach, int32_t horizontalReach);

// Sets direction, status and candidate count; with measuring sorts the lines by left edge and
// measures line pitch, line gap and character gap; without, clears them to 999, measure and tag 0.
void UpdateBlockStatistics(PageNode* block, uint16_t direction, int32_t status, uint16_t candCount, bool measure);

// 1, or 0 for a block without lines or when the profile cannot be allocated.
int MeasureBlockLinePitch(PageNode* block);
int MeasureBlockCharGap(PageNode* block);
