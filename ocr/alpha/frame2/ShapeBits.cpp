/*
 * Decides by elimination whether a class suits a cell: a mark is settled by its kind and place, a
 * glyph by its reach and then its proportions.
 */
#include "ocr/alpha/frame2/ShapeBits.h"

#include <initializer_list>

bool ShapeBitsFit(uint16_t classBits, uint16_t cellBits, bool highBindsGlyphs)
{
    if (cellBits == 0)
        return true;
    const auto has = [classBits](uint16_t bits) { return (classBits & bits) != 0; };
    if ((cellBits & (kShapeBitFlat | kShapeBitSmall)) != 0) {
        // A cell marked both flat and small is judged as flat.
        if ((cellBits & kShapeBitFlat) != 0 ? !has(kShapeBitFlat) : !has(kShapeBitSmall))
            return false;
        if ((cellBits & kShapeBitHigh) != 0)
            return has(kShapeBitHigh);
        if ((cellBits & kShapeBitLow) != 0)
            return has(kShapeBitLow);
        if ((cellBits & kShapeBitMiddle) != 0)
            return has(kShapeBitMiddle);
        return true;
    }
    // Each reach bit of the cell is required: a cell of 0x6 refuses a class of 0x2, which lacks
    // 0x4.
    for (const uint16_t bit : {kShapeBitAbove, kShapeBitBelow, kShapeBitBody}) {
        if ((cellBits & bit) != 0 && !has(bit))
            return false;
    }
    if (highBindsGlyphs && (cellBits & kShapeBitHigh) != 0 && !has(kShapeBitHigh))
        return false;
    if ((cellBits & kShapeBitNarrow) != 0)
        return has(kShapeBitNarrow);
    if ((cellBits & kShapeBitSpans) != 0)
        return has(kShapeBitAbove | kShapeBitBelow);
    // A class without reach bits passes too.
    if ((cellBits & kShapeBitLowBody) != 0)
        return has(kShapeBitBody) || !has(kShapeBitAbove | kShapeBitBelow);
    return true;
}
