#pragma once

// A box's shape bits on a Hindi line, measured against the line's levels moved onto the nearest
// cell whose reading and bits can be trusted, so that a sloping or wavy line is judged locally; and
// the reading of two neighbouring Hindi cells as one character. A cell keeps its bits and their
// confidence (255 certain, 128 measured) in its Devanagari fields.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <span>

// The line's levels moved onto the node's box by its own shape bits (H the typical glyph height).
LineLevels FitLineLevelsToNode(const LineNode* node, const LineLevels& levels, int32_t H);

// The line's four levels from its tall cells (H the typical glyph height), or the line box's top and
// bottom when no cell is tall enough to show them or memory is short (false then).
bool MeasureHindiLineLevels(const LineNode* textLine, LineLevels& levels, int32_t H);

// The box's bits against the levels refitted to a reference cell: behind the box the nearest level
// reference (or a nearer body reference when the level reference is far), unless a surer level
// reference after the box is nearer; else the first sure cell after it within ten glyph heights;
// else the levels as they are. W, H the typical glyph size, slanted the line's slant flag.
uint16_t ShapeFlagsNearReference(const LineBox& box, const LineNode* before, const LineNode* after,
    const LineLevels& levels, int32_t W, int32_t H, bool slanted);

// Every cell's bits against the levels refitted to its nearest reference, left to right so that a
// cell measured already can serve the cells after it; measured bits have confidence 128 (0 for none).
void AssignHindiShapeFlags(LineNode* textLine, const LineLevels& levels, int32_t W, int32_t H, bool slanted);

namespace hindi {

// Reads a and the node b after it as one cell (letters and digits, classValue 3) and keeps the reading
// as frame2's ClassifyMergedNodePair does with the Hindi thresholds: a fitting distance below 2100,
// or force, or a best distance below 1900 with the two at most 2 columns apart. The joined box's bits
// are measured against the given levels (ShapeFlagsNearReference). 1 when a now stands for both.
int ClassifyMergedNodePair(ClassifierContext& context, LineWorkArea& area, LineNode* a, LineNode* b, int32_t H,
    int32_t W, std::span<const uint16_t> masks, std::span<const uint16_t> preferred, bool force,
    const LineLevels& levels, bool slanted);

} // namespace hindi
