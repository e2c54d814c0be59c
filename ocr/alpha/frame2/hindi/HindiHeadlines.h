#pragma once

// The headline of the Devanagari words: the typical thickness of a component's horizontal strokes,
// the points where only the headline joins two letters (and the cuts there), and the row of the
// headline in every column of a main component. Rows count from the line image's bottom row.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <optional>
#include <vector>

// A point where a word is cut: a line column and the headline's row there.
struct HeadlineCutPoint {
    int16_t column = 0;
    int16_t row = 0;
};

// Room for cut points on one line: a noisy line stops finding them there.
inline constexpr size_t kHeadlineCutCapacity = 5120;
// The steepest headline a fit keeps: 0.14 rows per column in 16.16 fixed point.
inline constexpr int32_t kSteepestHeadlineSlope = 9175;

void EnsureHeadlineRowArray(LineNode* node);

// The highest and lowest row of the node's label in each column of its box (0 and 0 for a column
// without it), into the node's top and bottom rows.
void MeasureInkRows(const LabelMap& labels, LineNode* node);

// The most frequent length of the node's vertical runs in its upper part, as its stroke thickness;
// left as it was when no run is counted or the node is under 4 rows.
void MeasureStrokeThicknessInLabels(const LabelMap& labels, LineNode* node);

// The columns of the line's wide main components where only the headline is inked between two
// letters, as cut points appended to points (at most kHeadlineCutCapacity), with points that jump
// more than the line's headline thickness from both neighbours dropped.
void FindHeadlineOnlyColumns(const LineNode* textLine, std::vector<HeadlineCutPoint>& points, int32_t lineThickness);

// Cuts the main components at the cut points that lie inside them into parts inserted before them,
// each with its columns' ink rows; a used point becomes (0, 0). False when the pool has no node: the
// parts made stay and the component being cut is kept.
bool SplitAtHeadlineGaps(LineWorkArea& area, const LabelMap& labels, LineNode* textLine,
    std::vector<HeadlineCutPoint>& points, int32_t lineThickness);

// Fits every main component's headline rows: from the two ends' thin columns, from the rows where
// short vertical runs gather, or from the most inked band of rows; a component with no stroke
// thickness becomes minor and one four times taller than wide gets none.
void FitComponentHeadlines(const LabelMap& labels, LineNode* textLine);

// The headline rows of a line through (left, yl) and (right, yr) of slope s (16.16); none when an
// end falls within 3t rows of the node's bottom.
void FillHeadlineRows(LineNode* node, int32_t yl, int32_t yr, int64_t slope, int32_t thickness);

// The middle of the first short run of the node's label in column c of its box within t rows of
// row r; none when the column has none.
std::optional<int32_t> FindHeadlineSampleInColumn(
    const LabelMap& labels, const LineNode* node, int32_t row, int32_t c, int32_t thickness);

// The middle of the first run of the label in a line column from row lo up to hi, when its length
// is within hi - lo of t; none otherwise.
std::optional<int32_t> FindVerticalRunMiddle(
    const LabelMap& labels, const LineNode* node, int32_t x, int32_t lo, int32_t hi, int32_t thickness);

inline int CompareUint16Ascending(uint16_t a, uint16_t b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}
