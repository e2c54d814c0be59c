#pragma once

// The passes that put a Hindi cell's known alternative reading first, from the confusion tables:
// over every Devanagari cell after the look-alike pass, then over the left parts that the
// segmentation cut from a conjunct.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstddef>

// The index of the entry whose zero-ended key equals the key, by bisection over entries of the
// given stride in units; -1 when there is none.
int FindSortedUtf16Entry(const char16_t* table, size_t count, size_t stride, const char16_t* key);

void PromoteHindiSequenceAlternates(LineNode* line);
void PromoteSplitCellAlternates(LineNode* line);
