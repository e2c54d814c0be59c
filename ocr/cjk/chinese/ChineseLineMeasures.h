#pragma once

// Measures of a Chinese line's characters that the Latin and symbol rules judge by: sizes, gaps,
// the share of single-byte readings, and the characters over a stretch of the line. Character
// nodes only; spaces are left out.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

// Returned for a gap when there is none to measure.
inline constexpr int32_t kNoGap = 999;

struct CharSize {
    int32_t width;
    int32_t height;
};

// The mean width and height of the line's characters; 0 and 0 for a line without any.
CharSize MeanCharSize(const PageNode* line);

// The blank columns between the character and its nearer neighbour (left edge less the previous
// right edge less one, and the same to the next); kNoGap for a character alone on its line.
int32_t GapToNeighbours(const PageNode* character);

// The share of characters read as a single-byte code, in percent; 0 for a line without any.
int32_t AsciiSharePercent(const PageNode* line);

// The mean of the gaps between neighbouring characters that lie below the limit; kNoGap when none
// does.
int32_t MeanGapBelow(const PageNode* line, int32_t limit);

// Over the characters whose horizontal centre lies in [from, to]: the largest width and height, and
// the sums of widths and heights (both 0 when no centre lies there).
CharSize LargestCharSizeIn(const PageNode* line, int32_t from, int32_t to);
CharSize CharSizeSumsIn(const PageNode* line, int32_t from, int32_t to);
