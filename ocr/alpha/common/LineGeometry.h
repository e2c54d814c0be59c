#pragma once

// The line's sense of scale and place: its four levels (ascender top, x-height, baseline,
// descender bottom) and, for every cell, position flags that say whether it is a small mark
// (high, low or in the middle), an x-height letter, a tall letter, a letter with a descender, or
// narrow. A candidate whose class fits the cell's place may win over a slightly better one that
// does not: that is how o/O, s/S, l/| and the marks are told apart.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// Position flag bits (the class shape bits above 0x1 and three of their own).
enum PositionFlag : uint16_t {
    kPlaceBody = 0x2,
    kPlaceTall = 0x4,
    kPlaceDescending = 0x8,
    kPlaceSmallMark = 0x10,
    kPlaceFlatMark = 0x20,
    kPlaceNarrow = 0x40,
    kPlaceHigh = 0x80,
    kPlaceLow = 0x100,
    kPlaceMiddle = 0x200,
    kPlaceTooTall = 0x400,
    kPlaceShort = 0x800,
};

// Position weights: how the flags were had.
inline constexpr uint8_t kWeightNone = 0;
inline constexpr uint8_t kWeightUnfit = 1;
inline constexpr uint8_t kWeightSplit = 64;
inline constexpr uint8_t kWeightMerged = 128;
inline constexpr uint8_t kWeightMeasured = 0x80;
inline constexpr uint8_t kWeightFromClass = 0xFF;

inline constexpr int16_t kNoLevel = 32767;

// How a cell whose first candidate does not fit its place picks the one that does: the first
// frame lets a "c" skip a "G" for a close "C"; the second lets a high double quote take a "~" more
// readily and keeps a flat double quote to the base margin, as it does a flat "~"; the letters and
// digits take a fitting candidate within 15 tenths below a first distance of 1000, whatever its class,
// and no pair rule.
enum class CandidateOrderRule : uint8_t { CapitalCBeforeG, QuoteAndTilde, PlainFactors };

// Where a cell's levels come from. The letters and digits trust a nearer cell of a usable class
// only after a walk of four cells and three times its distance, count that cell three times as far
// against the next reference, reach the next reference from the box's right edge, and count the
// spaces among the cells whose capitals keep an "n" from being trusted.
enum class PlacementRule : uint8_t { Frame, LettersAndDigits };

// What the geometry reads of the module.
struct GeometryContext {
    const ClassTables& tables;
    bool narrowHighCellsAreMarks; // adds the high-mark rule for small marks
    CandidateOrderRule orderRule = CandidateOrderRule::CapitalCBeforeG;
    PlacementRule placement = PlacementRule::Frame;
    // The module's own check of a cell's candidates against its place, in place of
    // CheckCandidatesAgainstPosition (none: that).
    void (*candidateCheck)(const ClassTables& tables, LineNode* cell) = nullptr;
};

// False when memory is short.
bool ComputeLineLevels(const GeometryContext& g, const LineNode* textLine, LineLevels& levels, uint16_t height);
int16_t PositionFlagsFromLevels(
    const GeometryContext& g, const LineBox& box, const LineLevels& levels, int32_t w, int32_t h, bool italic);
LineLevels AdjustLevelsToReference(const LineNode* reference, const LineLevels& levels, int32_t h);
// The levels moved onto a box whose place bits (body, tall, descending) are known: its lower row
// becomes the baseline (the descender for a descending box), its upper row the top or mean line;
// h the typical glyph height fills in a level the move left equal to its neighbour.
LineLevels FitLevelsToBox(const LineBox& box, uint16_t flags, const LineLevels& levels, int32_t h);
int16_t ComputePositionFlags(const GeometryContext& g, const LineBox& box, const LineNode* previous,
    const LineNode* next, const LineLevels& levels, int32_t w, int32_t h, bool italic);
void ComputeAllPositionFlags(
    const GeometryContext& g, LineNode* textLine, const LineLevels& levels, int32_t w, int32_t h, bool italic);
int FirstFittingCandidate(const ClassTables& tables, const CellCandidateBlock& block, int16_t flags, int start);
void CheckCandidatesAgainstPosition(
    const ClassTables& tables, LineNode* node, CandidateOrderRule rule = CandidateOrderRule::CapitalCBeforeG);
// The module's candidate check, or the frame's with the context's order rule.
void CheckCellAgainstPosition(const GeometryContext& g, LineNode* node);
// Sizes, levels and flags afresh (recompute), then the candidate check (check); false when the
// levels cannot be computed.
bool UpdateLineGeometry(
    const GeometryContext& g, LineRecognitionState& state, LineNode* textLine, bool check, bool recompute, bool italic);
