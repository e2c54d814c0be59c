#pragma once

// The second frame's clean-up of a line's components before they are read: specks, the small
// pieces of a crowded line, marks in a thin band above or below the text, and the joining of the
// parts of one character (the dot of an i, the pieces of a broken stroke) with the removal of small
// leftovers. After the cell pass, a joined cell whose detached part reads worse than the rest is
// read again without it.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

struct SecondFrameLinePass;

// Releases every component of at most 2 x 2 pixels, unless the line's print is so small that it is
// the size of a dot (a twelfth to a quarter of the tallest component's height).
void DropSpecks(LineWorkArea& area, LineNode* textLine);
// The same under the name the Hindi pipeline's stages give it.
inline void DropTinyComponents(LineWorkArea& area, LineNode* textLine)
{
    DropSpecks(area, textLine);
}
// The number of components; on a line of more than 200, every one of at most 4 x 4 pixels goes.
int32_t DropSmallComponentsIfCrowded(LineWorkArea& area, LineNode* textLine);
// Segment by segment, releases the components of a thin band below the text more than gap / 2
// blank rows away, or of one above it more than gap rows away, sparing a flat mark standing clear
// under its neighbours and a small mark a tall neighbour carries.
void RemoveOffBandMarks(LineWorkArea& area, LineNode* textLine, int32_t gap, int32_t Hc);
// Blank columns between p and the ink to its left, along p's bottom and top rows within g's rows.
int32_t MeasureGapToLeftInk(const LineNode* g, const LineNode* p, const LabelMap& labels);
// Joins the parts of one character and releases small leftovers; false when a component to judge
// by its lean has no labelled interior pixel (its lean test is passed over, the stage goes on).
bool MergeComponentParts(LineWorkArea& area, LineNode* textLine, bool slanted, LabelMap& labels, int32_t Wc, int32_t Hc,
    int32_t componentCount);
// Reads a joined cell of poor reading again without the part above or below its first blank row,
// keeping the better reading.
void SplitJoinedMarks(SecondFrameLinePass& pass, int32_t Wc, int32_t Hc);
