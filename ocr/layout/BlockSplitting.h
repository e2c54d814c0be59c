#pragma once

// The grouping passes that split blocks holding two columns or two paragraphs: at the widest row
// or column gap of their characters, at the column gap between side-by-side lines, and under a
// pair of column blocks. A split works with up to two part blocks made on demand after the block
// (first part: left or upper side; second part: right or lower side). Every operation reports -2
// when a node or a profile cannot be had; the tree then holds valid boxes.

#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <vector>

// A gap limit in tenths of a pixel, scaled by how the value compares with the unit.
int32_t ScaledGapLimit(int32_t value, int32_t unit);

// Walks the blocks and splits each of two or more lines as far as it goes. 1 when the tree had a
// block, else 0.
int RefineBlocksBySplitting(PageNodePool& pool, int32_t meanCharSize);

// 1 split done (the block freed, two parts in its place), 0 nothing changed, -2.
int SplitBlockAtWidestGap(PageNodePool& pool, PageNode* block, int32_t unit);
// 1 when a part was split off, else 0.
int SplitBlockAtColumnGap(PageNodePool& pool, PageNode* block, int32_t unit);
// 1 when lines were cut, 0 nothing, -2.
int SplitBlockUnderColumnPair(PageNodePool& pool, PageNode* block);
// Cuts the lines of the block that straddle the column; a right piece closer than joinLimit to
// its line is joined back. 0, or -2.
int CutBlockLinesAtColumn(PageNodePool& pool, PageNode* block, PageNode** second, int32_t column, int32_t joinLimit);
// Axis 1 (rows): by top edge; axis 0 (columns): by side, or cut at the column. 0 assigned, 2 left
// in place (it straddles the column and could not be cut), -2.
int AssignLineToSplitPart(
    PageNodePool& pool, PageNode** first, PageNode** second, PageNode* line, int32_t position, int axis);
// Moves the line to the front of the part (made after the line's block, or after `after` when
// given, on first use); nothing when the part is the line's own block. 0, or -2.
int MoveLineToSplitPart(PageNodePool& pool, PageNode** part, PageNode* line, PageNode* after = nullptr);

// The lines already used as a pair by FindSideBySideLinePair.
struct LinePairState {
    std::vector<const PageNode*> used;
};
// From the given line on, the next line whose nearest row-overlapping later line of like height
// shares more than 0.8 of its height and lies more than the unit away; 1 with the partner and the
// gap box between them, 0 when none is left.
int FindSideBySideLinePair(
    PageNode* from, int32_t unit, LinePairState& state, PageNode** first, PageNode** partner, PageBox* gap);
