#pragma once

// Measures of a character cell (width x height bytes, rows from the top, non-zero for ink) that the
// Japanese rules on the first candidate read: where its strokes run, whether it is hollow, split or
// hooked. Each answers for any cell, also an empty or one-pixel one.

#include "ocr/core/CjkCellImage.h"

// False only when the middle row holds one run from the left half into the right half.
bool IsHollowMiddleRow(const CjkCellImage& cell);
// A stroke falling from the upper left to the lower right, by the ink of the four quadrants.
bool IsDiagonalStroke(const CjkCellImage& cell);
// The middle row does not hold one run across the middle, or a third row holds two runs.
bool HasStrokesAcross(const CjkCellImage& cell);
// A blank row among the H/2 rows from H/4 on.
bool HasGapInCentralRows(const CjkCellImage& cell);
// A blank row among the rows H/4 to 3H/4 - 1.
bool HasGapInMiddleRows(const CjkCellImage& cell);
// 0 when the middle column holds two ink runs (a run starting below the top quarter counts twice
// when it comes first), else 3.
int MiddleColumnBarCount(const CjkCellImage& cell);
// A flat arc (⌒): one sizeable component whose right edge in the upper half never moves outward.
bool IsArcShape(const CjkCellImage& cell);
// Three bars on the left between two tall columns (咋 and 味 beside 昨 and 昧).
bool HasThreeBarsOnLeft(const CjkCellImage& cell);
// The last tall column's foot rises to the right (儿 rather than ル).
bool IsRisingRightStroke(const CjkCellImage& cell);
// The margins of a greater-than sign: top and bottom growing to the right, the left one narrowing.
bool IsAngleBracketShape(const CjkCellImage& cell);
// A closing corner bracket's hook at the bottom right (」 rather than J).
bool IsBracketHookShape(const CjkCellImage& cell);
// An opening corner bracket (「 rather than f): 1, -1 when a crossbar is much longer than the stem
// below it, -2 when the foot is not straight.
int IsCornerBracketShape(const CjkCellImage& cell);
// Both sides under 25 pixels.
bool IsSmallCell(const CjkCellImage& cell);
// 3 when the middle column holds more than two ink runs, else 2.
int CountMiddleColumnRuns(const CjkCellImage& cell);
