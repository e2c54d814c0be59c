#pragma once

// The cuts and joins of whole lines around the choice of the pen's line on Arabic pen-camera
// pictures: lines on one row merged, lines cut where their letters step off each other's rows, the
// fragments that continue the kept line or fill a gap in it, and the dots and marks that stray off
// it. e is the character size, pageSlope the slant of the page's longest run of letters.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

namespace arabic_lines {

// Merges each line into the one before it where the two lie on one row: their centre rows differ by
// at most a fifth of the gap between them.
void mergeLinesOnOneRow(PageNodePool& pool);

// Splits a line in two where, at a gap between its pieces, the letters on one side stand more than a
// character size off the rows the other side leads to: the chains joined the end of one line to the
// start of another there (a neighbour's words to the pen's, on a slant). Both parts hold two letters at
// least; the split is made at the largest such step.
void splitLinesAtSteps(PageNodePool& pool, int32_t e, double pageSlope);

// Whether the fragment continues the kept line side by side: their letters sharing at most a
// character size of columns and at most two sizes apart, and the fragment's letters at the seam
// within three quarters of a size of the rows the kept line leads to there. (A curled page bends the
// line, so a fragment may lie off the straight run by more than the slant says.)
bool continuesLine(const PageNode* fragment, const PageNode* kept, int32_t e, double pageSlope);

// Whether the fragment fills a gap between the kept line's letters: none of them shares more than a
// quarter of a character size of its letters' columns, letters of the kept line lie within two sizes
// on both sides, and its letters at both seams lie within three quarters of a size of the rows the
// kept line leads to there. (The chains left a word apart in a gap of a slanted line.)
bool fillsAGap(const PageNode* fragment, const PageNode* kept, int32_t e, double pageSlope);

// Unlinks the dots and marks (no letters) of the kept line that lie more than five quarters of a
// character size off its letters' run, beyond either end of its letters or, within them, beside no
// letter of its own: a neighbour's dots, or the cut end of a neighbour's letter at the picture's edge,
// which the chains joined to the line. The line's own dots lie on its rows or by their letters. True
// when any went.
bool dropStrayMarks(PageNodePool& pool, PageNode* line, int32_t e, double pageSlope);

} // namespace arabic_lines
