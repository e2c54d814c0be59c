#pragma once

// The clean-up of a 1-bit page before its lines are read: the re-segmentation of over-wide cells
// of tall horizontal lines, and the strip clean-up of pen-camera pictures. The recognition entry
// points call it through the engine state; the assembled engine installs ocr/layout's clean-up,
// and the engine state starts with the not-available one (ocr/core/NotAvailableStages.h).

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/PageBox.h"

class PageCleanup {
public:
    virtual ~PageCleanup() = default;

    // Finds the lines and re-segments over-wide character cells of tall horizontal lines, redrawing
    // the image in place. 1 when the page changed (also when a later step failed), 0 when it did
    // not, -2 not available.
    virtual int resegmentLines(BitmapPTR image, OcrModeMask mask) = 0;

    // Erases the long strokes, oversized and elongated components of the pen strip and writes the box
    // of the widest flat stroke across the centre into strip, whose left edge is -1 when there is
    // none. 1 done (also when a later step failed after the picture was written), 0 nothing done,
    // -2 not available (left edge -1).
    virtual int eraseLargeComponentsInStrip(BitmapPTR image, OcrModeMask mask, PageBox& strip) = 0;
};
