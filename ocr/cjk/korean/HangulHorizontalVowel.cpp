/*
 * Finds the horizontal bar of a vowel, traces short strokes upward from it and, when needed,
 * downward, and turns the two counts into a vowel code. Rows are numbered from the bottom, so
 * upward means a rising row index. MeasureHorizontalVowel first fixes the bar's rows, returns
 * early where their position settles the answer, then fills one shared HorizontalVowelMeasure for
 * the later steps. The order matters: columns and settings must be ready before the upward trace,
 * and the choice of a downward trace reads the tally before it is reset.
 */
#include "ocr/cjk/korean/HangulHorizontalVowel.h"

#include "ocr/cjk/korean/HangulStrokeNotation.h"

#include <algorithm>
#include <cstdlib>

namespace {

void FindVowelCentreColumn(HorizontalVowelMeasure& m, double centreRatio, int left, int right)
{
    const CellImage& c = m.cell;
    const int W = m.W();
    const int b1 = m.b(1);
    const int b2 = m.b(2);
    const int b3 = m.b(3);
    // For the listed b1 codes the extent does most of the work: with columnMax 60 and centreRatio
    // 0.2, a column of 10 (12, capped) is enough if its extent passes 11/20 of maxExtent. Other
    // codes need 30.
    const int g = std::min(static_cast<int>(m.columnMax * centreRatio), 10);
    const bool groupA = oneOf(b1, {40, 46, 48, 49, 50, 53, 54});
    for (int x = left; x <= m.columnLimit - 1; ++x) {
        const bool heavy
            = groupA ? c.extent(x) > m.maxExtent * 11 / 20 && c.column(x) >= g : c.column(x) >= m.columnMax / 2;
        if (heavy) {
            m.L = x;
            break;
        }
    }
    const int k = m.columnMax < 55 ? m.columnMax / 5 : 10;
    for (int x = right; x >= 0; --x) {
        const bool narrowSide = m.layout.type() == 22 && b1 == 41 && b2 > 21 && c.extent(x) >= m.maxExtent * 7 / 20;
        if (c.column(x) >= (m.columnMax + 1) / 2
            || (c.column(x) >= k && (c.extent(x) >= (m.maxExtent + 1) / 2 || narrowSide))) {
            m.R = x;
            break;
        }
    }
    m.centre = (m.L + m.R) / 2;
    if (!(m.rowMax > 0.9 * W))
        return;
    const int L = m.L;
    const int R = m.R;
    const int margin = W - R;
    if (m.layout.type() == 22) {
        // One margin outweighs the other about twofold. With W 40, L 4 and R 30 the right margin
        // is 10, over 2 * 4, so the centre moves from 17 to 20.
        if (!(L < 2 * margin && margin <= 2 * L) && oneOf(b1, {40, 41, 46, 50, 52}))
            m.centre = W / 2;
    } else if (m.layout.type() == 32) {
        if ((b1 == 47 || b3 == 47) && (2 * margin < L || 2 * L < margin)) {
            if (((b3 == 41 || b1 == 41) && L < W / 5) || ((b3 == 40 || b1 == 40 || b1 == 48) && R > 4 * W / 5)
                || (oneOf(b1, {46, 47}) && b3 == 47))
                m.centre = W / 2;
        } else if ((b1 == 40 || b1 == 48) && b3 == 47) {
            if (c.extent(L) > 1.5 * std::max(c.extent(R - 1), c.extent(R))
                || c.extent(R) > 1.5 * std::max(c.extent(L + 1), c.extent(L)))
                m.centre = W / 2;
        }
    }
}

// The share of traceLength a column must reach to count as a stroke. The first matching test wins,
// so the small-cell cases have to stay ahead of the broader ones: a bar of 7 rows at H 40 gives
// 0.4 and never gets to the later 0.8.
double UpperTraceRatio(const HorizontalVowelMeasure& m)
{
    const int t = m.bar.barRows;
    const int W = m.W();
    const int H = m.H();
    const int type = m.layout.type();
    if (t >= 5 && t <= 9 && H <= 40)
        return 0.4;
    // A one-row bar in a small cell is a thin bar too: its strokes are two or three rows long, and
    // the 0.8 left for it would ask five.
    if ((t == 1 && W <= 40 && H <= 40) || (t >= 2 && t <= 4 && (W <= 40 || H <= 40))) {
        // Wide rows beside a two-row bar can fill part of the trace, so more is asked of a stroke:
        // of a traceLength of 6 it needs 4 rows at 0.6, against 3 at 0.5.
        const bool twoRows = t == 2 && m.cell.row(m.bar.barTop + 1) > W / 2 && m.cell.row(m.bar.barBottom - 1) > W / 2
            && type == 32 && (m.b(2) == 21 || m.b(2) == 24);
        return twoRows ? 0.6 : 0.5;
    }
    if (t >= 2 && t <= 4)
        return W <= 50 || H <= 50 ? 0.6 : 0.7;
    if (t == 5 || t == 6) {
        if (type == 31 && H <= 44)
            return 0.6;
        if (type == 32 && m.b(1) == 47 && m.b(2) <= 22)
            return W >= 52 && H >= 51 ? 0.5 : 0.4;
        return W > 60 && H > 60 ? 0.7 : 0.5;
    }
    if (t >= 7 && t <= 9) {
        if (type == 32 && (W <= 90 || H <= 90))
            return W > 80 && H > 80 ? 0.6 : 0.4;
        if (type == 22 && (W <= 80 || H <= 80))
            return 0.4;
        if (type == 31 && H < 80)
            return 0.5;
        return 0.8;
    }
    if (t > 9)
        return t > std::min(0.4 * H, 12.0) || (type == 31 && H < 80) ? 0.5 : 0.6;
    return 0.8;
}

void ChooseUpperTraceParams(HorizontalVowelMeasure& m)
{
    const int W = m.W();
    const int H = m.H();
    const int t = m.bar.barRows;
    m.trace.ratio = UpperTraceRatio(m);
    if ((H > 50 && W > 50) || (m.bar.barTop - m.bar.barBottom > 3 && t <= 0.4 * H) || m.b(1) == 58)
        m.trace.minWidth = 5;
    else if (W < 21 && H < 21)
        m.trace.minWidth = 3;
    else if (m.layout.type() == 31 && m.b(2) != 20 && (t > 2 || (W > 40 && H > 40)))
        m.trace.minWidth = 5;
    else
        m.trace.minWidth = 4;
}

// Whether strokes below are sought even though some were found above. It reads the first slot and
// the tolerance left by the upward trace, so it must be asked before the tally is reset.
bool NeedsLowerTrace(const HorizontalVowelMeasure& m)
{
    if (m.layout.type() != 32)
        return false;
    const CellImage& c = m.cell;
    const int b1 = m.b(1);
    const int b2 = m.b(2);
    const int b3 = m.b(3);
    const int bottom = m.bar.barBottom;
    const int T = m.tally.tolerance;
    const int c1 = m.tally.slots[0].centre;
    if (oneOf(b1, {43, 47, 53}) || (b1 == 52 && std::abs(c1 - m.centre) == T)) {
        if (b3 == 41 || b3 == 43)
            return true;
        if (b2 == 23)
            return (b3 == 40 || b3 == 44) && c.row(bottom - 2) < m.rowMax / 3;
        if (b2 == 24)
            return b3 == 40 || b3 == 47;
        return false;
    }
    if (b1 == 44 && b2 >= 23 && (b3 == 43 || b3 == 41) && m.tally.slots[0].width < 7)
        return true;
    if ((b1 == 40 || b1 == 54) && b2 > 22
        && ((m.W() < 30 && bottom > 0.55 * m.H()) || (m.W() > 30 && bottom > 0.525 * m.H())))
        return true;
    const int below = c.row(bottom - 2);
    if (b2 > 22 && b3 == 40 && below != 0 && below < m.rowMax / 2)
        return true;
    return b1 == 46 && b2 == 23 && b3 == 41 && m.bar.barRows > 10;
}

void ChooseLowerTraceParams(HorizontalVowelMeasure& m)
{
    const int W = m.W();
    const int H = m.H();
    const int type = m.layout.type();
    const int b2 = m.b(2);
    const int rows = m.bar.barRows;
    const int v = m.cell.row(m.bar.barBottom - 2);
    StrokeTrace& t = m.trace;
    // Only barBottom + 1 rows lie between the bar's lowest row and row 0. With traceLength 12,
    // ratio 0.5 and barBottom 5, a stroke would have to reach row 0; at 5 / 12 about five of the
    // six rows do.
    if (type == 22 && b2 > 22 && m.bar.barBottom < t.traceLength * t.ratio && W < 20 && H > 1.7 * W)
        t.ratio = static_cast<float>(m.bar.barBottom) / static_cast<float>(t.traceLength);
    // A small cell takes the small-cell minimum of the upward trace: the legs of its vowel are one
    // pixel wide, three columns with the neighbours the trace sees.
    if (m.cell.small()) {
        t.minWidth = 3;
        return;
    }
    if ((type == 32 && b2 >= 22 && rows <= 3 && (H <= 54 || W <= 54))
        || (H <= 49 && W <= 49 && b2 >= 23 && rows <= 2)) {
        t.minWidth = 4;
        return;
    }
    if (type == 32 && (H < 36 || W < 36)) {
        if (b2 > 22 && rows < 5 && v >= 1 && v <= 3) {
            t.minWidth = 3;
            return;
        }
        if (b2 > 22 && rows < 6 && v < (W + 1) / 2) {
            t.minWidth = 4;
            return;
        }
    }
    t.minWidth = (H > 39 && W > 39) || type != 32 || rows > 4 || v == 0 || v > 4 ? 5 : 4;
}

// Closes a run of columns that were long enough. It is also called for every short column with
// runWidth 0, which changes nothing at the minimum widths chosen here.
void RecordStrokeRun(const StrokeTrace& trace, int W, int L, int R, int end, StrokeTally& tally)
{
    const int l = tally.runWidth;
    // `end` is normally the first column past the run: columns 10 to 13 close at 14 and give
    // centre 12. A run lasting to the final column passes that column itself, so its centre lies
    // one further left.
    const int centre = end - (l + 1) / 2;
    if (l >= trace.minWidth && l <= trace.maxWidth && L - l < end && end < R + l) {
        if (tally.strokeCount < 3)
            tally.slots[static_cast<size_t>(tally.strokeCount)] = {centre, l};
        if (tally.strokeCount == 0) {
            const int span = R - L;
            const int s = span <= 0 ? l : span < 18 ? 3 : span / 6;
            tally.tolerance = std::min(W / 8, s);
        }
        ++tally.strokeCount;
    } else if (l > tally.slots[0].width && tally.strokeCount < 2) {
        // A run of the wrong width or place is kept as a candidate if it is wider than slot 0.
        // strokeCount does not rise, so the next accepted stroke overwrites it.
        tally.slots[static_cast<size_t>(tally.strokeCount)] = {centre, l};
    }
    if (l > 0)
        ++tally.runsSeen;
}

} // namespace

