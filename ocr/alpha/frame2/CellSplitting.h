#pragma once

// The second frame's two cuts of cells that hold touching characters, run on the alphabetic
// frames' splitting stages (ocr/alpha/common/TouchingSplit.h) with the module's split rules, the
// line's character size and its wide-characters flag. A module without split rules is not cut.

#include <cstdint>

struct SecondFrameLinePass;

// Every cell clearly wider than a character, or wide and badly read, before the merging passes.
void SplitWideCells(SecondFrameLinePass& pass);
// The doubtful cells, with the word they stand in; 1 when a cell was split (the candidates are
// then ordered by the geometry again), else 0.
int SplitWordCells(SecondFrameLinePass& pass, int32_t Wc, int32_t Hc);
