// The jamo tests of ㅋ ㅌ ㅎ and the doubled consonants ㄲ ㄸ ㅃ (codes 50 to 56) against the look-alikes
// a stroke more or less makes of them.

#include "ocr/cjk/korean/HangulJamoTests.h"

#include <algorithm>

namespace {

// Stroke tops in column x from row `from` up (the cell's top closes one), jumping `jump` rows after each;
// the first two rows are kept.
int CountColumnTops(const JamoCell& c, int x, int from, int jump, int tops[2])
{
    int n = 0;
    // Rows count upward, so tops[0] is the lower of the two kept rows.
    for (int y = std::max(from, 2); y < c.H(); ++y) {
        if (c.strokeTop(x, y)) {
            // The count runs on past the two kept rows, so callers check n before they use tops as
            // a pair.
            if (n < 2)
                tops[n] = y;
            ++n;
            // With the loop's own step the scan resumes jump + 1 rows higher: after a top at row
            // 20 with jump 6 comes row 27, so a ragged edge does not count twice.
            y += jump;
        }
    }
    return n;
}

// Finds the column where ink drops off to the right of a heavier one, then counts stroke tops
// there in the upper part: at most one means ㄱ. Without such a column between a quarter and half
// of the width, K stays.
void JamoTest50To40Compound(JamoCell& c)
{
    const int W = c.W();
    const int H = c.H();
    const double f = c.type() == 31 ? 2.0 : 1.5;
    int x = -1;
    for (int k = std::max(W / 4, 2); k < W / 2; ++k) {
        // Either the ratio or the plain difference is enough: with H = 50 and f = 1.5, a fall from
        // 40 to 30 fails the ratio but passes with its 10 rows.
        if (c.col(k - 2) > f * c.col(k) || c.col(k - 2) - c.col(k) >= H / 5) {
            x = k;
            break;
        }
    }
    if (x < 1)
        return;
    int tops = 0;
    for (int y = std::max({H / 2, H / 7 + c.m.refRow, 2}); y < H; ++y) {
        // White above a two-by-two black block is required, so a speck one pixel wide is no top.
        if (!c.px(x, y) && c.px(x, y - 1) && c.px(x, y - 2) && c.px(x + 1, y - 1) && c.px(x + 1, y - 2)) {
            ++tops;
            y += c.skipColumns();
        }
    }
    if (tops <= 1)
        c.m.K = 40;
}

// Finds the underside of the top bar, then measures the first black run of each well inked row
// between there and `lo`. One long run keeps K; if all measured runs are short, it is ㄱ.
void JamoTest50To40OverBar(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    int t = 0;
    for (int y = H - 2; y > m.barTop; --y) {
        if (2 * c.row(y + 1) >= W && 2 * c.row(y) < W) {
            t = y;
            break;
        }
    }
    const int lo = c.type() == 22 && c.vowel() < 23 ? H / 2 : m.barTop + 2;
    int measured = 0;
    for (int y = lo; y < t; ++y) {
        if (5 * c.row(y) <= 2 * W)
            continue;
        int x = 1;
        while (x < W && !c.px(x, y))
            ++x;
        // With W = 50, a row needs more than 20 black pixels to be measured, and a run of 19
        // already exceeds the limit of 18.
        int run = 0;
        for (; x < W && c.px(x, y); ++x)
            ++run;
        // ㅋ's middle stroke reaches as far as its top bar; ㄱ has none.
        if (run > 0.9 * (2 * W / 5))
            return;
        ++measured;
    }
    // Without a bar underside t stays 0 and no row is measured; K must not change on that lack of
    // evidence.
    if (measured > 0)
        c.m.K = 40;
}

} // namespace

void JamoTest50To40(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    int tops[2] = {};
    switch (c.type()) {
    case 31:
    case 42:
        JamoTest50To40Compound(c);
        break;
    case 21: {
        const int x = W < 91 && H < 91 ? W / 6 : (1.25 * H < W ? W / 3 : W / 4);
        const int n = CountColumnTops(c, x, H / 10, H / 10, tops);
        // Two tops still mean ㄱ when the lower one lies in the bottom half. No top at all, or more
        // than two, leaves K alone.
        if (n == 1 || (n == 2 && tops[0] <= H / 2))
            c.m.K = 40;
        break;
    }
    case 33: {
        const int step = (H - m.rowCut) / 10;
        const int n = CountColumnTops(c, W / 5, m.rowCut + step, step, tops);
        // Two strokes close together and high above the cut keep K. With H = 100 and rowCut = 40,
        // the lower top must be at row 60 or above and the upper one at most 29 rows higher.
        const bool upperPair = tops[0] >= m.rowCut + (H - m.rowCut) / 3 && tops[1] - tops[0] + 1 <= 0.3 * H;
        if (n == 1 || (n == 2 && !upperPair))
            c.m.K = 40;
        break;
    }
    case 22:
    case 32:
        JamoTest50To40OverBar(c);
        break;
    default:
        break;
    }
}

