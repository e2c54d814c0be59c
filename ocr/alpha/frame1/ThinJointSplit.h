#pragma once

// The splitting passes of the modules that also judge a cell by its shape (Western European). The
// general pass cuts a cell too wide for one letter, badly read, or narrow but joined by a neck
// thinner than half a stroke, where its column profile allows (SplitCell); its pass flag marks the
// first of the module's runs, which first shears the cells of an italic line upright. The pass over
// suspect cells, after the word passes, also hands on a well-read "d" whose right quarter opens
// ("cl") and an "n", "U" or "H" with a thin column low in its middle ("ri", "li", "ll").

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

struct FirstFrameLinePass;

// Whether the general pass cuts the cell; strokeWidth keeps the latest stroke measured in the run
// (-1 before the first).
bool WantsProfileSplit(FirstFrameLinePass& pass, const LineNode* cell, int32_t H, int32_t& strokeWidth);
void SplitCellsAtThinJoints(FirstFrameLinePass& pass, bool passFlag);
// Whether the suspect-cell pass hands the cell to the cut search; its distance after the word's
// discount goes to distance. valid and letters describe the cell's word.
bool IsSuspectCell(FirstFrameLinePass& pass, const LineNode* cell, int32_t W, int32_t H, bool valid, size_t letters,
    uint32_t& distance);
// True when a cell was split.
bool SplitSuspectCellsByShape(FirstFrameLinePass& pass, int32_t W, int32_t H);
