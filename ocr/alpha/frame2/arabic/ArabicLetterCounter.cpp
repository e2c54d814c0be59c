/*
 * Finds the largest enclosed white region of a letter by flood filling a small copy of its own
 * box. White touching the border is filled first, so whatever is still unreached afterwards must
 * be closed in by the letter's ink. Each such region is then filled in turn and the one with the
 * most pixels wins.
 */
#include "ocr/alpha/frame2/arabic/ArabicLetterCounter.h"

#include <algorithm>
#include <cstddef>
#include <vector>

LineBox MeasureArabicCounter(const LineNode* letter, const LabelMap& labels)
{
    const ArabicComponentFields& f = letter->arabic;
    // Right below left marks the box as empty; it is returned unchanged if the clamped box holds
    // nothing or no region is enclosed.
    LineBox best {0, 0, -1, 0};
    const int32_t left = std::max<int32_t>(f.ownLeft, 0), bottom = std::max<int32_t>(f.ownBottom, 0);
    const int32_t right = std::min<int32_t>(f.ownRight, labels.width - 1);
    const int32_t top = std::min<int32_t>(f.ownTop, labels.height - 1);
    if (right < left || top < bottom)
        return best;
    const int32_t w = right - left + 1, h = top - bottom + 1;
    // 0 white not yet reached, 1 ink, 2 white reached.
    std::vector<uint8_t> cells(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    const auto index = [w](int32_t x, int32_t y) {
        return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
    };
    // Ink of any other label counts as white, so a foreign speck inside the loop does not shrink
    // the region.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            cells[index(x, y)] = labels.at(left + x, bottom + y) == letter->labelId ? 1 : 0;
    std::vector<std::pair<int32_t, int32_t>> stack;
    // Spreads from (x, y) over the white not yet reached; answers the region's box and pixels.
    const auto spread = [&](int32_t x0, int32_t y0, LineBox& box) {
        int32_t pixels = 0;
        box = {static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x0), static_cast<int16_t>(y0)};
        cells[index(x0, y0)] = 2;
        stack.assign(1, {x0, y0});
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            stack.pop_back();
            ++pixels;
            box.left = static_cast<int16_t>(std::min<int32_t>(box.left, x));
            box.right = static_cast<int16_t>(std::max<int32_t>(box.right, x));
            box.bottom = static_cast<int16_t>(std::min<int32_t>(box.bottom, y));
            box.top = static_cast<int16_t>(std::max<int32_t>(box.top, y));
            // Only the four straight neighbours are followed, so ink pixels touching at a corner
            // still close a loop. Cells are marked when pushed, which keeps each from being
            // counted twice.
            for (const auto& [dx, dy] : {std::pair {1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int32_t nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && cells[index(nx, ny)] == 0) {
                    cells[index(nx, ny)] = 2;
                    stack.emplace_back(nx, ny);
                }
            }
        }
        return pixels;
    };
    LineBox box;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && cells[index(x, y)] == 0)
                spread(x, y, box);
    int32_t most = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (cells[index(x, y)] != 0)
                continue;
            const int32_t pixels = spread(x, y, box);
            // On a tie the region met first stays, scanning from the bottom row up and from left
            // to right.
            if (pixels > most) {
                most = pixels;
                // Back from box to map coordinates: for an own box starting at column 40 and row
                // 10, a region over columns 3 to 7 and rows 2 to 6 becomes left 43, top 16, right
                // 47, bottom 12.
                best = {static_cast<int16_t>(left + box.left), static_cast<int16_t>(bottom + box.top),
                    static_cast<int16_t>(left + box.right), static_cast<int16_t>(bottom + box.bottom)};
            }
        }
    }
    return best;
}
