#pragma once

// Cells drawn in a font for the tests of the Western European passes: each group of letters drawn
// touching makes one cell of a line, on one baseline.

#include "ocr/alpha/common/CellMeasures.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <algorithm>
#include <string_view>
#include <vector>

// A line of cells set on one baseline: each group of letters drawn touching (overlap columns
// shared) makes one cell; groups stand a word gap apart.
class SetCells {
public:
    SetCells(FontFace& face, int pixelSize)
        : m_face(face)
    {
        m_style.pixelSize = pixelSize;
    }
    // False when a letter cannot be drawn. gap: the white columns before the next cell (half the
    // size, a word space, when negative).
    bool add(std::u32string_view letters, int overlap, int gap = -1)
    {
        std::vector<GlyphCell> glyphs(letters.size());
        int32_t width = 0;
        int32_t height = 0;
        for (size_t i = 0; i < letters.size(); ++i) {
            if (!m_face.renderCell(letters[i], m_style, glyphs[i]))
                return false;
            width += glyphs[i].width - (i > 0 ? overlap : 0);
            height = std::max(height, glyphs[i].height);
        }
        LineNode* n = m_line.add(m_left, 6 + height - 1, m_left + width - 1, 6);
        n->cellBitmap = new uint8_t[static_cast<size_t>(width) * static_cast<size_t>(height)];
        std::fill_n(n->cellBitmap, static_cast<size_t>(width) * static_cast<size_t>(height), uint8_t {255});
        int32_t x = 0;
        for (const GlyphCell& g : glyphs) {
            for (int32_t y = 0; y < g.height; ++y) {
                for (int32_t gx = 0; gx < g.width; ++gx) {
                    if (g.pixels[static_cast<size_t>(y * g.width + gx)] == 0)
                        n->cellBitmap[y * width + x + gx] = 0;
                }
            }
            x += g.width - overlap;
        }
        n->pixelCount = CountBlackPixels(n->cellBitmap, n->box);
        m_cells.push_back(n);
        m_left += width + (gap < 0 ? m_style.pixelSize / 2 : gap);
        return true;
    }
    // A space cell of the given width, then the next cell.
    void addSpace(int width)
    {
        LineNode* n = m_line.add(m_left, 6 + m_style.pixelSize / 2, m_left + width - 1, 6);
        n->spaceFlag = 1;
        n->result.count = 1;
        n->result.candidates[0] = 32;
        m_left += width;
    }
    // Breaks the cell's ink at the column: the columns before it become a cell of their own, the
    // cell keeps those after it. The new cell.
    LineNode* breakAt(size_t i, int32_t column)
    {
        LineNode* cell = m_cells[i];
        const int32_t w = cell->box.width();
        const int32_t h = cell->box.height();
        LineBox left = cell->box;
        left.right = static_cast<int16_t>(cell->box.left + column - 1);
        LineNode* piece = InsertComponentNode(m_line.area, cell->owner, cell->previous, cell, left, 0);
        piece->cellBitmap = new uint8_t[static_cast<size_t>(column) * static_cast<size_t>(h)];
        auto* rest = new uint8_t[static_cast<size_t>(w - column - 1) * static_cast<size_t>(h)];
        for (int32_t y = 0; y < h; ++y) {
            std::copy_n(cell->cellBitmap + y * w, column, piece->cellBitmap + y * column);
            std::copy_n(cell->cellBitmap + y * w + column + 1, w - column - 1, rest + y * (w - column - 1));
        }
        FreeCellBitmap(cell);
        cell->cellBitmap = rest;
        cell->box.left = static_cast<int16_t>(cell->box.left + column + 1);
        piece->pixelCount = CountBlackPixels(piece->cellBitmap, piece->box);
        cell->pixelCount = CountBlackPixels(cell->cellBitmap, cell->box);
        return piece;
    }
    LineFixture& line() { return m_line; }
    LineNode* cell(size_t i) const { return m_cells[i]; }

private:
    FontFace& m_face;
    RenderStyle m_style;
    LineFixture m_line;
    std::vector<LineNode*> m_cells;
    int m_left = 4;
};
