#pragma once

// The search for the one column at which a Thai cell holding two touching glyphs is cut in two: thin
// columns of the cell's ink profile are tried from left to right, each cut's two pieces are read,
// and the pair that reads best wins (a pair whose codes make the phrase around the cell read as
// dictionary words is helped). Class pairs that are known traps ("m" as "r" and "n", "w" as two "v")
// are refused, and the cell becomes two nodes. The wide-glyph form searches more columns, starts
// from a looser score and trusts a column thinner than half the line's stroke.

#include "ocr/alpha/frame2/thai/ThaiCellParts.h"

#include <cstdint>
#include <vector>

// The node's word state in the touching-glyph pass: 1 a "h" or "b" of a word the dictionary does
// not hold, 2 a "&", 3 a node of a dictionary word, 4 any other.
enum ThaiCutMode : int { kThaiCutUnknownHb = 1, kThaiCutAmpersand = 2, kThaiCutInWord = 3, kThaiCutOther = 4 };

// How the node is searched: its adjusted distance L, the mode (0 for the wide-glyph search, else
// a ThaiCutMode) and, for the wide search, the line's stroke width.
struct ThaiCutForm {
    uint32_t L = 0;
    int mode = 0;
    int32_t stroke = 0;
};

// True when the piece's class is no Thai class while the cut node stands between Thai letters, or
// is a Latin letter while the node read as a Thai glyph (whole its class): a Latin letter, digit or
// sign cut out of Thai ink is a misreading of it.
bool IsForeignPieceAmongThai(const LineNode* previous, const LineNode* next, uint16_t whole, uint16_t piece);

// True when the cut of the node at the column into pieces read a and b is refused: "m" is never
// "r" and "n", "w" is two "v" only when the upper half's ink runs across the cut (in a wide glyph:
// only at a column thinner than half a stroke), brackets and a foreign piece between Thai letters
// are never cut out. ink the node's column ink counts.
bool RefusesThaiCutPair(const LineNode* node, uint16_t a, uint16_t b, int32_t column, const ThaiCutForm& form,
    const std::vector<int32_t>& ink);

// 1 when the node was cut (a new node then stands in front of it with the left piece), else 0;
// ink the cell's column ink counts, L the node's adjusted distance.
int TrySplitTouchingGlyph(
    const ThaiSplitContext& context, LineNode* node, const std::vector<int32_t>& ink, uint32_t L, int mode);
// The same for a glyph too wide for one, with the line's stroke width.
int TrySplitWideGlyph(
    const ThaiSplitContext& context, LineNode* node, const std::vector<int32_t>& ink, uint32_t L, int32_t stroke);
