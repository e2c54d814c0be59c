#pragma once

// The text-line finding stage behind the engine's LineFinder seam: checks the page, runs the
// component-row line finder for the alphabetic modes or the CJK line finder (ocr/lines/cjk) for the
// Chinese, Japanese and Korean modes (1 to 4), and writes the first block's lines in reading order.
// The engine's assembly installs the stage.

#include "ocr/core/LineBoxRecord.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

class LineFinder;

LineFinder& LineFindingStage();

// The bytes a page pool takes: the pool record and its nodes.
inline constexpr int32_t kLinePoolBytes = kPagePoolRecordBytes;

// Puts the lines of the pool's first block into reading order (lines sharing a text row, each pair
// overlapping by 60 % of the smaller height, left to right, or right to left when leftToRight is
// 0) and writes their boxes, rows from the top, into the first lineCount records. Orientation 32,
// or a vertical line, gives the box turned back into the page frame. -1 without a first block.
int WriteLineBoxes(PageNodePool* pool, int orientation, int lineCount, LineBoxRecord* lineBoxes, int32_t height,
    int32_t width, int leftToRight);
