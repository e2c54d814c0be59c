#pragma once

// The counter of an Arabic letter: the white its body closes in, as the loop of a feh, a meem
// or a sad.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

// The box of the largest white region the body's own label closes in within its own box (not
// reached from the box's edge through white, sides and corners alike); an empty box (right below
// left) when the body closes none, as a loop filled in at small sizes.
LineBox MeasureArabicCounter(const LineNode* letter, const LabelMap& labels);
