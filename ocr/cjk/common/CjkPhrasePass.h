#pragma once

// The phrase pass of a recognised CJK line: each character holds up to ten candidates; the pass
// finds the cheapest cut of the line into single characters and known phrases of 2 to 12 characters
// (every character of a phrase one of its node's candidates), moves the candidates the chosen
// phrases use to the front, and then lets function words and measure words between phrases win.
// Each recogniser owns one pass over its own phrase data.

#include "ocr/cjk/common/CjkPhraseData.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <vector>

inline constexpr int kMaxPhraseLineChars = 79;
// The score of a span that holds no reading.
inline constexpr int32_t kNoPhraseScore = 1000000;

// One reading of a span: for a single character a candidate's unit and distance, for a longer span
// the candidate places its characters take (decimal digits, the first character's the most
// significant) and the phrase's score.
struct CjkPhraseEntry {
    uint64_t value;
    int32_t score;
};

struct CjkPhraseSpan {
    bool outside = true;
    std::vector<CjkPhraseEntry> entries; // at most 10
    int32_t best = kNoPhraseScore;
};

// One span of a cut and the entry of it the cut reads.
struct CjkPhrasePart {
    int span;
    size_t entry;
};

// A cut of the searched characters into spans, lower scores better.
struct CjkPhraseResult {
    int32_t score;
    std::vector<CjkPhrasePart> parts;
};

// A phrase search over characters of a line: the span of the characters s to s + length - 1 is at
// s + (length - 1) x rowLength (rowLength the count rounded up to a multiple of 4).
struct CjkPhraseSearch {
    std::vector<PageNode*> chars;
    int n = 0;
    int rowLength = 0;
    std::vector<CjkPhraseSpan> spans;
    std::vector<CjkPhraseResult> results; // best first, at most kMostPhraseResults
    // A phrase takes no candidate farther than this past its character's first one.
    uint16_t mostPhraseGap = UINT16_MAX;

    CjkPhraseSpan& span(int s, int length) { return spans[static_cast<size_t>(indexOf(s, length))]; }
    int indexOf(int s, int length) const { return s + (length - 1) * rowLength; }
    int lengthOf(int index) const { return index / rowLength + 1; }
};

inline constexpr size_t kMostPhraseResults = 5;

// Whether the span's candidate i lies within the search's gap of its first one.
inline bool WithinPhraseGap(const CjkPhraseSearch& search, const CjkPhraseSpan& single, size_t i)
{
    return single.entries[i].score - single.entries.front().score <= int32_t {search.mostPhraseGap};
}

// Lays out the lattice over the characters; false for none or more than kMaxPhraseLineChars.
bool SetUpCjkPhraseSearch(CjkPhraseSearch& search, std::vector<PageNode*> chars);
// Fills the single-character spans and the phrases of 2 to 12 characters and lists the best cuts;
// answers how many.
size_t SearchCjkPhrases(CjkPhraseSearch& search, const CjkPhraseData& data, uint16_t type, uint16_t classSet);
// Moves the candidates the best cut reads to the front of their characters.
void ApplyCjkPhraseResult(CjkPhraseSearch& search);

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
