#pragma once

// The second frame's operations on a work area's node tree beyond the common pool and list
// operations: the boxes of a block's lines rebuilt from their children, and the counts of nodes in
// use by kind.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// Releases each line of the block without children; every other line takes the union box of its
// children (left and bottom from 9999 down, right and top from 0 up) and kind 4, and its children
// kind 1 and the line as their owner.
void RebuildLineBoxes(LineWorkArea& area, LineNode* block);

int32_t BlockNodeCount(const LineWorkArea& area);
int32_t LineNodeCount(const LineWorkArea& area);
int32_t CharacterNodeCount(const LineWorkArea& area);
