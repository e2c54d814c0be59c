#pragma once

// The line driver of the second alphabetic frame: one 1-bit line image into the list of character
// and space cells the result writer emits, through the frame's fixed sequence of stages over the
// line's work area (clean-up of the components, classification, word spaces, guides and candidate
// order, the cell pass, trimming and the conversion to codes). A later module runs the same driver
// with its own record.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/core/BitmapPTR.h"

#include <cstdint>

// Node pool batches of the frame's work area.
inline constexpr int32_t kSecondFrameFirstBatch = 100;
inline constexpr int32_t kSecondFrameGrowthStep = 50;

// The picture a line is read from: the caller's, or a copy whose gaps were repaired (released with
// this record), so that the caller's picture is never changed.
struct SecondFrameLineImage {
    const BitmapPTR* original = nullptr;
    BitmapPTR repaired {};

    SecondFrameLineImage() = default;
    SecondFrameLineImage(const SecondFrameLineImage&) = delete;
    SecondFrameLineImage& operator=(const SecondFrameLineImage&) = delete;
    ~SecondFrameLineImage()
    {
        if (repaired.header != nullptr)
            releaseBitmapBlock(repaired);
    }
    const BitmapPTR& read() const { return repaired.header != nullptr ? repaired : *original; }
};

// The front end every module of the frame runs first: the work area made, the line's components
// extracted into it and labelled in the map, specks dropped and the components sorted by left edge;
// a line broken into too many of them is repaired on a copy and extracted again. False for an image
// that is not 1-bit or whose sides 16-bit boxes cannot hold, with more components than the pool
// holds, without a component or without memory; the caller frees the area on both answers.
bool ExtractSecondFrameComponents(
    const BitmapPTR& lineImage, LineWorkArea& area, LabelMap& labels, SecondFrameLineImage& image);

// True when the line's cells are ready for the result writer; the caller frees the work area on
// both answers. The caller's image is never changed (a fragmented line is repaired on a copy).
bool RunSecondFrameLinePipeline(const SecondFrameModule& module, RecognizerContext& context, const BitmapPTR& lineImage,
    LineWorkArea& area, uint8_t classByte, int16_t variant);
