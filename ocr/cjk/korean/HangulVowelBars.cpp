/*
 * Finds the vowel's one or two vertical bars by scanning the column profile from the right side
 * leftward. A bar opens at a tall column that stands sharply above its right neighbours and closes
 * where the counts fall off to the left; barCount, A, s, B and p2 record how far the scan has
 * come. A pair is then tested by layout type, and a second bar that fails is withdrawn by setting
 * barCount to 1. B and p2 are not cleared then, so barCount must be read before them.
 */
#include "ocr/cjk/korean/HangulVerticalVowel.h"

#include <algorithm>

namespace {

struct BarThresholds {
    int thr = 0; // a bar column's count
    int thr0 = 0; // the last column's count that makes it a bar edge
    int lim = 0; // the scan's left limit
};

BarThresholds ChooseBarThresholds(VerticalVowelMeasure& m)
{
    const int W = m.W();
    const int H = m.H();
    const int hU = m.hU;
    const int b1 = m.b(1);
    const int b2 = m.b(2);
    // With 40 upper rows a bar column needs more than 24 pixels. The limit bounds the scan on the
    // consonant's side: for W = 40 it is column 16, 18 or 22, depending on the layout.
    BarThresholds t {3 * hU / 5, 3 * hU / 5, 0};
    if (m.type() == 33 && oneOf(b1, {45, 56}) && b2 < 3) {
        t.lim = 2 * W / 5;
    } else if (b2 > 4) {
        t.lim = oneOf(b1, {45, 49, 52, 53, 55}) ? 11 * W / 20 : 9 * W / 20;
        if (m.type() == 21 && b2 >= 5)
            t.thr = H >= 100 ? 9 * hU / 20 : H >= 70 ? hU / 2 : H >= 46 ? 11 * hU / 20 : 3 * hU / 5;
    } else {
        t.lim = m.type() == 21 && oneOf(b1, {44, 45}) && b2 == 2 ? 8 * W / 20 : 11 * W / 20;
    }
    if (m.type() == 33) {
        if (b1 == 56 && 1.5 * W > H && H < 100) {
            t.thr = 4 * hU / 5;
        } else if (m.b(3) == 47 && 1.15 * H < W && m.rowCut >= H / 2 && H > 55) {
            // Both thresholds drop together here, and the jump set by the caller is replaced as
            // well.
            t.thr = t.thr0 = 2 * hU / 5;
            m.jump = hU / 7;
        }
    }
    return t;
}

// A column of the right-hand bar that the vowel's second stroke breaks near the top.
bool ColumnBroken(const VerticalVowelMeasure& m, int j)
{
    const int H = m.H();
    const int W = m.W();
    if (!(m.type() == 33 && m.barCount == 1 && m.B == 0 && ((H < 51 && m.A - j > 10) || (W <= 30 && m.A - j > 7))))
        return false;
    // Rows near the top are searched for ink with two white rows directly above it; in a cell 45
    // high these are rows 31 to 40.
    for (int r = 2 * H / 3 + 1; r <= H - 5; ++r)
        if (m.px(r - 1, j) && !m.px(r, j) && !m.px(r + 1, j))
            return true;
    return false;
}

// How far the second bar's right edge lies left of the first bar's at least: in a small cell whose
// first bar is two columns wide, two such bars with two white columns between them stand four apart.
int SecondBarApart(const VerticalVowelMeasure& m)
{
    return m.cell.small() && m.A > m.s ? 4 : 5;
}

void TakeRightEdge(VerticalVowelMeasure& m, int j, bool broken, bool& edge)
{
    const int W = m.W();
    // Looking two columns to the right catches a sloped edge: with jump 7, counts of 30, 25 and 20
    // fail on the first difference (5) but pass on the second (10).
    if (!(m.col(j) - m.col(j + 1) > m.jump || (j < W - 2 && m.col(j) - m.col(j + 2) > m.jump)))
        return;
    edge = true;
    if (m.barCount == 0) {
        m.A = j;
        return;
    }
    // The first bar must already have this width before a second may open; W = 60 asks for 4
    // columns.
    const int q = W >= 90 ? 5 : W / 15;
    if (broken || m.A + 1 - m.s < q)
        return;
    // Setting B to 0 rejects the column but leaves the search open, since the scan looks for a
    // second bar only while B is 0.
    const bool tooFar = m.b(3) >= 6 && (j - 1) - m.A + m.s > 7 * W / 10 && m.col(W / 5) != 0;
    m.B = tooFar ? 0 : j;
}

void TakeLeftEdge(VerticalVowelMeasure& m, int j, bool broken)
{
    if (m.barCount == 2) {
        m.p2 = j;
    } else if (m.barCount == 1 && m.B >= 1) {
        m.p2 = j;
        m.barCount = 2;
    } else if (m.barCount == 1) {
        // The two-column look in the scan can report the left edge one column early, so a
        // following edge less than 3 columns away moves s outward. Farther columns join the bar
        // only under the other two conditions.
        const int d = m.s - j;
        if (!broken && (d < 3 || m.b(2) > 4 || (d < 5 && m.col(j) > 7 * m.hU / 8)))
            m.s = j;
    } else if (m.A > 0) {
        m.s = j;
        m.barCount = 1;
    }
}

// Two bars that are one: a lone tall column run left of the second bar with no sharp drop.
void CheckSingleTallRun(VerticalVowelMeasure& m)
{
    const int W = m.W();
    const int H = m.H();
    int runs = 0;
    int first = 0;
    bool dipped = false;
    bool sharpDrop = false;
    for (int i = 0; i <= m.p2 - 3; ++i) {
        const int count = m.col(i);
        if (count > H / 2) {
            if (runs == 0 || dipped) {
                if (runs == 0)
                    first = i;
                ++runs;
                dipped = false;
                // Skipping ahead keeps the ragged side of one stem from being counted as another
                // run.
                i += W / 10;
            }
            continue;
        }
        if (runs > 0)
            dipped = true;
        // A fall from 20 to 12 is sharp. Two white columns also count, as 0 <= 0, so a clear gap
        // after the run keeps both bars.
        if (dipped && m.col(i + 1) <= 3 * count / 5)
            sharpDrop = true;
    }
    if (runs == 1 && !sharpDrop && (H < 91 || m.col(m.p2) <= 1.2833 * m.col(first)))
        m.barCount = 1;
}

void CheckTwoBarsType33(VerticalVowelMeasure& m)
{
    const int W = m.W();
    const int H = m.H();
    const int u = m.b(1);
    const int v = m.b(2);
    const int bw = m.A - m.s;
    const int w1 = bw + 1;
    const int d2 = m.B - m.p2;
    const int w2 = d2 + 1;
    // One more than the white columns between the bars: B = 20 and s = 24 give a gap of 4 and g1 =
    // 3. The tests below run in order and the first that decides ends the check, so moving one
    // changes results.
    const int gap = m.s - m.B;
    const int g1 = gap - 1;
    if (v < 5 && oneOf(u, {44, 45, 56}) && W <= 42) {
        if (!(gap <= 2 * w1 && m.p2 >= W / 2)) {
            m.barCount = 1;
            return;
        }
    }
    if (u == 45) {
        const bool first
            = v != 2 || (g1 <= 0.75 * w1 && g1 <= 0.75 * w2 && ((W + 1) / 2 < m.p2 || m.col(m.p2 / 2) <= w2));
        const bool second = v > 1 || g1 <= w1 || m.p2 >= 9 * W / 20;
        if (!(first && second)) {
            m.barCount = 1;
            return;
        }
    }
    const int t = bw <= 5 ? 3 : std::max(bw / 2, 3);
    if ((u == 52 && v > 4 && g1 > 2.5 * w1)
        || (u == 42 && (v == 5 || v == 6) && m.p2 <= W / 2 && (m.col(m.B + 1) < t || m.col(m.B + 2) < t))) {
        m.barCount = 1;
        return;
    }
    if ((w1 < 4 || w2 < 4) && m.A - m.p2 < W / 5 && H > 60) {
        // Where the column midway is nearly as tall as both bars, they are one thick bar. It is
        // merged by moving s to p2, whereas most other tests just drop the second bar.
        const int mid = m.col((m.s + m.B) / 2);
        if (m.col(m.s) - mid < H / 6 && m.col(m.B) - mid < H / 6) {
            m.barCount = 1;
            m.s = m.p2;
            return;
        }
    }
    // For vowels up to 4 and an initial other than 45, the gap must exceed half the width of at
    // least one bar: two bars 8 wide need a gap of 5.
    if (!((u != 48 || v < 3 || v > 4 || W < 70) && (u == 45 || v > 4 || w1 / 2 < gap || w2 / 2 < gap))) {
        m.barCount = 1;
        return;
    }
    if (v == 2 && m.A - m.p2 < W / 6) {
        m.barCount = 1;
        m.s = m.p2;
        return;
    }
    if (v == 4 && W < 30 && !m.px(H - 1, m.B) && !m.px(H - 2, m.B) && !m.px(H - 3, m.B)) {
        m.barCount = 1;
        return;
    }
    if (u == 43 && v == 2) {
        const int x = (m.B + m.p2) / 2;
        // Ink in two rows with two white rows above, in the middle of the second bar, shows that
        // it is not continuous.
        for (int i = m.rowCut; i <= H - 5; ++i)
            if (m.px(i, x) && m.px(i + 1, x) && !m.px(i + 2, x) && !m.px(i + 3, x)) {
                m.barCount = 1;
                return;
            }
        return;
    }
    if ((w2 + w1 <= gap && W > 100 && bw > 9 && d2 > 9) || (3 * w2 <= w1 && w2 < 3 && W < 40)
        || (v == 5 && oneOf(u, {44, 45, 56}) && W < 40 && 3 * w1 < gap))
        m.barCount = 1;
}

// Type 21, initial 45 with vowel 2: whether the bars stay as found or go to the plain rule.
bool SecondBarIsConsonant(const VerticalVowelMeasure& m)
{
    const int W = m.W();
    const int w1 = m.A - m.s + 1;
    const int w2 = m.B - m.p2 + 1;
    const int gap = m.s - m.B;
    const int g1 = gap - 1;
    if (m.col(m.p2 / 2) < w1)
        return false;
    const double t = std::max(4.0, 0.75 * w1);
    const int wm = std::max(w1, w2);
    // When all four conditions hold, the result is false and the caller leaves both bars as found.
    return !(
        (g1 <= t || w1 > 7 || m.p2 > 3 * W / 5) && g1 < 1.3 * wm && (gap <= wm || W > 24) && (m.p2 > W / 2 || W < 26));
}

void CheckTwoBarsType21(VerticalVowelMeasure& m)
{
    const int H = m.H();
    const int u = m.b(1);
    const int v = m.b(2);
    if (u == 45 && v == 2 && SecondBarIsConsonant(m)) {
        if (3 * m.p2 <= 11) {
            m.barCount = 1;
            return;
        }
        bool fall = false;
        bool rise = false;
        // The consonant must show a fall and then a rise left of the second bar, or that bar is
        // dropped. Counts 20, 8 and 14, each two columns apart, do both in one step: 8 < 10 and 14
        // > 12.
        for (int i = 4; i - 1 < 3 * m.p2 / 4; ++i) {
            fall = fall || m.col(i - 2) < m.col(i - 4) / 2;
            rise = rise || (fall && m.col(i) > 3 * m.col(i - 2) / 2);
        }
        if (!rise)
            m.barCount = 1;
        return;
    }
    if (u == 45 && v != 2)
        return;
    if (u == 40 && m.A - m.s > m.s - m.B) {
        // Starts about one bar width left of the second bar. A column over a third of the height
        // there means the consonant stands apart, so both bars stay.
        for (int x = 2 * m.p2 - m.B; x >= 1; --x)
            if (m.col(x) > H / 3)
                return;
        m.barCount = 1;
    }
}

void PostCheckBars(VerticalVowelMeasure& m)
{
    const int W = m.W();
    const int H = m.H();
    const int bw = m.A - m.s;
    // A bar too wide to be single is split into thirds, the middle one becoming the gap: s = 30, A
    // = 45 and W = 50 give bars 30-35 and 40-45. p2 must take the old s before s is moved.
    if (m.barCount == 1 && bw > W / 4 && !(std::max(H, W) > 89 && bw <= W / 3)) {
        m.barCount = 2;
        m.p2 = m.s;
        m.B = m.s + bw / 3;
        m.s = m.B + bw / 3;
    }
    if (m.barCount == 2 && m.b(2) < 5 && m.col(m.B) < 0.7 * m.col(m.A) && m.col(m.B - 1) < 0.7 * m.col(m.A))
        m.barCount = 1;
    if (m.type() == 41 && m.barCount == 2 && m.rowCut < H) {
        bool seen = false;
        // White rows below the first ink are ignored; one above it means the second bar is broken.
        for (int r = m.rowCut; r < H; ++r) {
            bool ink = false;
            for (int x = m.p2; x <= m.B && !ink; ++x)
                ink = m.px(r, x);
            if (!ink && seen) {
                m.barCount = 1;
                return;
            }
            seen = seen || ink;
        }
    }
}

} // namespace

