#pragma once

// Small signs of an Arabic line settled by where they sit against their letter's joining line,
// which the classifier, seeing a scaled cell, cannot tell: a dot-like cell low on the line is a
// full stop and a flat one a hyphen; an apostrophe or an asterisk down on the line a full stop, a
// raised low line a hyphen. The classes the cutting fixed in advance (quote marks) are taken here.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// For every letter cell of the line, the first that applies: its forced class; an Arabic-Indic
// zero takes its second or third candidate when that is a hyphen and the cell is flat (wider than
// 1.5 times its height) or a full stop and the cell's bottom lies under its baseline; an
// apostrophe whose bottom, or an asterisk whose top, lies within a stroke over the baseline is a
// full stop; a low line over the baseline is a hyphen. Each change settles the cell.
void FixPunctuationByPosition(LineNode* textLine, int32_t stroke);
