#pragma once

// Which runs of a Korean line's boxes form one character: grouping by the gaps (with the main
// estimates and, for a line of two populations, the second ones, keeping the grouping that reads
// better), reading the chosen groups from left to right, and re-cutting doubtful ones through the
// cheapest segmentation of their neighbourhood.

#include "ocr/cjk/korean/KoreanLineContext.h"

#include <cstdint>
#include <vector>

// The groups of the line's boxes under the estimates, as lattice indices; new group cells get
// their box and state Boxed in states.
std::vector<int16_t> SegmentByGaps(
    KoreanLineContext& context, std::vector<int16_t>& states, float width, float height, float gap);

// Sets firstPath and referenceSize.
void ChooseInitialSegmentation(KoreanLineContext& context);

// Reads the first path, notes the first colon, and sets path.
void ClassifyPathSegments(KoreanLineContext& context);

// The cheapest segmentation of boxes first..last under the size limit, segments right to left in
// out; a segment whose first reading's class shares a bit of classMask without being a stroke
// shape costs 500 a box more. Answers the cost.
int32_t FindBestSegmentation(
    KoreanLineContext& context, int32_t sizeLimit, std::vector<int16_t>& out, int first, int last, int classMask);

// Re-cuts the doubtful segments of path.
void ResegmentWeakCells(KoreanLineContext& context);