void JamoTest50To45(JamoCell& c)
{
    const int cut = c.m.rowCut;
    // The threshold below is a share of `cut`, so the columns must first be recounted over the
    // rows under the cut alone.
    c.rebuildColumns(c.W(), 0, cut);
    int n = 0;
    for (int x = 0; x < c.W(); ++x) {
        if (5 * c.col(x) > 3 * cut) {
            ++n;
            x += c.skipColumns();
        }
    }
    if (n == 2)
        c.m.K = 45;
}

// Counts the wide bars below the cut or the vowel's bar. One bar settles on 43, none or two decide
// nothing, and with three the gap under the third shows on which side the connecting stroke runs.
void JamoTest51To43(JamoCell& c)
{
    const int W = c.W();
    const int n = c.type() == 33 ? c.m.rowCut : c.m.barBottom;
    if (n < 1)
        return;
    int runs = 0;
    int third = -1;
    for (int y = 0; y < n; ++y) {
        if (c.row(y) >= W / 2 - 1 && (y == 0 || c.row(y - 1) < W / 2 - 1) && ++runs == 3)
            third = y;
    }
    if (runs == 1) {
        c.m.K = 43;
        return;
    }
    if (runs < 3)
        return;
    int v = third;
    // Walks down to the lightest row of the gap and stops once the ink grows again. The row under
    // `third` is lighter by the way runs are counted, so v ends up below the bar itself.
    for (int y = third - 1; y >= 0; --y) {
        if (c.row(y) > c.row(v))
            break;
        if (c.row(y) < c.row(v))
            v = y;
    }
    const auto starts = [&](int first, int end) {
        int count = 0;
        for (int x = first; x <= end; ++x) {
            if (c.strokeStart(x, v) && (W < 35 || c.px(x + 3, v))) {
                ++count;
                x += c.skipColumns();
            }
        }
        return count;
    };
    // ㅌ has its stroke at the left of this gap and nothing further right; a missing left stroke or
    // one in the right half gives 43.
    if (starts(0, W / 2 - 2) == 0 || starts(W / 2 - 1, W - 6) > 0)
        c.m.K = 43;
}

void JamoTest51To44(JamoCell& c)
{
    const int W = c.W();
    int rows[2] = {};
    int n = 0;
    for (int y = 0; y < c.m.barBottom; ++y) {
        if (5 * c.row(y) > 2 * W) {
            if (n < 2)
                rows[n] = y;
            ++n;
            y += c.skipRows();
        }
    }
    // Exactly two bars with two strokes crossing the row midway between them make a closed box.
    // The count is tested first because both entries of `rows` are set only then.
    if (n == 2 && c.countStrokeStarts((rows[0] + rows[1]) / 2, 0, W, c.skipColumns()) == 2)
        c.m.K = 44;
}

// Takes the first and last heavy columns above the cut as the letter's sides and looks for rows
// that bridge them. Up to two bridges lying close together, measured against the heaviest column,
// give 45.
void JamoTest51To45(JamoCell& c)
{
    const int W = c.W();
    const int H = c.H();
    const int cut = c.m.rowCut;
    const int n = static_cast<int>(0.6 * W + 0.99);
    c.rebuildColumns(n, cut, H);
    int a = -1;
    int b = -1;
    for (int x = 0; x < n; ++x) {
        if (2 * c.col(x) > H - cut) {
            a = a < 0 ? x : a;
            b = x;
        }
    }
    if (a < 0)
        return;
    const int m = c.maxColumn(a, b + 1);
    // Three fifths of the span, rounded up: for b - a = 31 it is 18.6, so 19 columns.
    const int needed = static_cast<int>(3.0 * (b - a) / 5 + 0.99);
    int crossings[2] = {};
    int count = 0;
    for (int y = cut; y < H; ++y) {
        int x = a;
        while (x < b && !c.px(x, y))
            ++x;
        int run = 0;
        for (; x < b && c.px(x, y); ++x)
            ++run;
        // When a equals b, `needed` is 0 and an empty run would pass without the first condition.
        if (run > 0 && run >= needed) {
            if (count < 2)
                crossings[count] = y;
            ++count;
            y += H / 7;
        }
    }
    if (count <= 2 && 1.5 * (crossings[1] - crossings[0]) < m)
        c.m.K = 45;
}

