#pragma once

// A routine of the English module that none of its stages calls, kept as a library operation: a
// cell cut at given columns is read as the cheapest word its pieces make, a character spanning one
// to four pieces, and rebuilt into one cell per character.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <span>

struct SecondFrameLinePass;

// The pieces one character may span.
inline constexpr size_t kLongestSpan = 4;

// `cuts`: the line's columns, rising and inside the cell, where a piece ends and the next begins.
// Every span of one to four pieces is read; the cheapest paths through them are searched for
// dictionary words and for typical forms (an amount, a time, a run of digits or of letters); the
// cell is rebuilt along the best reading: each character but the last becomes a new cell before
// it, the cell keeps the last. 1 when it found a segmentation; 0 when the cell, its cuts or their
// readings give none (the cell is then left as it was).
int SegmentCellIntoWord(
    SecondFrameLinePass& pass, LineNode* cell, std::span<const int32_t> cuts, int32_t Wc, int32_t Hc);
