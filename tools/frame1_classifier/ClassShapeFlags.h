#pragma once

// The shape bits of a module's classes as its drawn glyphs show them, for the cell tests that weigh
// a candidate against where its cell sits on the line: each class is drawn in every training face
// that draws it and measured against that face's main zone (the baseline up to the x-height for a
// Latin text, up to the headline's top for a Devanagari one); a bit holds when most drawings show it.
// Deterministic: the same faces give the same bits.

#include <cstdint>
#include <string>
#include <vector>

// Bits: 0x1 a Latin letter whose capital differs from it only in size (listed), 0x2 the ink's top
// within the main zone, 0x4 above it, 0x8 ink below the baseline, 0x10 a small mark, 0x20 a flat
// one, 0x40 narrow (measured, and f i j l r t I 1, which some faces draw as a bare stroke), 0x80 a
// mark up, 0x100 down, 0x200 in the middle. A text of several codes (a composed class) carries only
// 0x2, 0x4 and 0x8.
std::vector<uint16_t> MeasureClassShapeFlags(
    const std::vector<std::u16string>& classTexts, const std::vector<std::string>& fonts);

// The header the engine compiles the flags from, under the array's name; false when it cannot be
// written.
bool WriteClassShapeFlagRows(const std::vector<uint16_t>& flags, const char* arrayName, const std::string& path);
