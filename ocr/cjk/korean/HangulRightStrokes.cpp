/*
 * Decides a vowel code from the ink to the right of a vertical bar. Each row below the start row
 * gets a run length, rows that are long enough are gathered into strokes, and a chain of rules
 * chosen by the stroke count turns those strokes into code 0, 1 or 2. The trace must run before
 * the decision, which reads its limits and strokes. A rule may also drop the strokes by setting
 * the count to zero, and a final check can veto them. In both cases a second trace on the left,
 * with its own stroke record, gives the answer.
 */
#include "ocr/cjk/korean/HangulVerticalVowel.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A decision's answer: go on to the next rule, hand the cell to the second pass, or a vowel code.
constexpr int kGoOn = -1;
constexpr int kReset = -2;

// The single-precision 0.99 the minimum run length is rounded up with.
constexpr double kWidened = static_cast<double>(0.99f);

// Gives the floor for the pixels a row needs, from 3 to 5. A narrow margin of 4 in the two listed
// cell types allows 3, while wider layouts go straight to 5.
int BaseRunLength(const VerticalVowelMeasure& m)
{
    const int W = m.W();
    const int b2 = m.b(2);
    const int margin = m.rightMargin();
    const int w = m.w();
    if (margin == 4 && b2 <= 1 && ((m.type() == 21 && W <= 19) || (m.type() == 33 && W <= 24)))
        return 3;
    if (!(b2 < 3 && margin < 6 && (w < 7 || (w == 7 && W < 50))))
        return 5;
    const bool strict = b2 == 0 || (m.type() == 33 && m.b(1) == 47 && b2 == 1 && m.b(3) == 47);
    // The strict case needs a much fuller column before it asks for 5: with w = 6 the column must
    // exceed 16 pixels, against at least 9 otherwise.
    const bool large = strict ? m.col(m.A + 2) > 11 * w / 4 : m.col(m.A + 2) >= 3 * w / 2;
    return large ? 5 : 4;
}

// Sets the two limits the trace depends on: minCount, the pixels a row needs to count as stroke,
// and maxRun, the rows a stroke may span before it is too long to be recorded.
void ChooseRunLimits(const VerticalVowelMeasure& m, RightStrokeTrace& trace)
{
    const int W = m.W();
    const int H = m.H();
    const int w = m.w();
    const int d = m.A - m.s;
    const int margin = m.rightMargin();
    const int base = BaseRunLength(m);
    double f1 = 1.0;
    double f2 = 1.5;
    double f3 = margin < 8 ? 1.0 : (W < 60 ? 0.5 : 0.8);
    if (W >= 81) {
        f1 = 1.4;
        f2 = d > 6 ? 1.0 : 1.5;
        f3 = margin > 9 ? 0.8 : 1.0;
    }
    if (W > 120) {
        f1 = 1.3;
        f3 = 0.85;
    }
    // Adding 0.99 before the cast rounds fractions up. With W = 70, margin = 8, w = 4 and base 5,
    // the margin gives 7 * 0.8 + 0.99 = 6.59, the w term 6.99, so minCount is 6. The outer minimum
    // comes last, so a small w can pull the result below the base: w = 2 gives 3.
    trace.minCount
        = static_cast<int>(std::min({std::max<double>(base, (margin - 1) * f3 + kWidened), f2 * w + kWidened, 9.0}));
    if (m.columnMaxAt < 2 * W / 3 && H < W) {
        // The cast drops the added fraction again, so the limit is simply the larger of base and
        // w.
        trace.minCount = static_cast<int>(std::max(static_cast<float>(base), static_cast<float>(w) + 0.99f));
    } else if (m.b(2) < 2 && d > 9 && w < margin && m.col((m.A + W) / 2) < 5) {
        trace.minCount = w / 2;
    } else if (W < 35 && m.b(2) == 0 && 2 * m.col(W - 1) <= m.col((m.A + W) / 2)) {
        --trace.minCount;
    }
    // A third of the height, capped at 20 rows up to H = 109 and rising by one for every ten rows
    // after that: H = 45 gives 15 and H = 120 gives 22.
    const int lim = std::min(H / 3, H > 90 ? 20 + (H - 100) / 10 : 20);
    trace.maxRun = static_cast<int>(std::max({6.0, w * f1 + 0.99, static_cast<double>(lim)}));
}

