#pragma once

// A rectangle in image pixels with inclusive edges. Rows are counted from the bottom row of the
// image, as the engine's bitmaps store them, so top >= bottom in a valid box. An edge of -1 in
// left or bottom marks that edge as unset for the box widening of MovePageNodeToFront.

#include <cstdint>

struct PageBox {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;

    int32_t width() const { return right - left + 1; }
    int32_t height() const { return top - bottom + 1; }
    friend bool operator==(const PageBox&, const PageBox&) = default;
};

static_assert(sizeof(PageBox) == 8);
