#pragma once

// The vowel of a Hangul syllable whose vowel is a horizontal bar under the initial consonant: the
// bar's rows, the short strokes that leave it upward and downward, and the vowel their counts make:
// 22 a bare bar, 20 or 21 one or two strokes above, 23 or 24 one or two below. Any other answer is
// the layout's own vowel.

#include "ocr/cjk/korean/HangulCell.h"

#include <array>

// The rows of the vowel's bar.
struct BarBand {
    int barRows = 0;
    int barTop = 0;
    int barBottom = 0;
};

struct StrokeSlot {
    int centre = 0;
    int width = 0;
};

// What the stroke traces record; the downward trace writes over what the upward one left.
struct StrokeTally {
    int strokeCount = 0;
    std::array<StrokeSlot, 3> slots {};
    int runsSeen = 0;
    int runWidth = 0;
    int lastRunLength = 0;
    int tolerance = 1;
};

// One trace's settings.
struct StrokeTrace {
    int traceLength = 0;
    double ratio = 0.8;
    int minWidth = 4;
    int maxWidth = 6;
};

// Everything one measurement reads and finds, shared by its steps and the count decisions.
struct HorizontalVowelMeasure {
    const CellImage& cell;
    const JamoLayoutEntry& layout;
    int columnMax = 0;
    int columnMaxAt = 0;
    int rowMax = 0;
    int refRow = 0;
    int rowLimit = 0;
    int columnLimit = 0;
    BarBand bar {};
    int maxExtent = 0;
    int L = 0; // the heavy columns about the vowel
    int R = 0;
    int centre = 0;
    StrokeTally tally {};
    StrokeTrace trace {};
    bool lowerToo = false; // F: the strokes below are asked first

    int b(int n) const { return layout.component(n); }
    int W() const { return cell.width(); }
    int H() const { return cell.height(); }
};

// The measured vowel code. Fills the cell's column extents. bar comes in as the caller set it
// (barRows 0, both rows at refRow) and leaves as found.
int MeasureHorizontalVowel(CellImage& cell, int columnMax, int columnMaxAt, int rowMax, int refRow,
    const JamoLayoutEntry& layout, BarBand& bar, int rowLimit, int columnLimit);

// The steps, open to the tests.
void FindBarBand(const CellImage& cell, int threshold, int rowMax, int startRow, int rowLimit, BarBand& bar);
void BuildColumnExtents(CellImage& cell, int& maxExtent);
void FindExtentSteps(const CellImage& cell, int span, int columns, int& left, int& right);
void TraceStrokesFromBar(const CellImage& cell, const StrokeTrace& trace, int fromRow, bool upward, int L, int R,
    int columns, StrokeTally& tally);
int MapStrokeCountsToVowel(const JamoLayoutEntry& layout, int S, int U, bool lowerToo);

// The count decisions after each trace: S strokes above the bar, U below.
void DecideUpperStrokeCount(const HorizontalVowelMeasure& m, int& S);
void DecideLowerStrokeCount(const HorizontalVowelMeasure& m, int S, int& U);