// The length of the black run right of the bar in row y, bridging the gaps the rules allow; inked
// tells whether the row has black pixels of its own right of the bar.
int RunRightOfBar(const VerticalVowelMeasure& m, int y, bool& inked)
{
    const int W = m.W();
    const int H = m.H();
    const int A = m.A;
    const int d = A - m.s;
    // The count includes column A itself, so a row with nothing beyond the bar can still return 1.
    // That is why inked looks only at columns past A.
    int n = 0;
    int bridged = 0;
    inked = false;
    for (int x = A; x < W; ++x) {
        if (m.px(y, x)) {
            ++n;
            bridged = 0;
            inked = inked || x > A;
        } else if (bridged < 5 && y < H - 1 && (m.px(y + 1, x) || m.px(y - 1, x))) {
            // A white pixel with ink directly above or below counts as black, but for five columns
            // in a row at most. A black pixel starts that allowance afresh.
            ++n;
            ++bridged;
        } else if (x > A && x + 1 < W && m.rightMargin() >= 8 && d <= 2 && m.px(y, x - 1)
            && (m.px(y, x + 1) || m.px(y - 1, x + 1) || (y < H - 1 && m.px(y + 1, x + 1)))) {
            ++n;
        } else if (!(x + 3 < W && m.b(2) <= 1 && n >= 1 && (m.col(x) == 0 || m.col(x + 1) == 0) && m.px(y, x + 3))) {
            // A white column that escapes this break is passed over without being counted. It
            // needs ink three columns further on and a wholly empty column here or next to it, and
            // every following white column has to pass the tests by itself.
            break;
        }
    }
    return n;
}

// Runs normally need three rows. This admits a run of exactly two in narrow cells of one type, and
// the trace asks it both when a run ends and at the bottom edge.
bool ShortRunCounts(const VerticalVowelMeasure& m, int run)
{
    return run == 2 && m.type() == 21 && m.b(2) <= 1 && m.W() <= 60 && m.w() == 3 && m.rightMargin() >= 1;
}

// Resets only when the cell is at least 81 rows high and neither stroke exceeds half of w. With w
// = 8 and H = 90, values of 4 and 4 reset, while 5 and 4 answer 1.
int DecideTwoRightType21Pair(const VerticalVowelMeasure& m, const RowStrokes& k)
{
    const int w = m.w();
    return w / 2 < k.t(1) || w / 2 < k.t(2) || m.H() < 81 ? 1 : kReset;
}

int DecideTwoRightHighPair(const VerticalVowelMeasure& m, const RowStrokes& k)
{
    const int W = m.W();
    const int hU = m.hU;
    const int rowCut = m.rowCut;
    const int c1 = k.c(1), t1 = k.t(1), c2 = k.c(2), t2 = k.t(2);
    if (m.type() == 21)
        return DecideTwoRightType21Pair(m, k);
    if (m.type() == 33) {
        // Two strokes of nearly equal t, one around the middle of the zone and the other in its
        // last tenth, are kept as a real pair and answer 0.
        if (std::abs(t1 - t2) < 2 && 9 * hU / 10 + rowCut < c2 + t2 / 2 && std::abs(c1 - rowCut - hU / 2) < t1 / 2)
            return 0;
        const int margin = m.rightMargin();
        // The only rule for right strokes that answers 2: the second stroke reaches the last
        // column and the first does not.
        if (m.b(2) == 2 && margin < 6 && std::abs(margin - 1 - m.w()) < 2 && !m.px(c1, W - 1) && m.px(c2, W - 1))
            return 2;
        return 1;
    }
    return 1;
}

