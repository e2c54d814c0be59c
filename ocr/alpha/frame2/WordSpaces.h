#pragma once

// The word spaces of a second-frame line: from the blank column runs between its components and the
// typical width, a gap below which no space goes and one above which a space always goes; between
// the two, thin strokes and round shapes beside the gap (whose own spacing is wide) keep a space
// out. Each space is a node of its own between two cells.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <vector>

struct SecondFrameLinePass;

// The gaps of the line in columns, as the space stage measures them: the blank runs between covered
// columns, at most 256, each as long as it is.
struct LineGaps {
    int32_t components = 0;
    std::vector<int32_t> lengths;
    int32_t longest = 0;
    int32_t mean = 0;
};
LineGaps MeasureLineGaps(const LineNode* textLine);

// How a module turns the mean gap into its first threshold: mean x num / den (rounded by round /
// den), raised to W x floorNum / floorDen when below it.
struct GapScale {
    int32_t num;
    int32_t den;
    int32_t round;
    int32_t floorNum;
    int32_t floorDen;
};
int32_t ScaledMeanGap(int32_t mean, int32_t W, GapScale scale);

// The letter gaps and the word gaps of a line: the mean of the gaps at most `small`, plus one, and
// of those above it up to `middle`, each counted at most `cap`; 0 for a side without gaps.
struct GapMeans {
    int32_t small = 0;
    int32_t middle = 0;
    int32_t middleCount = 0;
};
GapMeans MeanGapSizes(const LineGaps& gaps, int32_t small, int32_t middle, int32_t cap = INT32_MAX);

// An italic line of many more components than gaps (its letters overlap in columns) is spaced by
// half the base gap, at least a fifth of a glyph, and a word gap just above that.
bool UsesItalicGaps(const LineGaps& gaps, bool italic);
struct GapThresholds {
    int32_t noSpace;
    int32_t space;
};
GapThresholds ItalicGapThresholds(int32_t base, int32_t W);

// Leaves out of the mean a longest gap of three or more that is half again the second longest and
// over 0.7 W (a short line's one word gap), though it still counts among the gaps.
void DropOutlyingGap(LineGaps& gaps, int32_t W);

// A space node between two neighbouring cells of the line, spanning the columns between them with
// the second one's rows; none (nothing inserted) when it or its bitmap cannot be had.
LineNode* InsertSpaceNode(LineWorkArea& area, LineNode* textLine, LineNode* p, LineNode* q);

// Inserts the space nodes; false when a space node or its bitmap cannot be had. The gap at or below
// which no space went in becomes the pass's space threshold.
bool InsertWordSpaces(SecondFrameLinePass& pass, LineNode* textLine, int32_t W, bool italic);
