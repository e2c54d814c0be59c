// ㅂ against ㅁ as the final consonant under a vertical vowel (type 33): the two stems of ㅂ stand as
// two short runs at the box's edges on the row just above its middle bar.

#include "ocr/cjk/korean/HangulJamoTests.h"

#include <algorithm>
#include <cstdlib>

namespace {

// b1 is the lower bar and b2 the upper; the caller reads b2 = -1 as no usable pair.
struct BoxBars {
    int b1 = -1;
    int b2 = -1;
};

// Climbs column x looking for white-to-black steps that have a heavy row within the next five. A
// third bar below the cut spoils the result just as a missing second one does.
BoxBars FindBoxBars(const JamoCell& c, int x)
{
    const JamoMeasures& m = c.m;
    const int H = c.H();
    BoxBars bars;
    int n = 0;
    for (int i = 0; i < m.rowCut && i + 5 < H; ++i) {
        bool heavy = false;
        for (int k = 1; k <= 5; ++k)
            heavy = heavy || 5 * c.row(i + k) > 2 * m.rowMax;
        // Row 0 needs no white pixel, since a bar may rest on the cell's bottom edge. The step
        // must also be three pixels wide or three rows thick, which keeps specks out.
        const bool begins = (i == 0 || !c.px(x, i)) && c.px(x, i + 1)
            && ((c.px(x - 1, i + 1) && c.px(x + 1, i + 1)) || (c.px(x, i + 2) && c.px(x, i + 3)));
        if (!heavy || !(i + 2 < m.rowCut || c.W() > 30) || !begins)
            continue;
        const int at = c.row(i + 2) >= c.row(i + 1) ? i + 2 : i + 1;
        if (n == 0)
            bars.b1 = at;
        else if (n == 1)
            bars.b2 = at;
        ++n;
        // The jump clears the bar's own thickness: 5 rows in a low cell, 10 at H = 80.
        i += H < 48 ? 5 : H / 8;
    }
    if (n != 2)
        bars.b2 = -1;
    return bars;
}

// The measures of the lightest row between the bars: the left end a, the run's length and end e, and
// the right end r.
struct MiddleRow {
    int a = -1;
    int len = 0;
    int e = 0;
    int r = 0;
};

// Measures the left stem from its first pixel to its end and then finds the right stem's end from
// the other side. If no left stem is found, the defaults come back, and len = 0 sends FindStemRuns
// down its thin-stem branch.
MiddleRow ReadMiddleRow(const JamoCell& c, int y)
{
    const int W = c.W();
    MiddleRow row;
    for (int x = 0; x < W && row.a < 0; ++x) {
        const bool start = (x == 0 || !c.px(x, y)) && c.px(x + 1, y) && (c.H() < 32 || c.px(x + 2, y));
        // A column of three pixels or fewer is taken for a speck, except from the left quarter
        // onwards in a narrow cell.
        if (start && (c.col(x + 1) > 3 || (W < 50 && x >= W / 4)))
            row.a = x;
    }
    if (row.a < 0)
        return row;
    row.e = row.a;
    for (int x = row.a + 1; x < W; ++x) {
        if (c.px(x, y) || (c.px(x, y + 1) && c.px(x, y - 1)))
            ++row.len;
        // Two white pixels are needed to end the run, so a one-pixel hole does not cut the stem.
        // With a = 4 and columns 5 to 9 black, the run ends at x = 8 with e = 9 and len = 5.
        if (c.px(x, y) && c.px(x + 1, y) && !c.px(x + 2, y) && !c.px(x + 3, y)) {
            row.e = x + 1;
            ++row.len;
            break;
        }
    }
    // The right end: the last pair before white or the edge, at the pair's right pixel.
    for (int x = W - 2; x >= 3; --x) {
        if (c.px(x, y) && c.px(x + 1, y) && (x + 2 == W || !c.px(x + 2, y))) {
            row.r = x + 1;
            break;
        }
    }
    return row;
}

// The row above the upper bar where the box's inside starts.
int RowAboveBoxBar(const JamoCell& c, const BoxBars& bars, const MiddleRow& mid)
{
    const int W = c.W();
    const int b1 = bars.b1;
    const int b2 = bars.b2;
    const int cut = c.m.rowCut;
    const int both = std::max(c.row(b1 + 1), c.row(b2 + 1));
    // With W = 50, rows of 28 and 24 are both under three fifths of W and give t = 21; a 40 in
    // place of the 28 gives 33.
    const int t = 5 * c.row(b1 + 1) < 3 * W && 5 * c.row(b2 + 1) < 3 * W ? 3 * both / 4 : 5 * both / 6;
    int g = b2;
    for (int y = b2 + 1; y <= b2 + std::max(7, cut - b2); ++y) {
        const bool falls = c.row(y) <= t + 2 || c.row(b2) - c.row(y) > W / 4;
        const bool halves = 2 * c.row(y + 1) <= c.row(y) || 2 * c.row(y) < c.row(b2);
        if (falls && halves) {
            g = y;
            break;
        }
    }
    const int len = mid.len;
    const bool stillHeavy = 2 * c.row(g) > len + 2 * c.row(g + 1) || (c.E(1) != 43 && 2 * len < cut - g);
    // More than two and a half stem widths of ink is too much for two bare stems, so g moves up
    // one row, provided that row still holds some ink.
    if (stillHeavy && 2 * c.row(g) > 5 * len && c.row(g + 1) > 4)
        ++g;
    // In a small, roughly square cell, a g that has climbed past half the distance between the
    // bars is taken back one row.
    if (c.E(1) != 47 && len < g - b2 && (b2 - b1) / 2 < g - b2 && W < 45 && c.H() < 1.05 * W)
        --g;
    return g;
}

struct StemRuns {
    int count = 0;
    int f1 = 0;
    int f2 = 0;
    bool aligned = false;
};

// Searches row g for the stems seen on the middle row, a little beyond them on both sides. f1 and
// f2 are the runs' right pixels, so they compare directly with mid.e and mid.r.
StemRuns FindStemRuns(const JamoCell& c, int g, const MiddleRow& mid)
{
    const int W = c.W();
    const int len = mid.len;
    const int margin = W >= 66 ? 10 : W / 6;
    const int jump = W < 60 ? 5 : W / 10;
    StemRuns runs;
    for (int x = std::max(mid.a - margin, 0); x < std::min(mid.r + margin, W); ++x) {
        int at = -1;
        if (len < 4) {
            const bool run = c.px(x, g) && c.px(x + 1, g) && (!c.px(x + 2, g) || x + 1 == W - 1)
                && (c.px(x, g - 1) || c.px(x + 1, g - 1));
            // The first thin run must end within about the first quarter of the way from the left
            // stem to the right one, otherwise it may belong to the right stem.
            if (run && (runs.count > 0 || 4 * (x + 1 - mid.e) < mid.r - mid.e + 4))
                at = x + 1;
        } else {
            // A white pixel is filled from the row below unless that row is much heavier, since a
            // heavy row is probably still the bar.
            const bool left = c.px(x, g) || (c.px(x, g - 1) && c.row(g - 1) - c.row(g) < len);
            const bool third = c.px(x + 2, g) || (c.px(x + 2, g - 1) && c.row(g - 1) < 3 * len);
            const bool ends
                = (!c.px(x + 3, g) && (!c.px(x + 3, g + 1) || !c.px(x + 4, g + 1))) || x + 3 >= W - 1 || x + 2 >= W - 1;
            if (left && c.px(x + 1, g) && third && ends && (!c.px(x + 4, g) || mid.e <= x + 4))
                at = x + 2;
        }
        if (at < 0)
            continue;
        if (runs.count == 0) {
            runs.f1 = at;
            runs.count = 1;
        } else if (runs.count == 1) {
            runs.f2 = at;
            runs.count = 2;
        } else if (8 * std::abs(at - mid.r) <= W) {
            runs.f2 = at;
            runs.count = 2;
            runs.aligned = true;
        } else {
            ++runs.count;
        }
        x += jump;
    }
    return runs;
}

// Whether the rows beside the stems show a ㅁ: the stems do not go on above the row, or the row is
// the box's own top.
bool BoxClosesAbove(const JamoCell& c, int g, const MiddleRow& mid, const StemRuns& runs)
{
    const int W = c.W();
    const int H = c.H();
    const int len = mid.len;
    const int f1 = runs.f1;
    const int f2 = runs.f2;
    const int up = g + 1;
    // Both stems end at row g: the last two pixels of each run are white on the row above, as at
    // the top of a closed box.
    if (len >= 6 && H < 120 && !c.px(f1, up) && !c.px(f1 - 1, up) && !c.px(f2, up) && !c.px(f2 - 1, up))
        return true;
    if (len <= 4 && c.px(f1 + 1, up) && c.px(f1 + 2, up) && c.E(1) == 53 && 3 * c.row(g - 1) >= 2 * W)
        return true;
    const bool clearLeft = f1 > 2 && !c.px(f1 - 1, up) && !c.px(f1 - 2, up) && !c.px(f1 - 3, up) && !c.px(f1 - 4, up);
    if (len >= 3 && len <= 10 && clearLeft && c.px(f2, up) && c.px(f2 - 1, up) && 3 * len <= c.row(g - 1)
        && std::abs(c.row(g - 2) - c.row(g - 1)) <= 3)
        return true;
    if (len >= 8 && len <= 19 && runs.aligned && std::max(W, H) >= 101) {
        const int cut = c.m.rowCut;
        // Level means the row halfway to the cut differs from row g by at most 4/15 of it: 8
        // pixels when row g holds 30.
        const bool level = 15 * std::abs(c.row((g + cut) / 2) - c.row(g)) <= 4 * c.row(g);
        return !(level && c.row(cut) <= mid.r - mid.e);
    }
    return false;
}

} // namespace

