#pragma once

// Cells of a Thai test line given with their ranked readings.

#include "tests/ocr/alpha/common/LineFixtures.h"

#include <initializer_list>
#include <utility>

// A cell of the given rows with its ranked candidates (class, distance).
inline LineNode* addRead(LineFixture& f, int left, int right, int bottom, int top,
    std::initializer_list<std::pair<uint16_t, uint16_t>> candidates)
{
    LineNode* n = f.add(left, top, right, bottom);
    for (const auto& [c, d] : candidates) {
        n->result.candidates[n->result.count] = c;
        n->result.distances[n->result.count] = d;
        ++n->result.count;
    }
    return n;
}
