#pragma once

// The letters-and-digits module's own stages around the frame's: the low stray dots along the image's
// bottom edge, the clean-up of a line of digits and A to D before the grouping, and the trim of the
// line's ends and of the cells too low for a character once its cells are read.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

struct FirstFrameLinePass;

// Components lower than a third of the character height whose bottom row is row 5 or below.
void DropLowEdgeStrayDots(LineWorkArea& area, LineNode* textLine, int32_t H);

// For a line of digits and A to D (W, H the character width and height): removes components too
// small for a character and narrow ones standing apart, then merges into each component up to two
// narrow neighbours that fit within one character height with it (the parts of a broken digit).
void CleanDigitComponents(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t W, int32_t H);

// Drops the doubtful cells at either end of the line, a leading space, a narrow space inside a
// number beside a "1", and every cell lower than half the character height.
void TrimLineCells(FirstFrameLinePass& pass, LineNode* textLine, int32_t H);

// The hooks: after the stray dots of a crowded line; before the grouping (the digit clean-up, for a
// line of the digits-and-A-to-D set, which then groups without the stroke continuity); after the
// context passes (the trim).
bool DropAlnumEdgeStrayDots(FirstFrameLinePass& pass);
bool PrepareAlnumGrouping(FirstFrameLinePass& pass, LabelMap& labels, uint8_t& continuity);
bool TrimAlnumLine(FirstFrameLinePass& pass);
