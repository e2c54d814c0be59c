#pragma once

// The letters-and-digits module's rules for the characters its classifier confuses by shape alone,
// run by the frame's context passes once a cell's kind and case have been weighed against its
// neighbours: "I", "l" and "1" by the kind of the letters around them, an "f" before them and the
// dashes of serial numbers, "i" and "j" by the descender, a tall "O" in a number, and "1" and "7" by
// the stem's ink and lean. A rule only moves one of the cell's own candidates to the front.

#include "ocr/alpha/common/LineWorkArea.h"

struct FirstFrameLinePass;
struct ShapeRuleInput;

void ApplyLookAlikeRules(FirstFrameLinePass& pass, const ShapeRuleInput& in);

// The two strokes before the first "www" of the line stand for "//", which the module's classes
// cannot write: both read "l" when it is among their candidates. Answers how many strokes were found.
int RepairAlnumWebAddresses(const FirstFrameLinePass& pass, LineNode* textLine);

// The hook in place of the frame's address-line fix.
void FixAlnumAddressLine(FirstFrameLinePass& pass);
