#pragma once

// A second way of forming CJK lines that the line finder does not take: lines whose centres lie in
// each other's band are grouped and regrouped under new lines, and lines overlapping most of one
// another are merged. Kept beside it with the clean-up of large components.

#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <vector>

// Frees every character whose (height + width) x 8 + height x width + 256 exceeds 31,744, then
// emptied lines and blocks. 1.
int DropLargeComponents(PageNodePool& pool);

// 1 when each line's vertical centre lies within the other's rows and their horizontal centres lie
// less than four times the larger height apart.
bool LineCentresAlign(const PageNode* a, const PageNode* b);
// The numbers (measure) of the block's other lines whose centres align with the line.
std::vector<int32_t> CollectAlignedLines(const PageNode* block, const PageNode* line);
// Numbers the block's lines, gives aligned lines the smallest number of their group and regroups
// each number's lines under one new line. 1.
int GroupLinesByCentres(PageNodePool& pool, PageNode* block);
// Moves the characters of the lines sharing a number under one new line, frees the old lines and
// sets the line boxes; a group whose new line cannot be had stays as it was. 1.
int RegroupLinesByNumber(PageNodePool& pool, PageNode* block);
// Merges a line into another when their common area exceeds 80 % of the smaller line's (lines
// measured 9999 excepted) and sorts the receiving line. 1 when any merged.
int MergeOverlappingLines(PageNodePool& pool, PageNode* block);
// Groups every block's lines by their centres, sorts each line and merges overlapping lines until
// none merge. 1.
int GroupCjkLines(PageNodePool& pool);
