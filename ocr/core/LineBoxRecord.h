#pragma once

// One text line found by a line finder, in page coordinates with rows counted from the top of the
// image (top <= bottom). Callers hand the line finders an array of 512 of them.

#include <cstdint>

struct LineBoxRecord {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