// Type 21 looks for a wide row in the top third, which means ㅎ. The other types count the heavy
// row runs of the consonant's own part of the cell, where exactly two give 47.
void JamoTest53To47(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    if (c.type() == 21) {
        for (int y = H - 1; y > 0.65 * H; --y) {
            if (c.row(y) > 0.65 * W) {
                c.m.K = 53;
                return;
            }
            // A provisional value: the scan goes on, and a wide row further down still replaces it
            // with 53.
            c.m.K = 47;
        }
        return;
    }
    int first = 1;
    int end = 0;
    int mm = m.rowMax;
    if (c.type() == 33) {
        end = std::max(9 * H / 20, m.rowCut);
        mm = c.rowMaxBelowCut(1, end);
    } else if (c.type() == 32 && c.p == 3) {
        end = m.barBottom - 1;
        mm = m.barBottom < m.refRow ? c.maxRow(1, end) : m.rowMax;
    } else if (c.type() == 32) {
        first = m.barTop + H / 10;
        end = H;
        mm = m.refRow < m.barTop ? c.maxRow(1, H) : m.rowMax;
    }
    int runs = 0;
    // The threshold is four fifths of the heaviest row, capped at 50: mm = 40 gives 32, while 63
    // and more give 50.
    CountProfileRuns(c.cell, Profile::Rows, first, end, 4 * mm >= 255 ? 50 : 4 * mm / 5, runs);
    if (runs == 2)
        c.m.K = 47;
}

// Looks just below the top bar and counts the stems hanging from it; a single one means ㄱ, since ㄲ
// has two. The first row that qualifies decides, whatever its count.
void JamoTest54To40(JamoCell& c)
{
    const int W = c.W();
    const int H = c.H();
    if (c.type() == 32) {
        for (int y = H - 1; y > H / 2; --y) {
            const int below = y - H / 8 - 1;
            // Two rows further down must both be light, so that the probe row lies clear of a
            // thick bar. With H = 60 they are 6 and 8 rows below y.
            if (2 * c.row(y) < W || 11 * c.row(y - H / 12 - 1) >= 4 * W || 11 * c.row(below) >= 4 * W)
                continue;
            if (below < 1)
                return;
            int n = 0;
            for (int x = W / 5; x <= W - 7; ++x) {
                if (c.strokeStart(x, below) && (W < 50 || (c.px(x + 3, below) && c.px(x + 4, below)))) {
                    ++n;
                    x += c.skipColumns();
                }
            }
            if (n == 1)
                c.m.K = 40;
            return;
        }
        return;
    }
    for (int y = 3 * H / 4; y > H / 2; --y) {
        if (2 * c.row(y) >= W)
            continue;
        if (y - 2 < 1)
            return;
        // For type 21 the scan stops short of the heaviest column, or the vowel's stem would count
        // as a second stem.
        const int end = c.type() == 21 ? c.m.columnMaxAt - 6 : W - 1;
        int pairs = 0;
        for (int x = W / 5; x <= end; ++x) {
            if (c.blackPair(x, y - 2)) {
                ++pairs;
                x += c.skipColumns();
            }
        }
        if (pairs == 1)
            c.m.K = 40;
        return;
    }
}

// Two separate heavy rows are ㅁ's bottom and top bars; ㄲ has just the upper one. The jump of H / 7
// keeps a thick bar from counting twice.
void JamoTest54To44(JamoCell& c)
{
    int n = 0;
    for (int y = c.m.barTop + c.H() / 10; y < c.H(); ++y) {
        if (2 * c.row(y) >= c.m.rowMax) {
            ++n;
            y += c.H() / 7;
        }
    }
    if (n == 2)
        c.m.K = 44;
}

void JamoTest54To42(JamoCell& c)
{
    const int W = c.W();
    for (int y = c.H() - 1; y > c.H() / 2 && y >= 8; --y) {
        if (2 * c.row(y) < W || 2 * c.row(y - 5) >= W || 2 * c.row(y - 8) >= W)
            continue;
        if (y - 8 < 1)
            return;
        int n = 0;
        int first = -1;
        for (int x = 0; x <= c.m.columnMaxAt - 11; ++x) {
            if (c.strokeStart(x, y - 8) && c.px(x + 3, y - 8)) {
                first = n++ == 0 ? x : first;
                x += c.skipColumns();
            }
        }
        // One stem alone could also be ㄱ's, so it must start in the left quarter, as ㄷ's does:
        // with W = 60, column 12 passes and column 20 does not.
        if (n == 1 && first < W / 4)
            c.m.K = 42;
        return;
    }
}

