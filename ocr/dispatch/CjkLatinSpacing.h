#pragma once

// Word spaces between the Latin words of a horizontal line read by a CJK recogniser, which reads
// letters without the spaces between them. The gaps between neighbouring Latin characters are
// measured against the line's Latin letter size; a gap well above the letter gaps is a word gap.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

struct LatinLineMeasure {
    int32_t height; // typical height of the Latin characters
    int32_t width; // typical width of the line's characters
};

// From the byte characters (first candidate below 256, spaces left out) taller than 3 pixels: their
// mean height, then the mean of the heights between half and three times it; the mean width of the
// byte characters between a quarter of and twice that height, then the mean width of all characters
// between a third of that width and the smaller of twice it and 1.5 x the first mean height (each
// width 3/4 of the height when none counts). Without byte characters the line's height.
LatinLineMeasure MeasureLatinLine(const PageNode* line);

// Inserts a space (kind 2, first candidate 32) in every gap between two upright byte characters
// wider than the word-gap threshold: 5/3 of the mean gap + 1/3, at least a quarter of the measured
// width. Points and closing brackets hug the word before them and opening brackets the word after
// them; after a point (",", ".", ":", ";", "!", "?") a gap must also beat the midpoint between the
// threshold and the mean of the gaps above it, since a point's own margins widen the gaps of
// numbers such as 3.14. The number of spaces inserted.
int InsertLatinWordSpaces(PageNodePool& pool, PageNode* line, int rotation);
