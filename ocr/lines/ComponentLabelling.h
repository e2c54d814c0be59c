#pragma once

// The first stages of the component-row line finder on its ComponentTable: every ink component
// found by tracing its border in the label map and kept when it looks like a piece of text, the
// list thinned when a page holds more components than a page of text can, and the typical
// character size read off the size histograms.

#include "ocr/lines/ComponentTable.h"

#include <cstdint>

// Where a border trace starts (x, y, rows from the top, and the direction code of the move that
// reached it: 7 for an outer border, 3 for a hole) and what it found.
struct BorderTrace {
    int32_t x, y, code;
    int32_t steps;
    CompRect box;
};

// Follows the 8-connected border from the trace's start, writing label into every border pixel and
// kProbed into the background it looked at; answers the steps taken and fills the box.
int32_t TraceComponentBorder(ComponentTable& table, BorderTrace& trace, uint8_t label);

// Scans rows 1 to height - 2 (column 0 and the first and last row hold no start), tracing each new
// component and each hole. A component is kept when it is more than a speck (a border of fewer
// than 10 steps around at most 2 x 2 pixels), it reaches
// width / 450 or height / 450, its sides lie within a factor 10 (re-segmentation: it is at most 10
// times taller than wide) and, on pages 1,000 pixels wide or more, it is not both wider than a 3.5th
// of the page and taller than a 3.5th of it; a refused component's border takes kRefused. 1, or -2
// when memory runs out.
int LabelComponents(ComponentTable& table);

// Marks every listed record smaller than limit both ways as dropped; answers the records left.
int32_t DropSmallComponents(ComponentTable& table, int32_t limit);

// With more than maxKept records, drops the small ones by a limit that starts at twice the even
// part of max(width / 450, height / 450), at least 2, and doubles until at most maxKept remain;
// the survivors keep their order.
void ThinComponents(ComponentTable& table, size_t maxKept);

struct SizeEstimateCounts {
    int32_t components = 0; // records looked at
    int32_t qualifying = 0; // of them, reaching the page's 450th each way with a side under 300
    int32_t widthMode = 0; // the records in the chosen width bin
    int32_t heightMode = 0; // and height bin
};

// The most frequent width and height (bins of 3 pixels under 300, the larger bin on a tie, the
// mean of its sizes) of the components that reach the page's 450th each way, into charWidth and
// charHeight. One component gives its own size; none qualifying gives the page's 450th. False when
// no width or height bin holds a component (in re-segmentation a missing width bin succeeds with
// the sizes untouched).
bool EstimatePageCharSize(ComponentTable& table, SizeEstimateCounts* counts);

// Takes the next record and fills its box, centre and band from a finished trace; none when memory
// runs out.
ComponentRecord* AddRecordFromTrace(ComponentTable& table, const BorderTrace& trace);

// Raises the page's character height (width) to the most frequent height of the horizontal rows
// (width of the vertical ones), bins of 3 pixels under 300, when that is larger.
void RaiseCharSizeFromRows(ComponentTable& table);
