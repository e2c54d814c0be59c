#pragma once

// The component filters of the line pipeline: between extraction and classification they drop
// specks and stray pieces of neighbouring lines, measure the slant of the writing and join
// detached parts (dots, accents, broken strokes) to their letters; after the first classification
// they put spaces into the word gaps; after the splitting stages they read joined cells again
// without their detached part when that reads better.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <span>

// Specks (IsSpeck) are no ink of a character on a line of more than kCrowdedLine components
// (extraction drops them as soon as the pool runs short).
inline constexpr int32_t kCrowdedLine = 200;

// Count of the line's components, after the specks of a crowded line are gone.
int32_t RemoveSpecksInCrowdedLine(LineWorkArea& area, LineNode* textLine);
// Removes the components at most side pixels wide and high; none for a side of 0.
void RemoveTinyComponents(LineWorkArea& area, LineNode* textLine, int32_t side);
// Removes the pieces of a neighbouring line that lie in a band along the top or the bottom of the
// line, strip by strip; false when the line is empty or memory is short. With keepDotsBelow a nearly
// square mark centred under a letter (narrower than half of it, or no wider than a stem) stays in the
// bottom band: the dot below a Vietnamese vowel.
bool RemoveStrayBandComponents(LineWorkArea& area, LineNode* textLine, int32_t gapLimit, bool keepDotsBelow = false);
// Joins dots, accents and broken strokes to their letters and drops rules and specks; with
// joinEveryStack every stacked pair that reaches the area test is joined, with joinFlatTriples three
// flat parts stacked within 1.5 w rows (the bars of a Ξ) are one cell, with joinBrokenTails a piece
// hanging at most a row under a part at least twice its height, over two of its columns, joins it.
void GroupComponentParts(LineNode* textLine, LineWorkArea& area, uint8_t slant, LabelMap& labels, int32_t w, int32_t h,
    int32_t componentCount, bool joinEveryStack, bool joinFlatTriples = false, bool joinBrokenTails = false);
// Spaces into the word gaps; false when a space's cell cannot be had. spaceGap, when given,
// receives the gap above which a space always went in, and letterGap the gap up to which cells were
// taken for letters of one word. With smallCellsJoinTallLines, an upright line 50 rows high or more
// puts no space before a cell at most 14 columns wide and under a third of the cell before it
// unless the gap is a certain space. An italic line takes its letter gap from half the mean gap when
// it has twice as many cells as gaps (its letters touch), or always with italicWhateverTheCells.
bool InsertWordSpaces(const ClassTables& tables, LineNode* textLine, LineWorkArea& area, int32_t w, bool italic,
    int32_t* spaceGap = nullptr, int32_t* letterGap = nullptr, bool smallCellsJoinTallLines = false,
    bool italicWhateverTheCells = false);
// Moves the box's left and right to the cell's first and last black columns, compacting its bitmap.
void CropCellColumns(LineNode* cell);

struct FirstFrameLinePass;

// Joined cells that read badly are read again without their detached part; a cell read as a letter
// whose mark stands apart keeps a mark of some weight.
void RecheckMergedCells(const FirstFrameLinePass& pass, LineNode* textLine, int32_t w, int32_t h);
