/*
 * Draws the two characters as one line image, picks a column inside each from the glyphs' ink
 * columns, and copies what lies between into a cell of ink bytes. The rows are then cropped to the
 * ink, while the width stays as cut, blank columns included.
 */
#include "tools/glyphs/StraddlingCell.h"

#include "ocr/core/BitmapPTR.h"

#include <algorithm>
#include <cstdlib>
#include <string>

bool RenderStraddlingCell(
    FontFace& face, char32_t first, char32_t second, const RenderStyle& style, double fraction, InkCell& cell)
{
    BitmapPTR line {};
    std::vector<LineGlyph> glyphs;
    if (!face.renderLine(std::u32string {first, second}, style, line, &glyphs)) {
        std::free(line.header);
        return false;
    }
    // The shaper may join the pair into one glyph or draw one without ink; neither leaves two
    // characters to cut across.
    const bool drawn = glyphs.size() == 2 && glyphs[0].left >= 0 && glyphs[1].left >= 0;
    const int32_t width = line.header->width;
    const int32_t height = line.header->height < 0 ? -line.header->height : line.header->height;
    const int64_t stride = dibStride(width, 1);
    const auto inkAt = [&](int32_t x, int32_t yFromTop) {
        const uint8_t* row = line.bits + static_cast<int64_t>(height - 1 - yFromTop) * stride;
        return (row[x / 8] & (0x80 >> (x % 8))) == 0;
    };
    const auto at = [fraction](const LineGlyph& g) {
        // With ink columns 10 to 20, a fraction of 0.5 gives column 15.
        return g.left + static_cast<int32_t>(fraction * static_cast<double>(g.right - g.left));
    };
    // When not drawn, the range 0 to -1 is empty, so bottom stays -1 and the answer is false.
    const int32_t left = drawn ? at(glyphs[0]) : 0;
    const int32_t right = drawn ? at(glyphs[1]) : -1;
    int32_t top = height;
    int32_t bottom = -1;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = left; x <= right; ++x)
            if (inkAt(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (bottom >= 0) {
        cell.width = right - left + 1;
        cell.height = bottom - top + 1;
        cell.ink.assign(static_cast<size_t>(cell.width) * static_cast<size_t>(cell.height), 0);
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = left; x <= right; ++x)
                cell.ink[static_cast<size_t>((y - top) * cell.width + (x - left))] = inkAt(x, y) ? 1 : 0;
    }
    std::free(line.header);
    return bottom >= 0;
}
