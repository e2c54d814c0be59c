#pragma once

// What the Chinese and Japanese works of reading one line share: the line's boxes measured and
// their shape flags, the segment table of the candidate characters, the path the segmentation cut,
// the characters chosen on it, and the line's request. Each recogniser's work adds its gaps (of its
// own width), its typical sizes and its flags; it lives for one call of the recogniser's line
// reading, and the page, the pool and the line stay the caller's.

#include "ocr/cjk/common/CjkCandidateSource.h"
#include "ocr/cjk/common/CjkSegmentTable.h"
#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <vector>

struct CjkLineWork {
    std::vector<int32_t> widths; // per box
    std::vector<int32_t> heights;
    std::vector<uint16_t> boxFlags; // CjkBoxFlag bits and the recogniser's own
    SizeEstimate widthEstimate;
    SizeEstimate heightEstimate;
    SizeEstimate gapEstimate;
    int16_t boxCount = 0;
    CjkSegmentTable segments;
    std::vector<int32_t> path; // segment indexes in reading order
    std::vector<int32_t> chosenPath; // the chosen characters in box order
    float charSize = 0;
    BitmapPTR page {};
    PageNodePool* pool = nullptr;
    PageNode* line = nullptr;
    int32_t rotation = 0;
    int32_t direction = 0; // 0 horizontal, 1 vertical
    uint16_t classWord = 0;
    bool spareFlag = false;
    bool variantA = false;
    CjkCandidateSource* source = nullptr;
    bool notAvailable = false; // the source had no data for a cell

    SegmentRecord& segment(int32_t index) { return segments.records[static_cast<size_t>(index)]; }
    const SegmentRecord& segment(int32_t index) const { return segments.records[static_cast<size_t>(index)]; }
    uint16_t& state(int32_t index) { return segments.states[static_cast<size_t>(index)]; }
};

// The empty context rule of the Chinese and Japanese lines: answers 0.
inline int NoOpContextRule()
{
    return 0;
}

// The shape flags of a box; the recognisers add their position flags above them.
namespace CjkBoxFlag {
inline constexpr uint16_t VeryTall = 0x0001; // h >= 4w
inline constexpr uint16_t Tall = 0x0002; // 2h >= 5w
inline constexpr uint16_t Taller = 0x0004; // 2h >= 3w
inline constexpr uint16_t VeryWide = 0x0010; // w >= 4h
inline constexpr uint16_t Wide = 0x0020; // 2w >= 5h
inline constexpr uint16_t Wider = 0x0040; // 2w >= 3h
} // namespace CjkBoxFlag

// The one CjkBoxFlag shape flag of a box w wide and h high, the tallest or widest that holds; 0
// for a box near square.
uint16_t CjkBoxShapeFlags(int32_t w, int32_t h);
