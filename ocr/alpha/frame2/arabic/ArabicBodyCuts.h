#pragma once

// The cutting of an Arabic line's letter bodies (role 1 among the text line's children, their
// profiles and baseline rows filled) into letter pieces, each a node of its own with the body's
// label and its share of the per-column rows, in place of the body.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/arabic/ArabicBaseline.h"

#include <cstdint>

// Cuts a body at the first column, X columns in from either end, whose stroke is thinner than half
// the pen and lies on the baseline, clearing it in the label map, and goes on in the right part.
// A body narrower than 2X + 2 columns stays whole. False when no node can be had.
bool SplitArabicThinColumns(LineWorkArea& area, LineNode* textLine, LabelMap& labels, int32_t stroke);

// Cuts every body into pieces where its outline falls to the joining stroke on the baseline between
// two rises (a bowl hanging under the baseline counts as a rise, and no cut falls inside it), and gives each piece its
// joining form (0 isolated, 1 joined on its left, 2 both sides, 3 joined on its right). A column marked as a
// non-joining letter's end makes a cut that joins nothing. False when no node can be had.
bool SegmentArabicComponents(
    LineWorkArea& area, LineNode* textLine, const LabelMap& labels, int32_t stroke, const ArabicStrokeHeights& heights);

// The cost of each column of a body as the cutting weighs it, for the tests: -1 at a non-joining
// letter's end, else how far the column rises above the baseline plus how far it reaches below.
// May lower the body's top and bottom profiles where a tail or a hook is taken off.
std::vector<int16_t> ArabicColumnCosts(
    LineNode* body, const LabelMap& labels, int32_t stroke, const ArabicStrokeHeights& heights);
