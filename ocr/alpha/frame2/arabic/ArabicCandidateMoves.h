#pragma once

// How the Arabic correction stages change a cell's reading: a cell is set to a class outright, or
// one of its own later candidates takes the first place. Either way only classes move; each slot
// keeps its distance, so that the settled reading is not mistaken for one the classifier was sure
// of. A stage that changes a reading settles the cell (no longer open).

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicNodeFields.h"

#include <algorithm>
#include <string_view>
#include <utility>

// The cell's first class, or kNoArabicClass without a reading.
inline uint16_t ArabicFirstClass(const LineNode* node)
{
    return node->result.count > 0 ? node->result.candidates[0] : kNoArabicClass;
}

// True when the class is read as one of the presentation codes.
inline bool ArabicClassIsOneOf(uint16_t cls, std::u16string_view codes)
{
    return cls != kNoArabicClass
        && std::any_of(codes.begin(), codes.end(), [cls](char16_t c) { return CodeToArabicClass(c) == cls; });
}

inline bool ArabicReadsOneOf(const LineNode* node, std::u16string_view codes)
{
    return ArabicClassIsOneOf(ArabicFirstClass(node), codes);
}

// Swaps the first candidate's class with that of the first of candidates from..last (1-based,
// within the count) the test accepts. True when one was found.
template <typename Test> bool SwapArabicCandidateToFront(LineNode* node, int from, int last, Test test)
{
    const int end = std::min<int>(last, node->result.count);
    for (int i = from - 1; i < end; ++i) {
        if (test(node->result.candidates[i])) {
            std::swap(node->result.candidates[0], node->result.candidates[i]);
            return true;
        }
    }
    return false;
}

// Sets the cell's first class to that of the presentation code and settles it.
inline void SetArabicNodeReading(LineNode* node, char16_t presentation)
{
    if (node->result.count == 0)
        node->result.count = 1;
    node->result.candidates[0] = CodeToArabicClass(presentation);
    SetArabicNodeOpen(node, false);
}

// Moves the first of the cell's candidates 2..last read as one of the codes to the front and
// settles the cell; without one nothing changes. True when one was found.
inline bool PromoteArabicReading(LineNode* node, std::u16string_view codes, int last)
{
    const bool found
        = SwapArabicCandidateToFront(node, 2, last, [codes](uint16_t cls) { return ArabicClassIsOneOf(cls, codes); });
    if (found)
        SetArabicNodeOpen(node, false);
    return found;
}
