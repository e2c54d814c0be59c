#pragma once

// The work of reading one Chinese line (Big5 or GB 2312): the line's boxes measured, the segment
// table of the candidate characters, the path the segmentation cut, the characters chosen on it,
// and the line's request. It lives for one call of RecognizeChineseLine; the page, the pool and the
// line stay the caller's.

#include "ocr/cjk/common/CjkLineWork.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/CjkCellImage.h"

#include <cstdint>
#include <vector>

// A line holds at most this many boxes.
inline constexpr int kMaxChineseLineBoxes = 299;

struct ChineseLineWork : CjkLineWork {
    std::vector<int16_t> gaps; // to the next box; the last box has none
    int16_t labelSize = 0; // the largest Chinese character before the first colon; 0 without one
    int16_t colonBox = -1;
    int16_t digitHeight = 0;
    int16_t digitWidth = 0;
    int16_t cjkHeight = 0;
    int16_t cjkWidth = 0;
    int16_t letterHeight = 0;
    int16_t letterWidth = 0;
    bool variantB = false;
    bool gbCodes = false; // the GB 2312 tables throughout

    // The extent of the line's boxes.
    PageBox lineBox() const { return boxCount > 0 ? segments.unionOf(0, boxCount - 1) : PageBox {}; }
    bool turned() const { return (direction == 0 && (rotation & 1) != 0) || (direction == 1 && rotation == 0); }
};

// Box position flags, above the CjkBoxFlag shape flags: A compares a box with the box before it,
// B with the box after it (the other way round in a vertical line).
namespace ChineseBoxFlag {
inline constexpr uint16_t RaisedA = 0x0100;
inline constexpr uint16_t InsideA = 0x0200;
inline constexpr uint16_t LoweredA = 0x0400;
inline constexpr uint16_t RaisedB = 0x1000;
inline constexpr uint16_t InsideB = 0x2000;
inline constexpr uint16_t LoweredB = 0x4000;
} // namespace ChineseBoxFlag
