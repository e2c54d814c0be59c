#pragma once

// The shape bits of the Hindi module's classes (ShapeBits.h), measured by the classifier builder on
// the glyphs it trains on (HindiClassFlagRows.h), and whether a class fits a cell's bits.

#include <cstdint>

// The bits of a class 0-2526; 0 above. Composed classes carry only the zone bits 0x2, 0x4 and 0x8.
uint16_t HindiClassFlags(uint16_t cls);

namespace hindi {

// 1 when the class fits the cell's shape bits (every class fits a cell of none), else 0. Unlike the
// Thai test, a glyph-sized cell marked high needs a class marked high.
int ClassFitsShapeFlags(uint16_t cls, uint16_t flags);

} // namespace hindi
