#pragma once

// The work of reading one Japanese line: the line's boxes measured, the segment table of the
// candidate characters, the path the segmentation cut, the characters chosen on it, the typical
// sizes the context rules set, and the line's request. It lives for one call of
// RecognizeJapaneseLine; the page, the pool and the line stay the caller's.

#include "ocr/cjk/common/CjkLineWork.h"
#include "ocr/cjk/common/StoredCodes.h"

#include <cstdint>
#include <vector>

struct JapaneseLineWork : CjkLineWork {
    std::vector<int32_t> gaps; // to the next box; the last box has none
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

    // A horizontal line whose characters lie on their side.
    bool turned() const { return direction == 0 && (rotation == 1 || rotation == 3); }
};

// Box position flags, above the CjkBoxFlag shape flags; the position compares a box with the box
// before it (the box after it in a vertical line).
namespace JapaneseBoxFlag {
inline constexpr uint16_t Raised = 0x0100;
inline constexpr uint16_t Inside = 0x0200;
inline constexpr uint16_t Lowered = 0x0400;
} // namespace JapaneseBoxFlag

// The first code of a list, 0 for an empty one.
inline uint16_t firstCodeOf(const CandidateList& list)
{
    return list.count > 0 ? list.codes[0] : 0;
}
