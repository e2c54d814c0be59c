#pragma once

// Quarter turns of boxes between the page frame and the turned frame of vertical and rotated
// lines, done by the installed layout services (the layout stage owns that geometry).

#include "ocr/core/PageBox.h"

#include <cstdint>

// Maps the box in place for turn type 1, 2 or 3 within a page of the two sizes; false (box left as
// it was) when no layout services are installed.
bool TransformPageBox(PageBox& box, int type, int32_t firstSize, int32_t secondSize);
