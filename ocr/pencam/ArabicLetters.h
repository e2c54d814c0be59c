#pragma once

// The letters of a line of an Arabic pen-camera picture, as the choice of the pen's line and the cuts
// and joins around it measure them: pieces of at least half the character size e that are no
// shadow, the columns they take, the straight run through their centres, and how far the letters of
// two parts side by side step off each other's rows at their seam.

#include "ocr/core/PageNode.h"
#include "ocr/pencam/ArabicLineGeometry.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace arabic_lines {

// A shadow binarized black: a piece more than twice the character size high and four times wide. It
// holds no letter, so it neither starts a line nor carries it to the picture's edge.
bool isShadow(const PageNode* c, int32_t e);

using Pieces = std::vector<const PageNode*>;

// The pieces of the line, in its order.
Pieces piecesOf(const PageNode* line);

// A letter: a piece of at least half the character size that is no shadow.
bool isLetter(const PageNode* c, int32_t e);

// How many of the pieces are letters.
int32_t letterCount(const Pieces& pieces, int32_t e);

// The columns the letters take (all the pieces take, when none is a letter): a dot or mark a line
// took from its neighbour's end says nothing of where it lies.
struct Span {
    int32_t left = INT32_MAX;
    int32_t right = INT32_MIN;
    int32_t width() const { return right >= left ? right - left + 1 : 0; }
};

Span lettersSpan(const Pieces& pieces, int32_t e);

// The mean centre row and column of the letters within two character sizes of the column; false when
// none lies there.
bool lettersNear(const Pieces& pieces, int32_t column, int32_t e, double& row, double& centre);

// The straight run of the letters' centres; not valid with fewer than three letters.
Run runOfLetters(const Pieces& pieces, int32_t e);

// How many rows the letters of the narrower of two parts lying side by side (left, right) stand off
// the rows the wider one's letters lead to at their seam: the wider one's run carried across the seam
// from its letters there. Negative when either part has no letters at the seam, or when the wider
// one's own letters there leave its run (it then holds another line's letters at the seam, and the
// step says nothing).
double seamStep(const Pieces& left, const Pieces& right, int32_t e, double pageSlope);

} // namespace arabic_lines
