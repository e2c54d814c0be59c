#pragma once

// The pieces of ink inside a box of the page, for the passes that cut a Korean line's boxes again:
// eight-connected components found run by run from the box's bottom row up.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageBox.h"

#include <vector>

// The components' boxes in the order their first runs were met; pixels outside the page are white.
std::vector<PageBox> FindBoxComponents(const BitmapPTR& page, PageBox box);
