#pragma once

// What the Arabic module keeps of a component while it cuts a line into letters: whether it is a
// letter body or a mark, its joining form, its per-column rows (top and bottom ink, baseline), its
// shape measures and the chain of marks attached to it. The vectors belong to the node and go with
// it, on a line that fails half-way as on one that completes.

#include <cstdint>
#include <vector>

struct LineNode;

struct ArabicComponentFields {
    uint8_t role = 0; // 1 letter body or piece; 0 dot, mark, noise or space
    std::vector<int16_t> baselineRows; // one entry a column from the node's left edge
    std::vector<int16_t> topProfile; // highest row of the node's own label, 0 in an empty column
    std::vector<int16_t> bottomProfile; // lowest such row
    uint8_t form = 0; // 0 isolated, 1 joined on its left, 2 both sides, 3 joined on its right
    int32_t pieceCount = 1; // pieces merged into this one
    int32_t markCount = 0;
    uint8_t markSide = 0; // a mark: 1 below its piece's baseline; a piece: 0 above, 1 below, 2 both
    uint8_t descenderShape = 0; // 0, 1 or 2
    uint8_t extentCode = 0; // 0 none, 1 descender, 2 ascender, 3 both
    uint8_t loopFlag = 0;
    uint8_t aspectClass = 0; // 0 wider than high, 2 tall with an ascender, 1 otherwise
    uint8_t rowsFlag = 0;
    uint8_t columnsFlag = 0;
    int32_t rowRatio = 0; // 16.16: rows crossing the stroke twice
    int32_t columnRatio = 0; // 16.16: columns crossing it twice
    uint8_t ascenderShape = 0;
    uint8_t pending = 1; // cleared once a stage has settled the reading
    int16_t forcedClass = 0; // a class the reading must take (quote marks), 0 for none
    int32_t meanBaseline = 0;
    // The node's box and value as taken, kept when its cell is widened.
    int16_t ownLeft = 0;
    int16_t ownTop = 0;
    int16_t ownRight = 0;
    int16_t ownBottom = 0;
    int16_t ownValue = 0;
    LineNode* nextMark = nullptr; // a piece: its first mark; a mark: the next of its piece's chain
    // A piece: the dots its marks make above and below its baseline, -1 when a mark is no dot (a
    // hamza, a madda), and its first mark's box; kept once the marks have left the line.
    int8_t dotsAbove = 0;
    int8_t dotsBelow = 0;
    int16_t markLeft = 0;
    int16_t markTop = 0;
    int16_t markRight = 0;
    int16_t markBottom = 0;
};
