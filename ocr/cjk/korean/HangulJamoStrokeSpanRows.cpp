// ㅁ against ㅇ, row by row: a ㅇ's rows widen from its top (or bottom) toward its middle, a ㅁ's keep
// one width between its bars.

#include "ocr/cjk/korean/HangulJamoTests.h"

#include <algorithm>
#include <cstdlib>

namespace {

// growth counts rows whose span beat `recorded`, steady those that held it; much of the first
// speaks for ㅇ, much of the second for ㅁ. pending holds a one-column gain of a leading consonant
// until a later row confirms it.
struct SpanCounts {
    int growth = 0;
    int steady = 0;
    int recorded = 0;
    int pending = 0;
};

// The left end s and the right end r of a row of the final consonant.
struct RowEnds {
    int s = 0;
    int r = 0;
};

// A row without a stroke gives s = W and r = 0, a span of -W. The right end is the last black
// pixel only if that pixel has black above or below: black from 10 to 14 gives 14 then, otherwise
// 13.
RowEnds FinalRowEnds(const JamoCell& c, int y)
{
    const int W = c.W();
    RowEnds ends {W, 0};
    if (c.px(0, y) && c.px(1, y))
        ends.s = -1;
    for (int x = 0; x < W; ++x) {
        if (ends.s == W && x > c.H())
            break;
        if (ends.s == W && x + 2 < W && c.strokeStart(x, y))
            ends.s = x + 1;
        if (x < ends.r || !c.px(x, y) || !c.px(x + 1, y) || (c.px(x + 2, y) && x != W - 3))
            continue;
        ends.r = x == W - 3 && c.px(W - 1, y) ? x + 2 : x;
        if (y > 0 && (c.px(x + 1, y + 1) || c.px(x + 1, y - 1)))
            ends.r = x + 1;
    }
    return ends;
}

// Whether the row where a short scan ended is the bottom bar of a ㅁ: level with the rows below it
// and clear of both edges.
bool BottomBarBelowCut(const JamoCell& c)
{
    const int W = c.W();
    for (int z = c.m.rowCut - 1; z >= 0; --z) {
        // Only the first bar-like row down from the cut is judged. At W 30 that is a row of 15, or
        // one of 10 with at most 4 in the row above.
        if (!(2 * c.row(z) >= W || (3 * c.row(z) >= W && c.row(z) > 2 * c.row(z + 1))))
            continue;
        return z >= 2 && std::abs(c.row(z) - c.row(z - 1)) < 3 && std::abs(c.row(z) - c.row(z - 2)) < 4
            && !(c.px(0, z) && c.px(1, z)) && !c.px(W - 1, z) && !c.px(W - 2, z);
    }
    return false;
}

} // namespace

// True means ㅇ. The rows are read upward from 0 to rowCut until the span leaps or narrows sharply;
// the counts, and the row y where reading stopped, then decide.
bool TraceStrokeSpansType33Final(const JamoCell& c)
{
    const int W = c.W();
    const int cut = c.m.rowCut;
    SpanCounts n;
    int prevExtent = -100;
    RowEnds prev {W, 0};
    int y = 0;
    int extent = 0;
    for (; y < cut; ++y) {
        const RowEnds ends = FinalRowEnds(c, y);
        extent = ends.r - ends.s;
        const int d = extent - n.recorded;
        if (d >= 1 && 6 * extent > W) {
            // The right end leaps while the left stays put, which is not the gradual widening of a
            // curve, so counting stops before this row is added.
            if (prev.s - ends.s < 3 && ends.r - prev.r > (W < 55 ? 10 : W / 5) && 6 * (prev.r - prev.s) > W)
                break;
            // A short plateau inside a widening stretch becomes growth: growth 4 and steady 3
            // stand for two held rows, and with this row they make growth 7 and steady 0.
            if (n.steady > 0 && n.steady < std::min(n.growth, 5) && d > 1 && ends.r > prev.r && ends.s < prev.s) {
                n.growth += n.steady - 1;
                n.steady = 0;
            }
            ++n.growth;
            n.recorded = extent;
        } else if ((n.recorded >= 1 && (d == -1 || d == 0)) || extent == prevExtent || extent == prevExtent - 1) {
            // The first held row counts as 2, taking in the row that set the span. Because the
            // previous row is compared too, a slow drift stays steady: 19, 18 and 17 after a
            // recorded 20 all count.
            n.steady = n.steady == 0 ? 2 : n.steady + 1;
        } else if (n.growth > 0 && d < -2) {
            break;
        }
        prevExtent = extent;
        prev = ends;
    }
    const bool final44 = c.E(3) == 44;
    if (n.growth - n.steady < 3 && (n.growth < cut / 3 || (final44 && n.growth < (cut + 1) / 2))
        && BottomBarBelowCut(c))
        return false;
    const bool low = y <= 0.8 * cut;
    // With cut 20, growth must lead steady and be at least 5 if reading stopped by row 16, or at
    // least 10 if it went higher. A tie needs 5 and the early stop.
    if ((n.steady < n.growth && n.growth > (cut + 1) / 5 && (low || n.growth >= cut / 2))
        || (n.growth == n.steady && n.growth > std::max(3, cut > 14 ? cut / 5 : 0) && low))
        return true;
    const bool shrinking
        = 5 * y >= 4 * cut && extent <= n.recorded - 6 && (c.row(y) - c.row(y + 1) >= 5 || 2 * extent <= n.recorded);
    // From here each test can only decide for ㅁ; a span that passes them all is a ㅇ.
    if (n.growth <= (cut > 11 ? cut / 4 : 3) || y >= cut - 1 || shrinking || 3 * c.row(y + 1) / 2 <= c.row(y)
        || 1.5 * n.growth < n.steady || 2 * n.recorded <= W || W > 119)
        return false;
    if (y == cut - 2
        && (std::abs(c.row(y) - c.row(y + 1)) < 3
            || (final44 && (n.growth < n.steady - 1 || (2 * n.steady >= cut && n.growth < 5)))))
        return false;
    return true;
}

