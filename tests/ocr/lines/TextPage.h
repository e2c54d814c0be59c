#pragma once

// A white 1-bit page on which lines of text are drawn at test time in the held-out font, or in
// Noto CJK one character cell after another across or down the page, each line's ink box kept (rows
// from the top) to compare the line finder's boxes with.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineBoxRecord.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TextPage {
public:
    TextPage(FontFace& face, int32_t width, int32_t height);
    ~TextPage();
    TextPage(const TextPage&) = delete;
    TextPage& operator=(const TextPage&) = delete;

    // Draws the text with its ink's top-left corner near (left, top), its baseline climbing by
    // skewDegrees from left to right; answers the ink box.
    LineBoxRecord addText(const std::u32string& text, int pixelSize, int32_t left, int32_t top, double skewDegrees = 0);
    // Draws the text in cells of cellSize pixels from the cell corner (left, top), to the right or,
    // when vertical, downwards; answers the ink box.
    LineBoxRecord addCells(const std::u32string& text, int cellSize, int32_t left, int32_t top, bool vertical);

    BitmapPTR& image() { return m_image; }
    const std::vector<LineBoxRecord>& lines() const { return m_lines; }

private:
    void setBlack(int32_t x, int32_t rowFromTop);

    FontFace& m_face;
    int32_t m_width;
    int32_t m_height;
    BitmapPTR m_image;
    std::vector<LineBoxRecord> m_lines;
};

// The held-out font, or none when it is not installed.
std::unique_ptr<FontFace> OpenHeldOutFont();
// Noto Sans CJK (Debian fonts-noto-cjk), or none when it is not installed.
std::unique_ptr<FontFace> OpenCjkFont();
