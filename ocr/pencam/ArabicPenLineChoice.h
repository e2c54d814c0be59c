#pragma once

// The choice of the pen's line on Arabic pen-camera pictures: of the assembled lines the one whose
// start lies nearest the middle row of the strip is kept, with the fragments that continue it, and
// the others go.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

class CGroupingGlimmet;
struct LineShapeStats;

// Keeps the pen's line (selection bit 0x8000 skips the choice, bit 0x4000 first merges lines on
// one row) and records its piece count (measure) and character height (flags) on the first line. 1.
int RegroupArabicLines(const CGroupingGlimmet& grouping, PageNodePool& pool);

// True when the line's text falls from its start to its end by at least half its peak height (a
// slanted line), with the mean centre row of its last pieces in endRow; needs a peak above 20,
// few low pieces and another line at least half as wide.
bool TestLineDescends(const PageNode* line, const PageNode* other, int32_t& endRow, const LineShapeStats& stats);