// Grows the band upward to rowLimit and downward to row 0. Rows are added to the count bar already
// holds, and an edge that does not move keeps its incoming value.
void FindBarBand(const CellImage& cell, int threshold, int rowMax, int startRow, int rowLimit, BarBand& bar)
{
    const int H = cell.height();
    for (int r = startRow; r < rowLimit; ++r) {
        // One lighter row is crossed when the next is heavy again: with rowMax 40 and threshold
        // 31, a row of 25 followed by one of 31 stays in the bar. The downward walk does not do
        // this.
        const bool bridged = r + 1 < H && cell.row(r + 1) >= threshold && cell.row(r) > rowMax / 2 && H >= 31;
        if (cell.row(r) < threshold && !bridged)
            break;
        ++bar.barRows;
        bar.barTop = r;
    }
    for (int r = startRow - 1; r >= 0 && cell.row(r) >= threshold; --r) {
        ++bar.barRows;
        bar.barBottom = r;
    }
}

void BuildColumnExtents(CellImage& cell, int& maxExtent)
{
    // Both ends outlive the column: one without black repeats the extent before it, and blank
    // columns at the left edge measure the full height. With H 40, blanks up to column 2 and
    // column 3 spanning 20, FindExtentSteps (span 4 or more) sees 40 over 30 and sets left to 3.
    int lowest = 0;
    int topmost = cell.height() - 1;
    for (int x = 0; x < cell.width(); ++x) {
        for (int r = 0; r < cell.height(); ++r) {
            if (cell.black(r, x)) {
                lowest = r;
                break;
            }
        }
        for (int r = cell.height() - 1; r >= 0; --r) {
            if (cell.black(r, x)) {
                topmost = r;
                break;
            }
        }
        const auto extent = static_cast<uint16_t>(topmost - lowest + 1);
        cell.setExtent(x, extent);
        maxExtent = std::max<int>(maxExtent, extent);
    }
}

