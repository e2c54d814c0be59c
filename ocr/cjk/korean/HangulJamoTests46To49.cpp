// ㄱ ㅅ ㅈ ㅊ (codes 40, 46, 48 and 49) told apart: ㅈ's bar over ㅅ's legs, ㅊ's tick over ㅈ's bar, and
// ㅈ's leg that rises left of ㄱ's stem.

#include "ocr/cjk/korean/HangulJamoTests.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The lowest row from `from` below `end` where white lies under two black pixels in column x; `from`
// without one.
int LowestEdge(const JamoCell& c, int x, int from, int end)
{
    for (int y = from; y < end; ++y)
        if (!c.px(x, y) && c.px(x, y + 1) && c.px(x, y + 2))
            return y;
    return from;
}

void JamoTest40Or48Type33(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    if (m.stemCount != 1 || 2 * c.row(m.rowCut + 1) >= W)
        return;
    int previous = c.H();
    int rising = 0;
    int falling = 0;
    for (int x = m.stemLeft - W / 10; x >= 1; --x) {
        const int g = LowestEdge(c, x, m.rowCut, (m.rowCut + c.H()) / 2 + 1);
        if (g > previous)
            ++rising;
        else if (g < previous && g != m.rowCut)
            ++falling;
        previous = g;
        if (x < W / 2 && falling > 7)
            break;
    }
    if (rising < (W > 20 ? 3 : 2))
        c.m.K = 40;
}

void JamoTest40Or48Type21(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    if (m.stemCount != 2 || c.vowel() == 7)
        return;
    int previous = H;
    int falls = 0;
    int steps = 0;
    int sumRises = 0;
    int sumChanges = 0;
    int lastRise = -1;
    int firstColumn = -1;
    int lastColumn = -1;
    int heavy = 0;
    for (int x = m.secondStemLeft - 1; x >= 1 && falls < 8; --x) {
        int e = H;
        for (int y = 0; y <= H - 3; ++y) {
            if (!c.px(x, y - 1) && c.px(x, y) && c.px(x, y + 1)) {
                e = y;
                break;
            }
        }
        heavy += 3 * c.col(x) >= 2 * c.col(m.secondStemLeft) ? 1 : 0;
        const int rise = e - previous;
        if (rise >= 1 && rise <= 6) {
            ++steps;
            sumRises += rise;
            sumChanges += lastRise >= 0 ? std::abs(rise - lastRise) : 0;
            lastRise = rise;
            firstColumn = firstColumn < 0 ? x : firstColumn;
            lastColumn = x;
        } else if (rise >= 7) {
            steps = 0;
        } else if (rise < 0) {
            ++falls;
        }
        previous = e;
    }
    const int t = W >= 40 ? 3 : W / 10;
    const bool consecutive = steps > 0 && firstColumn - lastColumn + 1 == steps;
    const bool gentle = consecutive && sumRises < 1.5 * steps && steps - 1 < sumChanges;
    c.m.K = (steps < t && (heavy < 2 || c.E(1) == 40)) || gentle || (steps == 0 && heavy > 3) ? 40 : 48;
}

// The block of ink below row y that ㅈ's bar hangs over: the number of columns from the left, up to e,
// inked in one of the rows y + 2 to y + 5 (y + 6 in a tall cell), until `gaps` white columns; 0 when
// a white column at or beyond p comes first.
int BlockWidth(const JamoCell& c, int y, int e, int p, int gaps)
{
    const int H = c.H();
    int covered = 0;
    int whites = 0;
    for (int x = 0; x < e; ++x) {
        bool ink = false;
        for (int k = 2; k <= (H > 100 ? 6 : 5); ++k)
            ink = ink || c.px(x, y + k);
        if (ink) {
            ++covered;
            continue;
        }
        if (covered == 0) {
            if (x >= p)
                return 0;
            continue;
        }
        if (++whites >= (e - x < 4 ? 2 : gaps))
            break;
    }
    return covered;
}

} // namespace

void JamoTest40Or48(JamoCell& c)
{
    if (c.type() == 33)
        JamoTest40Or48Type33(c);
    else if (c.type() == 21)
        JamoTest40Or48Type21(c);
}

