#pragma once

// Further corrections of a Chinese line's chosen characters that the line recogniser leaves out:
// Latin letters or digits cut wrongly in an address line (road, floor and number words), two digits
// read as one Chinese character, and the strokes of a turned line's numerals. Each answers 1 when it
// changed the line.

#include "ocr/cjk/chinese/ChineseLineWork.h"

// A line of more than seven positions with a single-byte reading in its first half and at least two
// of 號 樓 路 (号 楼 路): the stretch around the first such reading is cut again at the second width
// estimate, Latin and digit pieces paying their box penalty.
int RecutAsciiNearAddressWords(ChineseLineWork& work);

// On a line of more than four positions, a Chinese reading of two boxes (not 北) as high as the line,
// at most 1.5 times as high as wide, whose boxes differ in height by at most 4, is split into its
// boxes when each of them reads as a digit or a digit-like letter at an accepted distance.
int RecutDigitPairs(ChineseLineWork& work);

// On a horizontal line turned by a quarter, strokes and numerals by their proportions: a stroke along
// the text as long as a Chinese character is 一, a shorter one "-"; a numeral as wide as a Chinese
// character whose strokes stand close is 二, further apart 三.
int FixTurnedNumeralStrokes(ChineseLineWork& work);
