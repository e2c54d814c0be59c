#pragma once

// The two marks above a small vowel in small print, where a circumflex or a breve and the tone
// over it run together into a few rows: which vowel mark lies under the tone, and where the tone's
// top row stands. The classifier's grid hardly sees those few pixels; the cell's own bitmap does.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// The tone the top of the marks shows; RightOfCentre is an acute or a hook above, which stand
// beside a circumflex alike in small print.
enum class StackedTone : uint8_t { Unknown, None, Grave, Acute, HookAbove, Tilde, RightOfCentre };

struct StackedMarks {
    bool hat = false; // a circumflex: the lowest row of the marks holds its two legs apart
    StackedTone tone = StackedTone::Unknown;
};

// The marks above the cell's body: the rows from the top down to the first blank row, when that
// band is at least two rows and at most a third of the cell. Unknown tone without such a band.
StackedMarks ReadStackedMarks(const LineNode* cell);
