#pragma once

// Characters that read the same whichever way a CJK line is turned, so that the orientation trial
// leaves them out of a reading's mean distance. Codes are as stored: ASCII as itself, two-byte
// codes with the lead byte in the low half.

#include "ocr/core/PageNode.h"

#include <cstdint>

// Type 1 is Big5, any other type GB.
int IsOrientationNeutralChinese(int type, uint16_t code);
int IsOrientationNeutralJapanese(uint16_t code);
int IsOrientationNeutralKorean(uint16_t code);

// The integer mean of the first-candidate distances of the line's characters that have a
// candidate, leaving out the neutral ones; only the CJK codes 1-4 count anything. -1 when none
// counts. The number counted goes to count when given.
int32_t MeanLineDistance(uint16_t language, const PageNode* line, int32_t* count);
