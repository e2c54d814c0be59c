#pragma once

// Reading the candidate characters of a Chinese line: each segment's cell is cut from the page,
// described by its shape, read with the successor list of the previous character as a hint, and
// its first distance turned into a path cost by shape and context penalties. The path is read in
// reading order, each character hinted by the one before it.

#include "ocr/cjk/chinese/ChineseLineWork.h"

#include <cstdint>

// Shape bits of the cell handed to the classifier.
namespace ChineseShapeBit {
inline constexpr uint16_t VeryWide = 0x0900; // W >= 4H
inline constexpr uint16_t VeryTall = 0x0A00; // 4W <= H
inline constexpr uint16_t Wide = 0x0100; // W >= 2H
inline constexpr uint16_t Tall = 0x0200; // 2W <= H
inline constexpr uint16_t Small = 0x0400; // small or displaced
inline constexpr uint16_t Aspect = 0x0F00;
} // namespace ChineseShapeBit

// Reads the segment into its candidates; with wantScore, sets its score. A cell that cannot be cut
// or read leaves an empty list and the unfit score.
void ClassifyChineseSegment(ChineseLineWork& work, int32_t index, int32_t size, uint16_t previousCode, bool wantScore);

// Reads the path in order, notes the first colon and the size of the Chinese characters before
// it, puts the path's segments on the path and lists the chosen characters in box order.
void ClassifyChinesePath(ChineseLineWork& work);

// The shape word of a cell of width w and height h for the segment.
uint16_t ChineseShapeWord(const ChineseLineWork& work, int32_t index, int32_t w, int32_t h, int32_t size);

// 1 when the segment does not stand raised against a full-height neighbour, else 0.
int IsSegmentUnraised(const ChineseLineWork& work, int32_t index, int32_t size);

// The shape and context penalty of a reading of the segment's cell (w by h); 32-bit, at most the
// unfit score.
int32_t ChineseSegmentPenalty(const ChineseLineWork& work, int32_t index, int32_t w, int32_t h, int32_t size);

// Reads the cell through the work's source, with the backward successor list of the previous code
// as hint when the shape word has no aspect bits. 1 read, 0 not, -2 no data.
int ClassifyChineseCellWithHint(
    ChineseLineWork& work, PageBox pageBox, CjkCellImage& record, uint16_t previousCode, CandidateList& list);

// The classes, set and switches of the line's cells.
CjkCellImage ChineseCellRecord(const ChineseLineWork& work);
