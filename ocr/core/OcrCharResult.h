#pragma once

// One recognised character at the engine's interface. A list of them ends with the end record:
// the four edges -1 (its first sixteen bytes all ones) and a count of 0; readers stop at a left
// edge of -1. A writer given room for n records writes at most n - 1 characters.

#include <cstddef>
#include <cstdint>

struct OcrCharResult {
    int32_t left;
    int32_t top; // rows counted from the top of the image
    int32_t right;
    int32_t bottom; // rows counted from the top of the image
    uint16_t count; // candidates filled, at most ten
    uint16_t codes[11]; // Unicode units, best first

    static constexpr int MaxCandidates = 10;

    // Turns this record into the end record; the candidate slots keep what they held.
    void markEnd()
    {
        left = top = right = bottom = -1;
        count = 0;
    }
    bool isEnd() const { return left == -1; }
};

static_assert(sizeof(OcrCharResult) == 40);
static_assert(offsetof(OcrCharResult, count) == 16 && offsetof(OcrCharResult, codes) == 18);
