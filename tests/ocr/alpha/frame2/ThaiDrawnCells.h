#pragma once

// Thai clusters drawn at test time in a face and placed as cells of a test line.

#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <algorithm>
#include <string_view>

// The cluster drawn at the pixel size as a cell of the line from the given column on; null when the
// face cannot draw it.
inline LineNode* addDrawnCell(LineFixture& f, FontFace& face, std::u16string_view text, int size, int left)
{
    GlyphCell glyph;
    RenderStyle style;
    style.pixelSize = size;
    if (!face.renderCell(text, style, glyph))
        return nullptr;
    LineNode* node = f.add(left, glyph.height - 1, left + glyph.width - 1, 0);
    node->cellBitmap = new uint8_t[glyph.pixels.size()];
    std::copy(glyph.pixels.begin(), glyph.pixels.end(), node->cellBitmap);
    return node;
}
