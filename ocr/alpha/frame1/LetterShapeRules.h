#pragma once

// The letter-shape rules settle the confusions that depend on a cell's own strokes together with
// its neighbours: "0" and "O", "i" and "j", the vertical strokes 1 I J l | /, "7" and "1", "Z" and
// "2", brackets read for l 1 E t, "=" for ":", "^" for "A", pairs that make one letter ("(" with
// ")", "I" with "<"), wide "W" "w" "M" "m" cells that hold two touching letters, which they split,
// and, where the module names them, accented letters read for a "6". One rule set serves every
// module; the context pass calls it for each cell without a punctuation rule.

#include "ocr/alpha/common/CellShapeTests.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <vector>

struct FirstFrameLinePass;

struct ShapeRuleInput {
    LineNode* cell;
    uint16_t mask; // 1 letters around, 8 digits, 0 neither
    uint8_t left; // neighbour kinds of the context pass
    uint8_t right;
    int32_t H;
    int32_t W;
    bool skippedLeft;
    bool laterPass; // the passes after the second splitting stage, which may split
};

void ApplyLetterShapeRules(FirstFrameLinePass& pass, const ShapeRuleInput& in);

// White rows above the topmost black pixel of each column; the height for an empty column.
std::vector<int32_t> ColumnTopGap(const uint8_t* bitmap, int32_t w, int32_t h);
