#pragma once

// Letters told apart by the shape of their ink where the classifier, seeing the cell whole, confuses
// them and no mark stands apart to count: a hamza drawn onto an alef above or below it, the dotted
// head of a thal or zain run into its body, and what letter a tooth is (beh, teh, theh, noon, yeh
// with hamza) by how its top widens above the joining line.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/arabic/ArabicLineStages.h"

#include <cstdint>

// The columns a row of the cell's box holds the piece's ink in: the first and last such column (both
// 0 in a row without it) and the run between them, last - first + 1.
struct ArabicRowRun {
    int32_t first = 0;
    int32_t last = 0;
    int32_t run() const { return last - first + 1; }
};
ArabicRowRun ArabicPieceRowRun(const LineNode* piece, const LabelMap& labels, int32_t row);

// For every letter cell without marks, the first group its reading falls in:
// - an alef-like stroke (alef, l, |, the digit one, an isolated meem) standing alone or final and
//   tall: with ink reaching under the baseline by about a mark's height, alef with hamza below;
//   rising over the tall letters' height with a top quarter at least 2 columns wider than every
//   row below it, alef with hamza above;
// - a dal alone or final and not flat, as tall as a tall letter less a mark's height: a thal (a
//   zain when it reaches under the baseline) when its head narrows under 7/10 of its widest row
//   to less than a mark's width;
// - a tooth joined on its left (hah, yeh with hamza, teh, noon, or a short lam): by the width of
//   its narrowest row near its top against its width on the baseline, how far that row lies under
//   the top and how wide the top is, a noon, teh, theh or yeh with hamza above.
// A reading set here settles the cell. The scans read the label map within the cell's box only.
void ResolveMarksByShape(LineNode* textLine, const LabelMap& labels, const ArabicStageMeasures& measures);
