#pragma once

// The skew of a page's text: the angle at which the baselines of its character-sized components
// gather into the sharpest rows. Components come from the line finder's own labelling, so the page
// is measured on what the line finder will see.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>

// The angle of the text lines of a 1-bit page (clear bits black, rows bottom-up) in tenths of a
// degree, positive when the lines rise to the right as displayed, searched from -mostTenths to
// mostTenths. 0 for a page with too few character-sized components to tell, a page the line
// finder refuses, or no memory.
int32_t MeasurePageSkew(const BitmapPTR& page, int32_t mostTenths);
