#pragma once

// The refinement of lines that came out in the wrong direction on pages of Chinese, Japanese or
// Korean text, where one block holds horizontal and vertical lines: a one-character line far taller
// than wide is turned; a short line and its neighbours take the direction of a long line near them;
// a line takes the end characters of crossing lines; a turned short line joins a line of its new
// direction; a flat line takes small pieces in its row. Everything works on the first block of the
// pool, in place. A line's measure holds its shape class while the refinement runs.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

// Shape classes kept in a line's measure.
namespace LineShape {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t Gapped = 1; // its characters leave a wide empty gap
inline constexpr uint32_t LeftAlone = 2;
} // namespace LineShape

// The page and the character sizes of the two directions the refinement works with.
struct MixedLineSizes {
    int32_t pageWidth;
    int32_t pageHeight;
    int32_t sizeH; // character size of horizontal lines
    int32_t sizeV; // of vertical lines
    int32_t d; // the block analysis's further size value

    int32_t of(uint16_t direction) const { return direction == 1 ? sizeV : sizeH; }
    int32_t larger() const { return sizeH > sizeV ? sizeH : sizeV; }
};

// Turns every one-character line of the first block whose height is five times its width, or
// reaches across the page, unless it is narrower than the character sizes.
void FlipTallSingleLines(PageNodePool& pool, int32_t pageWidth, int32_t pageHeight, int32_t cw, int32_t ch);

// The whole refinement. 1 when any line changed, else 0.
int RefineMixedLines(PageNodePool& pool, int32_t cw, int32_t ch, int32_t d, int32_t pageWidth, int32_t pageHeight);

// Sets the line's class; 1 when it is a candidate for reorienting, 0 (class LeftAlone) when not.
int ClassifyLineShape(PageNode* line, int32_t limitA, int32_t limitB);

// The longest run of positions start .. start + length - 1 that no character of the chain covers
// (columns, or rows when alongColumns is false); a run that reaches the end of the range does not
// count. Answers its length and writes its start.
int32_t WidestEmptyRun(const PageNode* firstChar, int32_t start, int32_t length, int32_t* runStart, bool alongColumns);

// 1 when x is a long line lying near line (of width and height lw, lh).
int IsLongLineNear(const PageNode* line, const PageNode* x, int32_t lw, int32_t lh, const MixedLineSizes& sizes);

// Turns the line and the short lines around it to the direction of a long line near them and
// gathers them into it. 1 when lines were merged into it.
int ReorientByNeighbours(PageNodePool& pool, PageNode* line, int32_t size, const MixedLineSizes& sizes);

// Takes the end character of each crossing line of the other direction. 1 when a character was
// taken from a line that still has characters.
int MergeCrossingLine(PageNodePool& pool, PageNode* line, const MixedLineSizes& sizes);

// Turns a short line and lets it join a line of its new direction; turns it back when none takes
// it. 1 when it was merged.
int TurnShortLine(PageNodePool& pool, PageNode* line, const MixedLineSizes& sizes);

// A turned line takes the nearest line of its direction in its rows. 1 when it did.
int AbsorbIntoSameDirection(PageNodePool& pool, PageNode* line, const MixedLineSizes& sizes);

// A flat line takes the small pieces lying in its row. 1 when it did.
int AbsorbAlignedPieces(PageNodePool& pool, PageNode* line, int32_t size, const MixedLineSizes& sizes);
