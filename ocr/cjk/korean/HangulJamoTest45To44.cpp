// ㅂ against ㅁ: ㅂ's stems go on above its middle bar, so the row just above that bar still holds two
// short runs at the box's edges, where a ㅁ's row is one long run or white.

#include "ocr/cjk/korean/HangulJamoTests.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Counts black pixels rightwards from x and stops at the first white pixel or the right edge. A
// start on white, or at or past W, gives 0.
int BlackRunFrom(const JamoCell& c, int x, int y)
{
    int n = 0;
    for (; x < c.W() && c.px(x, y); ++x)
        ++n;
    return n;
}

// The strict comparison keeps the lowest of equally light rows, and an empty range gives back
// `first`.
int LightestRow(const JamoCell& c, int first, int end)
{
    int low = first;
    for (int y = first; y < end; ++y)
        if (c.row(y) < c.row(low))
            low = y;
    return low;
}

// Finds the two side stems as peaks of the column profile, then measures how far the right stem
// rises over the highest row that is black from stem to stem. A small rise means the top is
// closed, which gives 44; without exactly two stems, m.K stays as it is.
void JamoTest45To44Type21(JamoCell& c)
{
    const int W = c.W();
    const int H = c.H();
    const int n = 63 * W / 100;
    const int m = c.maxColumn(0, n - 2);
    int starts[2] = {};
    int count = 0;
    for (int x = 0; x < n; ++x) {
        if (5 * c.col(x) > 4 * m && (x == 0 || 5 * c.col(x - 1) <= 4 * m || count == 0)) {
            if (count < 2)
                starts[count] = x;
            ++count;
            // The jump carries the scan off the stem just found, so its remaining columns are not
            // taken for a second one.
            x += c.skipColumns();
        }
    }
    if (count != 2)
        return;
    const int c1 = starts[0];
    const int c2 = starts[1];
    const bool tall = H >= 1.4 * W;
    int yt = 0;
    // Scans down from the top row to just above the middle for the right stem's upper end. A tall
    // cell asks for three touching pixels where others take one. yt stays 0 when nothing is found,
    // which also skips the search for r.
    for (int y = H - 1; y > H / 2 && yt == 0; --y) {
        const bool ink = tall ? c.px(c2, y) && c.px(c2 + 1, y) && (c.px(c2 - 1, y) || c.px(c2 + 2, y))
                              : c.px(c2, y) || c.px(c2 + 1, y);
        yt = ink ? y : 0;
    }
    int r = c2 < c1 ? yt : 0;
    for (int y = yt; r == 0 && y > H / 2; --y) {
        bool full = true;
        // Each pixel between the stems needs ink directly above or below it, so a line one row
        // thick does not pass for a bar.
        for (int x = c1; x < c2 && full; ++x)
            full = c.px(x, y) && (c.px(x, y + 1) || c.px(x, y - 1));
        r = full ? y : 0;
    }
    // With H < 1.4 W and m = 50 the limit is 10 rows: yt = 60 and r = 55 give 6 and set 44, while
    // r = 45 gives 16 and leaves the code alone.
    if (yt >= 1 && r >= 1 && yt - r + 1 < (tall ? (m + 1) / 4 : m / 5))
        c.m.K = 44;
}

// Rows count from the bottom, so b1 is the lower bar and b2 the upper one; -1 means not found.
struct Bars {
    int b1 = -1;
    int b2 = -1;
};

// Looks upward for two rows of at least 0.95 v with a lighter row between them. Rows up to y + 2
// are read, so hi must not exceed H - 2.
Bars HorizontalBars(const JamoCell& c, int lo, int hi, double v)
{
    Bars bars;
    bool light = true;
    for (int y = lo; y < hi; ++y) {
        if (c.row(y) < 0.95 * v) {
            light = true;
            continue;
        }
        if (!light)
            continue;
        light = false;
        int at = c.row(y + 2) < c.row(y + 1) ? y + 1 : y + 2;
        // A bar one or two rows thick: its row stays on the bar.
        while (at > y && c.row(at) < 0.95 * v)
            --at;
        if (bars.b1 < 0) {
            bars.b1 = at;
            y += c.H() / 10;
            // The landing row is tested again, so a bar thicker than the jump is not counted
            // twice.
            light = c.row(y) < 0.95 * v;
        } else {
            bars.b2 = at;
            break;
        }
    }
    return bars;
}

