#pragma once

// The operation set every alphabetic line recogniser offers the dispatch: init with a variant
// (builds its class tables, maps its word dictionary), release, and recognition of one upright
// 1-bit line image into a LineResultBlock. The modules of ocr/alpha implement it and are installed
// into the engine state; the dispatch calls them only through this interface. Dictionary loading,
// classifier contexts and single-character recognition stay inside each module.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineResultBlock.h"

#include <cstdint>

class LineRecognizerModule {
public:
    virtual ~LineRecognizerModule() = default;

    // Nonzero on success; the language data manager does not look at it.
    virtual int init(uint16_t variant) = 0;
    virtual void release() = 0;
    // Writes count and the records of the block; nonzero when the line was recognised.
    virtual int recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage) = 0;
};
