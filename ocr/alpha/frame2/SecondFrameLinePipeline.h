#pragma once

// The line driver of the second alphabetic frame: one 1-bit line image into the list of character
// and space cells the result writer emits, through the frame's fixed sequence of stages over the
// line's work area (clean-up of the components, classification, word spaces, guides and candidate
// order, the cell pass, trimming and the conversion to codes). A later module runs the same driver
// with its own record.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/core/BitmapPTR.h"

#include <cstdint>

// Node pool batches of the frame's work area.
inline constexpr int32_t kSecondFrameFirstBatch = 100;
inline constexpr int32_t kSecondFrameGrowthStep = 50;

// True when the line's cells are ready for the result writer; the caller frees the work area on
// both answers. The caller's image is never changed (a fragmented line is repaired on a copy).
bool RunSecondFrameLinePipeline(const SecondFrameModule& module, RecognizerContext& context, const BitmapPTR& lineImage,
    LineWorkArea& area, uint8_t classByte, int16_t variant);