// The row just above the upper bar where ㅂ's stems stand alone, and whether it was settled.
int RowAboveBar(const JamoCell& c, const Bars& bars, int f, int len, bool& settled)
{
    const int W = c.W();
    const int H = c.H();
    const int d = bars.b2 - bars.b1;
    // With bars at 10 and 38, d is 28 and the probe is row 50, or row 46 in the small cells of the
    // first case.
    const int g0 = std::min(H < 90 && W < H + 3 ? bars.b2 + 2 * d / 7 : bars.b2 + 3 * d / 7, H - 1);
    const int at = c.row(g0);
    if (at <= f || g0 >= H - 2) {
        // It stays unsettled only when the probe lies in the top two rows and still holds two
        // thirds of f or more.
        settled = 3 * at < 2 * f || g0 < H - 2;
        return g0;
    }
    settled = true;
    const bool final23 = c.vowel() == 23 && c.p == 3;
    for (int k = 0; k <= 4 && g0 + 1 + k <= H - 2; ++k) {
        const int a = c.row(g0 + 1 + k);
        const int b = c.row(g0 + 2 + k);
        if (final23 && at - a > W / 10 && at - b > W / 10) {
            const bool higher = std::abs(c.row(g0 + k) - a) >= std::abs(a - b) && (b >= len || a < 2 * len);
            return g0 + 1 + k + (higher ? 1 : 0);
        }
        // A row is taken once it is light enough and the fall has levelled off or reached half of
        // `at`. With at = 40 and f = 30, a = 22 over b = 16 passes, but a = 28 over b = 12 moves
        // on one row.
        if (!final23 && (a < f || at - a > W / 4) && (a - b < b / 2 || 2 * a < at))
            return g0 + 1 + k;
    }
    return g0;
}

// The lightest row between the bars gives the position and width of the two stems; the row g above
// the upper bar is then searched for the same two. Runs missing or displaced there give 44. The
// early returns, and a chain with no matching branch, leave m.K alone.
void JamoTest45To44Type32(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    const int p = c.p;
    const double v = std::max(2 * W / 5, c.row(1));
    const int lo = p == 1 ? m.barTop + (m.barTop - m.barBottom > 2 ? H / 20 : H / 10) : 1;
    const int hi = p == 1 ? H - 2 : H / 2;
    if (hi <= lo)
        return;
    const Bars bars = HorizontalBars(c, lo, hi, v);
    if (bars.b2 < 0 || !(p == 1 || (p == 3 && bars.b2 < m.barBottom)))
        return;
    const int low = LightestRow(c, bars.b1, bars.b2);
    const int jump = c.row(low) <= 11 ? 5 : c.row(low) / 2;
    int starts = 0;
    int s = -1;
    for (int x = 0; x <= W - 3; ++x) {
        if (c.strokeStart(x, low)) {
            s = starts++ == 0 ? x : s;
            x += jump;
        }
    }
    if (starts != 2)
        return;
    // s is the white pixel before the left stem, so the stem's own run starts at s + 1.
    const int len = BlackRunFrom(c, s + 1, low);
    int r = W / 2;
    for (int x = W / 2; x < W; ++x)
        if ((c.px(x - 2, low) && c.px(x - 1, low) && !c.px(x, low)) || (x == W - 1 && c.px(x, low)))
            r = x;
    const int c1 = c.row(bars.b1);
    const int c2 = c.row(bars.b2);
    const int big = std::max(c1, c2);
    const bool final23 = c.vowel() == 23 && p == 3;
    // With W = 60, bars of 40 and 38 give f = 30, while two bars of 30 are both under three fifths
    // of W and give 25.
    const int f = final23 ? 19 * big / 20 : (5 * c1 < 3 * W && 5 * c2 < 3 * W ? 5 * big / 6 : 3 * big / 4);
    bool settled = false;
    const int g = RowAboveBar(c, bars, f, len, settled);
    int counted = 0;
    int shortStarts = 0;
    int f1 = 0;
    bool aligned = false;
    for (int x = std::max(s - (W >= 77 ? 10 : W / 7), 0); x <= r; ++x) {
        if (!c.strokeStart(x, g))
            continue;
        // x is white here, so px(x + 3, g) is the run's third pixel.
        const bool counts = final23 ? BlackRunFrom(c, x + 1, g) >= 3 * len / 4 : len < 4 || c.px(x + 3, g);
        if (!counts) {
            ++shortStarts;
            continue;
        }
        if (counted < 2) {
            f1 = counted == 0 ? x + 1 : f1;
            ++counted;
            // A third or later run near r - len, where the right stem should start, replaces the
            // second one instead of raising the count. With r = 50, len = 6 and W = 64, x from 36
            // to 52 qualifies.
            x += jump;
        } else if (std::abs(x - (r - len)) <= W / 8) {
            aligned = true;
            counted = 2;
            x += jump;
        } else {
            ++counted;
        }
    }
    if (final23 && counted == 2 && aligned) {
        c.m.K = c.row(low) <= c.row(g) ? 45 : 44;
    } else if (counted <= 1 || (counted == 2 && p == 3 && aligned && m.barBottom - g <= 2)) {
        c.m.K = 44;
    } else if (counted == 2 && std::abs(f1 - s) > W / 10) {
        c.m.K = p == 1 && c.E(1) == 45 && W > 80 ? 45 : 44;
    } else if (counted == 2 && shortStarts > 2 && c.row(g + 1) == 0) {
        c.m.K = 44;
    } else if (p == 1 && !settled) {
        c.m.K = 44;
    }
}

} // namespace

void JamoTest45To44(JamoCell& c)
{
    if (c.type() == 21)
        JamoTest45To44Type21(c);
    else if (c.type() == 32)
        JamoTest45To44Type32(c);
    else if (c.type() == 33)
        JamoTest45To44Type33(c);
}
