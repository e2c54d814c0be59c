#pragma once

// The word spaces of a second-frame line: from the blank column runs between its components and the
// typical width, a gap below which no space goes and one above which a space always goes; between
// the two, thin strokes and round shapes beside the gap (whose own spacing is wide) keep a space
// out. Each space is a node of its own between two cells.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <vector>

struct SecondFrameLinePass;

// The gaps of the line in columns, as the space stage measures them: the blank runs between covered
// columns, at most 256, each as long as it is.
struct LineGaps {
    int32_t components = 0;
    std::vector<int32_t> lengths;
    int32_t longest = 0;
    int32_t mean = 0;
};
LineGaps MeasureLineGaps(const LineNode* textLine);

// A space node between two neighbouring cells of the line, spanning the columns between them with
// the second one's rows; none (nothing inserted) when it or its bitmap cannot be had.
LineNode* InsertSpaceNode(LineWorkArea& area, LineNode* textLine, LineNode* p, LineNode* q);

// Inserts the space nodes; false when a space node or its bitmap cannot be had. The gap at or below
// which no space went in becomes the pass's space threshold.
bool InsertWordSpaces(SecondFrameLinePass& pass, LineNode* textLine, int32_t W, bool italic);
