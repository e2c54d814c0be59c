/*
 * Edits a cell's ranked candidate list, and turns cell bitmaps into flat 0/1 pixel arrays that can
 * be split into connected components. The functions are inline and keep no state between calls.
 * CopyCellRegionBits yields row-major bits, the layout LabelBitmapComponents expects along with
 * the region's width and height.
 */
#pragma once
#pragma clang diagnostic ignored "-Wsign-conversion"
#pragma clang diagnostic ignored "-Wshorten-64-to-32"
#pragma clang diagnostic ignored "-Wconversion"
// TEMPORARY stand-ins until the shared candidate and bitmap operations land; replaced at merge.
#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include <cstdint>
#include <vector>
inline bool IsDevanagariClass(uint16_t cls)
{
    return cls >= 96;
}
// The second argument is a class value, not a position in the list.
inline int PromoteCandidate(CellCandidateBlock& b, uint16_t cls)
{
    return PromoteIfPresent(b, cls);
}
inline int PromoteOrInsertCandidate(CellCandidateBlock& b, uint16_t cls)
{
    for (int i = 1; i < b.count; ++i)
        if (b.candidates[i] == cls) {
            PromoteIfPresent(b, cls);
            return 1;
        }
    // The shift runs from the back so that no entry is overwritten before it is copied; a tenth
    // candidate drops out. distances[0] is left as it was, so the inserted class takes over the
    // former best's distance.
    for (int i = 9; i > 0; --i) {
        b.candidates[i] = b.candidates[i - 1];
        b.distances[i] = b.distances[i - 1];
    }
    b.candidates[0] = cls;
    if (b.count <= 9)
        ++b.count;
    return 1;
}
struct BitmapComponent {
    int32_t left, top, right, bottom;
    uint16_t label;
    int32_t pixels;
};
// Flood fill with an explicit stack over 8 neighbours. Labels count from 1 in scan order, box
// edges are inclusive, and bits is only read.
inline int LabelBitmapComponents(std::vector<uint8_t>& bits, int32_t w, int32_t h, std::vector<BitmapComponent>& out)
{
    std::vector<int32_t> lab(bits.size(), 0);
    out.clear();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (!bits[y * w + x] || lab[y * w + x])
                continue;
            BitmapComponent c {x, y, x, y, static_cast<uint16_t>(out.size() + 1), 0};
            std::vector<int32_t> st {y * w + x};
            lab[y * w + x] = 1;
            while (!st.empty()) {
                int32_t p = st.back();
                st.pop_back();
                int32_t px = p % w, py = p / w;
                ++c.pixels;
                c.left = std::min(c.left, px);
                c.right = std::max(c.right, px);
                c.top = std::min(c.top, py);
                c.bottom = std::max(c.bottom, py);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int32_t nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        int32_t q = ny * w + nx;
                        if (bits[q] && !lab[q]) {
                            // Marking on push, not on pop, keeps a pixel from entering the stack
                            // twice and being counted twice.
                            lab[q] = 1;
                            st.push_back(q);
                        }
                    }
            }
            out.push_back(c);
        }
    return static_cast<int>(out.size());
}
inline std::vector<uint8_t> CopyCellRegionBits(
    const LineNode* n, int32_t c0, int32_t r0, int32_t c1, int32_t r1, bool invert)
{
    const int32_t w = n->box.width(), h = n->box.height();
    std::vector<uint8_t> out;
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) {
            // Rows are flipped against the bitmap: with h = 10, r = 0 reads bitmap row 9.
            // Positions outside the cell count as no ink, so they give 0, or 1 with invert.
            const bool inkPixel = c >= 0 && c < w && r >= 0 && r < h && n->cellBitmap[(h - 1 - r) * w + c] == 0;
            out.push_back(static_cast<uint8_t>(inkPixel != invert));
        }
    return out;
}
