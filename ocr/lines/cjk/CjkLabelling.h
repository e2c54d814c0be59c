#pragma once

// Run-length labelling of a 1-bit page into character nodes and the filter of components that
// cannot be characters: the first steps of the CJK line finder. The labelling leaves one block
// holding one page-wide line whose characters are the page's 8-connected components, each with its
// black pixel count in its measure; specks within 3 x 3 pixels never reach the tree.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// One black run of a row and the component it belongs to (none once that component was dropped).
struct CjkRun {
    uint16_t start;
    uint16_t last;
    PageNode* node;
};

// 1 when labelling finished (possibly without a character); 0 when the run arrays, the block or the
// line cannot be had, or the pool runs out of nodes.
int LabelCjkRuns(PageNodePool& pool, const BitmapPTR& image);

// Joins the run [start, end] of row y to the components of the touching runs of the previous row,
// merging components it connects, or starts a new component behind lastNode. 1; 0 without a node.
int AddRunToComponents(int32_t start, int32_t end, int32_t y, CjkRun* previous, CjkRun* current, int32_t previousCount,
    int32_t& scan, int32_t& currentCount, PageNodePool& pool, PageNode* line, PageNode*& lastNode);

// Frees the components of at most 3 x 3 pixels that the previous row ended and the current row does
// not continue. 1.
int DropFinishedSpecks(CjkRun* previous, const CjkRun* current, int32_t previousCount, int32_t currentCount,
    PageNodePool& pool, PageNode*& lastNode);

// Frees rules, frames, pictures and specks that cannot be characters, then emptied lines and blocks.
void FilterCjkComponents(int32_t width, int32_t height, PageNodePool& pool, bool resegment);