// The rules run in order and the first match wins, so each one may rely on the earlier ones having
// failed. A pair that no rule objects to answers 0 at the end.
int DecideTwoRightStrokes(const VerticalVowelMeasure& m, const RowStrokes& k)
{
    const int W = m.W();
    const int H = m.H();
    const int hU = m.hU;
    const int rowCut = m.rowCut;
    const int type = m.type();
    const int b2 = m.b(2);
    const int w = m.w();
    const int margin = m.rightMargin();
    const int c1 = k.c(1), t1 = k.t(1), c2 = k.c(2), t2 = k.t(2);
    const double lim7 = rowCut + 0.7 * hU;
    if (type == 33
        && ((H >= 81 && H <= 99 && c2 - c1 < (hU + 9) / 10)
            || ((H > 100 || (b2 == 1 && w < margin && W > 50)) && c2 - c1 - t2 / 2 - t1 / 2 < 0.05 * hU && c2 < lim7
                && rowCut + 0.3 * hU <= c1)))
        return 1;
    // Requires the pair to straddle the zone. With rowCut = 10 and hU = 60, c1 may not pass row 52
    // and c2 may not lie before row 40.
    if (c1 > lim7 || c2 < (hU + 1) / 2 + rowCut || (H > 100 && c2 - c1 < H / 10 && c2 > lim7))
        return kReset;
    if (2 * hU / 3 + rowCut < (c1 + c2) / 2 && t1 < 10)
        return DecideTwoRightHighPair(m, k);
    if (type == 21 && c2 - c1 < std::min(1.5 * w, 20.0))
        return DecideTwoRightType21Pair(m, k);
    if (type == 33 && H > 100 && c2 - c1 < 0.15 * hU)
        return 1;
    if (type == 21 && c1 < H / 8 && (c2 > 7 * H / 8 || b2 == 0) && 2 * t1 < w - 1 && 2 * t2 < w - 1)
        return kReset;
    // Unlike H / 8 in the rule before, this bound is not truncated. With H = 100, c1 = 12 fails 12
    // < 12 there but passes 12 < 12.5 here.
    if (type == 21 && c1 < 0.125 * H)
        return 1;
    if (rowCut + 0.45 * hU < c1 && c1 < rowCut + 0.55 * hU && c2 > rowCut + 0.8 * hU
        && (t2 >= 1.4 * t1 || t1 >= 1.5 * t2))
        return 1;
    if ((type == 21 || type == 33) && W > 1.105 * H && c2 > rowCut + 0.85 * hU
        && m.col((W + m.A + 5) / 2) < 4 * (t1 + t2) / 5)
        return 1;
    if (type == 21 && c1 - t1 < H / 8 && t2 == 3 && margin < 4 && m.px(c2, m.A + 2) && !m.px(c2 - 1, m.A + 2)
        && !m.px(c2 + 1, m.A + 2))
        return kReset;
    // Halves are rounded up, so this measures the space left between the strokes. With c1 = 20, t1
    // = 3, c2 = 25 and t2 = 4 it is 1, and the two are treated as one broken stroke if t1 + t2 is
    // below w.
    if (b2 == 1 && c2 - c1 - (t2 + 1) / 2 - (t1 + 1) / 2 < 2 && t1 + t2 < w)
        return 1;
    if (type == 21 && b2 == 1 && w < 3 && (std::abs(c2 - H / 2) <= H / 10 || std::abs(c1 - H / 2) <= H / 10))
        return 1;
    if (((b2 > 2 || c2 - c1 > 2 * H / 5) && t1 <= w / 2 && t2 <= w / 2 && w > 7)
        || (type == 33 && b2 < 3 && t2 > 2.5 * t1 && t2 > 1.25 * w && c2 > 0.9 * H && H > 100)
        || (type == 21
            && ((t1 <= 2 * w / 3 && t2 <= 2 * w / 3 && t1 <= t2 / 2) || (t1 <= w / 3 && t2 <= w / 3 && H > 100))))
        return kReset;
    return 0;
}

