#pragma once

// Where the Russian and Greek modules join broken cells differently from the frame's first pass:
// two small marks (a double quote) are weighed whatever their gap, a soft sign beside a stroke is
// weighed whatever its gap and is a "ы" in two cells, and the Greek pass weighs an accent standing
// apart with its capital whatever their gap, joins the two, and refuses joins that make Latin
// letters of Greek pairs.

#include "ocr/alpha/frame1/ModuleConstants.h"

// An apostrophe, a comma or full stop in the small-mark place, or a stroke under 0.6 of the line's
// height.
bool IsRussianSmallMark(const FirstFrameLinePass& pass, const LineNode* cell);
bool AreRussianSmallMarks(const FirstFrameLinePass& pass, const LineNode* left, const LineNode* right);
bool IsRussianSoftSignAndStroke(const FirstFrameLinePass& pass, const LineNode* left, const LineNode* right);
bool IsGreekAccentAndCapital(const FirstFrameLinePass& pass, const LineNode* left, const LineNode* right);
PairVerdict JudgeRussianBrokenPair(const FirstFrameLinePass& pass, const BrokenPair& pair, bool accepted);
PairVerdict JudgeGreekBrokenPair(const FirstFrameLinePass& pass, const BrokenPair& pair, bool accepted);
