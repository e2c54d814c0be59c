#pragma once

// What the tests and the benchmark judge a grouped strip by. The black components of the 1-bit
// strip are labelled plainly (the benchmark's reference); each takes the line that drew most of its
// pixels. The pen's line is grouped right when one line of the tree holds every component the pen's
// line drew and none that a neighbour drew; a component cut into pieces is held by them together.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageBox.h"
#include "ocr/core/PageNodePool.h"
#include "tools/pen_strip/PenStrip.h"

#include <cstdint>
#include <vector>

struct PlainComponent {
    PageBox box; // rows from the bottom, as the engine's boxes
    int32_t pixels = 0;
};

// The 8-connected black components (clear bits) of a 1-bit picture, in the order of their first
// pixel from the top row; labels (rows from the top, 0 for white) when given.
std::vector<PlainComponent> labelPlainComponents(const BitmapPTR& oneBit, std::vector<int32_t>* labels = nullptr);

// Components smaller than this are specks of the binarisation, not pieces a line must hold.
inline constexpr int32_t kSpeckPixels = 6;

struct PenLineGrade {
    bool grouped = false; // the kept line holds all of the pen's components and no neighbour's
    bool chosen
        = false; // the kept line is the pen's: it holds most of the pen's components, and more than of a neighbour's
    int32_t penComponents = 0;
    int32_t penMissing = 0; // pen components no piece of the kept line holds
    int32_t penHeld = 0;
    int32_t neighbourHeld = 0; // neighbour components a piece of the kept line holds
    bool treeEmpty = false;
};

// Grades the first line of the first group of the tree against the strip it was grouped from.
PenLineGrade gradePenLine(const PenStrip& strip, const BitmapPTR& oneBit, const PageNodePool& pool);