void JamoTest46Or48(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    const bool horizontal = c.type() == 32;
    if (!oneOf(c.type(), {21, 32, 33}))
        return;
    int e = W;
    if (!horizontal) {
        e = c.vowel() < 5 ? m.stemLeft : m.secondStemLeft;
        e = e < 1 ? W : e;
    }
    const int d = horizontal ? (m.barTop + H) / 2 : (m.rowCut + H) * 9 / 20;
    const int c2 = horizontal ? W / 2 : (W + 2) / 3;
    const int b = horizontal ? W / 3 : W / 4;
    const int jump = W < 40 ? 2 : W / 20;
    const int gaps = W < 40 ? W / 10 : 3;
    if (d >= H)
        return;
    int h = -1;
    int leftMoves = 0;
    bool lastHadP = false;
    for (int y = H - 1; y >= d; y -= 2) {
        int p = -1;
        for (int x = 0; x <= 3 * W / 5 && p < 0; ++x)
            if (c.px(x + 1, y) && (c.px(x, y) || x == 0))
                p = x;
        lastHadP = p >= 0;
        if (p < 0) {
            if (h > 0)
                return;
            continue;
        }
        if (h < 0) {
            h = p <= b ? p : -1;
            continue;
        }
        if (p - h > jump) {
            const int l = BlockWidth(c, y, e, p, gaps);
            bool decides48 = c2 < l && l < e;
            if (decides48 && c.E(1) == 46 && l - c2 <= 2) {
                int ink = 0;
                for (int x = 0, whites = 0; x < l && whites < gaps; ++x) {
                    ink += c.px(x, y) ? 1 : 0;
                    whites += c.px(x, y) ? 0 : 1;
                }
                decides48 = ink < 0.6 * l;
            }
            if (decides48) {
                if (c.E(1) == 46)
                    c.m.K = 48;
                return;
            }
        } else if (p - h < -1 && ++leftMoves == 6) {
            c.m.K = 46;
            return;
        }
        h = std::min(h, p);
    }
    if (lastHadP)
        c.m.K = 46;
}

namespace {

// ㅈ's top bar and what stands on it: rows from `high` down to `low` hold the bar (the last row heavy
// enough and clearly heavier than a row above it); then each row from the bar's top up to `endRow` - 1
// is read for ㅊ's tick. `lead` adds the leading consonant's own cases.
void ReadTickOverBar(JamoCell& c, int high, int low, int endRow, bool lead)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    int b = -1;
    int t = -1;
    int lastBar = endRow - 1;
    for (int y = high; y >= low; --y) {
        if (3 * c.row(y) < 2 * m.rowMax || c.row(y) <= c.row(lastBar))
            continue;
        for (int k = 1; k <= 3 && y + k < c.H(); ++k) {
            if (c.row(y) > 1.4 * c.row(y + k)) {
                b = y;
                t = y + k;
                lastBar = y;
                break;
            }
        }
    }
    if (t < 0) {
        if (5 * c.row(endRow - 1) > 3 * W)
            c.m.K = 48;
        return;
    }
    const int thr = c.row(b) <= 26 ? 3 : c.row(b) / 9;
    const bool keep32 = lead && c.type() == 32 && c.H() > 100 && m.barTop - m.barBottom >= 11;
    int counted = 0;
    int n = 0;
    for (int y = t; y < endRow; ++y) {
        int s = 0;
        while (s < W && !(c.px(s, y) && c.px(s + 1, y)))
            ++s;
        int end = s;
        while (end < W && (c.px(end + 1, y) || c.px(end + 2, y)))
            ++end;
        n = s < W ? end - s + 1 : 0;
        const bool rightOf = 2 * s > W && !(c.E(1) == 49 && 5 * s < 3 * W);
        if ((n < thr || rightOf || 2 * end < W) && !(keep32 && n >= 10)) {
            c.m.K = 48;
            continue;
        }
        if (++counted == 2) {
            c.m.K = 49;
            return;
        }
    }
    const bool tickAtTop = lead && t == c.H() - 1 && counted == 1 && c.E(1) == 49 && n > 0 && c.row(c.H() - 1) / n < 3
        && 2 * n < c.row(b);
    c.m.K = tickAtTop ? 49 : 48;
}

} // namespace

void JamoTest48Or49Final(JamoCell& c)
{
    ReadTickOverBar(c, c.m.rowCut, 1, c.m.rowCut, false);
}

void JamoTest48Or49Type22(JamoCell& c)
{
    ReadTickOverBar(c, c.H() - 2, 7 * c.H() / 10, c.H(), true);
}
