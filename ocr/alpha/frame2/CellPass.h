#pragma once

// The second frame's passes over a line's cells around the classifier: the first reading of every
// cell, the cell pass that reads a doubtful cell again over fewer classes with the second data set,
// and the trimming of the line's ends, stray apostrophes and narrow spaces.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

struct SecondFrameLinePass;

// Reads every cell whose merged mark is clear; a cell that cannot be read becomes a space. The
// slots behind a cell's candidates hold no distance (10000), as the reliability tests read them.
void ClassifyLineCells(SecondFrameLinePass& pass, LineNode* textLine);
// The first reading of a line: its character size measured into the pass (Wc, Hc, wide and the
// classifier's estimates), then every cell read as above.
void MeasureAndClassifyLineCells(SecondFrameLinePass& pass, LineNode* textLine);
// Marks the slots behind the candidate count as holding none.
void ClearCandidateSlots(CellCandidateBlock& block);

// Reads again each cell whose nearest reading of another look-alike group is close, over its own
// fitting candidates or over every class that fits its place, and takes a new first reading where
// the old one is of the replaceable set or the new one of the preferred set; cells left without
// candidates go. False when the classifier fails (the pass ends there).
bool RefineCellsInContext(SecondFrameLinePass& pass, LineNode* textLine);

// Trims doubtful cells and spaces at the line's ends, apostrophes that stand apart from letters or
// too low, and the spaces beside "-", "." and "," or between digits and signs that are too narrow.
void TrimLineAndStrayMarks(SecondFrameLinePass& pass, LineNode* textLine, int32_t Hc);
