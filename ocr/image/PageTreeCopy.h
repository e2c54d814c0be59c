#pragma once

// Copies of lines, blocks and whole page trees, and the rebuilding of line boxes. A copy that runs
// out of pool nodes answers 0 and leaves no partial line behind.

#include "ocr/core/PageNodePool.h"

// Replaces the destination's characters by copies of the source's (box, code, candidates and
// distances, measure, mark, attr, flags) and copies the source line's code, box, measure, mark,
// attr and flags. 1; 0 when either line is none or the pool runs out (the destination is then
// left without characters).
int CopyPageLineChars(PageNodePool& pool, PageNode* destination, PageNode* source);

// Replaces the destination block's lines by copies of the source's. 1; 0 when the source is none
// or the pool runs out (the destination is then left without lines).
int CopyPageBlockLines(PageNodePool& pool, PageNode* destination, PageNode* source);

// Copies the whole source tree into the destination pool, whose tree must be empty. 1; 0 when the
// destination runs out (its tree is then left empty).
int CopyPageTree(const PageNodePool& source, PageNodePool& destination);

// Frees the block's lines without characters and sets every other line's box to the union of its
// characters' (kind 4, characters kind 1 with their parent fixed). The block's box stays.
void RebuildPageLineBoxes(PageNodePool& pool, PageNode* block);
