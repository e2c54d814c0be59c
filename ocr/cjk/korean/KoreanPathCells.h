#pragma once

// The cells of a Korean line's path as the correction rules read them: a position's cell, its
// first reading and the measures of its box, and the code groups the rules test.

#include "ocr/cjk/korean/KoreanLineContext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

inline constexpr std::array<uint16_t, 4> kKoreanQuotes = {0xAEA1, 0xAFA1, 0xB0A1, 0xB1A1}; // ‘ ’ “ ”, stored form

inline SegmentCell& cellAt(KoreanLineContext& context, size_t position)
{
    return context.cells[static_cast<size_t>(context.path[position])];
}

inline uint16_t codeAt(KoreanLineContext& context, size_t position)
{
    const CandidateList& list = cellAt(context, position).candidates;
    return list.count > 0 ? list.codes[0] : 0;
}

inline uint16_t distanceAt(KoreanLineContext& context, size_t position)
{
    const CandidateList& list = cellAt(context, position).candidates;
    return list.count > 0 ? list.dist[0] : UINT16_MAX;
}

inline int32_t widthOf(const PageBox& box)
{
    return box.right - box.left + 1;
}

inline int32_t heightOf(const PageBox& box)
{
    return std::abs(box.top - box.bottom) + 1;
}

// The number of boxes the cell at the position spans.
inline int boxesAt(const KoreanLineContext& context, size_t position)
{
    return context.path[position] / context.boxCount + 1;
}

inline bool isQuote(uint16_t code)
{
    return std::find(kKoreanQuotes.begin(), kKoreanQuotes.end(), code) != kKoreanQuotes.end();
}

inline bool isRing(uint16_t code)
{
    return code == '0' || code == 'O' || code == 'o';
}

// A horizontal line read a quarter turn away.
inline bool sideways(const KoreanLineContext& context)
{
    return context.direction == 0 && (context.rotation == 1 || context.rotation == 3);
}

inline int32_t limitOf(const KoreanLineContext& context)
{
    return static_cast<int32_t>(context.referenceSize);
}