namespace {

// The columns the leading consonant's rows are read over.
int LeadColumns(const JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int H = c.H();
    switch (c.type()) {
    case 22:
    case 32:
        return c.W();
    case 33:
        if (c.vowel() < 5 || m.secondStemLeft < 1)
            return m.stemLeft - (oneOf(c.vowel(), {3, 4}) ? 3 : 0);
        return m.secondStemLeft - 2;
    default:
        break;
    }
    if (c.type() == 42 || c.E(3) < 5)
        return m.columnMaxAt - 3;
    // A light column must be passed before a heavy one is looked for, or the main stem's own flank
    // could be taken for the second. The result is the column just left of that second heavy
    // stroke, or 0 without one.
    bool passed = false;
    for (int u = m.columnMaxAt - 3; u >= 0; --u) {
        if (passed && 2 * c.col(u) < H && 2 * c.col(u + 1) > H)
            return u;
        passed = passed || 2 * c.col(u) < H;
    }
    return 0;
}

// The left end of the consonant on row y: 0 or 1 at the edge, else just right of the first stroke
// start whose columns are not the full-height vowel; W without one by `giveUp`.
int LeadLeftEnd(const JamoCell& c, int y, int columns, int giveUp)
{
    const int H = c.H();
    if (c.col(0) < H - 2 && c.col(1) < H - 2 && c.px(0, y) && c.px(1, y))
        return !c.px(0, y - 1) && (!c.px(0, y + 1) || y == H - 1) ? 1 : 0;
    for (int x = 0; x < columns && x <= giveUp; ++x) {
        if (c.strokeStart(x, y) && c.col(x + 1) < H - 2 && c.col(x + 2) < H - 2)
            return c.px(x + 1, y - 1) || (y + 1 < H && c.px(x + 1, y + 1)) ? x + 1 : x + 2;
    }
    return c.W();
}

bool LeadFinal(const JamoCell& c, const SpanCounts& n, int y)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    const int type = c.type();
    const int E2 = c.vowel();
    const int mm = std::min(W, H);
    const bool horizontal = type == 22 || type == 32;
    const int N0 = horizontal ? H / 30 : H / 50;
    // A type 22 scan that broke off high up has seen too little for ㅇ: with barTop 20, H 60 and a
    // vowel code of 22 or more, stopping above row 44 gives ㅁ.
    if (type == 22 && ((20 * y > 11 * (m.barTop + H) && E2 >= 22) || (5 * y > 4 * H && E2 <= 21)))
        return false;
    // The tests loosen as the cell shrinks. A vertical layout at H 60 needs growth 5 and no fewer
    // than steady; when the smaller side is 20 or less, growth 3 will do and may trail steady by
    // two.
    if (n.growth >= n.steady && n.growth >= N0 + 4)
        return true;
    const bool vertical = type >= 31 && type <= 33;
    if (vertical && mm <= 20 && n.growth >= n.steady - 2 && n.growth >= 3)
        return true;
    if ((vertical || type == 42) && mm <= 40 && n.growth >= n.steady - 2 && n.growth >= H / 40 + 4)
        return true;
    if (type == 33 && E2 == 4 && mm <= 30 && n.growth >= n.steady - 3 && n.growth >= 4)
        return true;
    if (horizontal && mm >= 25 && E2 >= 22 && n.growth >= (H - m.barTop < 19 ? 4 : (H - m.barTop + 1) / 4)) {
        const bool gapBelow = c.row(y - 2) == 0 || c.row(y - 3) == 0;
        return !(y >= 3 && gapBelow && 3 * n.growth / 2 <= n.steady && c.E(1) == 44);
    }
    if (W <= 24 && n.growth >= 5)
        return !(type == 33 && E2 == 4 && 6 * n.growth / 5 < n.steady);
    return n.growth <= 2 && n.steady <= 3 && c.E(1) == 47;
}

