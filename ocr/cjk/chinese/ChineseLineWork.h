#pragma once

// The work of reading one Chinese line (Big5 or GB 2312): the line's boxes measured, the segment
// table of the candidate characters, the path the segmentation cut, the characters chosen on it,
// and the line's request. It lives for one call of RecognizeChineseLine; the page, the pool and the
// line stay the caller's.

#include "ocr/cjk/common/CjkCandidateSource.h"
#include "ocr/cjk/common/CjkSegmentTable.h"
#include "ocr/core/BitmapPTR.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/CjkCellImage.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <vector>

// A line holds at most this many boxes.
inline constexpr int kMaxChineseLineBoxes = 299;

struct ChineseLineWork {
    std::vector<int32_t> widths; // per box
    std::vector<int32_t> heights;
    std::vector<int16_t> gaps; // to the next box; the last box has none
    std::vector<uint16_t> boxFlags; // ChineseBoxFlag bits
    SizeEstimate widthEstimate;
    SizeEstimate heightEstimate;
    SizeEstimate gapEstimate;
    int16_t boxCount = 0;
    CjkSegmentTable segments;
    std::vector<int32_t> path; // segment indexes in reading order
    std::vector<int32_t> chosenPath; // the chosen characters in box order
    float charSize = 0;
    int16_t labelSize = 0; // the largest Chinese character before the first colon; 0 without one
    int16_t colonBox = -1;
    int16_t digitHeight = 0;
    int16_t digitWidth = 0;
    int16_t cjkHeight = 0;
    int16_t cjkWidth = 0;
    int16_t letterHeight = 0;
    int16_t letterWidth = 0;
    BitmapPTR page {};
    PageNodePool* pool = nullptr;
    PageNode* line = nullptr;
    int32_t rotation = 0;
    int32_t direction = 0; // 0 horizontal, 1 vertical
    uint16_t classWord = 0;
    bool variantB = false;
    bool gbCodes = false; // the GB 2312 tables throughout
    bool spareFlag = false;
    bool variantA = false;
    CjkCandidateSource* source = nullptr;
    bool notAvailable = false; // the source had no data for a cell

    SegmentRecord& segment(int32_t index) { return segments.records[static_cast<size_t>(index)]; }
    const SegmentRecord& segment(int32_t index) const { return segments.records[static_cast<size_t>(index)]; }
    uint16_t& state(int32_t index) { return segments.states[static_cast<size_t>(index)]; }
    // The extent of the line's boxes.
    PageBox lineBox() const { return boxCount > 0 ? segments.unionOf(0, boxCount - 1) : PageBox {}; }
    bool turned() const { return (direction == 0 && (rotation & 1) != 0) || (direction == 1 && rotation == 0); }
};

// Box shape and position flags.
namespace ChineseBoxFlag {
inline constexpr uint16_t VeryTall = 0x0001; // h >= 4w
inline constexpr uint16_t Tall = 0x0002; // 2h >= 5w
inline constexpr uint16_t Taller = 0x0004; // 2h >= 3w
inline constexpr uint16_t VeryWide = 0x0010; // w >= 4h
inline constexpr uint16_t Wide = 0x0020; // 2w >= 5h
inline constexpr uint16_t Wider = 0x0040; // 2w >= 3h
inline constexpr uint16_t RaisedA = 0x0100;
inline constexpr uint16_t InsideA = 0x0200;
inline constexpr uint16_t LoweredA = 0x0400;
inline constexpr uint16_t RaisedB = 0x1000;
inline constexpr uint16_t InsideB = 0x2000;
inline constexpr uint16_t LoweredB = 0x4000;
} // namespace ChineseBoxFlag
