#pragma once

// The signs of a Vietnamese line that holds a web or e-mail address, on classes before the
// conversion to codes: the two strokes before "www" are "//", its commas are full stops, and in an
// e-mail address the narrow spaces beside "." and "@" go.

#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

struct FirstFrameLinePass;

// Nothing changes in a line without "www" (three cells of w or W) or an "@" narrower than 1.5 W
// between two cells, the first of them found deciding. Before "www", strokes read "1", "I", "l" or
// "|" become "/" (the one before the "w" when the one before it is a stroke or "/", that one when
// the next is a stroke or "/"). Every "," becomes "."; after an "@", a space narrower than 0.8 W
// beside a "." or the "@" (as they stand when the walk reaches it) leaves the line.
void RepairVietnameseSymbols(const ClassTables& tables, LineWorkArea& area, LineNode* textLine, int32_t W);

// The hook after the word correction: the repairs above with the line's character width.
bool FinishVietnameseWordCorrection(FirstFrameLinePass& pass);
