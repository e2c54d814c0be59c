#pragma once

// The first frame's line pipeline: one 1-bit text-line image to the recognised characters of that
// line, held as the children of the work area's one text line. It prepares the class selection,
// extracts the components (repairing fragmented print first), filters specks and stray bands,
// joins dots and accents to their letters, builds and classifies the cells, puts spaces into the
// word gaps, measures the line's levels, splits touching characters, merges broken ones, reads
// joined cells again without their detached part, reviews spaces and converts class indices to
// character codes. The context and dictionary-correction stages are not part of this frame yet:
// the line passes them unchanged (docs/ARCHITECTURE.md lists them). The module's hooks run at the
// fixed points after classification, splitting, the first word pass and the last context pass.

#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"

#include <cstdint>

inline constexpr int32_t kFirstBatch = 100;
inline constexpr int32_t kGrowthStep = 50;

// True when the text line holds at least one character at the end; false on failure (the work
// area may hold partial results; the caller releases it). The image may be rewritten by the gap
// repair.
bool RunLinePipeline(const ModuleConstants& module, const ClassTables& tables, const WordDictionary& words,
    LineRecognitionState& state, const BitmapPTR& lineImage, LineWorkArea& area, int16_t selector, int16_t variant);

// One character: the components of the cell image (dots of at most 7 pixels dropped) are merged
// into one cell, classified without shape restriction and converted to codes.
bool RunCharPipeline(const ModuleConstants& module, const ClassTables& tables, LineRecognitionState& state,
    const BitmapPTR& cellImage, LineWorkArea& area, int16_t selector, int16_t variant);
