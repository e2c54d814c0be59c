#pragma once

// The second frame's operations on a work area's node tree beyond the common pool and list
// operations: the boxes of a block's lines rebuilt from their children, and the counts of nodes in
// use by kind, and a cell cut from another inserted with its own reading.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// Releases each line of the block without children; every other line takes the union box of its
// children (left and bottom from 9999 down, right and top from 0 up) and kind 4, and its children
// kind 1 and the line as their owner.
void RebuildLineBoxes(LineWorkArea& area, LineNode* block);

int32_t BlockNodeCount(const LineWorkArea& area);
int32_t LineNodeCount(const LineWorkArea& area);
int32_t CharacterNodeCount(const LineWorkArea& area);

// A character node with a cell of its own (bitmap, box, reading) linked in front of `node` under
// `owner`: its flags word takes the shape flags, its state byte the state value when there are
// flags (else 0), its reading the record's first ten candidates, and its ink count the bitmap's
// ink. It owns the bitmap from then on; none (the bitmap still the caller's) when no node can be
// taken.
LineNode* InsertCharNodeBefore(LineWorkArea& area, LineNode* owner, LineNode* node, uint8_t* cellBitmap, LineBox box,
    uint16_t shapeFlags, const CellCandidateBlock& record, uint8_t state);
