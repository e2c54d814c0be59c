#pragma once

// A cell cut across two characters drawn side by side, as a line finder's box that falls across
// the gap between them: the classifier builders train their axes to tell such cells from
// characters, and the tests measure how far the classifiers put them.

#include "tools/glyphs/GlyphRenderer.h"

#include <cstdint>
#include <vector>

struct InkCell {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> ink; // 1 for ink, rows from the top
};

// From the fraction of the first character's ink columns (0 its left edge, 1 its right) across to
// the same fraction of the second's, cropped to the ink rows between. False when the face does not
// draw both with ink.
bool RenderStraddlingCell(
    FontFace& face, char32_t first, char32_t second, const RenderStyle& style, double fraction, InkCell& cell);
