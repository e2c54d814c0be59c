#pragma once

// The splitting of cells the cutting left holding two letters by their shapes: a stacked lam-meem,
// a yeh-noon, a loop letter run into a final reh or waw, a kaf with a trailing stroke, a lam with
// a final alef maksura; and the noon or beh before a teh or yeh whose dots show it is a teh or yeh
// itself.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// The rows (byColumns false) or columns of the box in which the node's label makes at least
// `crossings` separate runs (2 or 3). With 3 every run counts; with 2 a run counts only when its
// first two pixels both hold the label, and a gap of one pixel does not end it.
int32_t CountLabelCrossings(
    const LineNode* node, const LabelMap& labels, const LineBox& box, bool byColumns, int32_t crossings);

// Splits every settled (no longer open) letter cell that matches one of the cases, the new letters
// inserted before it (to its left) with its box. bodyHeight is the line's letter body height. False
// when no node can be had.
bool SplitMergedLetters(LineWorkArea& area, LineNode* textLine, const LabelMap& labels, int32_t bodyHeight);
