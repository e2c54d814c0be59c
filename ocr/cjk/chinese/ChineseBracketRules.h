#pragma once

// Corrections of a Chinese line's brackets: "(" and ")" side by side are a zero, a bracket that
// found no partner was merged into a neighbour and is split out again, and a character that a
// closing bracket and a comma make together (」， read as 勺) is split into them.

#include "ocr/cjk/chinese/ChineseLineWork.h"

// Pairs the line's opening and closing brackets, splitting out a missing partner.
void PairChineseBrackets(ChineseLineWork& work);
// Splits 勺 made of 」 and a comma or "J" and a full stop, and 丫 made of ︶ and a comma in a
// vertical line.
void SplitBracketLookalikes(ChineseLineWork& work);
