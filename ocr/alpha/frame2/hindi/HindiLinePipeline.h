#pragma once

// The Hindi line pipeline: one 1-bit line image into the character cells of a work area, each with
// its ranked classes: component extraction and clean-up, the Devanagari stage (headlines, cuts and
// marks), cell bitmaps, the typical glyph size and the classification of every cell, then the line's
// slant, its word spaces and the joining of pieces that make one character.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"
#include "ocr/core/BitmapPTR.h"

#include <cstdint>

inline constexpr int32_t kHindiFirstBatch = 100;
inline constexpr int32_t kHindiGrowthStep = 50;

// True when the line's cells were built and classified; the caller frees the work area on both
// answers. A line broken into more components than its width carries is read from its repaired
// image: the gaps are filled in the caller's image.
bool RunHindiLinePipeline(const HindiModule& module, ClassifierContext& context, const BitmapPTR& lineImage,
    LineWorkArea& area, uint8_t classValue);
