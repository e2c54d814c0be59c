#pragma once

// The line finder of page layout: builds the page tree of blocks, lines and characters of a 1-bit
// page in a pool its caller allocates, and lists the line boxes. Document analysis (ocr/layout)
// calls it through the engine state, always twice: first without pool storage to learn the pool's
// size, then with storage of that size. The line-finding stage implements it; until that stage is
// installed the seam holds the not-available finder (ocr/core/NotAvailableStages.h).

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineBoxRecord.h"

#include <cstdint>

class LineFinder {
public:
    virtual ~LineFinder() = default;

    // Without pool storage: the bytes the page pool needs (or a negative code). With it: lays the
    // pool record at the start of the storage, builds the page tree in it, writes up to maxLines line
    // boxes and their count, and answers 0. -6 cancelled, -12 not 1-bit, -2 not available, another
    // negative code on failure. resegment is set when the lines are found again to re-cut their
    // over-wide character cells.
    virtual int32_t getLineSkew(BitmapPTR image, void* poolStorage, int orientation, int* lineCount,
        LineBoxRecord* lineBoxes, int maxLines, uint16_t language, bool resegment)
        = 0;
};
