#pragma once

// The pass after the wide-glyph splits that joins cells which are pieces of one glyph: a letter
// broken in two ("r" "n" for "m", "v" "v" for "w", two sara e for sara ae), a sign made of two or
// three marks (two commas for a double quote, "o" "/" "o" for a per-cent sign), or a pair whose
// joined cell reads clearly better. Words the dictionary knows are passed over; inside the others a
// join that makes a dictionary word is favoured.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/thai/ThaiCellParts.h"
#include "ocr/core/ByteReader.h"

#include <cstdint>
#include <string>

// A word of the line's cells: its first node, the node after the one that ended it (none at the
// end of the line) and its codes, ASCII capitals lowered.
struct ThaiCollectedWord {
    LineNode* first = nullptr;
    LineNode* after = nullptr;
    std::u16string text;
};

// The word from start: space and word-break nodes are passed over, then each node's codes are taken
// (a node without codes is passed over) until a space or word-break node, the line's end, or a node
// whose codes would leave no room below capacity. Empty when no word is left.
ThaiCollectedWord CollectThaiWord(LineNode* start, size_t capacity);

// The word that holds node, collected as above, with the node's own codes (and its next node's
// with skipNext) left out: where they stood, and how many codes the node has.
struct ThaiWordSlot {
    std::u16string text;
    int32_t slot = -1;
    int32_t slotLength = 0;
};
ThaiWordSlot BuildWordAroundNode(const LineNode* node, size_t capacity, bool skipNext);

// 1 when the joined reading of a and b (and z, when given) in the record makes a dictionary word
// around their place in the phrase, reads below limit (300 more in a word longer than 10 units) and,
// for a pair, is no mere repeat of either part nor a sign joined across a wide gap; else 0.
int MergeMakesThaiWord(const LineNode* a, const LineNode* b, const LineNode* z, int32_t sameRowGap, uint32_t limit,
    const CellCandidateBlock& record, ByteReader dictionary);

// 1 when both cells are small marks (an apostrophe, dot, grave accent, comma or "I" among the
// candidates of each, neither taller than 3H/4) that may make a double quote.
int IsSmallMarkPair(const LineNode* a, const LineNode* b, int32_t H);

// The pass over the text line with the line's glyph size and slant flag of the context: 1 when the
// walk ended, 0 when a joined cell could not be built or read (the joins made stay).
int CorrectThaiLine(const ThaiSplitContext& context, LineNode* textLine);
