#pragma once

// The Thai line's geometry against which candidates are weighed: its four levels (top line, mean
// line, baseline, bottom line) from the tops and bottoms of its tall cells, every cell's shape flags
// (where it sits between the levels, how it is proportioned) and the promotion of the first
// candidate whose class fits them. Cells read confidently as glyphs of a known size are references
// whose flags are their class's; the others are measured against levels refitted to the nearest
// reference, so that a sloping or wavy line is still judged locally.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/LevelShapeFlags.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"

#include <cstdint>

// State bytes of a cell's shape flags.
inline constexpr uint8_t kThaiShapeStateNone = 0;
inline constexpr uint8_t kThaiShapeStateUnfit = 1; // no candidate fits, or none fits closely enough
inline constexpr uint8_t kThaiShapeStateMeasured = 128;
inline constexpr uint8_t kThaiShapeStateReference = 255;

// The four levels from the tall cells' tops and bottoms (H the typical glyph height); a line with a
// single top level gets a top line a third of the body above the mean line when its confident
// readings are mostly body-band glyphs. False when a histogram cannot be had.
bool EstimateThaiLineLevels(const LineNode* textLine, LineLevels& levels, int32_t H);

// A box's shape flags against the levels refitted to the nearest trusted cell before or after it.
uint16_t ComputeNodeShapeFlags(const LineBox& box, const LineNode* previous, const LineNode* next,
    const LineLevels& levels, int32_t W, int32_t H, bool slanted);

// Every cell's shape flags and state byte: references first, then the measured cells, twice so that
// the second round sees the first round's flags.
void AssignThaiShapeFlags(LineNode* textLine, const LineLevels& levels, int32_t W, int32_t H, bool slanted);

// Moves the first candidate that fits the cell's flags to the front when its distance is close
// enough to the best; a cell left as it is gets state 1.
void PromoteFittingCandidate(const ThaiModule& module, LineNode* node);

// With measure, the pair's glyph sizes and levels and every cell's flags afresh; with promote, the
// fitting-candidate promotion on every cell. False when the levels cannot be had.
bool OrderThaiLineCandidates(
    const ThaiModule& module, ThaiWorkPair& pair, LineNode* textLine, bool promote, bool measure, bool slanted);
