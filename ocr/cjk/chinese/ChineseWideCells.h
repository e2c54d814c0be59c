#pragma once

// A character cell too wide for one character, cut again: the cell is taken from the page, parted at
// the blank columns of its ink, and each part read on its own.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/CjkCellImage.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// A classifier of one cell: 0 done, else the cell could not be read.
using ChineseCellClassifier = int (*)(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints);

// Parts the character's box (page coordinates) at the blank columns of the page's ink inside it,
// trims each part to its ink and reads it, turned for the rotation, with the classes of the
// template cell and the character's double-byte candidates as hints. The first part takes the
// character's node, the others follow it on the line. Answers the number of parts: 1 when no blank
// column parts the box (the character stays as it was); 0, with the line as it was, when the box
// cannot be cut from the page, a part cannot be read or the pool runs out.
int ResegmentWideCell(PageNodePool& pool, PageNode* line, PageNode* character, const BitmapPTR& page,
    const CjkCellImage& classes, int rotation, ChineseCellClassifier classify);
