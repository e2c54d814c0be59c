#pragma once

// Two cuts of lines that run across a column boundary that no single neighbour shows: at the common
// left and right edges of a stack of wide lines (a cut its neighbours do not support is undone),
// and at a gutter of columns left empty by the lines that start at a page margin.

#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <vector>

// The edge marks of one line number: its stack (0 none), whether it is marked, and the columns at
// which it is to be cut on the left and on the right (0 none).
struct EdgeMark {
    int32_t stack = 0;
    bool marked = false;
    int32_t left = 0;
    int32_t right = 0;
};

// 1 when any cut stayed, else 0.
int CutLinesAtColumnEdges(PageNodePool& pool, PageNode* block, int32_t width, int32_t height);
// 1 when a gutter was accepted and its lines cut, else 0 (also without memory).
int CutLinesAtGutter(PageNodePool& pool, PageNode* block, int32_t width, int32_t height);

// 1 when b lies under a in its columns with a fitting tag, -1 when they share only a few columns,
// 0 otherwise (b's tag is cleared when b is far taller than its tag).
int LinesAlignedVertically(const PageNode* a, PageNode* b, int32_t height, int32_t width);

// The densest run of non-empty bins between the bounds; gaps of up to tolerance empty bins inside a
// run. With bound1 > bound2 (right edges) the earlier of equal runs wins, else the later.
struct EdgeRange {
    int32_t start = -1;
    int32_t count = 0;
    int32_t end = -1;
};
EdgeRange FindDenseEdgeRange(const std::vector<int32_t>& histogram, int32_t bound1, int32_t bound2, int32_t tolerance);

// The longest run of gap columns supported by the lines counted (lineCount of them, their tags
// summing to tagSum). 1 when a run qualified.
struct GapRun {
    int32_t length = 0;
    int32_t start = 0;
    int32_t level = 0;
};
int FindLongestGapRun(const std::vector<int32_t>& histogram, int32_t lineCount, int32_t tagSum, GapRun& run);

// The widest gap between neighbouring characters, rounded down to 3 columns; 999 when only one gap
// is that wide (or for no line).
int32_t LargestCharGap(const PageNode* line);

// After line was cut into line and its next line, merges the cut back unless its neighbours in the
// stack support it. 1 when merged back, 0 when the cut stays.
int RejoinCutLine(PageNodePool& pool, PageNode* line, std::vector<EdgeMark>& marks, const PageNode* previous,
    int32_t gapMean, bool rightSide, int32_t stack);

// An alternative edge test: -2 unless the lines align vertically, -1 when b lies within [lo, hi];
// otherwise b's near row goes to row and the answer is 1 when the part of b beyond the columns is
// made of small characters standing apart, else 0.
int LineBeyondNeighbour(
    const PageNode* a, PageNode* b, int32_t* row, int32_t lo, int32_t hi, int32_t height, int32_t width);
