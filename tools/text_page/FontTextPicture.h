#pragma once

// Lines and pages of text drawn in a real font (FreeType and HarfBuzz, through the glyph renderer)
// on a white 1-bit picture at 300 dpi, cropped to the ink with a margin: the OCR corpus is drawn
// with it. Paragraphs are broken into lines at spaces to fit a width; the lines stand one below the
// other at the font's line height, with half a line between paragraphs.

#include "ocr/core/BitmapPTR.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

// The lines of each paragraph, no wider in ink than width pixels, broken at spaces (a word wider
// than the width stands on a line of its own); width 0 keeps each paragraph on one line.
std::vector<std::vector<std::u32string>> wrapParagraphs(
    FontFace& face, const std::vector<std::u32string>& paragraphs, const RenderStyle& style, int32_t width);

// The paragraphs' lines drawn one below the other, cropped to their ink with margin white pixels
// on every side; the picture is allocated (the caller releases it with releaseBitmapBlock). False,
// with nothing allocated, when no line draws ink.
bool drawParagraphs(FontFace& face, const std::vector<std::vector<std::u32string>>& paragraphs,
    const RenderStyle& style, int32_t margin, BitmapPTR& picture);
