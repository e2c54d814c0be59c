#pragma once

// Shape measures of a character cell (width x height bytes, row after row, non-zero for ink) that
// the classifiers' rules on their candidate lists read.

#include "ocr/core/CjkCellImage.h"
#include "ocr/image/BitmapComponents.h"

#include <cstdint>
#include <vector>

// The ink runs along row index (alongRow) or column index: places where ink follows blank or the
// line starts with ink. 0 for an index outside the cell.
int CountInkRuns(const CjkCellImage& cell, bool alongRow, int index);

// A component of the cell's ink, rows counted from the cell's first row.
using CellComponent = BitmapInkComponent;

// The 8-connected ink components in the order LabelBitmapComponents starts them. Throws
// std::bad_alloc without memory.
std::vector<CellComponent> LabelCellComponents(const CjkCellImage& cell);

// Drops every component whose width and height are both at most size.
void RemoveSmallCellComponents(std::vector<CellComponent>& components, int size);

// Exactly two components larger than 2 x 2, the second at least 3 taller than wide.
bool HasTallSecondComponent(const CjkCellImage& cell);

// The longest run of blank columns that ends at an ink column (blank columns at the left edge count,
// those at the right edge do not).
int LongestInnerColumnGap(const CjkCellImage& cell);
