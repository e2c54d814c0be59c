#pragma once

// The operation set every alphabetic line recogniser offers the dispatch: init with a variant
// (builds its class tables, maps its word dictionary), release, and recognition of one upright
// 1-bit line image into a LineResultBlock. The modules of ocr/alpha implement it and are installed
// into the engine state; a recogniser not built yet is the not-available one
// (ocr/core/NotAvailableStages.h). The dispatch calls them only through this interface. Dictionary
// loading, classifier contexts and single-character recognition stay inside each module.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineResultBlock.h"

#include <cstdint>

class LineRecognizerModule {
public:
    virtual ~LineRecognizerModule() = default;

    // 1 on success, 0 on failure (the language's load fails), -2 not available (the language loads
    // without its recogniser).
    virtual int init(uint16_t variant) = 0;
    virtual void release() = 0;
    // Writes count and the records of the block; 1 when the line was recognised, 0 or -2 when not.
    virtual int recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage) = 0;
};
