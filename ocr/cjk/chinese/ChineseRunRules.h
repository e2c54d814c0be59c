#pragma once

// Corrections that join runs of pieces narrower than a Chinese character: flat strokes in the
// middle of the line that make one dash (or 一), narrow pieces that together are one character
// wide and high, and a narrow letter between Chinese characters that is part of one.

#include "ocr/cjk/chinese/ChineseLineWork.h"

// Flat pieces in the middle of an upright line, close together, merge into "-".
void JoinDashRuns(ChineseLineWork& work);
// Neighbouring narrow pieces whose union is one character wide and high, with small gaps, merge.
void JoinNarrowRuns(ChineseLineWork& work);
// A narrow letter between Chinese characters joins the close neighbour it makes one character with.
void JoinNarrowLetters(ChineseLineWork& work);
