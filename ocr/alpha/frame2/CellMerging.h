#pragma once

// The second frame's joins of neighbouring cells that read better as one: a letter broken into
// strokes ("r" "n" for "m", "c" "l" for "d", "l" "l" for "n"), joined when the joined reading makes
// its word a dictionary word or when two strokes read as "n", "m" or "h". Words the module's word
// test accepts are passed over; a joined bitmap that cannot be had leaves its pair alone.

#include "ocr/alpha/common/LinePass.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <string>
#include <string_view>

struct SecondFrameLinePass;

// The classes a broken letter's left part may read as.
inline constexpr std::u32string_view kBrokenLeftSet = U"crvILV1`^([]'.|";

// The next word from `start` as the merging passes read it: space nodes and the signs that break
// words (! @ # $ % & * = + ; ? and the double quote) end it; letters in small letters, "0" as "o"
// and a tall "1" as "l", at most 25 kept. `first` none when no word is left.
struct MergeWord {
    LineNode* first = nullptr;
    LineNode* after = nullptr; // the node after the one that ended the word; none at the line's end
    std::string text;
};
MergeWord NextWordString(const SecondFrameLinePass& pass, LineNode* start);

// The word around `cell` with the cell left out (and its next cell too when `skipNext`); `position`
// receives where the cell stood. Letters in small letters, at most 25.
std::string BuildMergedWord(const SecondFrameLinePass& pass, const LineNode* cell, bool skipNext, size_t& position);

// 1 when the joined reading of `a` and its next cell `b` makes their word a word of the module's
// test, reads within `limit` (300 more in a word longer than 10) and is no mere repeat of either
// part; else 0. `sameRowGap` is MeasureCellGap's same-row white.
int AcceptMergeByDictionary(const SecondFrameLinePass& pass, const LineNode* a, const LineNode* b, bool skipNext,
    int32_t sameRowGap, uint32_t limit, const CellCandidateBlock& joined);

// 1 when a and b are two small marks (each no taller than 3 Hc / 4, each with an apostrophe, dot,
// grave accent, comma or "I" among its candidates) that may make a double quote.
int IsQuoteMarkPair(const SecondFrameLinePass& pass, const LineNode* a, const LineNode* b, int32_t Hc);

// A new bitmap of the cell and its next cell, the union box in `box`; none without memory.
uint8_t* MergeCellWithNext(LineBox& box, const LineNode* node);

// Where two neighbouring cells stand to each other: the white columns between their boxes
// (negative when they overlap), MeasureCellGap's two gaps over the line's rows (the column gap when
// one box stands wholly above the other and no rows face), how far apart their rows lie (positive
// when one box is wholly above the other), and the joined box's width and height.
struct CellPairMeasures {
    int32_t columnGap = 0;
    int32_t gap = 0;
    int32_t sameRowGap = 0;
    int32_t rowSeparation = 0;
    int32_t joinedWidth = 0;
    int32_t joinedHeight = 0;
};
CellPairMeasures MeasureCellPair(const LineNode* a, const LineNode* b, int32_t lineRows);

// The distances a joined pair is weighed by: the parts' own, the joined reading's, the pair's gaps,
// the parts' shape bits and whether the left part's reading is one that joins its neighbour's ink
// readily.
struct JoinedPairDistances {
    uint32_t left = 0;
    uint32_t right = 0;
    uint32_t joined = 0;
    int32_t gap = 0;
    int32_t sameRowGap = 0;
    int16_t leftFlags = 0;
    int16_t rightFlags = 0;
    bool leftJoinsReadily = false;
};
// True when the joined reading is clearly better than the two parts'.
bool JoinedReadingBetter(const JoinedPairDistances& d);
// True when c, the cell after b, stands too far from b (gap the pair's before it) to be tried
// joined to it; W and H the line's glyph size.
bool ThirdCellStandsApart(const LineNode* b, const LineNode* c, int32_t gap, int32_t W, int32_t H);
// The last test of a three-cell join: its reading at `joined` against the three parts' distances,
// the joined box `width` wide; the sum is taken whole, so three weak parts never wrap to a small one.
bool ThreeCellReadingBetter(uint32_t joined, uint32_t a, uint32_t b, uint32_t c, int32_t width, int32_t H);

// The passes: 1, or 0 when a joined cell could not be classified (the joins made stay). The
// general pass joins two or three cells that geometry, a rule for marks and strokes or the
// dictionary says are one character.
int MergeBrokenCellsPass(SecondFrameLinePass& pass, int32_t Wc, int32_t Hc);
// The general pass's geometric test of a pair: close enough, overlapping enough in rows, one part
// doubtful (two commas may stand further apart when their ink counts nearly agree).
bool IsBrokenCellCandidate(const SecondFrameLinePass& pass, LineNode* a, LineNode* b, int32_t Hc);
// What the general pass makes of a pair whose joined reading is the code at the distance: whether
// the pair is tried joined (its geometry, a pattern or a trade-mark sign) or left to the
// dictionary, and whether a tried pair's joined reading is taken.
struct BrokenPairJudgement {
    bool trial = false;
    bool accepted = false;
};
BrokenPairJudgement JudgeBrokenPair(
    const SecondFrameLinePass& pass, LineNode* a, LineNode* b, int32_t Hc, uint8_t joinedCode, uint32_t dAB);
int MergeForDictionaryPass(SecondFrameLinePass& pass, int32_t Wc, int32_t Hc);
int MergeStrokePairsPass(SecondFrameLinePass& pass, int32_t Wc, int32_t Hc);