// Returns kGoOn only from the first guard, which wants a plausible t1 and similar ink in columns A
// + 2 and A + 3. Past that guard the answer is final, either 1 or kReset.
int DecideHighRightStroke(const VerticalVowelMeasure& m, const RightStrokeTrace& trace, const RowStrokes& k)
{
    const int W = m.W();
    const int H = m.H();
    const int A = m.A;
    const int w = m.w();
    const int b2 = m.b(2);
    const int c1 = k.c(1), t1 = k.t(1);
    const int e = std::abs(t1 - w);
    const int e4 = w > 7 ? w / 2 : 4;
    const int u2 = m.col(A + 2);
    const int u3 = m.col(A + 3);
    if (!((e <= e4 || t1 >= H / 6) && w > 2 && A + 3 < W && (t1 > 4 || (b2 == 1 && t1 > 3) || u2 > 3)
            && std::abs(u2 - u3) < 4))
        return kGoOn;
    // The conditional covers the whole chain of ORs. The value is 1 only if b2 is 1, the stroke
    // ends before nine tenths of the zone, and the tall-cell exception does not hold.
    const int lastCheck
        = b2 != 1 || t1 / 2 + c1 >= m.rowCut + 0.9 * m.hU || (H > 100 && t1 <= w / 2 && w < 10) ? kReset : 1;
    if (A + 4 < W && trace.minCount > 3) {
        // A stroke keeps its height from column to column, so a change of up to a quarter is
        // accepted: with u3 = 12 the next column may differ by 3.
        if (std::abs(u3 - m.col(A + 4)) <= u3 / 4 || (m.type() == 33 && A + 4 == W - 1 && std::abs(u2 - u3) <= u2 / 4))
            return 1;
        return lastCheck;
    }
    if (A + 4 == W) {
        if (m.type() != 21)
            return 1;
        if (b2 == 2 && trace.minCount > 3)
            return lastCheck;
    }
    if (m.type() == 21 && (b2 == 1 || b2 == 2) && 9 * H / 10 < t1 / 2 + c1
        && (5 * w / 2 < t1 || (m.col(A) - m.col(A + 1) > 5 && m.col(A + 1) - u2 > 5)) && m.col(A) < 3 * H / 4)
        return kReset;
    return 1;
}

// A thin stroke of three rows beside column x: black at row c1, white above and below.
bool ThinAt(const VerticalVowelMeasure& m, int c1, int x)
{
    return m.px(c1, x) && !m.px(c1 - 1, x) && !m.px(c1 + 1, x);
}

// Gives a final answer in every case and never kGoOn. Most of the tests look for reasons to reject
// the stroke, and one that survives them all answers 1.
int DecideLowRightStroke(const VerticalVowelMeasure& m, const RowStrokes& k)
{
    const int W = m.W();
    const int H = m.H();
    const int A = m.A;
    const int w = m.w();
    const int b2 = m.b(2);
    const int margin = m.rightMargin();
    const int type = m.type();
    const int c1 = k.c(1), t1 = k.t(1);
    if (b2 == 2 && t1 == 3 && c1 > 0 && A + 2 < W && ThinAt(m, c1, A + 2)
        && (margin == 3 || (A + 3 < W && ThinAt(m, c1, A + 3))))
        return kReset;
    if (b2 >= 3 && t1 == 3 && c1 > 0 && w > 3) {
        if (A + 3 < W && ThinAt(m, c1, A + 1))
            return kReset;
        if (A + 3 <= W && m.col(W - 1) < 3 && m.col(W - 2) - m.col(W - 1) > 3)
            return kReset;
    }
    if ((type == 21 || type == 33) && w > 8 && H > 95
        && (((b2 == 3 || b2 == 4) && t1 <= (w + 1) / 2) || (b2 == 1 && t1 <= w / 3 && margin < (w + 1) / 2)))
        return kReset;
    if (type == 33) {
        if (3 * w - 3 < t1 && w > 2 && b2 == 0)
            return 0;
        if (3 * t1 < w - 1 && w > 11)
            return kReset;
        // A stroke this thick may be two that merged. If one of the rows around c1 is white in
        // both columns next to the bar, the answer is 0, as for a pair.
        if (2 * w - 2 <= t1 && w > 3 && W < 35)
            for (const int r : {c1, c1 - 1, c1 - 2, c1 + 1})
                if (!m.px(r, A + 1) && !m.px(r, A + 2))
                    return 0;
    }
    if ((H > 100 && b2 > 2 && t1 / 2 + c1 > m.rowCut + 0.7 * m.hU)
        || (type == 21 && t1 >= H / 3 && w < 4 && b2 > 2 && margin < 4))
        return kReset;
    return 1;
}

