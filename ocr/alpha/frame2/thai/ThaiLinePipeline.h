#pragma once

// The Thai line pipeline: one 1-bit line image into the character cells of a work area, each with
// its ranked classes: component extraction (a line broken into too many pieces is repaired in the
// caller's image and extracted again), rule removal, the removal of the neighbouring text rows' ink,
// the cuts of components that span two glyphs, the glyph grouping that stacks marks onto their
// consonants, cell bitmaps, classification, the slant flag, word spaces, the line's levels with the
// candidates that fit each cell's shape, and the dictionary pass.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"
#include "ocr/core/BitmapPTR.h"

#include <cstdint>

inline constexpr int32_t kThaiFirstBatch = 100;
inline constexpr int32_t kThaiGrowthStep = 50;

// The component stages between extraction and the cell bitmaps: rules and flecks, the neighbouring
// text rows, the cuts of components over two glyphs and the glyph grouping; W and H the line's
// typical glyph size they were run with.
void CleanThaiLineComponents(LineWorkArea& area, LineNode* textLine, LabelMap& labels, int32_t& W, int32_t& H);

// The request's class value for a variant: bit 0 set and a variant of 2-15 adds bit variant + 1.
uint32_t ThaiClassValue(uint16_t classValue, uint16_t variant);

// True when the line's cells were built and classified; the caller frees the work area on both
// answers.
bool RunThaiLinePipeline(const ThaiModule& module, ThaiWorkPair& pair, const BitmapPTR& lineImage, LineWorkArea& area,
    uint16_t classValue, uint16_t variant);
