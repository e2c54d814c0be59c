#pragma once

// What the context and Latin-letter rules read of a chosen character (a position of the chosen
// path): its segment, first code and distance, its box and how many boxes it joins, and the line's
// rule key. A position outside the path reads code 0.

#include "ocr/cjk/japanese/JapaneseLineWork.h"

#include <cstdint>
#include <cstdlib>

// direction x 4 + rotation: 0 upright, 1 and 3 turned a quarter, 2 upside down, 4-7 vertical.
inline int32_t ruleKeyOf(const JapaneseLineWork& work)
{
    return work.direction * 4 + work.rotation;
}

inline int32_t positionCount(const JapaneseLineWork& work)
{
    return static_cast<int32_t>(work.chosenPath.size());
}

inline bool onPath(const JapaneseLineWork& work, int32_t p)
{
    return p >= 0 && p < positionCount(work);
}

inline SegmentRecord& positionSegment(JapaneseLineWork& work, int32_t p)
{
    return work.segment(work.chosenPath[static_cast<size_t>(p)]);
}

inline const SegmentRecord& positionSegment(const JapaneseLineWork& work, int32_t p)
{
    return work.segment(work.chosenPath[static_cast<size_t>(p)]);
}

inline uint16_t positionCode(const JapaneseLineWork& work, int32_t p)
{
    return onPath(work, p) ? firstCodeOf(positionSegment(work, p).candidates) : 0;
}

// The first distance; an empty list counts as far off.
inline int32_t positionDistance(const JapaneseLineWork& work, int32_t p)
{
    const CandidateList& list = positionSegment(work, p).candidates;
    return list.count > 0 ? list.dist[0] : 0xFFFF;
}

inline PageBox positionBox(const JapaneseLineWork& work, int32_t p)
{
    return positionSegment(work, p).box;
}

inline int32_t positionBoxes(const JapaneseLineWork& work, int32_t p)
{
    return work.segments.boxesOf(work.chosenPath[static_cast<size_t>(p)]);
}

inline int32_t boxWidth(PageBox box)
{
    return box.right - box.left + 1;
}

inline int32_t boxHeight(PageBox box)
{
    return std::abs(box.top - box.bottom) + 1;
}

inline int32_t boxMiddle(PageBox box)
{
    return (box.top + box.bottom) / 2;
}

// The lead byte of a double-byte code (stored form), 0 for a single-byte one.
inline uint16_t leadByteOf(uint16_t code)
{
    return code > 0xFF ? static_cast<uint16_t>(code & 0xFF) : 0;
}

inline bool isDoubleByte(uint16_t code)
{
    return code > 0xFF;
}

inline bool isSingleByte(uint16_t code)
{
    return code >= 1 && code <= 0xFF;
}

// The gap from the box to the next one; 0 past the line's boxes.
inline int32_t gapAfter(const JapaneseLineWork& work, int32_t box)
{
    return box >= 0 && static_cast<size_t>(box) < work.gaps.size() ? work.gaps[static_cast<size_t>(box)] : 0;
}
