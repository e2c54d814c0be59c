#pragma once

// The work of reading one Japanese line: the line's boxes measured, the segment table of the
// candidate characters, the path the segmentation cut, the characters chosen on it, the typical
// sizes the context rules set, and the line's request. It lives for one call of
// RecognizeJapaneseLine; the page, the pool and the line stay the caller's.

#include "ocr/cjk/common/CjkCandidateSource.h"
#include "ocr/cjk/common/CjkSegmentTable.h"
#include "ocr/cjk/common/StoredCodes.h"
#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <vector>

struct JapaneseLineWork {
    std::vector<int32_t> widths; // per box
    std::vector<int32_t> heights;
    std::vector<int32_t> gaps; // to the next box; the last box has none
    std::vector<uint16_t> boxFlags; // JapaneseBoxFlag bits
    SizeEstimate widthEstimate;
    SizeEstimate heightEstimate;
    SizeEstimate gapEstimate;
    int16_t boxCount = 0;
    CjkSegmentTable segments;
    std::vector<int32_t> path; // segment indexes in reading order
    std::vector<int32_t> chosenPath; // the chosen characters in box order
    float charSize = 0;
    // Typical sizes of the line's digits, kanji, kana and Latin letters, and the digits' pitch and
    // run; the context rules set them.
    int16_t digitHeight = 0;
    int16_t digitWidth = 0;
    int16_t kanjiHeight = 0;
    int16_t kanjiWidth = 0;
    int16_t kanaHeight = 0;
    int16_t kanaWidth = 0;
    int16_t latinHeight = 0;
    int16_t latinWidth = 0;
    int16_t digitPitch = 0;
    int16_t digitRunFirst = 0;
    int16_t digitRunLast = 0;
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
    // A horizontal line whose characters lie on their side.
    bool turned() const { return direction == 0 && (rotation == 1 || rotation == 3); }
};

// Box shape and position flags; the position compares a box with the box before it (the box after
// it in a vertical line).
namespace JapaneseBoxFlag {
inline constexpr uint16_t VeryTall = 0x0001; // h >= 4w
inline constexpr uint16_t Tall = 0x0002; // 2h >= 5w
inline constexpr uint16_t Taller = 0x0004; // 2h >= 3w
inline constexpr uint16_t VeryWide = 0x0010; // w >= 4h
inline constexpr uint16_t Wide = 0x0020; // 2w >= 5h
inline constexpr uint16_t Wider = 0x0040; // 2w >= 3h
inline constexpr uint16_t Raised = 0x0100;
inline constexpr uint16_t Inside = 0x0200;
inline constexpr uint16_t Lowered = 0x0400;
} // namespace JapaneseBoxFlag

// The first code of a list, 0 for an empty one.
inline uint16_t firstCodeOf(const CandidateList& list)
{
    return list.count > 0 ? list.codes[0] : 0;
}
