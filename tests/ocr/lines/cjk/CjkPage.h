#pragma once

// A white 1-bit page on which CJK text is drawn at test time, one character cell after another,
// across the page (horizontal lines) or down it (vertical columns), in Noto CJK; each line's ink
// box is kept (rows from the top) to compare the line finder's boxes with.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineBoxRecord.h"
#include "tools/frame1_classifier/GlyphRenderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CjkPage {
public:
    CjkPage(FontFace& face, int32_t width, int32_t height);
    ~CjkPage();
    CjkPage(const CjkPage&) = delete;
    CjkPage& operator=(const CjkPage&) = delete;

    // Draws the text in cells of cellSize pixels from the cell corner (left, top), to the right or,
    // when vertical, downwards; answers the ink box.
    LineBoxRecord addLine(const std::u32string& text, int cellSize, int32_t left, int32_t top, bool vertical);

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

// Noto Sans CJK (Debian fonts-noto-cjk), or none when it is not installed.
std::unique_ptr<FontFace> OpenCjkFont();
