#pragma once

// The general splitting pass of the modules that also cut narrow cells at a thin joint between two
// strokes (Western European): a cell too wide for one letter, badly read, or narrow but joined by a
// neck thinner than half a stroke is cut where its column profile allows (SplitCell). The pass
// flag marks the first of the module's runs, which first shears the cells of an italic line upright.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

struct LinePass;

// Whether the general pass cuts the cell; strokeWidth keeps the latest stroke measured in the run
// (-1 before the first).
bool WantsProfileSplit(LinePass& pass, const LineNode* cell, int32_t H, int32_t& strokeWidth);
void SplitCellsAtThinJoints(LinePass& pass, bool passFlag);
