// The jamo tests of ㄱ ㄷ ㄹ ㅁ (codes 40, 42, 43 and 44) against the look-alikes a stroke more or less
// makes of them, and the reads of the cell the tests share.

#include "ocr/cjk/korean/HangulJamoTests.h"

#include <algorithm>
#include <cstdlib>

// An empty range gives 0.
int JamoCell::maxRow(int first, int end) const
{
    int m = 0;
    for (int y = first; y < end; ++y)
        m = std::max(m, row(y));
    return m;
}

int JamoCell::maxColumn(int first, int end) const
{
    int m = 0;
    for (int x = first; x < end; ++x)
        m = std::max(m, col(x));
    return m;
}

// Clamps the ranges to the cell before rebuilding. The call is handed no JamoMeasures, so
// m.columnMax and m.columnMaxAt still describe the earlier profile.
void JamoCell::rebuildColumns(int columns, int firstRow, int endRow)
{
    int disabled = -1;
    int at = 0;
    BuildColumnProfile(cell, disabled, at, std::clamp(columns, 0, W()), std::max(firstRow, 0), std::min(endRow, H()));
}

// The start is the white pixel before a stroke, so one touching column 0 is not counted. After a
// hit the scan resumes jump + 1 columns on.
int JamoCell::countStrokeStarts(int y, int first, int end, int jump) const
{
    int n = 0;
    for (int x = std::max(first, 0); x < end; ++x) {
        if (strokeStart(x, y)) {
            ++n;
            x += jump;
        }
    }
    return n;
}

namespace {

// The bars a row scan found: their number, the first one's start and the last one's length.
struct RowBars {
    int count = 0;
    int firstStart = -1;
    int lastLength = 0;
};

} // namespace

// Follows the underside of the ink over the cut from the vowel stem leftwards. A level bar stays
// at one height, while a sloping stroke keeps reaching new ones; enough new heights give 48.
void JamoTest40To48(JamoCell& c)
{
    JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    if (m.stemCount != 1 || c.row(m.rowCut + 1) >= W / 2)
        return;
    int highest = m.rowCut;
    int previous = m.rowCut;
    bool counting = false;
    int rising = 0;
    int falling = 0;
    for (int x = m.stemLeft - W / 10; x >= 1; --x) {
        // g left at the cut means that no underside was found in this column.
        int g = m.rowCut;
        for (int y = m.rowCut; y < (H + m.rowCut) / 2; ++y) {
            const bool waived = y == m.rowCut && c.E(3) == 47 && !counting;
            if ((waived || !c.px(x, y)) && c.px(x, y + 1) && c.px(x, y + 2)) {
                g = y;
                break;
            }
        }
        // The first rise sets the starting height and must lie in the lower third above the cut.
        // With the cut at 18, the heights 20, 22, 22, 23 start at 20 and count two rises.
        if (!counting && g > highest && g - m.rowCut <= (H - m.rowCut) / 3) {
            counting = true;
            highest = g;
        } else if (counting && g > highest) {
            ++rising;
            highest = g;
        } else if (g < previous && g != m.rowCut) {
            ++falling;
        }
        previous = g;
        if (falling > 7 && x < W / 2)
            break;
    }
    // At W = 60 nine rises are needed, at W = 30 the minimum of four.
    if ((W > 25 && rising >= std::max((W + 4) / 7, 4)) || (W <= 25 && rising >= (c.vowel() == 3 ? 4 : 5)))
        m.K = 48;
}

// Goes up one column in the left part of the cell and records the top row and thickness of the
// strokes it crosses. Exactly three strokes with a clear space between the lower two give 50.
void JamoTest40To50(JamoCell& c)
{
    const int W = c.W();
    const int H = c.H();
    const int x = W >= 91 ? W / 4 : (19 * H / 20 < W ? W / 3 : W / 5);
    int tops[3] = {};
    int runs[3] = {};
    int n = 0;
    // Starting at row 2 or higher keeps the reads of y - 2 inside the cell.
    for (int y = std::max(H / 4, 2); y <= H - 2; ++y) {
        const bool clear = !c.px(x, y) && !c.px(x, y + 1) && (H < 100 || (y + 2 < H && !c.px(x, y + 2)));
        if (!clear || !c.px(x, y - 1) || !c.px(x, y - 2))
            continue;
        if (n == 3)
            return;
        int run = 0;
        for (int k = y - 1; k >= 0 && c.px(x, k); --k)
            ++run;
        tops[n] = y;
        runs[n++] = run;
        y += H / 10;
    }
    if (n != 3 || 5 * runs[1] < 4 * runs[2])
        return;
    // tops[1] - tops[0] - runs[1] is the white space between the lower two strokes. Tops at 20 and
    // 32 with runs of 5 and 6 leave 6 rows, more than 6 / 2, so the code becomes 50.
    if (std::max(runs[0], runs[1]) / 2 < tops[1] - tops[0] - runs[1])
        c.m.K = 50;
}

