#pragma once

// Loopless drawings made from looped ones: the small closed loops at a Thai letter's stroke ends
// are taken away, for the plain stroke end that loopless faces draw. A loopless face's stroke end
// lies between the two ways of doing so: erased, the stroke is a little short; filled, a little
// heavy. Deterministic.

#include "tools/glyphs/GlyphRenderer.h"

#include <cstdint>

enum class LoopRemoval : uint8_t {
    Erase, // the ring's ink goes
    Fill, // the hole is inked
};

// The cell with every stroke loop removed and its ink box cut anew; false, with out untouched, when
// the cell has no such loop. A hole is a loop when it is no wider or taller than a sixth of the
// pixel size and its ring does not stand alone (a nikhahit, the ring of sara am or a zero keep
// theirs); erasing takes the ink around it within a stroke width less one. Either way the crumbs of
// ink beside a removed loop go with it.
bool RemoveStrokeLoops(const GlyphCell& cell, int pixelSize, LoopRemoval how, GlyphCell& out);
