#pragma once

// The grouping passes of Arabic pen-camera pictures that work on lines, after the components are
// chained: the two join tests of the line-pair merge, the attachment of dots and marks to their
// line, the assembly of the final lines, the choice of the pen's line and the drop of stray
// components from it.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

class CGroupingGlimmet;
struct LineShapeStats;

// Lines that do not overlap in columns: sets near when they are a merge candidate and join when
// they are to be merged (both start false).
void ArabicSideBySideJoinTest(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t countA, int32_t countB, bool& near, bool& join);
// Lines that overlap: 1 when their components say they are one line, else 0.
int ArabicLinePairJoinTest(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t countA, int32_t countB);
// Moves single small components into the line just above or below them; 1 when it moved any.
int AttachSmallArabicPieces(const CGroupingGlimmet& grouping, PageNodePool& pool);
// True when the piece sits just above or below a character of the line.
bool IsPieceAttachedToLine(const PageNode* piece, const PageNode* line, int32_t charHeight, int32_t limit);
// Picks the widest tall lines in turn and absorbs the lines beside them on their rows. 1.
int AssembleArabicLines(const CGroupingGlimmet& grouping, PageNodePool& pool);
// 1 when the line's characters sit off its centre (cut at the picture's top or bottom), else 0.
int LineCharsOffCentre(const CGroupingGlimmet& grouping, const PageNode* line);
// Keeps the pen's line (selection bit 0x8000 skips the choice, bit 0x4000 first merges lines on
// one row) and records its piece count (measure) and character height (flags) on the first line. 1.
int RegroupArabicLines(const CGroupingGlimmet& grouping, PageNodePool& pool);
// Removes tall strokes and edge components that stand apart from the kept line's text.
void DropArabicStrayComponents(const CGroupingGlimmet& grouping, PageNodePool& pool);

// True when the line's text falls from its start to its end by at least half its peak height (a
// slanted line), with the mean centre row of its last pieces in endRow; needs a peak above 20,
// few low pieces and another line at least half as wide.
bool TestLineDescends(const PageNode* line, const PageNode* other, int32_t& endRow, const LineShapeStats& stats);
