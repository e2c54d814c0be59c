#pragma once

// The text-line finding stage behind the engine's LineFinder seam (which calls GetLine_SkewEx):
// checks the page, runs the
// component-row line finder for the alphabetic modes or the CJK line finder (ocr/lines/cjk) for the
// Chinese, Japanese and Korean modes (1 to 4), and writes the first block's lines in reading order.
// The engine's assembly installs the stage.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineBoxRecord.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

class LineFinder;

LineFinder& LineFindingStage();

// Finds the lines of a 1-bit page. Without pool storage: kLinePoolBytes (-1 for a CJK mode without
// an image). With it: lays the pool record at the start of the storage, builds the page tree in
// it, writes up to maxLines line boxes (rows from the top) with the first block's lines in reading
// order, and their count; 0. -6 a cancel request was pending (consumed); -12 not 1-bit; -1 a bad
// header or arguments, or the tree could not be built; -2 no memory or no size estimate. mode is
// the language code; orientation 16 horizontal, 32 vertical, 0 let the CJK block analysis decide.
int32_t GetLine_Skew(BitmapPTR image, void* poolStorage, int orientation, int* lineCount, LineBoxRecord* lineBoxes,
    int maxLines, uint16_t mode);
// The same for the re-segmentation of over-wide cells when resegment is 1.
int32_t GetLine_SkewEx(BitmapPTR image, void* poolStorage, int orientation, int* lineCount, LineBoxRecord* lineBoxes,
    int maxLines, uint16_t mode, int resegment);

// The bytes a page pool takes: the pool record and its nodes.
inline constexpr int32_t kLinePoolBytes = kPagePoolRecordBytes;

// Puts the lines of the pool's first block into reading order (lines sharing a text row, each pair
// overlapping by 60 % of the smaller height, left to right, or right to left when leftToRight is
// 0) and writes their boxes, rows from the top, into the first lineCount records. Orientation 32,
// or a vertical line, gives the box turned back into the page frame. -1 without a first block.
int WriteLineBoxes(PageNodePool* pool, int orientation, int lineCount, LineBoxRecord* lineBoxes, int32_t height,
    int32_t width, int leftToRight);