// Finds a wide bar in the upper third and the lightest row m below it, then asks for two strokes
// on that row, spaced about half the bar's width apart, which gives 54.
void JamoTest40To54(JamoCell& c)
{
    const int W = c.W();
    const int H = c.H();
    int start = -1;
    int e = -1;
    int m = -1;
    for (int y = H - 2; y > 2 * H / 3; --y) {
        if (start < 0 && c.row(y) > W / 2)
            start = y;
        if (start < 0)
            continue;
        if (e < 0 && c.row(y) < W / 2)
            e = y;
        // Ties move m down, so it is the lowest of the equally light rows.
        if (m < 0 || c.row(y) <= c.row(m))
            m = y;
    }
    if (start < 0 || e < 0 || m < 1 || c.row(m) >= W / 2)
        return;
    if ((c.row(m + 1) == c.row(m) || m + 1 == H) && e - m < 4)
        return;
    int starts[2] = {};
    int n = 0;
    for (int x = W / 5; x <= W - 7; ++x) {
        // Ink on the row below is required, so a stroke that ends at row m does not count.
        const bool joined = c.px(x + 1, m - 1) || c.px(x + 2, m - 1);
        if (c.strokeStart(x, m) && joined && (W < 50 || (c.px(x + 3, m) && c.px(x + 4, m)))) {
            if (n < 2)
                starts[n] = x;
            ++n;
            x += c.skipColumns();
        }
    }
    // Row e + 1 is the bar's last row. If it holds 50 pixels, the strokes must start 20 to 29
    // columns apart.
    const int p = c.row(e + 1);
    const int d = starts[1] - starts[0];
    if (n == 2 && 2 * p / 5 <= d && d < 3 * p / 5)
        c.m.K = 54;
}

// Going down the upper half, measures the leftmost stroke's width on each row and counts how often
// it sets a new maximum. Widths 3, 4, 4, 5, 6, 7, 8 set six and give 47; an upright stem of
// constant width sets one.
void JamoTest42To47(JamoCell& c)
{
    const int W = c.W();
    const int H = c.H();
    int widest = 0;
    int exceeded = 0;
    for (int y = H - 2; y > H / 2; --y) {
        // -1 stands for a stroke touching the left edge, so e - s is the stroke's width in both
        // cases; W means no stroke found.
        int s = c.px(0, y) && c.px(1, y) ? -1 : W;
        for (int x = 0; s == W && x < 2 * W / 3 && x <= W / 3; ++x)
            if (!c.px(x, y) && c.px(x + 1, y))
                s = x;
        if (s == W)
            continue;
        int e = -1;
        for (int x = std::max(s, 0); x < 2 * W / 3; ++x) {
            if (c.px(x, y) && !c.px(x + 1, y)) {
                e = x;
                break;
            }
        }
        if (e < 0 || e > 2 * W / 5)
            continue;
        if (e - s > widest) {
            widest = e - s;
            if (++exceeded == 6) {
                c.m.K = 47;
                return;
            }
        }
    }
}

// Expects one heavy row group low under the cut and a single stroke start some rows above it,
// which together give 41.
void JamoTest42To41(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    int bars = 0;
    int first = -1;
    bool gap = false;
    for (int y = 0; y < m.rowCut; ++y) {
        if (4 * c.row(y) >= 3 * m.rowMax && (bars == 0 || gap)) {
            if (bars++ == 0)
                first = y;
            gap = false;
            y += c.skipRows();
        } else if (8 * c.row(y) < 3 * m.rowMax) {
            gap = true;
        }
    }
    if (bars != 1 || first >= m.rowCut / 2)
        return;
    if (c.countStrokeStarts(first + m.rowCut / 3, 0, 2 * c.W() / 3, c.skipColumns()) == 1)
        c.m.K = 41;
}

void JamoTest42To43(JamoCell& c)
{
    const int m = c.rowMaxBelowCut(0, c.m.rowCut);
    int runs = 0;
    CountProfileRuns(c.cell, Profile::Rows, 0, c.m.rowCut, 7 * m / 10, runs);
    if (runs == 3)
        c.m.K = 43;
}

// Finds the left stem, then counts the undersides of strokes in a column a little to its right;
// three give 51.
void JamoTest42To51(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    const int n = static_cast<int>(0.6 * W + 0.99);
    // The rebuild must come before the reads of c.col below: it limits the profile to the rows
    // from the cut up, so ink below the cut does not make a column look tall.
    c.rebuildColumns(n, m.rowCut, H);
    int last = -1;
    for (int x = 0; x < n; ++x) {
        if (c.col(x) > (H - m.rowCut) / 2)
            last = x;
        else if (last >= 0)
            break;
    }
    if (last < 0)
        return;
    // last is the right edge of the first tall stretch of columns, so the probe passes beside the
    // stem and not through it.
    const int x = W / 9 + last;
    const int jump = std::min(H / 7, (H - m.rowCut) / 5);
    int bottoms = 0;
    for (int y = std::max(H / 3, m.rowCut); y <= H - 3; ++y) {
        if (c.strokeBottom(x, y)) {
            ++bottoms;
            y += jump;
        }
    }
    if (bottoms == 3)
        c.m.K = 51;
}

