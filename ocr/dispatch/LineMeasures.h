#pragma once

// Measures of lines and whole page trees. Widths and heights are inclusive.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

// A mean with the remainder of its division.
struct MeanWithRemainder {
    int32_t mean;
    int32_t remainder;
};

struct CharSize {
    int32_t width;
    int32_t height;
};

// Mean width of the empty column runs inside [first, last] left by the line's characters (spaces
// inserted by post-processing left out; a character covers its columns from left up to, not
// including, right). 0 and 0 for an empty range.
MeanWithRemainder MeanGapWidth(const PageNode* line, int32_t firstColumn, int32_t lastColumn);

// Mean character width (each clipped to the line's height) and height; 1 and 1 without characters.
CharSize MeanCharSize(const PageNode* line);

// The largest clipped width and the largest height among the characters whose centre column lies in
// [first, last]; 0 and 0 when none does.
CharSize WidestCharInColumns(const PageNode* line, int32_t firstColumn, int32_t lastColumn);

// Over every character of the tree except narrow signs (width), small signs (height), or pairs with
// either (gap; also "i", "j", "l"): the mean with its remainder, mean -1 when none counts. A gap is
// the next character's top minus this one's bottom (vertical) or its left minus this one's right; a
// negative gap counts as 0.
MeanWithRemainder MeanCharWidthOfTree(const PageNodePool& pool);
MeanWithRemainder MeanCharHeightOfTree(const PageNodePool& pool);
MeanWithRemainder MeanCharGapOfTree(const PageNodePool& pool, bool vertical);

// Sorts the characters of every line of every block, up to a line whose measure is 2147483647:
// descending when the rotation is 2 or 3 and the block's measure 1002, or the rotation 1 or 2 and
// the measure 1001; otherwise ascending.
void SortBlockLines(PageNodePool& pool, int rotation);
