#pragma once

// Line merging of Thai and Hindi lines. Their vowel signs and tone marks stand above and below the
// letters, so a line of marks often lies between two text lines and belongs to either; the same-line
// tests compare the lines piece by piece with rules for those marks, and a merge moves only the
// pieces of the smaller line that sit on the other line (the rest stay where they were). Before two
// overlapping lines merge, a third line lying between them gets the chance to take the smaller one.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

class CGroupingGlimmet;

// Thai: true when at least a quarter of the pieces of the line with fewer pieces sit on the other
// line's rows (marks above and below count with the letters they stand on). Heights are the lines'
// typical heights, counts their piece counts; the group's character height steers the mark rules.
bool TestSameLineThai(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t countA, int32_t countB);
// Hindi: as the Thai test, against the group's character height when it is at least 26, with the
// rules of headlines, of matras above and below and of letters that reach through the line.
bool TestSameLineHindi(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t countA, int32_t countB);

// How far apart two lines lie. Lines sharing columns: the mean row gap between the narrower line's
// pieces and the other's (the smaller of both directions when the first says they lie apart);
// columnGap 0. Lines side by side: the column gap between their facing pieces less four times the
// best row overlap of the text-high pieces near the facing ends (rowGap = minus that overlap).
int32_t LinePairDistance(
    const PageNode* x, const PageNode* y, int32_t heightX, int32_t heightY, int32_t& columnGap, int32_t& rowGap);
// The mean gap (rows, minus one) from the pieces of x over y's columns to the nearest pieces of y;
// true when that gap is positive, at least half of the pieces measured are small (lower than half of
// the height a) and not every piece of x was measured. meanGap is 0 and the answer false when no
// piece of x lies over y.
bool MeasureLineRowGap(const PageNode* x, const PageNode* y, int32_t a, int32_t& meanGap);

// A third line of the group that lies between a and b: it shares columns with the one of them with
// fewer pieces (a on ties) and lies nearer to it than the distance, by rows and by LinePairDistance.
PageNode* FindLineBetween(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t countA, int32_t countB, int32_t distance);

// Move the pieces of the line with fewer pieces (x on ties) that sit on the other line into it.
// When pieces move, y holds the joined line and x what was left over. 0: nothing moved; 1: x was
// emptied and freed; 2: some pieces moved. Thai and Hindi rules respectively.
int MergeLinesChecked(const CGroupingGlimmet& grouping, PageNodePool& pool, PageNode* x, PageNode* y, int32_t heightX,
    int32_t heightY, int32_t countX, int32_t countY);
int MergeLinesCheckedHindi(const CGroupingGlimmet& grouping, PageNodePool& pool, PageNode* x, PageNode* y,
    int32_t heightX, int32_t heightY, int32_t countX, int32_t countY);

// A piece at least 1.2 times the height a whose text-high neighbours in its line end at least 0.3a
// above its bottom (a letter with a descender), or, for Hindi, whose headline lies more than 1.2a
// above its bottom. HasAscenderNeighbour: the same with the tops (a letter or a matra reaching above
// the text; for Hindi, more than 0.2a of ink above the headline).
bool HasDescenderNeighbour(const CGroupingGlimmet& grouping, const PageNode* piece, int32_t a);
bool HasAscenderNeighbour(const CGroupingGlimmet& grouping, const PageNode* piece, int32_t a);
