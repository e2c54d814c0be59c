#pragma once

// Cuts of wide pieces: touching characters come out of the component lister as one piece. After
// line building, each piece much wider than the line's characters is cut at the columns of the 1-bit
// picture where the ink is thin or where its vertical extent jumps, into the number of characters
// its width suggests.

#include "ocr/core/PageBox.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

class CGroupingGlimmet;
class CHDBitmap;

// Every group and line, against the mean width of the line's narrow pieces. True.
bool CutWidePieces(const CGroupingGlimmet& grouping, PageNodePool& pool);
// Hindi: against 0.7 of the character height, for pieces wider than high. True.
bool CutWidePiecesHindi(const CGroupingGlimmet& grouping, PageNodePool& pool);
// Cuts the piece into pieces about cw wide, inserted before it in its line; the piece keeps the last
// part. Pieces of a rotated group are measured in the turned frame and not shrunk to their ink. True
// when a cut was made; false, the piece unchanged, for an inverted box or one outside the picture.
bool CutPieceAtColumns(const CGroupingGlimmet& grouping, PageNodePool& pool, PageNode* piece, int32_t cw,
    int32_t referenceHeight, bool rotated);

// For every column of the rectangle (every row with the flag) the span of its black pixels, first to
// last inclusive; a column or row without black spans the whole rectangle. Rows as stored.
void MeasureInkExtents(int32_t imageWidth, const uint8_t* bits, const PageBox& rectangle, int32_t* values, bool perRow);
// Moves each edge of the box inwards while its column or row holds no black pixel, never past the
// other edge's starting position.
void ShrinkBoxToInk(const CHDBitmap& image, PageBox& box);
// Whether a column (bottom to top) or a row (left to right) of the box holds no black pixel; an empty
// range is white.
bool IsBoxColumnWhite(const CHDBitmap& image, int32_t column, int32_t bottom, int32_t top);
bool IsBoxRowWhite(const CHDBitmap& image, int32_t row, int32_t left, int32_t right);
