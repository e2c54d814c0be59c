#pragma once

// The vowel of a Hangul syllable whose vowel stands as one or two vertical bars right of the initial
// consonant (layout types 21, 33 and 41): the final consonant is cut off the bottom, the bars are
// found in the column profile of what remains, and the short horizontal strokes beside them give the
// vowel code (0-8). Any other answer is the layout's own vowel.

#include "ocr/cjk/korean/HangulCell.h"

#include <array>

// What the jamo decisions read of the measure: the first row above the final consonant, the left
// columns of the right-hand and of the second bar, and the number of bars.
struct VowelStems {
    int rowCut = 0;
    int s = 0;
    int p2 = 0;
    int barCount = 0;
};

// One horizontal stroke beside a bar: its centre row, its thickness in rows and its length in columns.
struct RowStroke {
    int centre = 0;
    int thickness = 0;
    int length = 0;
};

// The strokes a row trace closes; a fourth and later stroke is only counted.
struct RowStrokes {
    std::array<RowStroke, 3> slots {};
    int strokeCount = 0;
    int run = 0; // rows of the stroke in progress

    // Closes the run ending below `row` into the next slot, centred at row - (offset + run) / 2.
    void record(int row, int offset, int length = 0);
    int c(int n) const { return slots[static_cast<size_t>(n - 1)].centre; }
    int t(int n) const { return slots[static_cast<size_t>(n - 1)].thickness; }
    int len(int n) const { return slots[static_cast<size_t>(n - 1)].length; }
};

// The flags of the traces that follow a stroke leftward from a bar.
struct LeftTraceFlags {
    bool recording = true; // strokes are stored only while set
    bool slantCheck = true; // cleared when recording is set again
    bool openAtTop = false; // a run of 3 rows or more was open when the rows ran out
    bool narrowBridge = false;
    bool stepOver = false;
};

// Everything the measurement reads and finds, shared by the bar finder and the stroke analyses.
struct VerticalVowelMeasure {
    CellImage& cell;
    const JamoLayoutEntry& layout;
    int columnMaxAt = 0;
    int vowel = 0;
    int rowCut = 0;
    int hU = 0; // rows of the upper part
    int A = 0; // bar 1, columns s..A
    int s = 0;
    int B = 0; // bar 2, columns p2..B
    int p2 = 0;
    int barCount = 0;
    int jump = 20;

    int type() const { return layout.type(); }
    int b(int n) const { return layout.component(n); }
    int W() const { return cell.width(); }
    int H() const { return cell.height(); }
    bool px(int row, int column) const { return cell.black(row, column); }
    int col(int x) const { return cell.column(x); }
    int row(int r) const { return cell.row(r); }

    int w() const { return A - s + 1; }
    int w2() const { return B - p2 + 1; }
    int gapBars() const { return s - B; }
    int rightMargin() const { return W() - A; }
    int startRow() const { return std::max(rowCut, 1); }
    int nearTop() const { return (9 * H() + 9) / 10; }
    int leftLimit() const { return std::max(s - 3 * w(), 2); }
    int upperStart() const { return b(2) == 4 && W() < 25 ? std::max(rowCut, 1) : std::max(rowCut + hU / 15, 1); }
};

// The measured vowel code. For types 33 and 41 the column profile is rebuilt over the upper part.
int MeasureVerticalVowel(CellImage& cell, int columnMaxAt, const JamoLayoutEntry& layout, VowelStems& stems);

// The steps, open to the tests.
void FindFinalConsonantCut(VerticalVowelMeasure& m);
void FindRowProfileDrop(VerticalVowelMeasure& m, int startRow, int p, int q, bool extraRule);
void FindVowelBars(VerticalVowelMeasure& m);
void CheckTwoBars(VerticalVowelMeasure& m);
int ChooseMinStrokeLength(const VerticalVowelMeasure& m);
int StrokeLengthByRule(int W, int A, int s, int length, int rule);

// One bar: the strokes right of it, then, failing those, the strokes left of it.
void MeasureOneBarVowel(VerticalVowelMeasure& m);
// The first pass's trace and decision; maxRun and pos come out for the decision.
struct RightStrokeTrace {
    int minCount = 0;
    int maxRun = 0;
    int pos = 0; // the centre of an over-long run
};
void TraceRightStrokes(const VerticalVowelMeasure& m, RightStrokeTrace& trace, RowStrokes& strokes);
void DecideRightStrokes(VerticalVowelMeasure& m, const RightStrokeTrace& trace, int minLength, RowStrokes& strokes);
bool CheckFalseRightStrokes(const VerticalVowelMeasure& m, const RowStrokes& strokes);
double ChooseStrokeRatio(const JamoLayoutEntry& layout, int W, int H, int w);

// The second one-bar pass: the strokes that leave the bar's left edge toward the consonant.
struct LeftStrokeTrace {
    double x = 0; // the ratio
    int xi = 0; // x times the bar width
    int K = 0; // the longest run that is a stroke
    int gap = 0; // the first white gap left of the bar in one row
    LeftTraceFlags flags {};
};
void TraceOneBarStrokes(const VerticalVowelMeasure& m, LeftStrokeTrace& trace, RowStrokes& strokes);
void DecideOneBarVowel(VerticalVowelMeasure& m, const LeftStrokeTrace& trace, const RowStrokes& strokes);

// Two bars: the strokes between them, then, failing those, the strokes left of the left bar.
void MeasureTwoBarVowel(VerticalVowelMeasure& m);