// Last resort for a single stroke, so it always settles the matter. Here the default is kReset,
// and a stroke has to match a rule to be kept.
int DecideLastRightStroke(const VerticalVowelMeasure& m, int minLength, const RowStrokes& k)
{
    const int W = m.W();
    const int H = m.H();
    const int w = m.w();
    const int b1 = m.b(1);
    const int b2 = m.b(2);
    const int c1 = k.c(1), t1 = k.t(1);
    if (m.type() == 21 && oneOf(b1, {43, 46, 47, 48}) && b2 < 2) {
        const int least = b1 == 48 ? 2 * W / 5 : W / 2;
        int r = 0;
        // Finds the first row in the upper half with more ink than least, taken as a long
        // horizontal line. r stays 0 when there is none, which also disables the next test.
        for (int i = 0; i < H / 2; ++i)
            if (m.row(i) > least) {
                r = i;
                break;
            }
        if (r > 0 && W < 20 && r < c1 && c1 < (H - r) * 0.75 + r)
            return 1;
        // The stroke must lie below row r but not too near the bottom. With H = 50 and r = 15 the
        // bound is 39.5, so rows 16 to 39 answer 1.
        return (r <= H / 4 && W <= 1.3 * H) || c1 >= (H - r) * 0.7 + r || c1 <= r ? kReset : 1;
    }
    if (m.type() == 33) {
        const int rowCut = m.rowCut;
        if ((b2 < 2 && W > 50 && H < 100 && t1 >= (w - 1) / 2 && c1 > rowCut + 0.15 * m.hU
                && m.rightMargin() > 5 * minLength / 3)
            || (b2 < 2 && W > 29 && H < 100 && t1 >= (w - 1) / 2 && b1 == 41 && m.row(c1) > 17 * W / 20)
            || (b2 < 3 && W < 30 && t1 >= w && m.b(3) == 41 && c1 > rowCut + 0.7 * m.hU && w > 5))
            return 1;
    }
    if (m.type() != 21 || b2 > 1 || m.rightMargin() < 2 * w - 2 || c1 <= H / 5)
        return kReset;
    return 1;
}

// Chooses the rule set by where c1 falls. With rowCut = 10 and hU = 60, rows past 52 take the
// first set, rows from 25 on mostly the second, and the rest go straight to the last resort, as
// does a kGoOn from the first set.
int DecideOneRightStroke(
    const VerticalVowelMeasure& m, const RightStrokeTrace& trace, int minLength, const RowStrokes& k)
{
    const int rowCut = m.rowCut;
    const int hU = m.hU;
    const int b1 = m.b(1);
    const int c1 = k.c(1);
    int answer = kGoOn;
    if (c1 > rowCut + 0.7 * hU)
        answer = DecideHighRightStroke(m, trace, k);
    else if ((b1 == 50 || rowCut + (hU + 3) / 4 <= c1) && (m.w() - 2 != m.rightMargin() || rowCut + 0.25 * hU < c1)
        && (m.b(3) != 41 || rowCut + 0.3 * hU <= c1) && (m.type() != 21 || c1 > 0.35 * m.H())
        && (b1 != 50 || rowCut + hU / 4 <= c1))
        answer = DecideLowRightStroke(m, k);
    return answer != kGoOn ? answer : DecideLastRightStroke(m, minLength, k);
}

