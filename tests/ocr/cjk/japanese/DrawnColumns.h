#pragma once

// Columns of Japanese drawn in the faces' vertical forms and turned a quarter, as a page of
// vertical text lies when it was scanned on its side: the column's top to the left (the line is
// read with rotation 1) or to the right (rotation 3).

#include "ocr/core/BitmapPTR.h"
#include "ocr/image/QuarterTurns.h"

namespace drawncolumns {

// The image turned a quarter, its top to the left (a quarter against the clock) or to the right.
inline bool turnQuarter(BitmapPTR& image, bool topToLeft, BitmapPTR& turned)
{
    return RotateDibQuarterTurns(image, turned, topToLeft ? 270 : 90) == 1;
}

} // namespace drawncolumns