void CheckTwoBars(VerticalVowelMeasure& m)
{
    if (m.barCount != 2 || m.type() == 41)
        return;
    const int W = m.W();
    const int H = m.H();
    const int b1 = m.b(1);
    const int b2 = m.b(2);
    const int bw = m.A - m.s;
    const int w1 = bw + 1;
    const int d2 = m.B - m.p2;
    const int w2 = d2 + 1;
    // With w1 = 6 the second bar must be at least 4 columns wide, or 5 in a cell over 50 high.
    if (m.type() == 33 && !(b2 > 4 || w1 + 1 + (H > 50 ? 1 : 0) < 2 * w2)) {
        m.barCount = 1;
        return;
    }
    if (oneOf(b1, {44, 47}) && b2 == 2 && m.col(m.p2 - 2) >= (d2 < bw ? w1 : w2) - 1) {
        CheckSingleTallRun(m);
        return;
    }
    // The second term reads column d2 - 1, a width taken as a column; it reads 0 before column 0.
    if (oneOf(b1, {42, 51}) && m.p2 <= 11 * W / 20 && (b2 == 7 || b2 == 8)
        && m.col(m.p2 + 1) - m.col(d2 - 1) < H / 10) {
        m.barCount = 1;
        return;
    }
    if (m.type() == 33)
        CheckTwoBarsType33(m);
    else if (m.type() == 21)
        CheckTwoBarsType21(m);
}

