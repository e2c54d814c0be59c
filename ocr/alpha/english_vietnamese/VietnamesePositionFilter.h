#pragma once

// The Vietnamese check of a cell's candidates against its place on the line. As the frame's, it
// moves the first candidate that fits the cell's position flags to the front when it reads close
// enough, and marks the cell unfit when none does or it reads too far; besides, a small letter is
// never made a capital by its place (the marked o and u differ from their capitals by size alone),
// a tall "l" never a backslash and an ì never an "l".

#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/common/LineWorkArea.h"

void ApplyVietnamesePositionFilter(const ClassTables& tables, LineNode* cell);
