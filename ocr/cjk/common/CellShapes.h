#pragma once

// Shape measures of a character cell (width x height bytes, row after row, non-zero for ink) that
// the classifiers' rules on their candidate lists read.

#include "ocr/core/CjkCellImage.h"

#include <cstdint>
#include <vector>

// The ink runs along row index (alongRow) or column index: places where ink follows blank or the
// line starts with ink. 0 for an index outside the cell.
int CountInkRuns(const CjkCellImage& cell, bool alongRow, int index);

struct CellComponent {
    int left;
    int right;
    int firstRow;
    int lastRow;
    int pixels;

    int width() const { return right - left + 1; }
    int height() const { return lastRow - firstRow + 1; }
};

// The 8-connected ink components in the order they were first met (raster order of their first
// run).
std::vector<CellComponent> LabelCellComponents(const CjkCellImage& cell);

// Drops every component whose width and height are both at most size.
void RemoveSmallCellComponents(std::vector<CellComponent>& components, int size);

// Exactly two components larger than 2 x 2, the second at least 3 taller than wide.
bool HasTallSecondComponent(const CjkCellImage& cell);

// The longest run of blank columns that ends at an ink column (blank columns at the left edge count,
// those at the right edge do not).
int LongestInnerColumnGap(const CjkCellImage& cell);
