/*
 * Draws test text into a 1-bit bitmap stored bottom row first, where a set bit is white and a
 * cleared one black. Both drawing methods copy rendered glyph pixels one at a time through
 * setBlack, drop those outside the page, and grow an ink box from the pixels that landed. Each box
 * is returned and also appended to m_lines, so the list follows drawing order.
 */
#include "tests/ocr/lines/TextPage.h"

#include "ocr/image/EngineBitmaps.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

TextPage::TextPage(FontFace& face, int32_t width, int32_t height)
    : m_face(face)
    , m_width(width)
    , m_height(height)
{
    AllocDib(m_image, width, height, 1, 11811, 11811);
    std::fill_n(m_image.bits, dibStride(width, 1) * height, uint8_t {0xFF});
}

TextPage::~TextPage()
{
    ReleaseBitmapPtrBlock(&m_image);
}

// Does no bounds check, so callers must clip first. Column 10 is mask 0x20 of byte 1; on a page
// 400 high, row 0 from the top is stored row 399.
void TextPage::setBlack(int32_t x, int32_t rowFromTop)
{
    uint8_t* bits = m_image.bits + static_cast<int64_t>(m_height - 1 - rowFromTop) * dibStride(m_width, 1);
    bits[x / 8] = static_cast<uint8_t>(bits[x / 8] & ~(0x80 >> (x % 8)));
}

LineBoxRecord TextPage::addText(
    const std::u32string& text, int pixelSize, int32_t left, int32_t top, double skewDegrees)
{
    RenderStyle style;
    style.pixelSize = pixelSize;
    BitmapPTR line {};
    // Starts inside out so that the first pixel sets all four sides; it stays that way if no ink
    // lands on the page.
    LineBoxRecord ink {INT32_MAX, INT32_MAX, -1, -1};
    // A failed render returns the inside-out box without adding it to m_lines.
    if (!m_face.renderLine(text, style, line))
        return ink;
    const int32_t width = line.header->width, height = line.header->height;
    const int64_t stride = dibStride(width, 1);
    const double slope = std::tan(skewDegrees * std::numbers::pi / 180.0);
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* bits = line.bits + static_cast<int64_t>(height - 1 - row) * stride;
        for (int32_t x = 0; x < width; ++x) {
            if ((bits[x / 8] & (0x80 >> (x % 8))) != 0)
                continue;
            const int32_t px = left + x;
            // Rows count downwards, so subtracting makes the text climb: at 2 degrees, column 100
            // is drawn 3 rows higher.
            const int32_t py = top + row - static_cast<int32_t>(std::lround(slope * x));
            if (px < 0 || py < 0 || px >= m_width || py >= m_height)
                continue;
            setBlack(px, py);
            ink = {std::min(ink.left, px), std::min(ink.top, py), std::max(ink.right, px), std::max(ink.bottom, py)};
        }
    }
    releaseBitmapBlock(line);
    m_lines.push_back(ink);
    return ink;
}

LineBoxRecord TextPage::addCells(const std::u32string& text, int cellSize, int32_t left, int32_t top, bool vertical)
{
    RenderStyle style;
    // The glyphs fill about nine tenths of their cell, leaving the gap between characters.
    style.pixelSize = cellSize * 9 / 10;
    LineBoxRecord ink {INT32_MAX, INT32_MAX, -1, -1};
    for (size_t i = 0; i < text.size(); ++i) {
        GlyphCell cell;
        // A character that fails to render leaves its cell blank; the later ones keep their places
        // because the step comes from the index.
        if (!m_face.renderCell(text[i], style, cell))
            continue;
        const int32_t step = static_cast<int32_t>(i) * cellSize;
        // Centres the glyph in its cell: 30 columns in a cell of 40 start 5 in.
        const int32_t x0 = (vertical ? left : left + step) + (cellSize - cell.width) / 2;
        const int32_t y0 = (vertical ? top + step : top) + (cellSize - cell.height) / 2;
        for (int32_t row = 0; row < cell.height; ++row)
            for (int32_t x = 0; x < cell.width; ++x) {
                // Cell rows run from the bottom.
                if (cell.pixels[static_cast<size_t>((cell.height - 1 - row) * cell.width + x)] != 0)
                    continue;
                const int32_t px = x0 + x, py = y0 + row;
                if (px < 0 || py < 0 || px >= m_width || py >= m_height)
                    continue;
                setBlack(px, py);
                ink = {
                    std::min(ink.left, px), std::min(ink.top, py), std::max(ink.right, px), std::max(ink.bottom, py)};
            }
    }
    m_lines.push_back(ink);
    return ink;
}

std::unique_ptr<FontFace> OpenHeldOutFont()
{
    const std::vector<std::string> paths = heldOutFontPaths();
    return paths.empty() ? nullptr : FontFace::open(paths.front());
}

// The first path that exists decides the result; the serif file is not tried if opening the sans
// one fails.
std::unique_ptr<FontFace> OpenCjkFont()
{
    for (const char* path : {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
             "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"})
        if (std::filesystem::exists(path))
            return FontFace::open(path);
    return nullptr;
}
