#pragma once

// The rules that mend typical misreadings of Korean print on the path after its segmentation: a
// ring cut in two halves read as brackets, a bracket cut into its neighbour, the typical sizes of
// the line's digits, syllables and letters, a vowel stroke standing apart from its syllable, a wide
// cell that holds two characters, and narrow pieces that together make one syllable.

#include "ocr/cjk/korean/KoreanLineContext.h"

#include <cstddef>
#include <cstdint>

// Runs the rules in their order over the context's path.
void ApplyKoreanCorrectionRules(KoreanLineContext& context);

// Replaces the cell at the position by its one-box cells when one of its boxes whose shape class
// shares a bit with the mask reads confidently as the code.
bool SplitCellForCode(KoreanLineContext& context, size_t position, uint16_t code, int shapeMask);

void PairBrackets(KoreanLineContext& context);
void MeasureTypicalSizes(KoreanLineContext& context);
void MergeNarrowPieceWithNeighbour(KoreanLineContext& context);
void SplitWideCells(KoreanLineContext& context);
void MergeNarrowRuns(KoreanLineContext& context);
