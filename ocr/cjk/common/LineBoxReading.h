#pragma once

// The reading of a CJK line before its recogniser reads it by segments: each box the line finder
// left under the line is cut out of the page in the line's orientation and classified as one
// character, its candidates written to the box's node.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/CjkCellImage.h"
#include "ocr/core/CjkLineRecognizer.h"

#include <functional>

// Classifies one cell: 0 done, -2 not available, other values leave the box without candidates.
using CjkCellClassifier = std::function<int(const CjkCellImage&, CandidateList&)>;

// Reads each child box of the line with the cell's class fields: 1 done; 0 for no line, no page, no
// boxes or more than maxBoxes; -2 when the classifier has no data (no node is then written).
int ReadLineBoxesAsCharacters(PageNode* line, const CjkLineRequest& request, const BitmapPTR& page,
    const CjkCellImage& classes, int maxBoxes, const CjkCellClassifier& classify);