// A row whose span grew by d: the counts by the layout.
void LeadGrowth(const JamoCell& c, SpanCounts& n, int d, int s, int columns)
{
    const bool m44 = c.E(1) == 44;
    const bool box34 = oneOf(c.vowel(), {3, 4});
    if (c.type() == 33) {
        if (n.growth == 0 && 5 * s < 2 * columns) {
            n.growth = 1;
        } else if (n.steady >= 1 && n.steady <= 3 && d >= 2 && !(m44 && box34)) {
            // Where steady began at 2 it already includes one extra row, so adding it covers the
            // held rows and this one, and growth is not raised again.
            n.growth += n.steady;
            n.steady = 0;
        } else {
            ++n.growth;
        }
    } else if (c.type() == 32 && m44) {
        if (d == 1 && n.pending == 0) {
            // A single one-column gain may be noise, so it waits: gains of 1 and then 2 leave
            // growth at 0 and then 2.
            n.pending = 1;
        } else {
            n.growth += 1 + n.pending;
            n.pending = 0;
        }
    } else if (c.type() == 32 && d >= 2 && n.steady > 0) {
        n.growth += n.steady;
        n.steady = 0;
    } else {
        ++n.growth;
    }
}

} // namespace

bool TraceStrokeSpansLead(const JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    const int type = c.type();
    const bool horizontal = type == 22 || type == 32;
    const int columns = LeadColumns(c);
    const int limit = std::min(H / 2, horizontal ? m.barTop : m.rowCut);
    const int giveUp = horizontal ? W : W / 3;
    // m.K is read here as it stood before the test, since JamoTest44To47 writes it only after this
    // returns.
    const bool box44 = type == 33 && (c.E(1) == 44 || m.K == 44);
    SpanCounts n;
    // Starting above zero keeps thin strokes from counting as growth: at W 30 the first span must
    // be at least 3.
    n.recorded = W < 45 ? W / 15 : 2;
    int y = H - 1;
    for (; y > limit; --y) {
        const int s = LeadLeftEnd(c, y, columns, giveUp);
        int e = 0;
        for (int x = 0; x < columns; ++x) {
            // The right end moves four columns or more at a time. With e at 10 the next pair taken
            // is at 13, giving 14, so e can fall up to three columns short of the last pair.
            if (!c.blackPair(x, y) || x + 1 <= e + 3)
                continue;
            // An end close to the vowel becomes `columns`, which the `e < columns` test below
            // rejects, so such a row is not measured as part of the consonant.
            e = box44 && oneOf(c.vowel(), {3, 4}) && columns - x <= 5 ? columns : x + 1;
        }
        const bool measured = 3 * e > 2 * n.recorded && ((!horizontal && e < columns) || (horizontal && 5 * e > 2 * W));
        if (!measured) {
            if (box44 && oneOf(c.vowel(), {4, 8}) && 2 * c.row(y) > W)
                ++n.steady;
            else if (n.growth > 0 && 3 * (y + 1) <= 2 * H && c.row(y) == 0)
                break;
            continue;
        }
        const int extent = e - s;
        const int d = extent - n.recorded;
        if (d >= 1) {
            n.recorded = extent;
            LeadGrowth(c, n, d, s, columns);
        } else if (d >= -1 && n.recorded >= 3) {
            if (n.steady == 0) {
                n.growth += n.pending;
                n.pending = 0;
                n.steady = 2;
            } else {
                ++n.steady;
            }
        } else if (n.growth > 0 && d <= -3 && !(c.E(1) == 44 && c.vowel() == 4 && extent >= n.recorded - 3)) {
            // A narrowing of three columns or more ends the scan once growth has begun; b1 44 with
            // vowel 4 is allowed exactly three.
            break;
        } else if (box44 && c.vowel() == 4) {
            ++n.steady;
        }
    }
    return LeadFinal(c, n, y);
}
