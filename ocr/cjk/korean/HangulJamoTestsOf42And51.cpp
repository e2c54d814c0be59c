// ㄷ against ㅌ (codes 42 and 51): ㅌ's middle stroke makes a third stroke top (or a second pair of
// top and bottom) in a column just right of the consonant's left stroke.

#include "ocr/cjk/korean/HangulJamoTests.h"

#include <algorithm>

namespace {

bool BlackOrBeside(const JamoCell& c, int x, int y)
{
    return c.px(x, y) || c.px(x - 1, y) || c.px(x + 1, y);
}

// A stroke top at row y - 1 of column x, seen from the white row y above it.
bool LeadTop(const JamoCell& c, int x, int y, int rowThreshold)
{
    // Tall cells need a clean edge: three white pixels side by side over three black rows. Smaller
    // ones accept a neighbour column in place of a pixel, but then one of the two rows must be
    // well inked overall.
    const int H = c.H();
    if (H >= 61)
        return !c.px(x, y) && !c.px(x - 1, y) && !c.px(x + 1, y) && c.px(x, y - 1) && c.px(x, y - 2) && c.px(x, y - 3);
    const bool narrow = c.W() < (c.type() == 21 ? 40 : 45);
    const bool clear = !c.px(x, y) || (!c.px(x - 1, y) && !c.px(x + 1, y));
    const bool stroke = c.px(x, y - 1) && (c.px(x - 1, y - 1) || c.px(x + 1, y - 1));
    const bool below = c.px(x, y - 2) || (narrow && (c.px(x - 1, y - 2) || c.px(x + 1, y - 2)));
    return clear && stroke && below && (c.row(y - 1) > rowThreshold || c.row(y - 2) > rowThreshold);
}

// Steps just right of the consonant's left stroke and counts the stroke tops in that column. Three
// or two tops are then weighed against M, the stroke's height; fewer leave K unchanged.
void JamoTest51Or42Lead(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    const int type = c.type();
    if (type == 22 || type == 32)
        c.rebuildColumns(W, m.barTop + 1, H);
    int M = 0;
    int x = -1;
    for (int i = 0; i + 1 < 2 * W / 5; ++i) {
        // The left stroke ends where the ink falls to three quarters of the heaviest column so
        // far: after M = 40, a column of 30 qualifies.
        if (M >= H / 3 && c.col(i) <= M / 1.33) {
            x = i;
            break;
        }
        M = std::max(M, c.col(i));
    }
    if (x < 0)
        return;
    x += std::min(H < 20 ? 1 : H / 20, W < 76 ? 3 : (W - 85) / 10 + 3);
    const int from = type == 21 ? 0 : m.barTop + (c.vowel() < 22 ? H / 6 : H / 10);
    const int rowThreshold = type == 21 ? W / 4 : 2 * W / 5;
    int tops[3] = {};
    int n = 0;
    // y runs up to H itself, so that a stroke on the cell's last row can still be seen from the
    // row above it.
    for (int y = std::max(from, 2); y <= H && n < 3; ++y) {
        if (LeadTop(c, x, y, rowThreshold)) {
            tops[n++] = y - 1;
            y += M / 6;
        }
    }
    if (n == 3) {
        const int bar = m.barTop - m.barBottom + 1;
        const bool close22 = type == 22 && (tops[1] - tops[0] <= bar || tops[2] - tops[1] <= bar);
        const bool close21 = type == 21 && c.E(1) == 42 && tops[1] - tops[0] <= H / 8;
        c.m.K = close22 || close21 || M <= tops[2] - tops[0] ? 42 : 51;
    } else if (n == 2) {
        // The lower stroke's thickness completes the span from its underside to the upper top.
        // With M = 50, tops at 5 and 40 and a run of 6, the span of 41 passes 80 percent of M and
        // gives 42.
        int run = 0;
        for (int y = tops[0]; y >= 0 && c.px(x, y); --y)
            ++run;
        c.m.K = 5 * (tops[1] - tops[0] + run) >= 4 * M ? 42 : 51;
    }
}

// Measures the strokes crossing a column a tenth of the width right of the left stroke. It decides
// when exactly two tops and two undersides are found, and otherwise keeps K.
void JamoTest51Or42Type33(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    const int n = static_cast<int>(0.6 * W + 0.99);
    int first = 0;
    int last = 0;
    if (c.p == 3) {
        c.rebuildColumns(n, 0, m.rowCut);
        last = m.rowCut - 2;
    } else {
        c.rebuildColumns(n, m.rowCut, H);
        first = 5 * c.row(m.rowCut - 3) < 4 * W ? std::max(H / 3, m.rowCut - 3) : std::max(H / 3, m.rowCut);
        last = H - 2;
    }
    int c0 = -1;
    int c1 = -1;
    for (int x = 0; x < n; ++x) {
        if (5 * c.col(x) >= 3 * (H - m.rowCut)) {
            c0 = c0 < 0 ? x : c0;
            c1 = x;
        } else if (c0 >= 0) {
            break;
        }
    }
    // A heavy block of a third of the width or more is no single stroke, so the column beside it
    // would tell nothing.
    if (c0 < 0 || 3 * (c1 - c0 + 1) >= W)
        return;
    const int x = c1 + W / 10;
    int tops[2] = {};
    int bottoms[2] = {};
    int nt = 0;
    int nb = 0;
    for (int y = std::max(first, 0); y <= last; ++y) {
        if (BlackOrBeside(c, x, y) && BlackOrBeside(c, x, y + 1) && (!c.px(x, y + 2) || y + 2 == H - 1)) {
            if (nt < 2)
                tops[nt] = y;
            ++nt;
        }
        if (!c.px(x, y) && BlackOrBeside(c, x, y + 1) && BlackOrBeside(c, x, y + 2)) {
            if (nb < 2)
                bottoms[nb] = y;
            ++nb;
        }
    }
    if (nt != 2 || nb != 2)
        return;
    // A stroke holding more than about four sevenths of the column's ink is too thick for one of
    // ㄷ's two bars: with 20 black pixels, a height of 12 gives 21 and so 51.
    const bool thick = c.col(x) < 1.75 * (tops[0] - bottoms[0]) || c.col(x) < 1.75 * (tops[1] - bottoms[1]);
    c.m.K = thick || (c.E(1) == 51 && m.rowCut > H / 2 && 5 * bottoms[0] > 3 * H) ? 51 : 42;
}

} // namespace

void JamoTest51Or42(JamoCell& c)
{
    if (oneOf(c.type(), {21, 22, 32}))
        JamoTest51Or42Lead(c);
    else if (c.type() == 33)
        JamoTest51Or42Type33(c);
}