// No stroke closed: an over-long run may still be one stroke or two.
void DecideOverLongRun(VerticalVowelMeasure& m, const RightStrokeTrace& trace, RowStrokes& k)
{
    const int W = m.W();
    const int H = m.H();
    const int A = m.A;
    const int w = m.w();
    if (!(trace.maxRun < k.run))
        return;
    if (w < 4 && W > 1.1 * H && 2 < m.col(W - 2) && m.col(W - 2) < k.run / 2) {
        k.strokeCount = 1;
        m.vowel = 1;
    } else if (w < 4 && W < 25 && trace.pos > 0 && !m.px(trace.pos, A + 1) && !m.px(trace.pos, A + 2)) {
        // The middle row of the over-long run is white beside the bar, so the run is really two
        // strokes joined by bridged pixels.
        k.strokeCount = 2;
        m.vowel = 0;
    } else if (w >= 8 && W > 1.1 * H && m.rightMargin() >= 5 && H - 2 > m.startRow()) {
        int starts = 0;
        // Counts stroke tops in column A + 2: white above, then two black rows, so single specks
        // are ignored. The loop bounds keep y - 1 and y + 1 inside the cell.
        for (int y = m.startRow() + 1; y <= H - 3; ++y)
            starts += !m.px(y - 1, A + 2) && m.px(y, A + 2) && m.px(y + 1, A + 2) ? 1 : 0;
        if (starts == 2) {
            k.strokeCount = 2;
            m.vowel = 0;
        }
    }
}

int DecideManyRightStrokes(const VerticalVowelMeasure& m, const RowStrokes& k)
{
    const int H = m.H();
    const int w = m.w();
    const int c1 = k.c(1), t1 = k.t(1), c2 = k.c(2), t2 = k.t(2), c3 = k.c(3), t3 = k.t(3);
    if (m.type() == 21 && m.W() < 30 && m.col(m.W() - 1) < t3 && std::abs(c3 - H / 2) < 4)
        return 1;
    if (!(m.type() == 21 && m.b(2) <= 1))
        return kReset;
    const int h2 = (H + 1) / 2;
    // One of the first two strokes must cover the middle row and be over twice as thick as both
    // others, or w must be tiny. With H = 60 and t1 = 9, c1 has to be within 4 rows of row 30 and
    // t2 and t3 at most 4.
    if ((std::abs(c1 - h2) >= (t1 + 1) / 2 || t1 <= 2 * t2 || t1 <= 2 * t3)
        && (std::abs(c2 - h2) >= (t2 + 1) / 2 || t2 <= 2 * t1 || t2 <= 2 * t3) && (w > 2 || t1 < 2 * w))
        return kReset;
    return 1;
}

} // namespace

void TraceRightStrokes(const VerticalVowelMeasure& m, RightStrokeTrace& trace, RowStrokes& strokes)
{
    const int W = m.W();
    const int H = m.H();
    const int margin = m.rightMargin();
    const int d = m.A - m.s;
    ChooseRunLimits(m, trace);
    const int r15 = std::max(m.w(), 15);
    // A reference into strokes, so record() and the later over-long check work on the same counter
    // as this loop.
    int& run = strokes.run;
    run = 0;
    // Remembers which test the last counted row passed: 0 and 1 for the exact matches at margins 3
    // and 4, 2 for minCount. The first two need a clearly emptier row to close a run, because
    // their rows are barely longer than the gaps.
    int state = 2;
    int overLong = 0;
    int n = 0;
    bool bridgedBefore = false;
    for (int y = m.startRow(); y < H; ++y) {
        bool inked = false;
        n = RunRightOfBar(m, y, inked);
        // A small cell's stroke is one row of ink with a bridged row on either side, so two bridged
        // rows in a row are the gap between two strokes: the run closes between them.
        const bool bridgedOnly = m.cell.small() && n >= trace.minCount && !inked;
        if (bridgedOnly && bridgedBefore && run >= 3 && run <= trace.maxRun)
            strokes.record(y, 1);
        bridgedBefore = bridgedOnly;
        if (margin == 3 && n == 3 && W < 41) {
            ++run;
            state = 0;
        } else if (margin == 4 && n == 4
            && (W <= 35 || (d >= 4 && W >= 36 && W <= 39) || (W >= 40 && W <= 44 && d > 2))) {
            ++run;
            state = 1;
        } else if (n >= trace.minCount) {
            ++run;
            state = 2;
        } else if ((run >= 3 && run <= trace.maxRun
                       && (state == 2 || (state == 1 && n <= 2) || (state == 0 && n <= 1 && overLong <= 3)))
            || ShortRunCounts(m, run)) {
            strokes.record(y, 1);
        } else if (2 < run && run < r15) {
            // The run stays open and is not cleared here, so later rows go on adding to it. For
            // the first over-long run, pos keeps its middle row: closing at y = 40 after 21 rows
            // gives 29.
            ++overLong;
            if (trace.pos == 0 && trace.maxRun < run && state == 2)
                trace.pos = y - (run + 1) / 2;
        }
    }
    // A stroke touching the bottom edge has no row below to close it, so it is closed here, judged
    // by the n of the last row.
    if (run > 2) {
        if (run <= trace.maxRun && (state == 2 || (state == 1 && n < 5) || (state == 0 && n < 2 && overLong < 4)))
            strokes.record(H, 1);
    } else if (ShortRunCounts(m, run)) {
        strokes.record(H, 1);
    }
}

