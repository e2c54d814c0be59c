#pragma once

// The Arabic line driver: the line is cut into pieces and stretches (ArabicLineCut.h), and each
// piece is read as the run of letters whose cells, each one to five stretches, the classifier
// finds nearest to its prototypes, every cell over the classes of the form its place in the piece
// asks (the right-most cell of a joined piece initial, the left-most final, the others medial, a
// piece of one cell isolated) and whether marks lie over it. Word spaces go where the gap between two pieces is wide.
// The line's cells and spaces become the children of the work area's text line from left to right (the dispatch turns
// them into writing order), each cell with its candidate classes, best first.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicLineCut.h"
#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <span>
#include <vector>

// The most stretches one letter is made of (the three teeth of a seen with its joins).
inline constexpr size_t kArabicMostStretchesPerLetter = 5;
// A cell's cost is its distance weighed by the columns it covers, and this much for each row of the
// line's letter height besides, so that a piece is not read as more letters than it shows (the
// teeth of a seen as three).
inline constexpr uint32_t kArabicCellCost = 300;
// A tall letter's body rises at least this share of the tallest piece's rise (in tenths).
inline constexpr int32_t kArabicTallTenths = 6;
// Any other letter's body stays below this share of it: a cell that rises higher holds a tall
// letter, be it a lam joined to the letter after it.
inline constexpr int32_t kArabicShortTenths = 9;

// False when a class cannot be what the cell's body and marks show: a tall letter needs a body
// rising over most of the tallest piece's rise, any other letter one rising less (the classifier
// sees a cell scaled to its grid, where a tooth is as tall as a lam); reh and zain reach well below
// the baseline, dal and thal do not; a hamza under an alef shows below the baseline; an Arabic-Indic
// digit but the one and the zero is no bare stroke.
bool ArabicClassFitsCell(uint16_t cls, const ArabicCellShape& shape, const ArabicLineMetrics& metrics);

// Puts first, keeping their order, the candidates whose dots are those the cell's marks make (none
// for a cell without marks), when its marks are all dots; the others stay behind them, for a cell
// whose dots touch its body.
void PreferArabicDottedReadings(const ArabicCellShape& shape, std::span<ClassDistance> candidates);

// Reads one cell bitmap over the classes: the context's candidates, best first; their count, or
// -1 without memory.
int ReadArabicCell(ClassifierContext& context, const std::vector<uint8_t>& cell, const LineBox& box,
    std::span<const uint16_t> classes);

// The cut line into the work area's line (the area is made here; the caller frees it on both
// answers), each cell over the classes its group flags and the class byte allow (ArabicClassLists.h),
// weak letters read again over the ligatures when a context of them is given, then ligatures and
// lam-alefs split into their letters (ArabicLigatures.h). False when the line cannot be cut, the
// work area or a node cannot be had, or nothing is read.
bool RunArabicLinePipeline(ClassifierContext& context, ClassifierContext* ligatures, const BitmapPTR& lineImage,
    LineWorkArea& area, uint8_t classByte);
