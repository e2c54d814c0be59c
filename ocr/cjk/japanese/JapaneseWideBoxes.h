#pragma once

// A single box as wide as two kanji or more, where the line finder left touching characters joined:
// its cell is cut at the columns where the ink thins out, at the cut that reads best.

#include "ocr/cjk/japanese/JapaneseLineWork.h"

#include <cstdint>
#include <vector>

// Per column of a cell: the height its ink spans, and how much thinner that is than the thickest
// column within three columns either side (1 for a column without ink, 0 for the thickest).
struct CellColumnProfile {
    std::vector<int32_t> extents;
    std::vector<float> scores;
};

// The segment's cell in the line's frame, one byte a pixel (1 for ink), top row first; empty when
// it cannot be cut from the page.
std::vector<uint8_t> UnpackSegmentCell(const JapaneseLineWork& work, const SegmentRecord& segment);

CellColumnProfile ColumnExtentProfile(const std::vector<uint8_t>& pixels, int32_t width, int32_t height);

// The columns of score 0.7 or more where a cut may go, each more than height / 8 and more than two
// columns past the one before (the cell's left edge first).
std::vector<int32_t> ChooseCutColumns(const std::vector<float>& scores, int32_t height);

// The cell of the box (its pixels as unpacked) cut at some of the columns, the pieces shrunk to
// their ink: the cut whose pieces' reading scores sum lowest, the whole cell among them. The
// pieces' boxes in order.
std::vector<PageBox> SplitCellByCost(
    JapaneseLineWork& work, PageBox box, const std::vector<uint8_t>& pixels, const std::vector<int32_t>& cuts);
