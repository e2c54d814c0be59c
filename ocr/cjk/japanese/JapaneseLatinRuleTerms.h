#pragma once

// The terms the Latin-letter passes share for one chosen character: its code and its neighbours',
// its box, its extents along and across the line, and the line's reference height.

#include "ocr/cjk/japanese/JapaneseRuleCells.h"

#include <algorithm>
#include <cstdint>

// The larger of the kanji and digit heights, the Latin height when both are 0.
inline int32_t latinReferenceHeight(const JapaneseLineWork& work)
{
    const int32_t h0 = std::max(work.kanjiHeight, work.digitHeight);
    return h0 > 0 ? h0 : work.latinHeight;
}

struct LatinRuleCell {
    uint16_t code;
    uint16_t previous; // as this pass left it; 0 for none
    uint16_t next; // 0 for none
    PageBox box;
    int32_t along; // the width in an upright or upside-down line, else the height
    int32_t across;
    int32_t key; // the rule key
    bool crosswise; // neither upright nor upside down
    int32_t h0;
    bool flat; // 15 across < 10 along
    bool tall; // 10 h0 < 12 across
};

inline LatinRuleCell latinRuleCell(const JapaneseLineWork& work, int32_t i, uint16_t next)
{
    LatinRuleCell cell {};
    cell.code = positionCode(work, i);
    cell.previous = positionCode(work, i - 1);
    cell.next = next;
    cell.box = positionBox(work, i);
    cell.key = ruleKeyOf(work);
    cell.crosswise = cell.key != 0 && cell.key != 2;
    cell.along = cell.crosswise ? boxHeight(cell.box) : boxWidth(cell.box);
    cell.across = cell.crosswise ? boxWidth(cell.box) : boxHeight(cell.box);
    cell.h0 = latinReferenceHeight(work);
    cell.flat = 15 * cell.across < 10 * cell.along;
    cell.tall = 10 * cell.h0 < 12 * cell.across;
    return cell;
}
