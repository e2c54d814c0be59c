/*
 * Turns a box's size and its place between the line's levels into shape bits, then finds the first
 * candidate whose class a module's test accepts for such bits. Rows count upward, so a larger top
 * lies higher. The distance search builds on the index search.
 */
#include "ocr/alpha/frame2/LevelShapeFlags.h"

#include "ocr/alpha/frame2/ShapeBits.h"

#include <algorithm>

uint16_t ShapeFlagsFromLevels(const LineBox& box, const LineLevels& levels, int32_t W, int32_t H, bool slanted)
{
    const int32_t w = box.width();
    const int32_t h = box.height();
    const int32_t l = h - 1;
    const int32_t upper = box.top;
    const int32_t lower = box.bottom;
    const int32_t L0 = levels.top;
    const int32_t L1 = levels.xHeight;
    const int32_t L2 = levels.baseline;
    const int32_t A = L0 - L1;
    const int32_t X = L1 - L2;
    const int32_t D = L2 - levels.descender;
    // Flat stays only on a glyph-sized box lower than H / 2, since each branch for taller ones
    // overwrites it.
    uint16_t flags = kShapeBitSmall;
    // With W 20 and H 30, a width of 13 passes (104 > 100), while 12 needs a box at least twice as
    // wide as high, or a height of 17.
    const bool glyphSized = (2 * w > W && (8 * w > 5 * W || w >= 2 * h)) || l > (H + 1) / 2;
    if (glyphSized)
        flags = kShapeBitFlat;
    if (glyphSized && h >= H / 2) {
        const bool reachesUp = l >= X + (A + 2) / 3 || (A == 0 && l >= 7 * (L0 - L2) / 8);
        const uint16_t above = reachesUp && (upper > L1 + (A + 1) / 2 || (A == 0 && upper >= L0 - h / 6))
            ? kShapeBitAbove
            : uint16_t {0};
        // Tested before the above bit alone, so a box passing both ends carries both. With X 20
        // and D 6 it needs a height of 22 and a bottom more than 3 rows under the baseline.
        if (h >= X + (D + 2) / 3 && ((D != 0 && lower < L2 - D / 2) || lower < L2 - H / 3)) {
            flags = above | kShapeBitBelow;
        } else if (above != 0) {
            flags = above;
        } else if (upper >= L0 - (A + 1) / 2 || (lower <= L2 - D / 2 && (D != 0 || lower <= L2 - X / 5))
            || ((A == 0 || h >= X + A / 2) && h >= 7 * X / 8)) {
            if ((A != 0 && h >= X + A) || (D != 0 && h >= D + X))
                flags = kShapeBitSpans;
            else
                flags = A > 0 && l < X ? kShapeBitLowBody : uint16_t {0};
        } else {
            flags = kShapeBitBody;
        }
        // With W 20, a box 12 wide and 32 high is narrow only on a slanted line.
        if (w - 1 < h / 4 || (w - 1 < W / 2 && w - 1 < h / 2) || (slanted && 5 * w <= 3 * W && 8 * w <= 3 * h))
            flags |= kShapeBitNarrow;
        if (A != 0 && 2 * w <= W && w < 2 * h && upper >= L1 && 10 * h < 8 * H)
            flags |= kShapeBitHigh;
        return flags;
    }
    // A small or flat cell: where it sits.
    if ((A != 0 && upper >= L1) || (A == 0 && upper >= L0 - H / 8))
        flags |= kShapeBitHigh;
    else if (upper <= L2 + X / 3 || (lower <= L2 + X / 4 && upper <= L2 + X / 2))
        flags |= kShapeBitLow;
    else if (upper <= L1 && (5 * w < X || l <= w - 1))
        flags |= kShapeBitMiddle;
    return flags;
}

int FirstFittingClass(const uint16_t* classes, int count, uint16_t flags, int start, ClassFitTest fits)
{
    // A negative start searches from the first class.
    for (int i = std::max(start, 0); i < count; ++i) {
        if (fits(classes[i], flags) != 0)
            return i;
    }
    return count;
}

// distances[0] must be set even for a count of 0, as the fallback doubles it: 900 gives 1800.
uint32_t FirstFittingDistance(const CellCandidateBlock& record, uint16_t flags, ClassFitTest fits)
{
    const int i = FirstFittingClass(record.candidates, record.count, flags, 0, fits);
    return i < record.count ? record.distances[i] : 2u * record.distances[0];
}
