#pragma once

// A Greek cell read again as two: the joined ink of two neighbours (or of one cell that holds two
// letters) is cut at a column, and each side, cut down to its ink rows, is read on its own.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

struct FirstFrameLinePass;

// first takes columns 0..cut of the joined bitmap (its box), second columns cut + 1 .. the last;
// each piece is narrowed to the rows that hold its ink, read again, measured against the line's
// levels (upright) and recounted. A piece that cannot be read or had keeps its cell as it was.
void ResplitMergedPair(const FirstFrameLinePass& pass, LineNode* first, LineNode* second, const uint8_t* joined,
    const LineBox& box, int32_t cut);

// A Latin "w" in a word that becomes Greek is two letters run together: a cell is inserted before
// it over the left half of its box, the two halves are read again, and each reading that is a Latin
// letter with a Greek twin becomes that Greek letter. False when no cell could be had (the cell is
// then left as it was).
bool SplitLatinDoubleU(FirstFrameLinePass& pass, LineNode* cell);
