#pragma once

// What the two traces that follow a stroke leftward from a vowel bar share: the gap columns of a
// row, the stroke's left extent, the ink about its tip, and the slant watch that stops storing
// strokes while the extent grows from row to row near the top of the cell.

#include "ocr/cjk/korean/HangulVerticalVowel.h"

// Columns from `from` leftward (while above `limit`) where the row and the one above are white between
// ink below and ink two rows up; before the first one, the search gives up left of `giveUpBefore`.
int CountGapColumns(const VerticalVowelMeasure& m, int y, int from, int limit, int giveUpBefore);

// Black pixels of the row from `from` leftward while above `limit`; after the first, none in a column
// of `tall` or more. `bridgeWhite` lets a white pixel count before four black ones.
int LeftExtent(const VerticalVowelMeasure& m, int y, int from, int limit, double tall, bool bridgeWhite);

// Black pixels in rows y-1..y+1 (below H) and the three columns about x.
int BlackAround(const VerticalVowelMeasure& m, int y, int x);

// The first white gap of the row left of `from`: black passed, then white counted up to ink or `limit`.
int WhiteGapLeftOf(const VerticalVowelMeasure& m, int y, int from, int limit);

// Whether pixel x of row y or of the rows beside it (below H) is black.
bool AnyOfThree(const VerticalVowelMeasure& m, int y, int x);

// Whether both columns left of x hold at most factor x unit black pixels, or one unit more with ink
// in the top row: thin enough for the narrow-cell bridge.
bool ThinColumns(const VerticalVowelMeasure& m, int x, int factor, int unit);

// The slant watch of one trace.
struct SlantWatch {
    int growLimit = 1; // growing rows above this make a slant
    double growRatio = 0.7;
    int growFloor = 2; // an extent above this keeps a slant growing
    int jumpLimit = 0; // a jump of 4 or 5 columns from below this is a slant
    int prevV = 0;
    int growRows = 0;
    int growSum = 0;
    int slantKind = 0;
    int slantRows = 0;

    // Follows the extent V of a row at or above the slant row (accepted: the row's walk, l: the ink
    // about the stroke's tip); may clear recording. True when recording was clear and the row may
    // close the slant, which the trace's own patterns then decide.
    bool follow(int V, int accepted, int run, int l, LeftTraceFlags& flags);
};

// The trace left of a two-bar vowel's left bar and its decision between codes 7 and 8.
struct LeftOfBarsTrace {
    int gap2 = 0; // the first white gap left of the right bar in one row
    int lastRow = 0; // where the trace stopped (H or beyond)
    LeftTraceFlags flags {};
};
void TraceStrokesLeftOfBars(const VerticalVowelMeasure& m, LeftOfBarsTrace& trace, RowStrokes& k);
void DecideTwoBarVowel(VerticalVowelMeasure& m, const LeftOfBarsTrace& trace, RowStrokes& k);