namespace {

// The bars of rows first..end-1 at or above t: a bar starts after a gap, a light row being a gap only
// while the bar is at most `shortBar` rows long. `secondOk` may drop a second bar (a gap then follows).
template <typename Check>
RowBars FindRowBars(const JamoCell& c, int first, int end, int t, int jump, int shortBar, Check secondOk)
{
    RowBars bars;
    bool gap = false;
    for (int y = first; y < end; ++y) {
        if (c.row(y) >= t && (bars.count == 0 || gap)) {
            ++bars.count;
            gap = false;
            bars.lastLength = 0;
            if (bars.count == 1)
                bars.firstStart = y;
            if (bars.count == 2 && !secondOk(y)) {
                bars.count = 1;
                // The rejected row leaves the gap open, so the next heavy row is tried as the
                // second bar again.
                gap = true;
                continue;
            }
            y += jump;
        } else if (c.row(y) >= t) {
            ++bars.lastLength;
        } else if (bars.lastLength <= shortBar) {
            gap = true;
        }
    }
    return bars;
}

// 60 gives 42; from 72 on the result is held at 50.
int SeventyPercentOrFifty(int m)
{
    return 7 * m >= 510 ? 50 : 7 * m / 10;
}

} // namespace

// Two separate bars, the first in the lower half below the cut and the last a short one, give 44.
void JamoTest43To44(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int n = std::max(9 * c.H() / 20, m.rowCut);
    const int t = SeventyPercentOrFifty(c.rowMaxBelowCut(1, n));
    const int shortBar = 2 * m.rowCut / 5;
    const RowBars bars = FindRowBars(c, 0, n, t, c.H() / 50, shortBar, [](int) { return true; });
    if (bars.count == 2 && bars.lastLength <= shortBar && bars.firstStart < m.rowCut / 2)
        c.m.K = 44;
}

// Requires a nearly full-height, unbroken vertical stroke first, then counts the bars in the lower
// rows. If just one is accepted, the code becomes 41.
void JamoTest44To41(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    if (10 * m.columnMax < 9 * H)
        return;
    const int x = m.columnMaxAt;
    int y = H - 1;
    // One column of slack on either side lets a slightly slanted stem count as unbroken.
    const auto inked = [&](int k) { return c.px(x, k) || c.px(x - 1, k) || c.px(x + 1, k); };
    while (y >= 0 && !inked(y))
        --y;
    int run = 0;
    for (; y >= 0 && inked(y); --y)
        ++run;
    // With columnMax = 90 the run from the top must be at least 73 rows long.
    if (10 * run <= 8 * m.columnMax)
        return;
    const int n = c.E(1) == 53 && H < W ? 7 * H / 20 : std::max(9 * H / 20, m.rowCut);
    const int rm = c.rowMaxBelowCut(1, n);
    const int t = 4 * rm < 3 * W ? SeventyPercentOrFifty(rm) : (3 * rm >= 204 ? 50 : 3 * rm / 4);
    // The second bar is the consonant's bottom only when a long run crosses the middle on its first row.
    const auto longRun = [&](int row) {
        int start = -1;
        for (int k = 0; k <= W - 4; ++k) {
            if (c.px(k, row) && start < 0)
                start = k;
            const bool ends = start >= 0 && !c.px(k + 1, row) && !c.px(k + 2, row);
            if (start >= 0 && (ends || k == W - 4)) {
                // The first run ending right of the middle decides, and it must hold three fifths
                // of the row's ink. Runs ending earlier are dropped, and a single white pixel does
                // not end a run.
                if (k > W / 2)
                    return 5 * (k - start + 1) >= 3 * c.row(row);
                start = -1;
            }
        }
        return false;
    };
    const RowBars bars = FindRowBars(c, 1, n, t, 0, 2 * m.rowCut / 5, longRun);
    if (bars.count == 1)
        c.m.K = 41;
}

// Looks for a third bar in the consonant's rows and then sets 43: type 33 through runs of the row
// profile, type 32 through its rising edges. Other types keep their code.
void JamoTest44To43(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int H = c.H();
    if (c.type() == 33) {
        // When the cut lies above the middle, the rows are limited to the lowest two fifths of the
        // cell.
        const int n = m.rowCut > H / 2 ? 2 * H / 5 : m.rowCut;
        if (n < 1)
            return;
        int runs = 0;
        int continued = 0;
        CountProfileRuns(c.cell, Profile::Rows, 0, n, 3 * m.rowMax / 4, runs, &continued);
        if (runs >= 3 || 5 * continued >= 4 * n)
            c.m.K = 43;
    } else if (c.type() == 32) {
        // Position 3 is read below the vowel's bar and any other position above it, with a margin
        // on the bar's side so that its own rows are less likely to add an edge.
        int edges = 0;
        if (c.p == 3)
            CountRisingEdges(c.cell, Profile::Rows, 1, m.barBottom - H / 20, c.W() / 2, c.skipRows(), edges);
        else
            CountRisingEdges(c.cell, Profile::Rows, m.barTop + H / 10, H, c.W() / 2, c.skipRows(), edges);
        if (edges >= 3)
            c.m.K = 43;
    }
}
