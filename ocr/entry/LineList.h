#pragma once

// The line list: the characters of several recognised lines in one flat OcrCharResult array, rows
// counted from the top of the source image. Each line is its character records followed by a line
// record (count kLineRecordCount, the union of its characters' boxes); the last line record of the
// list has count kLastLineRecordCount, and an empty list is that one record. Line joining adds
// separator records (count 1, a point box, a space or a newline).

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrCharResult.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

inline constexpr uint16_t kLineRecordCount = 0xFFFF; // -1
inline constexpr uint16_t kLastLineRecordCount = 0xFFFE; // -2
inline constexpr uint16_t kSeparatorCount = 1;

inline bool isLineRecord(const OcrCharResult& record)
{
    return record.count == kLineRecordCount || record.count == kLastLineRecordCount;
}

// Recognises every line of the tree (blocks in order, lines in order), each in its own direction,
// into the list: its characters moved into image coordinates (edges halved first when halve > 0,
// then the origin added; stored as 16-bit values) and its line record (32767, 32767, 0, 0 for a line
// without characters). At most capacity - 1 character records go before a line record, and the
// pass ends with the line record that reaches the capacity. Lines that cannot be read are left out.
// 0 when a record was written; -4 without a block or with nothing written (the first record then
// has count -2); -1 without a tree, list or capacity, or no memory.
int RecognizePageTreeLines(int32_t originX, int32_t originY, PageNodePool* pool, int32_t halve, OcrModeMask mask,
    OcrCharResult* list, int32_t capacity, const BitmapPTR& page);
