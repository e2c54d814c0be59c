#pragma once

// Test pages for page layout: a white 1-bit page on which text is drawn as solid character cells
// of known geometry, with the page tree a line finder would build from the page's known line
// boxes, each character read off the pixels. Rows of the drawing calls count from the top of the
// page.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <vector>

class RenderedPage {
public:
    RenderedPage(int32_t width, int32_t height);
    ~RenderedPage();
    RenderedPage(const RenderedPage&) = delete;
    RenderedPage& operator=(const RenderedPage&) = delete;

    struct Line {
        int32_t left, top, right, bottom; // rows from the top
        bool vertical;
    };

    // A horizontal line of count cells charWidth x charHeight, gap apart; answers its box.
    Line addLine(int32_t left, int32_t top, int32_t count, int32_t charWidth, int32_t charHeight, int32_t gap = 4);
    // A vertical line: count cells stacked downward.
    Line addVerticalLine(int32_t left, int32_t top, int32_t count, int32_t charSize, int32_t gap = 4);
    // lines horizontal lines of count cells of size x size, lineGap rows apart.
    void addParagraph(int32_t left, int32_t top, int32_t lines, int32_t count, int32_t size, int32_t lineGap);

    // black false paints the rectangle white.
    void fillBlack(int32_t left, int32_t top, int32_t right, int32_t bottom, bool black = true);
    bool isBlack(int32_t x, int32_t rowFromTop) const;

    BitmapPTR& image() { return m_image; }
    const std::vector<Line>& lines() const { return m_lines; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }

    // The page tree for a line finder double: one block holding every line in drawing order, each
    // line's characters read from the pixels, its tag the character size. Answers the line count.
    int buildTree(PageNodePool& pool) const;

private:
    int32_t m_width;
    int32_t m_height;
    BitmapPTR m_image;
    std::vector<Line> m_lines;
};

// A pool over its own storage of the page pool's capacity.
struct PagePool {
    PagePool();
    std::vector<PageNode> storage;
    PageNodePool pool;
};