// Looks near each edge for a column whose extent is under two thirds of its outer neighbour's.
// left and right keep the caller's values when there is none.
void FindExtentSteps(const CellImage& cell, int span, int columns, int& left, int& right)
{
    for (int x = 1; x <= span - 1; ++x) {
        if (cell.extent(x) != 0 && cell.extent(x - 1) > 1.5 * cell.extent(x)) {
            left = x;
            break;
        }
    }
    for (int x = columns - 2; x >= columns - span && x >= 0; --x) {
        if (cell.extent(x) != 0 && cell.extent(x + 1) > 1.5 * cell.extent(x)) {
            right = x;
            break;
        }
    }
}

// The bar's own row counts toward the length. A row ends the walk only if all three pixels about x
// are white, so a run is two columns wider than its ink: a stroke of one pixel gives 3, and a
// minWidth of 5 asks for three pixels.
void TraceStrokesFromBar(const CellImage& cell, const StrokeTrace& trace, int fromRow, bool upward, int L, int R,
    int columns, StrokeTally& tally)
{
    const int H = cell.height();
    for (int x = 1; x <= columns - 2; ++x) {
        int length = 0;
        for (int r = fromRow; length < trace.traceLength && (upward ? r < H : r >= 0); r += upward ? 1 : -1) {
            if (!cell.black(r, x - 1) && !cell.black(r, x) && !cell.black(r, x + 1))
                break;
            ++length;
        }
        tally.lastRunLength = length;
        if (length >= trace.traceLength * trace.ratio) {
            ++tally.runWidth;
            if (x == columns - 2)
                RecordStrokeRun(trace, cell.width(), L, R, x, tally);
        } else {
            RecordStrokeRun(trace, cell.width(), L, R, x, tally);
            tally.runWidth = 0;
        }
    }
}

