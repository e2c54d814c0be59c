#pragma once

// The Hindi module's own clean-up of a line's components: the pieces of the text lines above and
// below that reach into the line image (a thin run of ink along the bottom or the top of the line
// box, apart from the text), and the merging of two components into one.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// Band by band (a 128th of the line's width, at least two bands), removes the components of a thin
// run of rows along the bottom of the line box that lies more than minimumGap / 2 blank rows under
// the text, sparing a wide flat sign between two close neighbours, or of a thin run along its top
// more than minimumGap blank rows above the text. typicalHeight is the line's glyph height. False,
// nothing changed, for a missing or empty line or without memory.
bool RemoveAdjacentLineFragments(LineWorkArea& area, LineNode* textLine, int32_t minimumGap, int32_t typicalHeight);

// The keeper takes the absorbed component: the union box, its pixels in the label map and its ink
// count. The absorbed node stays linked; the caller removes it.
inline void MergeHindiComponent(LineNode* keeper, const LineNode* absorbed, LabelMap& labels)
{
    MergeComponentInto(labels, keeper, absorbed);
}
