/*
 * Breaks paragraphs into lines by their inked width and draws the lines into one cropped 1-bit
 * picture. Both steps render through the same font face and style, so a line is measured as it
 * will be drawn. Drawing first gathers the black pixels of all lines on a canvas that grows as
 * needed and tracks the extent of its ink, and only then allocates the picture, whose size follows
 * from that extent.
 */
#include "tools/text_page/FontTextPicture.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int32_t kPixelsPerMetreAt300Dpi = 11811;

// Both ends are inclusive. The starting values make the span empty and let the first min and max
// take over whatever they are given.
struct InkSpan {
    int32_t left = INT32_MAX;
    int32_t right = -1;
    bool empty() const { return right < left; }
};

// The ink columns of the line as the renderer lays it out; empty when it draws nothing.
InkSpan inkOf(FontFace& face, const std::u32string& text, const RenderStyle& style)
{
    BitmapPTR image {};
    std::vector<LineGlyph> glyphs;
    InkSpan span;
    if (!face.renderLine(text, style, image, &glyphs))
        return span;
    releaseBitmapBlock(image);
    // Glyphs with a negative left are passed over; otherwise they would pull the span's left end
    // below the ink.
    for (const LineGlyph& glyph : glyphs)
        if (glyph.left >= 0) {
            span.left = std::min(span.left, glyph.left);
            span.right = std::max(span.right, glyph.right);
        }
    return span;
}

bool isBlack(const BitmapPTR& oneBit, int32_t x, int32_t rowFromTop)
{
    const auto stride = static_cast<size_t>(dibStride(oneBit.header->width, 1));
    const uint8_t* row = oneBit.bits + static_cast<size_t>(oneBit.header->height - 1 - rowFromTop) * stride;
    return (row[x / 8] & (0x80 >> (x % 8))) == 0;
}

// Ink pixels on an unbounded page, rows from the top.
struct InkCanvas {
    // Each row is only as long as its rightmost ink needs, so rows differ in length and must be
    // read through at().
    std::vector<std::vector<bool>> rows;
    InkSpan columns;
    // The same span type used for rows: left is the topmost inked row, right the lowest.
    InkSpan lines;

    // Coordinates must not be negative, as they become indices.
    void set(int32_t x, int32_t y)
    {
        if (rows.size() <= static_cast<size_t>(y))
            rows.resize(static_cast<size_t>(y) + 1);
        std::vector<bool>& row = rows[static_cast<size_t>(y)];
        if (row.size() <= static_cast<size_t>(x))
            row.resize(static_cast<size_t>(x) + 1, false);
        row[static_cast<size_t>(x)] = true;
        columns = {std::min(columns.left, x), std::max(columns.right, x)};
        lines = {std::min(lines.left, y), std::max(lines.right, y)};
    }
    // Anything outside the stored rows reads as white, so the margin can be read at negative
    // coordinates.
    bool at(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || static_cast<size_t>(y) >= rows.size())
            return false;
        const std::vector<bool>& row = rows[static_cast<size_t>(y)];
        return static_cast<size_t>(x) < row.size() && row[static_cast<size_t>(x)];
    }
};

} // namespace

// Fills lines greedily: each word is tried on the current line, and the whole longer line is
// rendered again to measure it.
std::vector<std::vector<std::u32string>> wrapParagraphs(
    FontFace& face, const std::vector<std::u32string>& paragraphs, const RenderStyle& style, int32_t width)
{
    std::vector<std::vector<std::u32string>> out;
    for (const std::u32string& paragraph : paragraphs) {
        std::vector<std::u32string> lines;
        std::u32string line;
        size_t from = 0;
        while (from < paragraph.size()) {
            const size_t space = paragraph.find(U' ', from);
            const size_t end = space == std::u32string::npos ? paragraph.size() : space;
            const std::u32string word = paragraph.substr(from, end - from);
            // After the last word this passes the paragraph's end and stops the loop.
            from = end + 1;
            // Repeated, leading or trailing spaces give empty words; dropping them leaves single
            // spaces between words.
            if (word.empty())
                continue;
            const std::u32string longer = line.empty() ? word : line + U' ' + word;
            const InkSpan ink = inkOf(face, longer, style);
            // At width 100, ink in columns 5 to 104 still fits and one more column breaks the
            // line. A first word is kept however wide it is, since breaking before it would leave
            // an empty line.
            if (width > 0 && !line.empty() && !ink.empty() && ink.right - ink.left + 1 > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        if (!line.empty())
            lines.push_back(line);
        // A paragraph of spaces alone still adds an empty entry, so the result matches the input
        // one to one.
        out.push_back(std::move(lines));
    }
    return out;
}

bool drawParagraphs(FontFace& face, const std::vector<std::vector<std::u32string>>& paragraphs,
    const RenderStyle& style, int32_t margin, BitmapPTR& picture)
{
    InkCanvas canvas;
    int32_t top = 0;
    int32_t lineHeight = 0;
    for (const std::vector<std::u32string>& paragraph : paragraphs) {
        for (const std::u32string& text : paragraph) {
            BitmapPTR line {};
            // A line that cannot be rendered takes no height.
            if (!face.renderLine(text, style, line))
                continue;
            // Every line of one size is as high as the font's ascender and descender.
            lineHeight = line.header->height;
            for (int32_t y = 0; y < line.header->height; ++y)
                for (int32_t x = 0; x < line.header->width; ++x)
                    if (isBlack(line, x, y))
                        canvas.set(x, top + y);
            releaseBitmapBlock(line);
            top += lineHeight;
        }
        // Uses the height of the last line drawn, and adds nothing before any line has been drawn.
        top += lineHeight / 2;
    }
    if (canvas.columns.empty())
        return false;
    // Inclusive ends need the extra one: ink in columns 10 to 29 with a margin of 24 gives 20 + 48
    // = 68 pixels.
    const int32_t width = canvas.columns.right - canvas.columns.left + 1 + 2 * margin;
    const int32_t height = canvas.lines.right - canvas.lines.left + 1 + 2 * margin;
    if (!allocateBitmapPTR(
            picture, width, height, 1, kPixelsPerMetreAt300Dpi, kPixelsPerMetreAt300Dpi, kEnginePaletteRule))
        return false;
    const auto stride = static_cast<size_t>(dibStride(width, 1));
    // Set bits are white, so the page starts blank and ink is made by clearing bits.
    std::memset(picture.bits, 0xFF, stride * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = picture.bits + static_cast<size_t>(height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x)
            if (canvas.at(canvas.columns.left - margin + x, canvas.lines.left - margin + y))
                row[x / 8] = static_cast<uint8_t>(row[x / 8] & ~(0x80 >> (x % 8)));
    }
    return true;
}
