// ㅁ against ㅂ as the final consonant under a vertical vowel: ㅂ's stems rise above its middle bar,
// so the rows above the lower box still hold a stroke at the box's left edge.

#include "ocr/cjk/korean/HangulJamoTests.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct FinalBars {
    int b1 = -1;
    int b2 = -1;
};

FinalBars FindFinalBars(const JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    // This threshold serves the lower bar only; once that is found, four fifths of its weight is
    // asked of the upper one, so a lighter stroke between them is not taken for a bar.
    int t = m.rowCut < m.refRow ? (m.rowCut <= 1 ? 0 : 4 * c.maxRow(0, m.rowCut / 2) / 5) : 3 * m.rowMax / 5;
    const int skip = H < 40 ? 3 : H / 10;
    FinalBars bars;
    for (int y = 1; y < H / 2; ++y) {
        const bool bar = (c.row(y - 1) > t && c.row(y) > t && c.row(y + 1) <= t)
            || (W > 100 && 4 * c.row(y) > W && 2 * c.row(y + 1) < c.row(y));
        if (!bar)
            continue;
        if (bars.b1 < 0) {
            bars.b1 = c.row(y) < c.row(y - 1) ? y - 1 : y;
            t = 4 * std::max(c.row(y - 1), c.row(y)) / 5;
            // The loop's own step comes on top, so at H under 40 the next row tested is four
            // above, clear of the first bar's edge.
            y += skip;
            continue;
        }
        // The row below is taken when it is at least 1.2 times as heavy: 30 against 25 moves b2
        // down, 29 against 25 does not.
        bars.b2 = 5 * c.row(y - 1) >= 6 * c.row(y) ? y - 1 : y;
        break;
    }
    return bars;
}

int RunLeftFrom(const JamoCell& c, int x, int y)
{
    int n = 0;
    for (; x >= 0 && c.px(x, y); --x)
        ++n;
    return n;
}

// Whether a row whose pair ends `d` columns from the box's edge keeps to the edge, by the face's width.
bool KeepsToEdge(const JamoCell& c, int d, int re, int r)
{
    const int W = c.W();
    const bool notS = c.E(1) != 46;
    // With b1 46 only one column of difference is allowed at any width.
    return (d <= 1 && (!notS || W < 30)) || (d <= 2 && notS && W >= 30)
        || (re >= r - 3 && re <= r + 2 && notS && W >= 40) || (d <= 5 && notS && W >= 100);
}

} // namespace

// K changes only when the evidence is sufficient; with a bar not found, or too few rows counted,
// the earlier verdict stands.
void JamoTest44To45Type33Final(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    if (H < 4)
        return;
    const FinalBars bars = FindFinalBars(c);
    if (bars.b2 < 0)
        return;
    const int b1 = bars.b1;
    const int b2 = bars.b2;
    // The lightest row between the bars shows the box's sides most clearly, so its first black
    // pair gives the left edge r.
    int low = b1;
    for (int y = b1; y < b2; ++y)
        if (c.row(y) < c.row(low))
            low = y;
    int r = -1;
    for (int x = 0; x < W && r < 0; ++x)
        if (c.blackPair(x, low))
            r = x + 1;
    if (r < 1)
        return;
    const int len = RunLeftFrom(c, r, low);
    const int step = W >= 81 ? 8 : (W < 40 ? 4 : (W <= 55 ? 5 : 6));
    const int e = std::max(m.rowCut, b2 + step);
    const int big = std::max(c.row(b1), c.row(b2));
    const int t9 = 9 * big / 10;
    const int tol = W >= 60 ? 5 : W / 10;
    int s = e;
    int counted = 0;
    for (int y = b2; y < e; ++y) {
        // Rows still belonging to the bar say nothing about stems. With big 40, a row over 36, or
        // one just under such a row, is passed over, and so is a row under 5.
        const bool heavy = !((c.row(y) <= t9 && c.row(y + 1) <= t9) || (c.E(1) == 40 && c.px(0, y) && c.px(1, y)));
        if (heavy || 8 * c.row(y) < big)
            continue;
        int re = W;
        for (int x = std::max(r - 5, 0); x < W && re == W; ++x) {
            const bool pair = c.blackPair(x, y) && (c.px(x, y - 1) || c.px(x + 1, y - 1));
            const bool corner = x >= 2 && len >= 4 && W >= 26 && W < H && c.px(x - 1, y - 1) && !c.px(x - 1, y);
            if (pair && !corner)
                re = x + 1;
        }
        const int d = std::abs(re - r);
        if (d > tol) {
            // Rows that miss the edge are ignored until one has counted; after that the first miss
            // ends the stem, and s marks it.
            if (counted > 0) {
                s = y;
                break;
            }
            continue;
        }
        counted += KeepsToEdge(c, d, re, r) ? 1 : 0;
    }
    const int E1 = c.E(1);
    // The upper bar lies at the cut, so rows above it are no proof of stems, however many counted.
    if (oneOf(E1, {40, 43, 50, 51}) && std::abs(m.rowCut - b2) <= 2 && c.row(e) > c.row(low)) {
        c.m.K = 44;
    } else if (W < 30) {
        if (counted < 2)
            return;
        const bool rising = c.row(s) < c.row(s + 1) && c.row(s + 1) < c.row(s + 2) && c.row(s + 2) >= t9;
        c.m.K = (E1 == 43 || (E1 == 51 && c.vowel() == 2 && c.E(3) == 44)) && rising ? 44 : 45;
    } else if (W <= 55) {
        if (counted >= 3)
            c.m.K = 45;
    } else if ((static_cast<double>(W) / H > 1.3 && H < 60 && counted >= 3) || (W <= 80 && counted >= 4)) {
        // Above W 55 four rows are needed, but a cell of 70 by 50 passes with three because it is
        // wider than 1.3 times its height and under 60 high.
        c.m.K = 45;
    } else if (W >= 81 && counted >= 5) {
        c.m.K = W > 120 && 10 * RunLeftFrom(c, r, s - 1) > 3 * W ? 44 : 45;
    } else if (W >= 81 && counted >= 3 && m.rowCut - b2 > m.rowCut / 3) {
        c.m.K = 45;
    }
}
