#pragma once

// The choice of the pen's line: the line whose first character lies nearest the reference row (the
// picture's middle, or the text area's) and whose characters are of text size; every other line is
// freed. The kept line then carries its piece count (measure) and character height (flags) for the
// trim that follows.

#include "ocr/core/PageNodePool.h"

class CGroupingGlimmet;

// Selection bit 0x4000 first joins side-by-side lines on one row and measures rows within the text
// area; bit 0x8000 keeps every line. True.
bool SelectPenLine(const CGroupingGlimmet& grouping, PageNodePool& pool);
// Regroup's choice over given lines: as SelectPenLine with a text size from the pieces under twice
// the first estimate, the first piece's row (a leading dot averaged with its neighbour) and simpler
// comparisons. True.
bool RegroupSelectLine(const CGroupingGlimmet& grouping, PageNodePool& pool);