// Outside type 31, lowerToo decides which side is asked first: S 1 and U 2 give 24 with it and 20
// without. S 3 without it falls back to the layout's vowel.
int MapStrokeCountsToVowel(const JamoLayoutEntry& layout, int S, int U, bool lowerToo)
{
    const int vowel = layout.component(2);
    if (S == 0 && U == 0)
        return 22;
    if (layout.type() == 31)
        return S == 1 ? 20 : U == 1 ? 23 : vowel;
    if (!lowerToo) {
        if (S > 0)
            return S == 2 ? 21 : S == 1 ? 20 : vowel;
        return U == 2 ? 24 : U == 1 ? 23 : vowel;
    }
    return U == 2 ? 24 : U == 1 ? 23 : S == 2 ? 21 : S == 1 ? 20 : vowel;
}

int MeasureHorizontalVowel(CellImage& cell, int columnMax, int columnMaxAt, int rowMax, int refRow,
    const JamoLayoutEntry& layout, BarBand& bar, int rowLimit, int columnLimit)
{
    const int W = cell.width();
    const int H = cell.height();
    const int type = layout.type();
    const int b1 = layout.component(1);
    const int b2 = layout.component(2);
    FindBarBand(cell, (8 * rowMax) / 10 - 1, rowMax, refRow, rowLimit, bar);
    if (type == 31 && bar.barBottom > H / 3) {
        for (int r = bar.barBottom - 1; r >= 0; --r)
            if (cell.row(r) > 0.9 * rowMax)
                return b2;
    }
    if (bar.barRows > 0.4 * H && bar.barBottom < 0.3 * H && (bar.barTop + 2 >= H || cell.row(bar.barTop + 2) > W / 3)
        && b2 >= 23)
        return 22;
    bool toTrace = false;
    if (bar.barRows >= H / 5 && type == 32) {
        if (bar.barBottom > (H + 4) / 5 && cell.row(bar.barBottom - 2) > W / 3 && b2 >= 23) {
            if ((bar.barBottom > 0.35 * H && b1 != 52) || bar.barTop < 0.55 * H)
                return b2;
            return 22;
        }
    } else if (type == 22) {
        if (2 * bar.barTop >= H && b2 <= 22)
            return b2;
        toTrace = true;
    }
    // Types other than 22 and 31 go on to the traces only with the bar's top in the middle of the
    // cell: rows 11 to 33 at H 40.
    if (!toTrace && (4 * bar.barTop <= H || 20 * bar.barTop >= 17 * H) && type != 31)
        return b2;

    // m refers to the cell, so the extents written later are seen through it, but it takes a copy
    // of bar, which must be final by then.
    HorizontalVowelMeasure m {.cell = cell, .layout = layout};
    m.columnMax = columnMax;
    m.columnMaxAt = columnMaxAt;
    m.rowMax = rowMax;
    m.refRow = refRow;
    m.rowLimit = rowLimit;
    m.columnLimit = columnLimit;
    m.bar = bar;
    const int strokeCap = type == 32 && b1 != 45 && b2 == 20 ? 5 : 6;
    // Between 6 and 12 rows: a bar of 4 gives 8, one of 8 gives 12, or 10 under the cap of 5.
    m.trace.traceLength = 2 * std::min(std::max(bar.barRows, 3), strokeCap);
    m.trace.maxWidth = W >= 21 ? W / 3 : 6;
    const int stepSpan = W < 10 ? 2 : W / 5;
    const double centreRatio = b1 == 40 ? 0.15 : 0.2;

    BuildColumnExtents(cell, m.maxExtent);
    int left = 0;
    int right = columnLimit - 1;
    FindExtentSteps(cell, stepSpan, columnLimit, left, right);
    m.L = 0;
    m.R = W - 1;
    FindVowelCentreColumn(m, centreRatio, left, right);
    ChooseUpperTraceParams(m);

    TraceStrokesFromBar(cell, m.trace, bar.barTop, true, m.L, m.R, columnLimit, m.tally);
    int S = m.tally.strokeCount;
    DecideUpperStrokeCount(m, S);
    m.lowerToo = NeedsLowerTrace(m);
    int U = 0;
    if (S == 0 || m.lowerToo) {
        // The tally restarts for the strokes below. Slot 0's width is cleared because
        // RecordStrokeRun compares rejected runs with it; the tolerance keeps its upward value
        // until a stroke below is accepted.
        m.tally.runWidth = 0;
        m.tally.runsSeen = 0;
        m.tally.slots[0].width = 0;
        m.tally.strokeCount = 0;
        ChooseLowerTraceParams(m);
        TraceStrokesFromBar(cell, m.trace, bar.barBottom, false, m.L, m.R, columnLimit, m.tally);
        U = m.tally.strokeCount;
        DecideLowerStrokeCount(m, S, U);
    }
    return MapStrokeCountsToVowel(layout, S, U, m.lowerToo);
}
