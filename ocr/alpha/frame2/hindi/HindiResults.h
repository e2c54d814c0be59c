#pragma once

// The six-field records of a recognised Hindi line: each cell's class expands into its codes, a
// half form's U+200D is written as nothing, a visible virama that ends a cell is followed by U+200C,
// and the left-side vowel sign of a half form is held back and written after the consonant that
// follows it. Never more than 512 records.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/core/LineResultBlock.h"

#include <cstdint>

// Writes the records of the text line's children and their count; rows are counted down from the
// top row of an image of the given height.
void WriteHindiLineResults(const LineNode* textLine, int32_t imageHeight, LineResultBlock& results);