// ㄸ has two left stems side by side and ㄷ one. Type 22 counts them as tall columns above the
// consonant's lower bar, the other types as stroke starts midway between the two bars.
void JamoTest55To42(JamoCell& c)
{
    const int W = c.W();
    const int H = c.H();
    if (c.type() == 22) {
        int s = c.m.barTop;
        for (int y = c.m.barTop + 3; y < H; ++y) {
            if (5 * c.row(y) >= 3 * c.m.rowMax && 5 * c.row(y - 1) < 3 * c.m.rowMax) {
                s = y;
                break;
            }
        }
        c.rebuildColumns(W, s, H);
        int runs = 0;
        for (int x = 0; x < W; ++x) {
            if (5 * c.col(x) > 4 * (H - s)) {
                ++runs;
                x += c.skipColumns();
            }
        }
        if (runs == 1)
            c.m.K = 42;
        return;
    }
    int bars[2] = {};
    int n = 0;
    for (int y = H - 1; y > H / 2 && n < 2; --y) {
        // After the first bar the row above must be light, so a bar thicker than the jump is not
        // taken for two: with H = 58 and a bar from row 50 to 57, the scan resumes at 51, where
        // row 52 is still heavy.
        if (2 * c.row(y) >= W && (y == H - 1 || 2 * c.row(y + 1) < W || n == 0)) {
            bars[n++] = y;
            y -= H < 60 ? 5 : H / 10;
        }
    }
    if (n == 2 && 3 * W >= 5 && c.countStrokeStarts((bars[0] + bars[1]) / 2, 0, 3 * W / 5, c.skipColumns()) == 1)
        c.m.K = 42;
}

// Finds the last column of a stem in the middle of the cell, then the light column to its right.
// If no lower stroke ends there, the stem was the right side of ㅁ; ㄸ's second half goes on past
// it.
void JamoTest55To44(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    int end = 3 * W / 4;
    if (c.vowel() > 4 && m.secondStemLeft < end)
        end = m.secondStemLeft;
    if (c.type() == 33)
        c.rebuildColumns(static_cast<int>(0.6 * W + 0.99), m.rowCut, H);
    if (end <= W / 3)
        return;
    int x0 = -1;
    for (int x = W / 3; x < end; ++x) {
        const bool open = !(c.E(3) == 41 && W > 100) || (!c.px(x, m.rowCut) && !c.px(x - 1, m.rowCut));
        if (3 * c.col(x) > H - m.rowCut && open)
            x0 = x;
        else if (x0 >= 0)
            break;
    }
    if (x0 < 0)
        return;
    int d = -1;
    // Stops where the ink is back at the stem's height, so d stays in the gap before the next
    // stem; a column under half the stem and more than three columns away is taken at once.
    for (int x = x0 + 1; x < end; ++x) {
        if (c.col(x) >= c.col(x0))
            break;
        if (d < 0 || c.col(x) < c.col(d))
            d = x;
        if (d > x0 + 3 && 2 * c.col(d) < c.col(x0))
            break;
    }
    if (d < 0)
        return;
    int counted = 0;
    if (c.type() == 33) {
        for (int y = m.rowCut; y < (H + m.rowCut) / 2; ++y)
            counted += !c.px(d, y) && c.px(d, y - 1) && c.px(d, y - 2) && c.px(d, y - 3) ? 1 : 0;
    } else if (c.type() == 21) {
        // The rows of ㄸ's lower stroke, kept apart from the vowel bar's column that the later steps read.
        const int top = std::min(H / 2, H - 2);
        if (top < 1) {
            c.m.K = 44;
            return;
        }
        // In small cells one black row under the white is enough if a neighbour column is black
        // too, since strokes there may be too thin for three rows.
        const bool loose = c.vowel() < 6 && W < 45;
        for (int y = 1; y <= top; ++y) {
            if (c.px(d, y))
                continue;
            const bool three = c.px(d, y - 1) && c.px(d, y - 2) && c.px(d, y - 3);
            counted += three || (loose && c.px(d, y - 1) && (c.px(d - 1, y - 1) || c.px(d + 1, y - 1))) ? 1 : 0;
        }
    } else {
        return;
    }
    if (counted == 0)
        c.m.K = 44;
}

// Needs exactly two tall columns left of the vowel's second stem. Their distance tells 55 from the
// single letters, and their height then splits 44 from 45.
void JamoTest56(JamoCell& c)
{
    const int H = c.H();
    int strokes[2] = {};
    int n = 0;
    for (int x = 0; x <= c.m.secondStemLeft - 6; ++x) {
        if (3 * c.col(x) > H) {
            if (n < 2)
                strokes[n] = x;
            ++n;
            x += H < 60 ? 5 : H / 10;
        }
    }
    if (n != 2)
        return;
    if (strokes[1] - strokes[0] < 30) {
        c.m.K = 55;
        return;
    }
    const int mm = std::max(c.col(strokes[0]), c.col(strokes[0] + 3));
    // With H = 80 the limit lies between 36 and 37 rows: 36 gives 79.2 and so 44, 37 gives 81.4
    // and so 45.
    c.m.K = 2.2 * mm <= H ? 44 : 45;
}
