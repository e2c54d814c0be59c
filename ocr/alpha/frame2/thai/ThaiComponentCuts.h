#pragma once

// Cuts of Thai components that join two glyphs before the glyph grouping: a flat component (two
// upper marks or a rule that touch) lying over two glyphs is cut at its thinnest column near its
// middle, and a tall component whose foot overhangs a glyph beside it is cut where that glyph ends.
// The pieces are relabelled in the label map, so that later stages see two components.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// Moves the node's lower row up and its upper row down to the rows that hold its label within its
// columns.
void TrimRowsToLabel(LineNode* node, const LabelMap& labels);

// Cuts the node after column x (absolute): its pixels right of x take a new label and form a new
// node after it. False when x is not strictly inside the node's columns or no node can be had.
bool CutComponentAtColumn(LineWorkArea& area, LineNode* node, int32_t x, LabelMap& labels);

// Cuts a flat component at the thin column nearest its middle (the middle when there is none). False
// when the node is a single column or row or memory runs out (the node stays whole).
bool CutFlatComponent(LineNode* node, LineWorkArea& area, LabelMap& labels, int32_t W);

// Cuts a tall component at the right edge of the neighbour its foot overhangs, or at the notch of its
// foot just beside that edge. False as CutFlatComponent.
bool CutTallComponent(LineNode* node, const LineNode* neighbour, LineWorkArea& area, LabelMap& labels);

// Over the line's components in order: the flat and tall cuts where a component spans two glyphs.
void SplitOverhangingComponents(LineNode* textLine, LineWorkArea& area, LabelMap& labels, int32_t W, int32_t H);
