#pragma once

// The Devanagari stage's clean-up of a measured line before its words are cut: two pieces of one
// letter drawn overlapping become one component, and stray dots too small to be a dot or a mark
// under a letter are erased.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// A component whose box overlaps another's by more than 80% of either's area, with the larger one's
// top ink row lying over the smaller one in every shared column, takes the smaller one in.
void MergeOverlappingComponents(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t lineThickness);

// Erases the components smaller than a sixtieth of the body height squared that are neither a dot
// nor a small mark under a tall narrow letter.
void DropNoiseFragments(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t body, int32_t lineThickness);

// Erases the components no larger than the stroke and a pixel each way that are inked over at most
// half their box: a dot or a comma fills most of its box, a few pixels of noise touching at their
// corners do not.
void DropNoiseSpecks(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t lineThickness);

// Fills the one-pixel notches in the sides of each component's strokes: a blank pixel between two of
// its pixels in a column, with one of its pixels beside it in the row. A picture read at twice its
// size leaves its strokes so roughened.
void FillEdgeNotches(LabelMap& labels, const LineNode* textLine);
