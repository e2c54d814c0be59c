#pragma once

// The word spaces of a Thai line. Thai writes no space between the words of a phrase, so a space
// node stands only where the blank columns between two cells are wide against the line's own gaps;
// bare bars and round signs, whose own spacing is wide, need a wider gap, and an ellipsis none.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// The two gaps of the line: at or below `noSpace` no space goes in (save before mai yamok), above
// `space` one always does.
struct ThaiSpaceThresholds {
    int32_t noSpace = 0;
    int32_t space = 0;
    int32_t meanGap = 0;
};
ThaiSpaceThresholds ThaiSpaceThresholdsOf(const LineNode* textLine, int32_t W);

// Inserts the space nodes; false when a space node's bitmap cannot be had (the spaces made so far
// stay). The no-space gap goes to noSpaceOut.
bool InsertThaiSpaces(LineNode* textLine, LineWorkArea& area, int32_t W, bool slanted, int32_t& noSpaceOut);
