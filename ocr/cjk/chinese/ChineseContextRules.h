#pragma once

// Look-alike readings of a Chinese line corrected by their neighbours and proportions (a Latin "r"
// that is the corner bracket 「, 入員 that is 人員, 曰 that is 日 ...), and the successor check of a
// Big5 line: a reading that cannot precede the next character by the successor lists gives way to a
// close runner-up that can. Neither changes the cut; each puts another candidate first.

#include "ocr/cjk/chinese/ChineseLineWork.h"

void ApplyChineseContextRules(ChineseLineWork& work);

// Big5 lines only; a GB line is left as it is.
void CheckChineseSuccessors(ChineseLineWork& work);
