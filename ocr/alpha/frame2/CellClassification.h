#pragma once

// The second frame's reading of one cell: its shape hint from its box, the classes that hint
// offers, the match over data set 0 and the look-alike rules of six letter pairs; the first reading
// of every cell of a line, single cells read by a shape type, and the unpacking of a whole 1-bit
// image into a cell bitmap.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/CharFeatures.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <span>

// How many candidates a cell of the frame keeps.
inline constexpr int kSecondFrameCandidates = 10;

// The shape rules of c/C-e, G-C, A-R, A-H, Q-O and F-E on a fresh match's candidates. Each rule
// reads the normalised glyph or the cell bitmap from the bottom row up, as the cell is stored; the
// second pass asks "e" to be closer behind a "c".
void ApplyLookAlikeRules(const ClassTables& tables, const NormalisedCharImage& grid, const ClassifierCellInput& cell,
    CellCandidateBlock& block, bool secondPass);
// The shape tests behind the rules, for the modules that weigh the same letter pairs: the row
// extents turn twice and a top-sixth row spans four fifths of the width (an "R", not an "A"); a ring
// as heavy left as right and low as high, without a notch in its extents (an "O", not a "Q"); the
// left two thirds stand on a foot bar (an "E", not an "F").
bool IsRWithTopBar(const ClassifierCellInput& cell);
// The two halves of that test, for a module that goes on to another letter when only the bar is missing.
bool RowExtentsTurnTwice(const ClassifierCellInput& cell);
bool HasTopBar(const ClassifierCellInput& cell);
bool IsPlainRing(const ClassifierCellInput& cell);
bool StandsOnFootBar(const ClassifierCellInput& cell);

// The rules of the first reading, as the cell context runs them after every match.
void ApplyFirstPassLookAlikeRules(const ClassTables& tables, const NormalisedCharImage& grid,
    const ClassifierCellInput& cell, CellCandidateBlock& block);

// Reads a node as a cell of the given shape type (narrow, wide, small, or any); a space node gets
// the space reading and 0, a cell that cannot be read becomes one and answers -1.
int ClassifyNodeCellAs(RecognizerContext& context, LineNode* node, CellShapeType shape, uint8_t classByte,
    std::span<const uint16_t> masks);

// Writes 0 into the buffer (width x height bytes, rows in stored order, 255 by the caller) at every
// black pixel of a 1-bit image.
void UnpackLineBitmap(const BitmapPTR& image, uint8_t* cell);