// Finds the two bars, reads the stems on the lightest row between them, picks a row above the
// upper bar and looks for the stems again there. Each step needs the result of the one before. It
// only ever writes 44; when the bars or the stems' ink are missing, m.K stays.
void JamoTest45To44Type33(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    const int at = m.columnMaxAt;
    // Steps off the heaviest column so that the probe crosses the consonant's bars. With W = 50, a
    // maximum at 46 gives x = 34, one at 30 gives 20 and one at 20 gives 30.
    const int x = 10 * at > 9 * W ? at - W / 4 : (2 * at > W ? at - W / 5 : at + W / 5);
    if (m.rowCut < 1)
        return;
    const BoxBars bars = FindBoxBars(c, x);
    if (bars.b2 < 0)
        return;
    int low = bars.b1;
    for (int y = bars.b1; y < bars.b2; ++y)
        if (c.row(y) < c.row(low))
            low = y;
    if (c.row(low) < 2)
        return;
    const MiddleRow mid = ReadMiddleRow(c, low);
    const int g = RowAboveBoxBar(c, bars, mid);
    const StemRuns runs = FindStemRuns(c, g, mid);
    if (runs.count < 2) {
        c.m.K = 44;
        return;
    }
    const int len = mid.len;
    // The left run must end close to where the stem ends on the middle row. With len = 8 and mid.e
    // = 30, f1 = 25 counts as displaced and f1 = 26 does not.
    const bool apart = 2 * (mid.e - runs.f1) > len || (runs.f1 - mid.e > W / 10 && W < 80)
        || 8 * std::abs(runs.f2 - mid.r) > W
        || ((runs.f1 <= mid.a + 1 || runs.aligned) && c.E(1) == 46 && std::abs(g - m.rowCut) < 2)
        || (c.row(m.rowCut) == 0 && std::abs(m.rowCut - g) < H / 15 && len > 2 && len < 15)
        || (2 * c.row(g) < 3 * len && len > 3 && len < 10 && W > 50);
    if ((runs.count == 2 && apart) || BoxClosesAbove(c, g, mid, runs))
        c.m.K = 44;
}
