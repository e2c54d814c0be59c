#pragma once

// The Arabic line driver: the line is cut into letter pieces by the segmentation stages
// (ArabicLineStages.h), and each piece's cell is read over the classes of its joining form and of
// whether marks lie over it, keeping only the readings its body and dots allow. Word spaces are the
// gaps the line's own gaps say are wide. The cells and spaces are the children of the work area's
// text line from left to right (the dispatch turns them into writing order), each cell with its
// candidate classes, best first.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// What the checks of a reading compare a cell with: the pen thickness, the pieces' median height,
// the highest rise of a piece over its own baseline, and the cell's baseline row (counted up from
// the bottom).
struct ArabicLineMetrics {
    int32_t baseline = 0;
    int32_t stroke = 1;
    int32_t letterHeight = 1;
    int32_t ascent = 0;
};

// What a cell shows of its letter beside its picture: how far its body (without marks) rises above
// and reaches below the baseline and how many columns it spans, how many marks it holds and where the
// first of them lies, the dots they make above and below the baseline (none when a mark is no dot,
// nor two or three), and the box of the white its body closes in (empty when it closes none).
struct ArabicCellShape {
    int32_t bodyRise = 0;
    int32_t bodyDrop = 0;
    int32_t bodyWidth = 0;
    int32_t marks = 0;
    LineBox firstMark {};
    std::optional<ArabicDots> dots;
    LineBox counter {0, 0, -1, 0};
};

// A tall letter's body rises at least this share of the tallest piece's rise (in tenths).
inline constexpr int32_t kArabicTallTenths = 6;
// Any other letter's body stays below this share of it: a cell that rises higher holds a tall
// letter, be it a lam joined to the letter after it.
inline constexpr int32_t kArabicShortTenths = 9;

// False when a class cannot be what the cell's body and marks show: a tall letter needs a body
// rising over most of the tallest piece's rise, any other letter one rising less (the classifier
// sees a cell scaled to its grid, where a tooth is as tall as a lam); reh and zain reach well below
// the baseline, dal and thal do not; a final or lone beh, teh or theh hangs no deeper than two pens
// under it; a sad's and a dad's counter is wider than high, unlike a meem's
// or a feh's in a face that draws them tall; an ain's or ghain's no narrower than high, unlike a
// Kufi meem's; a hamza under an alef shows below the baseline; an Arabic-Indic
// digit but the one and the zero is no bare stroke; an Arabic comma and an apostrophe stand mostly
// over the baseline, the comma taller than wide.
bool ArabicClassFitsCell(uint16_t cls, const ArabicCellShape& shape, const ArabicLineMetrics& metrics);

// Puts first, keeping their order, the candidates whose dots are those the cell's marks make (none
// for a cell without marks; a hamza counts as a heap of three), when its marks are all dots and make
// the dots of some letter; the others stay behind them, for a cell whose dots touch its body.
void PreferArabicDottedReadings(const ArabicCellShape& shape, std::span<ClassDistance> candidates);

// Reads one piece's cell over the classes of its form and marks (SelectArabicClasses), keeping in
// the node only the readings its body and dots allow (ArabicClassFitsCell), those with its dots first;
// marks the node open with its first mark's shape and loops. The candidates kept (0 for a space node,
// a node without a cell, or a piece no reading fits), negative when the cell cannot be read.
int RecognizeArabicLineNode(
    ClassifierContext& context, LineNode* node, const LabelMap& labels, ArabicLineMetrics& metrics, uint8_t classByte);
// Every piece of the line read in list order; a piece no reading fits leaves the line. False when a
// cell cannot be read.
bool ClassifyArabicLineNodes(ClassifierContext& context, LineWorkArea& area, LineNode* textLine, const LabelMap& labels,
    ArabicLineMetrics& metrics, uint8_t classByte);

// Reads one cell bitmap over the classes: the context's candidates, best first; their count, or
// -1 without memory.
int RecognizeArabicCell(ClassifierContext& context, const std::vector<uint8_t>& cell, const LineBox& box,
    std::span<const uint16_t> classes);

// The cut line into the work area's line (the area is made here; the caller frees it on both
// answers), each cell over the classes its group flags and the class byte allow (ArabicClassLists.h),
// signs settled by their place, broken letters joined, look-alike letters settled by their ink and
// their marks (ArabicPunctuation.h, ArabicBrokenLetters.h, ArabicMarkShapes.h, ArabicDotLetters.h),
// weak letters read again over the ligatures when a context of them is given, merged letters split
// by their shapes, then ligatures and lam-alefs split into their letters (ArabicLigatures.h). False
// when the line cannot be cut, the work area or a node cannot be had, or nothing is read.
bool RunArabicLinePipeline(ClassifierContext& context, ClassifierContext* ligatures, const BitmapPTR& lineImage,
    LineWorkArea& area, uint8_t classByte);
