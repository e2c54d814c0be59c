#pragma once

// What the correction rules of a Chinese line share: a chosen piece's measures, reading a run of
// boxes as one segment, putting pieces in place of positions, and splitting a piece into its boxes
// when one of them reads as the character a rule looks for.

#include "ocr/cjk/chinese/ChineseLineWork.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

// A chosen position's piece: its box and measures (height counts both edge rows) and first reading.
struct ChinesePiece {
    PageBox box;
    int32_t width;
    int32_t height;
    uint16_t code; // 0 without candidates
    uint16_t distance; // 0xFFFF without candidates
    int32_t firstBox;
    int32_t boxes;
};

ChinesePiece ChinesePieceAt(const ChineseLineWork& work, size_t position);
// The first code at the position; 0 past either end.
uint16_t ChineseCodeAt(const ChineseLineWork& work, size_t position);
// The height of a box whichever way its rows run.
int32_t ChineseBoxHeight(PageBox box);
// The union of two boxes.
PageBox ChineseUnion(PageBox a, PageBox b);
// The union of the boxes of positions first..last.
PageBox ChinesePositionsBox(const ChineseLineWork& work, size_t first, size_t last);
// Blank columns between a piece and the one after it.
int32_t ChineseGap(const ChinesePiece& before, const ChinesePiece& after);

// A Chinese reading: a two-byte code.
constexpr bool IsChineseReading(uint16_t code)
{
    return code >= 256;
}
// A Latin letter, digit or mark: a one-byte code other than 0.
constexpr bool IsSingleByteReading(uint16_t code)
{
    return code != 0 && code < 256;
}

// Whether the code (stored form) is one of the codes given in character-set order.
bool IsOneOfChineseCodes(uint16_t code, std::initializer_list<uint16_t> natural);

// The segment of the boxes first..last (at most six), read at charSize when it was not read yet.
int32_t ReadChineseSegment(ChineseLineWork& work, int32_t firstBox, int32_t lastBox);

// Whether positions first..last, every one read as a one-byte code, read worse than the segments
// given: each reading's score counted once for each of its boxes, as the cut by cost counts it.
// Kerned Latin letters ("yt", "rk", "Lil") fill a Chinese cell as well as the halves of an
// ideograph do; only a reading that beats the letters' own may join or cut them.
bool SingleBytesReadWorse(const ChineseLineWork& work, size_t first, size_t last, std::span<const int32_t> segments);

// Positions from..to become the segments given (in box order); false when memory runs out.
bool ReplaceChosenPieces(ChineseLineWork& work, size_t from, size_t to, std::span<const int32_t> pieces);

// When a box of the piece whose flags share a bit with flagMask reads code at a distance below
// 2000, the position becomes the piece's boxes, one position each. 1 when it split.
int SplitPieceAtReading(ChineseLineWork& work, size_t position, uint16_t code, uint16_t flagMask);

// The same split; then 1 when the box before (side 1) or after (side 2) the box that read code
// reads one of the codes of list, 0 otherwise or when there is no such box or no split.
int SplitPieceAndTestNeighbour(ChineseLineWork& work, size_t position, uint16_t code,
    const std::array<uint16_t, 5>& list, uint16_t flagMask, int side);
