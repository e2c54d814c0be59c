#pragma once

// The trimming of doubtful cells at a line's ends: specks, stray strokes and half-read edges of
// neighbouring text that the line finding kept, judged by the reading's distance and what the
// module knows of the cell.

#include "ocr/alpha/common/LineWorkArea.h"

#include <functional>

// What a module knows of a cell at an end.
struct LineEndCell {
    bool unsure = false; // its reading was not settled, or no candidate fits its place
    bool sign = false; // read as a sign
    bool hyphen = false; // read as "-"
};
using LineEndView = std::function<LineEndCell(const LineNode* cell)>;

// True when the first (tail false) or last cell should go: a space, a reading beyond 3300, an unsure
// reading or a sign from 2501 (an unsure tail from 2301), or a tail "-" from 1901 with no cell or a
// space before it.
bool IsDoubtfulLineEnd(const LineNode* cell, bool tail, const LineEndCell& view);

// Removes doubtful cells from the head, then from the tail, until a cell stays at each end.
void TrimDoubtfulLineEnds(LineWorkArea& area, LineNode* textLine, const LineEndView& view);
