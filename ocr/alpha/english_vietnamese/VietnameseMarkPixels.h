#pragma once

// The pixels of a Vietnamese cell as the mark measures read them: rows counted from the bottom, 0
// ink, 255 background. A walk along a mark's outline writes 1 into the pixels it passes; the
// measure gives them back 0 before it answers, so the bitmap is left as it was found.

#include "ocr/alpha/common/LineWorkArea.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vietnamese_marks {

inline constexpr uint8_t kInk = 0;
inline constexpr uint8_t kWalked = 1;

// A cell's bitmap seen by rows counted from the bottom.
struct CellPixels {
    uint8_t* bits;
    int32_t width;
    int32_t height;

    explicit CellPixels(const LineNode* cell)
        : bits(cell->cellBitmap)
        , width(cell->box.width())
        , height(cell->box.height())
    {
    }
    bool valid() const { return bits != nullptr && width > 0 && height > 0; }
    bool inside(int32_t x, int32_t row) const { return x >= 0 && x < width && row >= 0 && row < height; }
    uint8_t& at(int32_t x, int32_t row) const { return bits[row * width + x]; }
    bool ink(int32_t x, int32_t row) const { return at(x, row) == kInk; }
    // Ink or walked: no background.
    bool marked(int32_t x, int32_t row) const { return at(x, row) != 255; }
    bool blankRow(int32_t row) const
    {
        for (int32_t x = 0; x < width; ++x) {
            if (marked(x, row))
                return false;
        }
        return true;
    }
    int32_t firstInk(int32_t row) const
    {
        for (int32_t x = 0; x < width; ++x) {
            if (ink(x, row))
                return x;
        }
        return -1;
    }
};

struct MarkBox {
    int32_t x0 = 0;
    int32_t x1 = -1;
    int32_t r0 = 0;
    int32_t r1 = -1;

    int32_t width() const { return x1 - x0 + 1; }
    int32_t height() const { return r1 - r0 + 1; }
};

// Walk directions as (column step, row step), rows counting upwards.
inline constexpr std::array<std::array<int32_t, 2>, 8> kSteps
    = {{{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

// Follows the outline from an ink pixel, each step to the first ink neighbour from the given
// direction on, the next search starting opposite the step made; marks the pixels it passes.
inline MarkBox walkMarkContour(const CellPixels& pixels, int32_t row, int32_t column, int32_t direction)
{
    MarkBox box {column, column, row, row};
    pixels.at(column, row) = kWalked;
    for (;;) {
        bool moved = false;
        for (int32_t k = 0; k < 8 && !moved; ++k) {
            const int32_t d = (direction + k) % 8;
            const int32_t x = column + kSteps[static_cast<size_t>(d)][0];
            const int32_t r = row + kSteps[static_cast<size_t>(d)][1];
            if (!pixels.inside(x, r) || !pixels.ink(x, r))
                continue;
            column = x;
            row = r;
            pixels.at(x, r) = kWalked;
            box = {std::min(box.x0, x), std::max(box.x1, x), std::min(box.r0, r), std::max(box.r1, r)};
            direction = (d + 4) % 8;
            moved = true;
        }
        if (!moved)
            return box;
    }
}

// Every walked pixel of the box is ink again.
inline void restore(const CellPixels& pixels, const MarkBox& box)
{
    for (int32_t r = box.r0; r <= box.r1; ++r) {
        for (int32_t x = box.x0; x <= box.x1; ++x) {
            if (pixels.marked(x, r))
                pixels.at(x, r) = kInk;
        }
    }
}

// Background and all pixels of the part of the box the test picks.
struct Share {
    int32_t background = 0;
    int32_t total = 0;

    bool above(int32_t percent) const { return total > 0 && 100 * background > percent * total; }
    bool atLeast(int32_t percent) const { return total > 0 && 100 * background >= percent * total; }
};

template <typename Test> Share shareOf(const CellPixels& pixels, const MarkBox& box, Test test)
{
    Share share;
    for (int32_t r = box.r0; r <= box.r1; ++r) {
        for (int32_t x = box.x0; x <= box.x1; ++x) {
            if (!test(x - box.x0, r - box.r0))
                continue;
            ++share.total;
            share.background += pixels.ink(x, r) ? 0 : 1;
        }
    }
    return share;
}

// The lower-right corner triangle of the box (u - v > 1/2, u across and v upwards as shares of the
// box): an acute leaves it blank.
inline Share lowerRightShare(const CellPixels& pixels, const MarkBox& box)
{
    const int32_t mw = box.width();
    const int32_t mh = box.height();
    return shareOf(pixels, box, [&](int32_t dx, int32_t dr) { return 2 * dx * mh - 2 * dr * mw > mw * mh; });
}

} // namespace vietnamese_marks
