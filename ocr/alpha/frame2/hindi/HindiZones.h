#pragma once

// The zones of the Devanagari pieces cut from a word: the body between baseline and headline, the
// marks above the headline (upper zone) and below the baseline (lower zone). A piece's kind records
// what it carries; pieces that are parts of one character are merged. Rows count from the line
// image's bottom row; a is the line's body height, t the word's stroke thickness; the pieces follow
// their word in the line up to `end` (the node after the last piece, or none).

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <optional>
#include <vector>

// An 8-connected flood from (x, y) over the pixels of `label` inside the limit box: each reached
// pixel takes the label map's current temporary label (its last id) and widens `grown`.
void FloodRelabel(LabelMap& labels, int32_t label, int32_t x, int32_t y, LineBox& grown, const LineBox& limit);

// The column where the piece's ink may reach on one side before a large neighbour sharing its rows.
enum class PieceSide : uint8_t { Left = 0, Right = 1 };
int32_t FindNeighbourSideLimit(const LineNode* word, const LineNode* piece, PieceSide side);

// Gives the piece its body box and, when its ink hangs well below the body, its lower-zone box; its
// upper row is set from the ink over its headline. `ends` is work room.
void SeparateLowerZone(LabelMap& labels, const LineNode* word, LineNode* piece, const LineNode* end,
    std::vector<int32_t>& ends, int32_t a, int32_t t);

// Gives each mark above the word's headline to the piece below it, as its upper-zone box.
void AssignUpperZoneMarks(LabelMap& labels, LineNode* word, const LineNode* end, int32_t a, int32_t t);

// Merges overlapping bodies and gives the small body pieces (a vowel sign's stem) to their letter.
// `pieces` counts the pieces left after the first step, `results` the pieces left in all.
void MergeSmallWordPieces(LineWorkArea& area, LabelMap& labels, LineNode* word, const LineNode* end, int32_t a,
    int32_t& results, int32_t& pieces, int32_t t);

// The first following (nearest preceding) node that shares the node's rows and whose area exceeds
// s²/4 with `anyCutPiece` (s²/3 without) (s²/5 for the preceding one); with `anyCutPiece` a piece
// of kind 11 or 12 is taken at once.
LineNode* FindNextLargeNode(const LineNode* n, int32_t s, bool anyCutPiece);
LineNode* FindPreviousLargeNode(const LineNode* n, int32_t s);

// The keeper's zone boxes grown to cover the other's; a body box the keeper lacks starts as its box.
void MergeZoneBoxes(LineNode* keeper, const LineNode* other);
// A missing box stays missing; an empty one takes the other's values; else the union.
void UnionZoneBox(std::optional<ZoneBox>& box, const std::optional<ZoneBox>& other);
// The keeper's kind after it took the other's zones.
void UpdateZoneKind(LineNode* keeper, const LineNode* other);

// Whether the piece is a narrow vertical stroke: enough rows of one short run.
bool MeasureRowRunsInPiece(const LabelMap& labels, const LineNode* piece, int32_t a, int32_t t);

// Gives the piece to the one before it when its body's left part holds a stem (the hook of a letter
// cut off its stem).
void MergeLowerHookIntoPrevious(LineWorkArea& area, const LabelMap& labels, LineNode* piece, int32_t a, int32_t t);

// Whether the piece's label runs from (x, firstRow) up to lastRow, stepping one column aside within
// [lowest, highest] where needed, and ends within t columns of x.
bool TestColumnConnected(const LabelMap& labels, const LineNode* piece, int32_t x, int32_t firstRow, int32_t lowest,
    int32_t highest, int32_t lastRow, int32_t t);
