#pragma once

// The measures the Devanagari stage takes of a line before it cuts words: which components are main
// (tall or wide enough to carry the headline), the line's headline thickness, each main
// component's stroke thickness and stem width, the body height from the bottom of a letter to its
// headline, and the headlines that are dropped or aligned with their neighbours'.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// Piece kind 1 for a component at least 55/100 of the mean height high or twice the mean wide,
// 0 for the others.
void MarkMainComponents(LineNode* textLine);

// The line's headline thickness from the thin columns of the main components' upper parts (from
// the runs under their tops when too few columns are thin); 0 when nothing is measured. Gives
// every main component its ink rows.
int32_t EstimateHeadlineThickness(const LabelMap& labels, LineNode* textLine);

// Each main component's stroke thickness; a component whose strokes are 2 pixels or thinner is
// minor, one thicker than twice the line's takes the line's.
void MeasureComponentThickness(const LabelMap& labels, LineNode* textLine, int32_t lineThickness);

// Each main component's stem width: the most frequent length of the first run of its ink from the
// left in its rows (the longest of equals).
void MeasureStemWidths(const LabelMap& labels, LineNode* textLine);

// The body height: the mean over the largest group of main components whose heights to their
// headline lie within twice the line's thickness of each other; 0 with none.
int32_t MeasureBodyHeight(const LineNode* textLine, int32_t lineThickness);

// A component far shorter or taller than the body is no letter under a headline: it loses its rows.
void DropImplausibleHeadlines(LineNode* textLine, int32_t body);

// A headline that leaves the row its neighbours agree on is set to theirs.
void AlignHeadlines(LineNode* textLine, int32_t lineThickness);
