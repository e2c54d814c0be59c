#pragma once

// The first pass over a Korean line in a short image (a strip of one line, at most 150 rows):
// character boxes that grew down into ink below the line (an underline, the top of the next line)
// are cut back to the piece that belongs to the line, and stray fragments below the line are
// dropped.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNode.h"
#include "ocr/core/PageNodePool.h"

inline constexpr int32_t kMostTrimmedImageRows = 150;

void TrimTallKoreanCharBoxes(const BitmapPTR& page, PageNodePool& pool, PageNode* line);
