#pragma once

// Copies and merges on the grouping tree that the engine offers besides its grouping passes. Each
// answers 1, or 0 when the grouping pool runs out, leaving nothing of the partial copy behind.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

// Appends a copy of every group, line and piece of the source tree to the grouping tree; the
// pieces of each copied line come out in reverse order.
int CopyPageTreeToGroupPool(const PageNodePool& source, PageNodePool& groups);

// Inserts a copy of the first group, with its lines and pieces, in front of it. 0 without a group.
int DuplicateFirstGroup(PageNodePool& pool);

// Copies the source line's values into the destination and inserts a copy of each source piece as
// the destination's first child (reverse order), keeping the destination's own pieces. 0 for no
// source or destination.
int CopyGroupLineChars(PageNodePool& pool, PageNode* destination, const PageNode* source);

// Inserts, in front of the given group (or of the tree), a group with the box of the source's first
// block holding one line of the given box, and gathers a copy of every character of the source
// tree into that line (kind 4, attr 128; pieces marked 1, in reverse order). 0 when the source has
// no block.
int GatherCharsIntoNewGroupLine(
    const PageNodePool& source, PageNodePool& groups, PageBox lineBox, PageNode* beforeGroup);

// Marks every group 1002 and merges overlapping pieces of each line into the earlier one (box
// union, measures added). 1 when any pieces merged.
int MergeOverlappingGroupChars(PageNodePool& pool);

// Moves the pieces of the first line of the first group whose centre lies inside the box into a new
// line of a new group right after the first group; the new group gets the code and the union of the
// moved boxes. 0 without a first line.
int MoveCharsInBoxToNewGroup(PageNodePool& pool, PageBox box, uint16_t code);
