#pragma once

// The cutting of an Arabic line into letter cells. The line's components are found as for every
// alphabetic line; its baseline is the row of most ink and its stroke the commonest height of a
// column's ink run. A component that ClassifyArabicComponentRoles takes for a letter body is a
// piece (one letter or several joined ones), unless it is no larger than the line's marks
// (MeasureArabicMarkSize) and stands over a larger body; any other is a mark (dots, hamza,
// harakat) and goes to the piece under or beside it. A piece is cut at the middle of every stretch where only the
// joining stroke runs along the baseline; a letter is one or more of the stretches between cuts, and which cells the
// pieces are made of is for the classification to choose (ArabicLinePipeline.h). The classifier builder cuts its
// training lines with the same code, so that it learns the cells the pipeline reads.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <optional>
#include <vector>

struct ArabicLineMetrics {
    int32_t baseline = 0; // row, counted up from the bottom
    int32_t stroke = 1; // pen thickness in rows
    int32_t letterHeight = 1; // median height of the pieces
    int32_t ascent = 0; // rows the tallest piece rises above the baseline
    int32_t dot = 0; // median height of the marks (most are dots or pairs of them), 0 without marks
};

// What a cell shows of its letter beside its picture: how far its body (without marks) rises above
// and reaches below the baseline and how many columns it spans, how many marks it holds and where the
// first of them lies, and the dots they make above and below the baseline (none when a mark is no
// dot, nor two or three).
struct ArabicCellShape {
    int32_t bodyRise = 0;
    int32_t bodyDrop = 0;
    int32_t bodyWidth = 0;
    int32_t marks = 0;
    LineBox firstMark {};
    std::optional<ArabicDots> dots;
};

struct ArabicMark {
    int32_t label;
    LineBox box;
};

struct ArabicPiece {
    int32_t label;
    LineBox box;
    // The first column of each stretch, ascending: the first is box.left; a stretch ends before
    // the next one's first column, the last at box.right.
    std::vector<int16_t> cuts;
    std::vector<ArabicMark> marks;

    size_t stretchCount() const { return cuts.size(); }
    int16_t stretchEnd(size_t i) const
    {
        return i + 1 < cuts.size() ? static_cast<int16_t>(cuts[i + 1] - 1) : box.right;
    }
};

struct ArabicLineCut {
    LabelMap labels;
    ArabicLineMetrics metrics;
    std::vector<ArabicPiece> pieces; // by left edge, ascending
};

// Labels of one map are 32-bit; a line with more components than this is no text and is refused.
inline constexpr int32_t kArabicMostComponents = 32767;

// False for an image that is not 1-bit, is empty or larger than 16-bit boxes hold, has no ink, or
// without memory; the caller's image is only read.
bool CutArabicLine(const BitmapPTR& lineImage, ArabicLineCut& cut);

// The cell of stretches first..last of a piece: the piece's ink in their columns and the ink of
// the marks whose centre lies in them, one byte a pixel (0 ink, 255 background), rows from the
// bottom; box is where it lies in the line. False when the stretches hold no ink.
bool BuildArabicCell(const ArabicLineCut& cut, const ArabicPiece& piece, size_t first, size_t last,
    std::vector<uint8_t>& cell, LineBox& box, ArabicCellShape* shape = nullptr);

// How many dots a mark of the line holds: one, two side by side, three in a heap; none for a mark
// of another size (a hamza, a madda, a stray dot of noise), or on a line without marks.
int32_t ArabicMarkDots(const LineBox& mark, int32_t dot);

// The measures and the cutting on their own, for the tests: the row of most ink, the commonest
// column run, and the cuts of a piece of the map.
ArabicLineMetrics MeasureArabicLine(const LabelMap& labels, const std::vector<LineBox>& pieceBoxes);
std::vector<int16_t> CutArabicPiece(
    const LabelMap& labels, int32_t label, const LineBox& box, const ArabicLineMetrics& metrics);
