/*
 * Reads a class's shape bits from a table indexed by class number and passes them with a cell's
 * bits to the shared ShapeBitsFit.
 */
#include "ocr/alpha/frame2/hindi/HindiClassFlags.h"

#include "ocr/alpha/frame2/ShapeBits.h"
#include "ocr/alpha/frame2/hindi/HindiClassCodes.h"
#include "ocr/alpha/frame2/hindi/HindiClassFlagRows.h"

// The lookup checks only the table's own size, so this ties that limit to the class numbering.
static_assert(kHindiClassFlagRows.size() == kHindiClassCount, "one flag word per scored class");

uint16_t HindiClassFlags(uint16_t cls)
{
    return cls < kHindiClassFlagRows.size() ? kHindiClassFlagRows[cls] : uint16_t {0};
}

int hindi::ClassFitsShapeFlags(uint16_t cls, uint16_t flags)
{
    return ShapeBitsFit(HindiClassFlags(cls), flags, true) ? 1 : 0;
}
