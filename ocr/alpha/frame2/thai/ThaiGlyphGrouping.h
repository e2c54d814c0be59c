#pragma once

// Joins the components of one Thai glyph into one node before the cells are cut: a consonant with
// the vowel signs and tone marks stacked above or below it, the broken pieces of a stroke, the parts
// of a glyph that touch across a blank column; then drops overlong flat strokes and lone flecks.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// The blank columns left of b, on b's lower and upper rows, up to the nearest ink (the fewer of the
// two rows').
int32_t MeasureComponentGap(const LineNode* a, const LineNode* b, const LabelMap& labels);

// Groups the line's components; slanted is the image's slant flag, count the component count of the
// rule removal. A pair of tall letters whose boxes hold no inner ink to measure their lean counts as
// upright. Answers true.
bool GroupThaiGlyphComponents(
    LineNode* textLine, LineWorkArea& area, bool slanted, LabelMap& labels, int32_t W, int32_t H, int32_t count);
