#pragma once

// The shape of the tone mark above a vowel, measured on the mark's outline in the cell's own
// bitmap: an acute above a (á against ã and â), an acute alone against one beside a circumflex
// (á against ấ, é against ế), and a circumflex against a tilde (â against ã). The bitmap is left as
// it was found.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// What TestAccentShape asks of the mark above the cell's body.
enum class AccentShape : int {
    AcuteAboveA = 1, // an acute above a, not a tilde or a circumflex
    AcuteAlone = 2, // an acute without a circumflex under it
    AcuteBesideCircumflex = 3, // an acute with a circumflex
    Circumflex = 4, // a circumflex, not a tilde
};

// 1 when the mark above the cell has the asked shape, else 2 (also 2 when no mark stands in the
// top quarter).
int TestAccentShape(LineNode* cell, AccentShape type);

// The mark band above the middle: from the middle row upwards the first row holding at most a
// seventh of the width in ink is the band's bottom; left and right are widened to the band's ink
// columns up to the top row. False when no row above the middle is that thin (bottom then -1).
bool FindUpperMarkBand(const LineNode* cell, int32_t top, int32_t& bottom, int32_t& left, int32_t& right);
