/*
 * Counts the strokes that lie between two vertical bars, or failing that to their left, and turns
 * the count into a vowel code. MeasureTwoBarVowel traces the rows between the bars into a
 * RowStrokes, then hands it to the close rules when gap is at most 3 and to the far rules
 * otherwise. A count of one or two that survives them ends the measure; with another count the
 * strokes are cleared and the rows left of the bars are traced instead. Rows are numbered upward
 * from the bottom of the cell, so a small row number means a low stroke.
 */
#include "ocr/cjk/korean/HangulLeftTrace.h"

#include <algorithm>
#include <cstdlib>

namespace {

// No rule spoke: the vowel keeps the value it had, and the stroke count alone decides whether the
// left side is traced.
constexpr int kNothing = -1;
// The strokes found are not believed: the count is set to zero, which sends the measure on to the
// left of the bars.
constexpr int kReset = -2;

// The names the two-bar rules share.
struct TwoBars {
    const VerticalVowelMeasure& m;
    int W, H, hU, rowCut, type, b1, b2, b3, A, s, B, p2, w, w2, gap;

    explicit TwoBars(const VerticalVowelMeasure& measure)
        : m(measure)
        , W(m.W())
        , H(m.H())
        , hU(m.hU)
        , rowCut(m.rowCut)
        , type(m.type())
        , b1(m.b(1))
        , b2(m.b(2))
        , b3(m.b(3))
        , A(m.A)
        , s(m.s)
        , B(m.B)
        , p2(m.p2)
        , w(m.w())
        , w2(m.w2())
        , gap(m.gapBars())
    {
    }
};

// endRow is the exclusive upper limit of the traced rows. maxRun is the longest run of rows still
// taken for one stroke, and the deciding rules compare a leftover run with it.
struct BetweenTrace {
    int endRow = 0;
    int maxRun = 0;
};

// The columns walked from the left bar toward the right one in row y, and how many were bridged.
int WalkBetweenBars(const TwoBars& t, int y, int& bridged)
{
    const VerticalVowelMeasure& m = t.m;
    const int a = std::abs(y - t.H / 2);
    // With H = 40 the middle band is rows 17 to 23.
    const bool narrowMiddle = a <= 3 && t.b2 == 5 && t.W <= 29;
    const bool narrowHigh = t.b2 >= 5 && t.W <= 34 && y > t.H / 2;
    int o = 0;
    // The walk ends at the first column that is neither black nor bridged, so the result is the
    // unbroken reach from B and not the ink of the row. A column is bridged when the row above or
    // below is black there, which carries a ragged or slightly slanted stroke across.
    for (int x = t.B; x <= t.s; ++x) {
        const bool aside = m.px(y - 1, x) || (y + 1 < t.H && m.px(y + 1, x));
        const bool ahead = m.px(y - 1, x + 1) || (y + 1 < t.H && m.px(y + 1, x + 1));
        if (m.px(y, x)) {
            ++o;
        } else if (aside
            || (t.type == 21 && ahead && ((narrowMiddle && x >= t.B + 2) || (narrowHigh && x >= t.B + 4)))) {
            ++o;
            ++bridged;
        } else {
            break;
        }
    }
    return o;
}

// Joins neighbouring rows whose walk exceeds shortest into a run, and records the run once a row
// falls short and its length fits a stroke. The caller must set endRow beforehand, because it is
// raised to H only for the wider gaps.
void TraceStrokesBetweenBars(const TwoBars& t, BetweenTrace& trace, RowStrokes& k)
{
    const VerticalVowelMeasure& m = t.m;
    const int H = t.H;
    // Run limit for close bars: gap 3 and H = 60 give max(7, 20) = 20, so a run of up to 19 rows
    // is taken as a stroke.
    const int g = std::max((7 * t.gap + 7) / 4, H / 3);
    const int h = 7 * t.w / 4;
    trace.maxRun = t.type == 33 && t.W <= 29 ? std::max({h, 2 * t.hU / 3, H / 5}) : std::max(h, H < 75 ? 15 : H / 5);
    // With gap 10 this is 8, so a row needs a reach of at least 9 columns; the type 21 case below
    // lowers it to 7.
    int shortest = (4 * t.gap + 4) / 5;
    if (t.gap < 8) {
        if ((t.b2 == 5 || t.b2 == 6) && t.gap >= 6)
            trace.endRow = H;
    } else {
        trace.endRow = H;
        if (t.type == 21 && t.b2 == 5)
            shortest = 7 * t.gap / 10;
    }
    // Between close bars a stroke is at least five rows thick, but a small cell's stroke is one row of
    // ink with the rows bridged beside it.
    const int closeShortest = m.cell.small() ? 3 : 5;
    k.run = 0;
    int heavy = 0;
    for (int y = m.startRow(); y < trace.endRow; ++y) {
        int bridged = 0;
        const int o = WalkBetweenBars(t, y, bridged);
        if (o > shortest) {
            ++k.run;
            // A row is heavy when more than a third of its reach was bridged: 4 of 9 columns
            // counts, 3 of 9 does not.
            heavy += bridged > o / 3 ? 1 : 0;
            continue;
        }
        const int run = k.run;
        // With the wider gap a run that is not recorded stays in k.run, where DecideFarBars can
        // later find it longer than maxRun. The close branch clears it instead.
        if (t.gap > 3) {
            // A run of just three rows could be noise, so it needs t.w of at most 6 and either
            // little bridging or a column beside B with under about a quarter of B's ink.
            const bool thinBar = t.w <= 6 && (heavy < 2 || m.col(t.B + 1) < (m.col(t.B) + 3) / 4);
            if ((run == 3 && thinBar) || (run > 3 && run <= trace.maxRun)) {
                k.record(y, 0);
                heavy = 0;
            }
        } else if (run >= closeShortest && run <= g - 1) {
            k.record(y, 0);
            // A run outside the usual lengths is still taken when its middle is within three rows
            // of mid-height: H = 60, run 4 ending at row 33 gives 33 - 30 - 2 = 1.
            heavy = 0;
        } else if ((run >= 4 || (run == 3 && t.W < 25)) && (t.b2 == 5 || m.col(t.p2 - 1) == 0)
            && std::abs(y - (H + 1) / 2 - run / 2) <= 3) {
            k.record(y, 0);
            heavy = 0;
        } else {
            k.run = 0;
            heavy = 0;
        }
    }
    // A stroke that reaches endRow has no short row after it to close it, so it is recorded here.
    if (k.run >= 4 && k.run <= trace.maxRun)
        k.record(trace.endRow, 0);
}

// Two strokes normally mean 6. The answer 5 discounts one of them without changing strokeCount, so
// the caller still stops there.
int DecideCloseBarsTwo(const TwoBars& t, const RowStrokes& k)
{
    const VerticalVowelMeasure& m = t.m;
    const int H = t.H;
    const int c1 = k.c(1), t1 = k.t(1), c2 = k.c(2), t2 = k.t(2);
    if (t.type == 21) {
        if (t.b2 == 5 && t.b1 == 51 && m.row(c1) > 3 * t.W / 4 && c1 > 0.4 * H)
            return 5;
        // A low first stroke with the second at mid-height leaves only one believed: with H = 60,
        // c1 below 12 and c2 from 29 to 31.
        if (c1 < (H + 4) / 5 && std::abs(c2 - H / 2) <= 1)
            return 5;
        if (t.b2 == 5 && ((std::abs(c1 - H / 2) <= 1 && c2 > 0.775 * H) || !m.px(c1, t.B + 1) || !m.px(c1, t.B + 2)))
            return 5;
        if (c2 < (H + 1) / 2 || c1 > 0.4 * H)
            return kReset;
    }
    // The difference is the blank space between the strokes: c1 = 20, c2 = 30 and both thicknesses
    // 4 leave 6 rows.
    if (t.type == 33 && t.b2 != 6 && c2 - t2 / 2 - c1 - t1 / 2 <= t.w - 1
        && ((t.b3 == 41 && c1 + t1 / 2 > t.rowCut + t.hU / 2) || t1 > 2 * t2))
        return kReset;
    // The strokes must be alike: 6 and 8 pass because 2 <= 6 / 3, while 6 and 9 are reset.
    if (t.type == 21 && t.b2 >= 7 && t.gap == 2)
        return std::abs(t1 - t2) <= std::min(t1, t2) / 3 && (c1 >= H / 5 || c2 <= 4 * H / 10) ? 6 : kReset;
    return 6;
}

int DecideCloseBarsOne(const TwoBars& t, const RowStrokes& k)
{
    const VerticalVowelMeasure& m = t.m;
    const int H = t.H;
    const int W = t.W;
    const int c1 = k.c(1), t1 = k.t(1);
    const int B = t.B;
    // A type 21 stroke this low or this high is doubtful, and this block settles it without
    // reaching the general rules below.
    if (t.type == 21 && (c1 - t1 / 2 <= 0.32 * H || c1 > 0.7 * H)) {
        bool lowHalfLight = true;
        for (int r = 0; r < H / 2 && lowHalfLight; ++r)
            lowHalfLight = m.row(r) < W / 2;
        if (t.b2 == 5 && lowHalfLight)
            return 5;
        if (t.b2 >= 7 && W <= 29 && c1 > 0.7 * H)
            return kReset;
        if (t.b2 == 5
            && ((std::abs(m.col(B + 1) - m.col(B + 2)) <= t1 / 2 && std::abs(m.col(B + 1) - t1) < t1 / 2)
                || (W < 30 && c1 > 0.7 * H && m.col(B + 1) < 2 * t1)))
            return 5;
        if (t.b2 == 8 && W <= 64 && c1 > 0.7 * H && t.b1 == 42 && t1 + 1 >= std::max(t.w, t.w2) && t1 >= 9
            && t.gap == 3)
            return 5;
        return kReset;
    }
    if (t.type == 33 && (t.b2 >= 7 || (t.gap == 2 && m.col(t.p2 - 2) < 2 * t.hU / 3))
        && (c1 < t.rowCut + (t.hU + 4) / 5 || c1 + (t1 + 1) / 2 > t.rowCut + 0.775 * t.hU
            || std::abs(m.col(B + 1) - m.col(B + 2)) > 0.4 * t.hU || (c1 < t.rowCut + 0.35 * t.hU && t1 >= t.hU / 3)))
        return kReset;
    if (t.type == 33 || t.type == 41)
        return 5;
    if (t.type == 21 && t.b2 >= 7) {
        // Columns beside the bars filled far beyond the stroke's own thickness point to bars that
        // run together rather than to a stroke.
        if ((m.col(B + 1) > 3 * H / 5 && m.col(t.s - 1) > 3 * H / 5) || m.col(B + 1) > 3 * t1
            || m.col(t.s - 1) > 3 * t1)
            return kReset;
        if (t.gap != 2)
            return 5;
        // The facing edge columns must hold more than three quarters of the ink of the column
        // behind them; with 40 behind, 30 is too little.
        if (m.col(B) <= 3 * m.col(B - 1) / 4 || m.col(t.s) <= 3 * m.col(t.s + 1) / 4)
            return kReset;
    }
    if (t1 == 3 && t.gap == 2 && !m.px(c1, B + 1) && !m.px(c1 + 1, B + 1))
        return kReset;
    return 5;
}

int DecideCloseBars(const TwoBars& t, const BetweenTrace& trace, RowStrokes& k)
{
    const int span = trace.endRow - t.m.startRow();
    // No stroke was recorded because the ink between the bars ran on past maxRun. It is counted as
    // one merged stroke, and strokeCount is set so that the left side is not traced.
    if (k.strokeCount == 0 && k.run > trace.maxRun && (k.run < span || (t.type == 21 && k.run == span))
        && (t.b2 == 5 || (t.w >= 3 * t.w2 / 2 && t.w >= 20)) && (t.p2 - t.W / 2 <= t.W / 10 || t.b1 == 52)
        && t.p2 > t.W / 2) {
        k.strokeCount = 1;
        return 5;
    }
    if (t.type == 21 && t.b1 == 40 && t.w >= 6 && t.w2 >= 6 && t.p2 > t.W / 2 && t.m.col(t.p2 - 1) >= 4)
        return kReset;
    if (k.strokeCount == 2)
        return DecideCloseBarsTwo(t, k);
    if (k.strokeCount == 1)
        return DecideCloseBarsOne(t, k);
    return kNothing;
}

int DecideFarBarsTwo(const TwoBars& t, const RowStrokes& k)
{
    const VerticalVowelMeasure& m = t.m;
    const int H = t.H;
    const int c1 = k.c(1), t1 = k.t(1), c2 = k.c(2), t2 = k.t(2);
    if (t.type == 33) {
        const int mid = (t.B + t.p2) / 2;
        if (c1 < t.rowCut + t.hU / 4 && std::abs(c2 - t.rowCut - t.hU / 2) <= 3)
            return 5;
        if (t.b2 >= 7 && t.W <= 29 && c1 - t.rowCut - t1 / 2 <= 1)
            return kReset;
        if (t.b2 >= 5 && c2 > 9 * H / 10 && !m.px(c2, mid) && !m.px(c2 - 1, mid))
            return 5;
        return 6;
    }
    // Strokes are recorded from the bottom up, so a low c2 means that both lie low.
    if (t.type == 21) {
        if (c2 < 0.4 * H)
            return kReset;
        if ((c1 < H / 8 && t2 > 2 * t1)
            || (t.b2 <= 5 && c2 > 9 * H / 10 && (std::abs(c1 - H / 2) <= t.w || t1 > 2 * t2)))
            return 5;
        if (t.b2 >= 6 && c2 - c1 > H / 2 && c1 < H / 8)
            return kReset;
    }
    return 6;
}

int DecideFarBarsOne(const TwoBars& t, const RowStrokes& k)
{
    const VerticalVowelMeasure& m = t.m;
    const int H = t.H;
    const int W = t.W;
    const int c1 = k.c(1), t1 = k.t(1);
    const int hU = t.hU;
    const int rowCut = t.rowCut;
    if (t.type == 33) {
        // A stroke this near rowCut is dropped: H = 60 asks for at least 6 rows of distance.
        if (c1 < rowCut + (H + 9) / 10)
            return kReset;
        if (c1 + t1 / 2 > rowCut + 0.9 * hU && !((t.b2 <= 5 || m.col(t.p2 - 1) == 0) && m.col(t.p2 - 2) <= t.w2))
            return kReset;
    }
    if (t.type == 21) {
        const int k2 = m.col((t.B + t.s) / 2);
        if (c1 < (H + 3) / 4
            || (t.b2 >= 6
                && (c1 < 0.375 * H
                    || (c1 > 0.78 * H && 1.6 * H > W && m.col(t.p2 - 1) != 0 && m.col(t.p2 - 2) < H / 2)))
            || (c1 > 0.8 * H && t.b2 == 5 && (m.row(c1) < 9 * (t.A - t.p2) / 10 || (t1 < (t.w - 1) / 2 && t.w >= 10)))
            || (t.gap == 4 && t.b2 >= 7 && (k2 >= 3 * t1 || (k2 <= t1 / 2 && c1 > 3 * H / 4))))
            return kReset;
    }
    if (t.type == 33 && t.b2 >= 7 && m.col(t.p2 - 1) != 0 && W <= 99 && m.row(9 * H / 10) > W / 10
        && (c1 < rowCut + 0.325 * hU || c1 + t1 / 2 > rowCut + 0.8 * hU || t1 == 3))
        return kReset;
    if (t.type == 21 && oneOf(t.b1, {44, 47}) && t.b2 == 5
        && ((t.gap == 4 && m.col(t.B + 2) == 1) || (t.s - t.B >= 6 && t1 <= 3 * t.w / 5)) && t.w2 < m.col(t.p2 - 2)
        && m.col(t.p2 - 2) < 2 * t.w2)
        return kReset;
    const int mid = (t.B + t.p2) / 2;
    if (t.type == 33 && c1 > 9 * H / 10 && !m.px(c1, mid) && !m.px(c1 - 1, mid))
        return kReset;
    if (t.type == 33 || t.type == 41 || (t.type == 21 && t.b2 <= 6))
        return 5;
    // In a cell up to 39 wide, unless gap exceeds their sum, w and w2 must each be under twice the
    // other: 5 and 9 pass, 4 and 9 do not.
    if (t.type == 21)
        return W > 39 || t.w + t.w2 < t.gap || (t.w < 2 * t.w2 && t.w2 < 2 * t.w) ? 5 : kReset;
    return kNothing;
}

int DecideFarBars(const TwoBars& t, const BetweenTrace& trace, RowStrokes& k)
{
    const int H = t.H;
    const int span = trace.endRow - t.m.startRow();
    // The run must also stay under 85 percent of the traced rows: a span of 61 admits runs up to
    // 50.
    if (k.strokeCount == 0 && k.run > trace.maxRun && 0.85 * (span - 1) > k.run && (t.b2 == 5 || t.p2 < 11 * t.W / 20)
        && (t.p2 - t.W / 2 <= t.W / 10 || t.b1 == 52) && t.p2 > t.W / 2
        && (std::max(t.w, t.w2) < 9 || 5 * t.w2 / 2 < t.w)) {
        k.strokeCount = 1;
        return 5;
    }
    if (k.strokeCount == 3) {
        // Of three strokes the lowest and highest are put down to neighbouring ink when they hug
        // the limits, which leaves one. Any other triple goes to the left trace.
        const int c1 = k.c(1), c2 = k.c(2), c3 = k.c(3);
        if ((t.b3 == 47 && std::abs(c1 - (k.t(1) + 1) / 2 - t.rowCut) <= 1 && c3 > 9 * H / 10
                && std::abs(c2 - (t.rowCut + H) / 2) <= 4)
            || (t.type == 21 && t.b2 == 5 && c1 < H / 10 && c2 > H / 2 && c3 > 9 * H / 10)) {
            k.strokeCount = 1;
            return 5;
        }
        return kNothing;
    }
    if (k.strokeCount == 2)
        return DecideFarBarsTwo(t, k);
    if (k.strokeCount == 1)
        return DecideFarBarsOne(t, k);
    return kNothing;
}

} // namespace

void MeasureTwoBarVowel(VerticalVowelMeasure& m)
{
    // The names are copied here, before any rule runs, and later changes to m do not reach them.
    const TwoBars t(m);
    BetweenTrace between {m.nearTop(), 0};
    RowStrokes k;
    TraceStrokesBetweenBars(t, between, k);
    const int answer = t.gap <= 3 ? DecideCloseBars(t, between, k) : DecideFarBars(t, between, k);
    if (answer == kReset)
        k.strokeCount = 0;
    else if (answer >= 0)
        m.vowel = answer;
    if (k.strokeCount == 1 || k.strokeCount == 2)
        return;
    // The trace on the left must start from zero, or strokes rejected between the bars would be
    // counted with its own.
    k.strokeCount = 0;
    LeftOfBarsTrace left;
    TraceStrokesLeftOfBars(m, left, k);
    DecideTwoBarVowel(m, left, k);
}
