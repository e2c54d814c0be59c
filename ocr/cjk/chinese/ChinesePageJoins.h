#pragma once

// Joins over a whole Chinese page that the line recogniser leaves out: neighbouring characters whose
// union is about square in lines set tight, and lines at one height that stand close side by side.
// Both look only at blocks of a page read across (measure 1002) and act for the modes other than 0
// and 2.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

// In each such line whose typical gap between characters is below half its height, two neighbours
// at most that gap apart whose union is about square (the longer side under 1.3 times the shorter)
// become the first of them. Answers the first block.
PageNode* MergeSquarePairsInLines(PageNodePool& pool, uint32_t mode);

// Lines at one height (middles within 20 rows, heights differing by less than half the larger) and
// less than 150 columns apart (250 for a line whose top and bottom sum to 651-1049) become one: the
// other line's characters move into the line in order, and the emptied line and block are freed.
// Answers 1 when it joined any.
int JoinAlignedLines(PageNodePool& pool, uint32_t mode);
