#pragma once

// Loopless drawings of looped Thai faces. Thai print comes in two families: the traditional one,
// whose strokes start in a small closed loop, and the modern loopless one, whose strokes simply
// end. Debian's free Thai faces are all looped; a loopless variant is made from each drawing by
// filling the small enclosed holes that the loops leave, so that the loop's head becomes a plain,
// thicker stroke end, while counters and bowls (the digit zero, the body of o ang) stay open.

#include "tools/glyphs/GlyphRenderer.h"

// Fills the holes of `cell` (background regions, 4-connected, not reaching the cell's edge) whose
// width and height are both at most `largestLoop` pixels. Answers whether any hole was filled.
bool FillLoopHoles(GlyphCell& cell, int largestLoop);

// The largest loop hole of a face drawn at `pixelSize`: a loop's inner width stays under an eighth
// of the em in the looped faces, a bowl's is wider.
constexpr int LargestLoopHole(int pixelSize)
{
    return pixelSize / 8;
}
