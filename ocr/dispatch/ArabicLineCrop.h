#pragma once

// An Arabic line is cut from the page with room above and below the line finder's box: a hamza over
// an alef and the dots under a yeh can stand apart from the letters' bodies, out of the box. The room
// takes in the ink of the lines beside it too, and what is left of them where the page's other lines
// were whitened; that ink is cleared, the line's own marks stay.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>

// In the top `above` rows of the 1-bit line image (a clear bit is ink) and in its bottom `below`
// rows, clears each piece of ink (eight-neighbour, within the band) but the marks of the line: a
// piece clear of the image's edge, within a third of the band of the line's box, over or under the
// line's ink, and under the box no bigger than a dot.
void ClearArabicNeighbourInk(BitmapPTR& line, int32_t above, int32_t below);
