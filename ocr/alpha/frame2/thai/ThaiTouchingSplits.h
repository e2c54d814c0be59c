#pragma once

// The late pass over a Thai line that looks for cells holding two glyphs printed close together
// ("rn" read as "m", "cl" as "d", two "v" as "w"): from a cell's width against the line's glyph
// size, its neighbours, its distances, its class and whether its word is in the dictionary, it
// decides whether the cell may hold two glyphs and hands it to the cut search.

#include "ocr/alpha/frame2/thai/ThaiCellParts.h"

#include <cstdint>

// The word a node stands in: the number of nodes of its phrase, and whether the dictionary holds the
// phrase or a word of it around the node.
struct ThaiWordState {
    int nodes = 0;
    bool found = false;
};

// Whether the pass tries to cut the node: at once, not at all, or when its middle measures thin
// (a gap in the right quarter of a "d", a thin lower column of an "n", "U" or "H"). L takes the
// node's distance as the cut search weighs it.
enum class ThaiTouchingVerdict { Skip, Split, Measure };
ThaiTouchingVerdict JudgeTouchingThaiGlyph(
    const ThaiSplitContext& context, const LineNode* node, const ThaiWordState& word, uint32_t& L);

// 1 when at least one node of the text line was cut, else 0.
int SplitTouchingThaiGlyphs(const ThaiSplitContext& context, LineNode* textLine);
