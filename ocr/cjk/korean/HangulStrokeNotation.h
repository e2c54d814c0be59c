#pragma once

// The quantities the two stroke-count decisions and their pixel checks name, taken once from a
// horizontal-vowel measurement.

#include "ocr/cjk/korean/HangulHorizontalVowel.h"

#include <algorithm>
#include <cstdlib>

struct StrokeNotation {
    const CellImage& c;
    int type, b1, b2, b3;
    int W, H;
    int cc, L, R, span, T;
    int c1, w1, c2, w2, c3, w3;
    int d1, d2, dm, gap;
    int thick, top, bottom;
    int colMax, colMaxAt, rowMax;
    double nx; // trace length x ratio of the trace just made
    int minW, maxWidth, runs;
    bool F; // the strokes below are asked first

    explicit StrokeNotation(const HorizontalVowelMeasure& m)
        : c(m.cell)
        , type(m.layout.type())
        , b1(m.b(1))
        , b2(m.b(2))
        , b3(m.b(3))
        , W(m.W())
        , H(m.H())
        , cc(m.centre)
        , L(m.L)
        , R(m.R)
        , span(m.R - m.L)
        , T(m.tally.tolerance)
        , c1(m.tally.slots[0].centre)
        , w1(m.tally.slots[0].width)
        , c2(m.tally.slots[1].centre)
        , w2(m.tally.slots[1].width)
        , c3(m.tally.slots[2].centre)
        , w3(m.tally.slots[2].width)
        , d1(std::abs(c1 - cc))
        , d2(std::abs(c2 - cc))
        , dm(std::abs((c1 + c2) / 2 - cc))
        , gap((c2 - c1) - w2 / 2 - w1 / 2)
        , thick(m.bar.barRows)
        , top(m.bar.barTop)
        , bottom(m.bar.barBottom)
        , colMax(m.columnMax)
        , colMaxAt(m.columnMaxAt)
        , rowMax(m.rowMax)
        , nx(m.trace.traceLength * m.trace.ratio)
        , minW(m.trace.minWidth)
        , maxWidth(m.trace.maxWidth)
        , runs(m.tally.runsSeen)
        , F(m.lowerToo)
    {
    }

    bool px(int row, int column) const { return c.black(row, column); }
    int row(int r) const { return c.row(r); }
    int col(int x) const { return c.column(x); }
    // Black pixels of the row among columns first..last.
    int blackIn(int r, int first, int last) const
    {
        int n = 0;
        for (int x = first; x <= last; ++x)
            n += px(r, x) ? 1 : 0;
        return n;
    }
};

// The pixel checks of the two decisions.
int StrokeBreaksAbove(const StrokeNotation& n, int c, int w, int fromRow);
void CheckStrokeSpacing(const StrokeNotation& n, int& S);
void CheckBarGapPattern(const StrokeNotation& n, int& S);
void CheckUpperStrokeWindow(const StrokeNotation& n, int& S);
void CheckStrokeBelowBar(const StrokeNotation& n, int& U);
void CheckLowerStrokeWindows(const StrokeNotation& n, int& U);
void FindStrokeCrossingBelow(const StrokeNotation& n, int& U);