void DecideRightStrokes(VerticalVowelMeasure& m, const RightStrokeTrace& trace, int minLength, RowStrokes& strokes)
{
    int answer = kGoOn;
    switch (strokes.strokeCount) {
    case 0:
        // This path writes the count and vowel itself. If it finds nothing, the count stays 0 and
        // the left trace follows.
        DecideOverLongRun(m, trace, strokes);
        return;
    case 1:
        answer = DecideOneRightStroke(m, trace, minLength, strokes);
        break;
    case 2:
        answer = DecideTwoRightStrokes(m, strokes);
        break;
    default:
        answer = DecideManyRightStrokes(m, strokes);
        break;
    }
    if (answer == kReset)
        strokes.strokeCount = 0;
    else if (answer >= 0)
        m.vowel = answer;
}

// Returns true to veto strokes that were already accepted. Cells whose b(2) is not 3 or 4 are
// never vetoed.
bool CheckFalseRightStrokes(const VerticalVowelMeasure& m, const RowStrokes& strokes)
{
    const int b2 = m.b(2);
    if (strokes.strokeCount <= 0 || (b2 != 3 && b2 != 4))
        return false;
    const int W = m.W();
    const int w = m.w();
    const int margin = m.rightMargin();
    const int c1 = strokes.c(1);
    if (m.b(1) == 46 && (margin < 4 || c1 > m.rowCut + 0.65 * m.hU) && W <= 29 && m.H() > 20)
        return true;
    if (W >= 31 && strokes.t(1) == 3 && 2 * w - 2 < margin && m.col(m.s - 2) != 0)
        return true;
    return m.type() == 21 && m.b(1) == 47 && b2 == 4 && m.row(c1) > 5 * w && W < 45;
}

void MeasureOneBarVowel(VerticalVowelMeasure& m)
{
    const int minLength = ChooseMinStrokeLength(m);
    RowStrokes strokes;
    if (m.rightMargin() + 1 >= minLength) {
        RightStrokeTrace trace;
        TraceRightStrokes(m, trace, strokes);
        DecideRightStrokes(m, trace, minLength, strokes);
    }
    const bool rejected = CheckFalseRightStrokes(m, strokes);
    if (strokes.strokeCount != 0 && !rejected)
        return;
    const int w = m.w();
    LeftStrokeTrace left;
    left.x = ChooseStrokeRatio(m.layout, m.W(), m.H(), w);
    left.xi = static_cast<int>(left.x * w);
    // Both bounds have a floor of 8. With hU = 59 and w = 8 they are 30 and 20, so K becomes 20,
    // and it falls back to w when A - s reaches it.
    const int byHeight = m.hU + 1 < 16 ? 8 : (m.hU + 1) / 2;
    const int byWidth = 5 * w < 16 ? 8 : 5 * w / 2;
    left.K = std::min(byHeight, byWidth);
    if (m.A - m.s >= left.K)
        left.K = w;
    RowStrokes second;
    TraceOneBarStrokes(m, left, second);
    DecideOneBarVowel(m, left, second);
}
