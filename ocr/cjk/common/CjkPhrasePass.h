#pragma once

// The phrase pass of a recognised CJK line: each character holds up to ten candidates; the pass
// finds the cheapest cut of the line into single characters and known phrases of 2 to 12 characters
// (every character of a phrase one of its node's candidates), moves the candidates the chosen
// phrases use to the front, and then lets function words and measure words between phrases win.
// Each recogniser owns one pass over its own phrase data.

#include "ocr/cjk/common/CjkPhraseData.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

inline constexpr int kMaxPhraseLineChars = 79;

class CjkPhrasePass {
public:
    explicit CjkPhrasePass(CjkPhraseData& data)
        : m_data(data)
    {
    }

    // type: 1 Big5, 2 GB, 3 Shift-JIS, 4 KS X 1001; classSet 0x10 or 0x20 picks the code table's
    // array. direction and rotation order the line first (SortLineForPhrasePass). 1 when the pass
    // ran; 0 when the phrase data cannot be loaded or the line holds no character or more than 79
    // (the line is then only sorted).
    int run(PageNodePool& pool, PageNode* line, uint16_t type, uint16_t classSet, int direction, int rotation);

private:
    CjkPhraseData& m_data;
};

// Orders the line's characters by right edge: descending for a vertical line of rotation 1 or 2 and
// a horizontal line of rotation 2 or 3, ascending otherwise.
void SortLineForPhrasePass(PageNode* line, int direction, int rotation);

// True for a unit outside the ideographs, kana, iteration mark, Hangul and private-use ranges that
// phrases are made of.
bool IsOutsideCjkPhraseScripts(char16_t unit);
