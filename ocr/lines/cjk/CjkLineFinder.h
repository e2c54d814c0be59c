#pragma once

// The CJK path of the text-line finding stage: labels the page's black runs into the page tree,
// filters what cannot be characters, runs the block analysis that forms blocks of lines of
// character cells, and writes the boxes of all lines (rows from the top, vertical lines brought
// back into the page frame).

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineBoxRecord.h"

#include <cstdint>

// orientation: 0 decide, 16 horizontal, 32 vertical, plus 1 for Korean. 0 with lineCount and
// lineBoxes written; the pool's byte size without pool storage; -1 for a missing image or any
// failure, the pool then holding no tree. Lines beyond maxLines stay in the tree, go into no record
// and are counted in linesOverCap when it is given.
int32_t FindCjkLines(const BitmapPTR& image, void* poolStorage, int orientation, int* lineCount,
    LineBoxRecord* lineBoxes, int maxLines, bool resegment, int32_t* linesOverCap = nullptr);
