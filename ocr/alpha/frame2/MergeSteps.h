#pragma once

// The steps the second frame's merging passes share: the walk over the line that passes over the
// words the module's test accepts, the joined reading of two or three cells and its commit.

#include "ocr/alpha/common/LinePass.h"
#include "ocr/alpha/frame2/CellMerging.h"
#include "ocr/alpha/frame2/LinePairWalk.h"
#include "ocr/alpha/frame2/LineWords.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"

#include <cstdint>

inline constexpr size_t kLongestCheckedWord = 24;

char mergeCharacterOf(const SecondFrameLinePass& pass, uint16_t cls);
char mergeLower(char c);
// A space node or one of the signs that end a word (! @ # $ % & * = + ; ? and the double quote).
bool breaksMergeWords(const SecondFrameLinePass& pass, const LineNode* n);

// The walk's word: where the next word is read, and whether the one it is in is known.
struct MergeWalk {
    LineNode* wordAt = nullptr;
    bool known = false;
    MergeWord word;

    // The node that a join removed must not be where the walk reads its next word.
    void removed(const LineNode* node, LineNode* replacement)
    {
        if (wordAt == node)
            wordAt = replacement;
    }
};

// A joined reading of a and b (b may be a joined reading's stand-in) between the two neighbours:
// false when the bitmap cannot be had (the pair is left alone) or, with `failed` set, when it
// cannot be classified. The distance is the first that fits the measured flags.
bool ReadJoinedCells(SecondFrameLinePass& pass, const LineNode* a, const LineNode* b, const LineNode* previous,
    const LineNode* next, int32_t Wc, int32_t Hc, CellReading& joined, bool& failed);
// A cell standing for a joined reading, to join a third cell to it.
LineNode JoinedStandIn(const CellReading& joined);
// a takes the joined cell and the removed cells go back to the work area; a's joined mark keeps
// theirs for a pair and is cleared for three cells.
void CommitJoin(SecondFrameLinePass& pass, MergeWalk& walk, LineNode* a, std::initializer_list<LineNode*> removed,
    CellReading& joined);

template <typename TryPair> int WalkUnknownWords(SecondFrameLinePass& pass, TryPair tryPair)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return 1;
    MergeWalk walk;
    const auto reach = [&](LineNode* a) {
        if (a != walk.wordAt)
            return;
        walk.word = NextWordString(pass, a);
        walk.wordAt = walk.word.after;
        const size_t n = walk.word.text.size();
        walk.known = n >= 2 && n <= kLongestCheckedWord && CheckEnglishWord(pass, walk.word.text) == 1;
    };
    return WalkLinePairs(
        textLine->firstChild, walk, reach, [&](LineNode* a, LineNode* b) { return tryPair(walk, a, b); });
}
