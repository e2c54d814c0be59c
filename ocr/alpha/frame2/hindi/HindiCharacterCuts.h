#pragma once

// The cuts of a Devanagari word into character pieces under its headline: the contour of the ink
// hanging from the headline, the column where a conjunct or two letters part, the tests a cut
// column must pass, the split itself, the joining of pieces cut too finely and the boxes made to
// meet. Rows count from the line image's bottom row; the word is a main component with its headline
// rows fitted, its pieces the nodes that follow it in the line, carrying the word's label. a is the
// line's body height, t the word's stroke thickness.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <vector>

// The piece kinds of the word segmentation.
inline constexpr uint8_t kBodyPiece = 4;
// A body piece with an upper mark: over it, past its right side, past both sides.
inline constexpr uint8_t kBodyPieceMarkOver = 5;
inline constexpr uint8_t kBodyPieceMarkRight = 6;
inline constexpr uint8_t kBodyPieceMarkAcross = 7;
inline constexpr uint8_t kPieceWithUpperZone = 8;
inline constexpr uint8_t kPieceWithLowerZone = 9;
inline constexpr uint8_t kPieceWithBothZones = 10;
inline constexpr uint8_t kPieceWithoutZones = 11;
inline constexpr uint8_t kLeftCutPiece = 12;
inline constexpr uint8_t kAbsorbedStrokePiece = 13;

inline bool CarriesLabel(const LabelMap& labels, int32_t label, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < labels.width && y < labels.height && labels.at(x, y) == label;
}

// Whether any column from x0 to x1 carries the label at row y.
inline bool RowCarriesLabel(const LabelMap& labels, int32_t label, int32_t x0, int32_t x1, int32_t y)
{
    for (int32_t x = x0; x <= x1; ++x) {
        if (CarriesLabel(labels, label, x, y))
            return true;
    }
    return false;
}

// The headline row of the word at line column x, the nearest end's for a column outside it (a box
// that merges widened); the word's upper row when it has no headline rows.
int32_t HeadlineRowAt(const LineNode* word, int32_t x);

// The bounding box of the outer contour of the word's ink met first at the right end of the window
// (left, top, right, bottom), below the headline; false when the window holds none. The trace stops
// after 8 times the window's area of steps, so that no label map can hold it.
bool TraceOuterContourBox(
    const LabelMap& labels, const LineNode* textLine, const LineNode* word, LineBox window, LineBox& result, int32_t a);

// Joins to a piece the narrow followers that belong to it (a vowel sign's stem, the right half of a
// letter) among the first `count` pieces after the word; each join counts in `joins`.
void MergeNarrowFollowers(
    LineWorkArea& area, LabelMap& labels, LineNode* word, int32_t a, int32_t count, int32_t t, int32_t& joins);

// The column at which the piece parts into two letters (a stem after a gap under the headline), or 0.
int32_t FindConjunctSplitColumn(
    const LabelMap& labels, const LineNode* word, const LineNode* piece, int32_t a, int32_t t);

// Replaces the piece by its left part (kind 12, to column x - 1) and its right part (kind 11);
// false, the piece kept or only its left part inserted, when the pool has no node.
bool SplitPieceAtColumn(LineWorkArea& area, const LabelMap& labels, LineNode* textLine, const LineNode* word,
    LineNode* piece, int32_t x, int16_t creationValue);

// The cut tests at column x of a piece.
bool TestLabelInUpperRow(const LabelMap& labels, const LineNode* word, const LineNode* piece, int32_t x);
bool TestRightPartFree(
    const LabelMap& labels, const LineNode* word, const LineNode* piece, int32_t x, int32_t d, int32_t a);
bool TestCutBelowHeadline(const LabelMap& labels, const LineNode* piece, int32_t x, int32_t d, int32_t c);
bool TestVerticalStemAt(
    const LabelMap& labels, const LineNode* word, const LineNode* piece, int32_t x, bool halfWay, int32_t a);

// Makes the boxes of the pieces from the word's first up to `end` meet at the middle of each gap, the
// first starting at the word's left column and the last ending at its right.
void SplitBoxesEvenly(LineNode* word, const LineNode* end);

// The runs of a label in row y from left to right: a run starts at two neighbouring pixels that carry
// it and ends at two that do not; reading stops at a second run. start and end are the first run's
// columns (end the right column when the run reaches it).
struct RowRuns {
    int32_t runs = 0;
    int32_t start = -1;
    int32_t end = -1;
};
RowRuns ReadRowRuns(const LabelMap& labels, int32_t label, int32_t left, int32_t right, int32_t y);

// Whether the band (left, top, right, bottom) of the piece holds a narrow vertical stroke: enough rows
// with one short run whose ends line up. `shortRows` receives the number of short rows; `ends` is
// the work array of the rows' run ends.
bool MeasureRowRunsInBand(const LabelMap& labels, const LineNode* piece, std::vector<int32_t>& ends, LineBox band,
    int32_t a, int32_t t, int32_t& shortRows);
