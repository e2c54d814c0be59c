#pragma once

// Corrections that cut stretches of a Chinese line again: a merge lower or wider than a Chinese
// character (a digit pair, two letters), and a run of pieces off the Chinese character's width cut
// greedily into pieces of that width.

#include "ocr/cjk/chinese/ChineseLineWork.h"

// A merged piece lower than a Chinese character or wider than one is cut again by cost.
void RecutLowMerges(ChineseLineWork& work);
// A run of pieces off the Chinese character's width between Chinese characters is cut again into
// pieces of that width when they look like characters.
void RecutOffSizeRuns(ChineseLineWork& work);
