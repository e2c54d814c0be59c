#pragma once

// The Vietnamese module's own line stages, run on classes after the frame's last context pass: the
// horn of ư and ơ found where it touches the next letter, dashes too narrow for a letter turned into
// word spaces, and the spaces a number's "1" or "." or a dash leaves inside it taken out.

#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

struct FirstFrameLinePass;

// u ú ù ủ ũ ụ and o ó ò ỏ õ ọ become the horned letter when, in the upper half of the cell, their
// right edge and the left edge of a touching m n p t or a are ink together on more than a tenth of
// the rows (the horn runs into the next letter and the classifier saw the bare vowel).
void MarkHornedVowels(const ClassTables& tables, LineNode* textLine);
// True when a row of the cell's upper quarter, below its top row, reaches two columns or more left
// of the stem on its right: the bar of đ (the serif of a d reaches one). False for a cell of fewer
// than 8 rows or 3 columns.
bool HasBarLeftOfStem(const LineNode* cell);
// In an upright line, a cell read đ with d as its second or third candidate becomes d when it has no
// such bar, and one read d with đ there becomes đ when it has one (the bar and a serif are a pixel
// apart in small print).
void ResolveBarredD(const ClassTables& tables, LineNode* textLine, bool italic);
// A "-" narrower than a third of the line's average cell becomes a space between its neighbours, or
// goes at the start of a word.
void TurnNarrowDashesIntoSpaces(const ClassTables& tables, LineWorkArea& area, LineNode* textLine);
// A space narrower than half the character height between a digit and a "1" (or a "." of a number
// and a "1"), or narrower than the height beside a "-", is taken out.
void RemoveSpacesInNumbers(const ClassTables& tables, LineWorkArea& area, LineNode* textLine, int32_t H);

// The clean-up of cells from the lines above and below, for a line of at least 30 rows and 5 cells
// (bucket = row / (line height / 10), 21 buckets): cells whose top lies below the bucket of bottom rows
// that, with its neighbours, holds more than half the cells; cells whose bottom lies above the
// window of three buckets of top rows that holds more than half, but for a mark close above the
// letter beside it (a tone the grouping left apart). A row beyond the last bucket
// (ink high in a tall image) counts among the cells but in no bucket. Then the stray dots on the image's
// bottom row that stay in the lowest third of the line.
void DropCellsBelowBaseBand(LineWorkArea& area, LineNode* textLine);
void DropCellsAboveTopBand(LineWorkArea& area, LineNode* textLine);
void DropBottomEdgeStrayDots(LineWorkArea& area, LineNode* textLine);

// The hook after classification: the three clean-ups above.
bool DropVietnameseBandCells(FirstFrameLinePass& pass);

// The hook after the frame's context passes: the word spaces placed anew, the marked-letter rules
// (VietnameseMarkRules.h), d against đ, then the three stages above, in that order.
bool FinishVietnameseContextPass(FirstFrameLinePass& pass);
