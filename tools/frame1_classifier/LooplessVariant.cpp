/*
 * Inks the small enclosed background patches of a glyph cell in place. FillLoopHoles scans the
 * cell and hands each unvisited background pixel to backgroundRegion, which floods the whole patch
 * and reports its bounds and whether it reaches the cell's edge. The seen flags they share make
 * each patch be judged once. Size and edge contact alone decide; the ink around the hole is not
 * looked at.
 */
#include "tools/frame1_classifier/LooplessVariant.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr uint8_t kInk = 0;

struct Region {
    std::vector<size_t> pixels;
    int left, right, bottom, top;
    bool touchesEdge = false;
};

// The background region around `start`, 4-connected; `seen` marks what it took.
Region backgroundRegion(const GlyphCell& cell, size_t start, std::vector<bool>& seen)
{
    const int w = cell.width;
    const int h = cell.height;
    // The bounds start inverted, in the field order left, right, bottom, top, so that start sets
    // all four.
    Region region {{}, w, -1, h, -1};
    std::vector<size_t> stack {start};
    seen[start] = true;
    while (!stack.empty()) {
        const size_t at = stack.back();
        stack.pop_back();
        region.pixels.push_back(at);
        const int x = static_cast<int>(at % static_cast<size_t>(w));
        const int y = static_cast<int>(at / static_cast<size_t>(w));
        region.left = std::min(region.left, x);
        region.right = std::max(region.right, x);
        region.bottom = std::min(region.bottom, y);
        region.top = std::max(region.top, y);
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
            region.touchesEdge = true;
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : next) {
            if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                continue;
            const size_t n = static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx);
            // Any value but 0 counts as background, grey included. Marking before the push keeps a
            // pixel from being stacked twice.
            if (!seen[n] && cell.pixels[n] != kInk) {
                seen[n] = true;
                stack.push_back(n);
            }
        }
    }
    return region;
}

} // namespace

// Returns true only if a hole was filled; a cell whose pixel count does not match its size is left
// as it is.
bool FillLoopHoles(GlyphCell& cell, int largestLoop)
{
    if (cell.width <= 0 || cell.height <= 0
        || cell.pixels.size() != static_cast<size_t>(cell.width) * static_cast<size_t>(cell.height))
        return false;
    std::vector<bool> seen(cell.pixels.size(), false);
    bool filled = false;
    for (size_t i = 0; i < cell.pixels.size(); ++i) {
        if (seen[i] || cell.pixels[i] == kInk)
            continue;
        const Region region = backgroundRegion(cell, i, seen);
        // Bounds are inclusive, hence the 1: columns 4 to 8 are 5 wide and pass a largestLoop of
        // 5.
        if (region.touchesEdge || region.right - region.left + 1 > largestLoop
            || region.top - region.bottom + 1 > largestLoop)
            continue;
        for (const size_t at : region.pixels)
            cell.pixels[at] = kInk;
        filled = true;
    }
    return filled;
}