// Expects a record whose barCount is still 0, since only A and B are reset here.
void FindVowelBars(VerticalVowelMeasure& m)
{
    m.A = 0;
    m.B = 0;
    const int W = m.W();
    const BarThresholds t = ChooseBarThresholds(m);
    bool edge = false;
    // In a small cell the right bar can be one column wide in the last column with white before it;
    // a scan starting one column in would never see it, and the left bar would pass for the only one.
    const int first = m.col(W - 2) <= t.thr && m.col(W - 1) > t.thr ? W - 1 : W - 2;
    for (int j = first; j >= t.lim + 1; --j) {
        // Leaving the tall columns forgets the right edge, so a left edge counts only within the
        // run of columns that opened it.
        if (m.col(j) <= t.thr) {
            edge = false;
            continue;
        }
        const bool broken = ColumnBroken(m, j);
        // A bar touching the cell's right side has no lower column beyond it to compare with, so
        // the last column's count alone makes the edge.
        if (j >= W - 2 && m.col(W - 1) > t.thr0) {
            m.A = W - 1;
            edge = true;
        } else if ((m.barCount == 0 && m.A == 0) || (m.barCount == 1 && m.B == 0 && j <= m.A - SecondBarApart(m))) {
            TakeRightEdge(m, j, broken, edge);
        }
        if (edge && j > 1 && (m.col(j) - m.col(j - 1) > m.jump || m.col(j) - m.col(j - 2) > m.jump))
            TakeLeftEdge(m, j, broken);
    }
    // The pair tests come first, so bars that the later check makes by splitting a wide one do not
    // pass through them.
    CheckTwoBars(m);
    PostCheckBars(m);
}
