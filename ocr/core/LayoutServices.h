#pragma once

// What the stages outside page layout ask of it: the line finder that builds the page tree, the
// re-segmentation of over-wide cells, the strip clean-up of pen-camera pictures, and the quarter
// turn of boxes between the page frame and the turned frame of vertical nodes. ocr/layout
// implements it and is installed into the engine state.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineBoxRecord.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/PageBox.h"

#include <cstdint>

class LayoutServices {
public:
    virtual ~LayoutServices() = default;

    // Maps a box in place for a quarter turn (type 1, 2 or 3) within a page of the two sizes,
    // keeping it normalised (left <= right, bottom <= top); the code is left as it is.
    virtual void transformBox(PageBoxWithCode& box, int type, int firstSize, int secondSize) = 0;

    // Without pool storage: the bytes the page pool needs (or a negative code). With it: builds the
    // page tree of blocks, lines and characters, writes up to maxLines line boxes and their count,
    // and answers 0, or -6 cancelled, -12 not 1-bit, another negative code on failure.
    virtual int32_t getLineSkew(BitmapPTR image, void* poolStorage, int orientation, int* lineCount,
        LineBoxRecord* lineBoxes, int maxLines, uint16_t language)
        = 0;

    // Finds lines and re-segments over-wide character cells of tall horizontal lines in place.
    virtual void resegmentLines(BitmapPTR image, OcrModeMask mask) = 0;

    // Erases oversized and elongated components of the pen strip; the strip's box, left edge -1
    // when there is none.
    virtual void eraseLargeComponentsInStrip(BitmapPTR image, OcrModeMask mask, PageBox& strip) = 0;
};
