#pragma once

// The checks of an Arabic line's pieces once their marks are attached: noise and stray marks out,
// and the tail of a letter that slid under the one before it given back to that letter.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// Removes every piece too small, or too far off its baseline's band for its size, and every mark
// of a kept piece that is too small or lies too far from it, but for a dot another stands on (the
// feet of a heap). tallHeight is Ht, markSize md. False when no node can be had.
bool ValidateArabicPieces(LineWorkArea& area, LineNode* textLine, int32_t stroke, int32_t tallHeight, int32_t markSize);

// Removes a piece: a single mark of it stands as a piece, the joins of its neighbours are undone,
// and the spaces round it become one between them. Answers the node the walk goes on with (none at
// the end) and sets ok false when no node can be had.
LineNode* RemoveArabicPiece(LineWorkArea& area, LineNode* textLine, LineNode* piece, bool& ok);

// At a space of no width, the part of the next piece that lies under a piece joined at most on its
// left becomes a mark of that piece. markWidth is Wd. False when no node can be had.
bool DetachArabicTails(LineWorkArea& area, LineNode* textLine, const LabelMap& labels, int32_t markWidth);
