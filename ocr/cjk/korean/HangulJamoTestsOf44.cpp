// The jamo tests that tell ㅁ (code 44) from ㄷ, ㅍ and ㅂ: a left stroke that stands alone, a top bar
// that reaches past the box, and the two stems that rise above the box.

#include "ocr/cjk/korean/HangulJamoTests.h"

#include <algorithm>
#include <cstdlib>

namespace {

// 0.7m <= v < m / 0.7: a column as heavy as the consonant's left stroke.
bool InBand(int v, int m, double low = 0.7)
{
    // For m = 40 the band runs from 28 to 57. With m = 0 nothing passes, as the upper bound is 0.
    // Callers may loosen the lower bound alone.
    return v >= low * m && v < m / 0.7;
}

// Walks left from the vowel's stem in search of a right side about as heavy as the left stroke,
// which closes ㅁ. If the walk finds none, the letter is open and becomes ㄷ.
void JamoTest42Or44Type21(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int x0 = c.vowel() < 5 ? m.stemLeft - 1 : m.secondStemLeft - (c.W() > 100 ? 6 : 1);
    const int mm = c.maxColumn(0, x0 / 2);
    for (int x = x0; x > x0 / 2; --x) {
        const int v = c.col(x);
        const auto thin = [&](int k) { return c.col(k) > 4 && c.col(k) <= v / 2; };
        // The column to the left may also be thin, because a narrow right stem drops straight to
        // the ink of the two bars; more than 4 pixels must remain there.
        if (InBand(v, mm) && (InBand(c.col(x - 1), mm) || thin(x - 1) || thin(x - 2))
            && InBand(c.col(x + 1), mm, 0.675)) {
            c.m.K = 44;
            return;
        }
    }
    // An empty walk has tested no column and must not decide for ㄷ.
    if (x0 / 2 < x0)
        c.m.K = 42;
}

// Below the top bar ㄷ leaves the right half empty while ㅁ has its right side there. This test can
// turn K to 42 but does not set 44.
void JamoTest42Or44Type22(JamoCell& c)
{
    const int W = c.W();
    bool pastBar = false;
    int right = 0;
    for (int y = c.H() - 1; y > c.m.barTop; --y) {
        if (c.row(y) > W / 2) {
            pastBar = true;
            continue;
        }
        if (!pastBar)
            continue;
        for (int x = 0; x < W; ++x)
            if (c.blackPair(x, y))
                right = x + 1;
        if (right < W / 2) {
            c.m.K = 42;
            return;
        }
    }
}

void JamoTest42Or44Type33(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    const int E2 = c.vowel();
    const int x0 = E2 < 3 ? m.stemLeft - 1 : (E2 <= 4 ? 63 * W / 100 : m.secondStemLeft - 1);
    const int mm = W < 4 ? 0 : c.maxColumn(0, W / 4);
    int previous = -1;
    for (int x = x0; x > x0 / 2; --x) {
        // Holds unless a later column proves the right side; when the range is empty K is not
        // touched.
        c.m.K = 42;
        int top = H - 1;
        while (top > m.rowCut && !c.px(x, top))
            --top;
        int k = 0;
        int whites = 0;
        // Counts down from the topmost black pixel and stops after three white rows in a row, so
        // ink below a gap does not add to the stroke.
        for (int y = top; y > m.rowCut && whites < 3; --y) {
            whites = c.px(x, y) ? 0 : whites + 1;
            k += c.px(x, y) ? 1 : 0;
        }
        // Two neighbouring columns must match. The starting -1 lies outside the band, so the first
        // column cannot decide alone.
        if (InBand(k, mm, 0.69) && InBand(previous, mm, 0.69)) {
            c.m.K = E2 == 8 && H > 100 && 2 * H > 3 * W ? 42 : 44;
            return;
        }
        previous = k;
    }
}

} // namespace

void JamoTest42Or44(JamoCell& c)
{
    if (c.type() == 21)
        JamoTest42Or44Type21(c);
    else if (c.type() == 22)
        JamoTest42Or44Type22(c);
    else if (c.type() == 33)
        JamoTest42Or44Type33(c);
}

// Finds the two bars and the lightest row between them, then compares where the ink starts on
// these three rows. ㅁ's side starts close to the bars' left ends, while ㅍ's inner stem starts
// further in.
void JamoTest44Or52(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    const int type = c.type();
    const bool vertical = type == 21 || type == 33;
    const int lo = type == 21 ? 1 : H / 10 + (type == 33 ? m.rowCut : m.barTop);
    const int e = c.vowel() < 5 ? m.stemLeft : m.secondStemLeft;
    const int t = !vertical ? W / 2 : (c.vowel() < 5 ? 3 * W / 5 : 3 * W / 4);
    if (lo >= H - 1)
        return;
    int runs = 0;
    int current = -1; // the counted run the scan is in
    int peak[2] = {-1, -1};
    bool heavyBefore = false;
    int v = -1;
    for (int y = H - 1; y > lo; --y) {
        const bool heavy = c.row(y) >= t;
        if (heavy && !heavyBefore) {
            // A second run of type 21 starts only in the lower half: above it stands the vowel's stroke.
            const bool starts = runs < 2 && !(runs == 1 && type == 21 && y > H / 2);
            // A heavy run that may not count sets `current` to -1, which keeps its rows from
            // moving the peak of an earlier bar.
            current = starts ? runs++ : -1;
            if (starts)
                peak[current] = y;
        } else if (heavy && current >= 0 && c.row(y) > c.row(peak[current])) {
            peak[current] = y;
        }
        heavyBefore = heavy;
        // The valley lies between the two runs: below the second lie the vowel's and final's rows.
        if (runs != 1 || heavy || peak[0] - y < H / 10 || 8 * c.row(y) >= 7 * c.row(peak[0]))
            continue;
        // For type 21, nearly blank rows in the lower half are passed over, since a row without
        // the letter's sides would say nothing of where they start.
        if ((v >= 0 && c.row(y) >= c.row(v)) || (type == 21 && y < H / 2 && c.row(y) < e / 5))
            continue;
        v = y;
    }
    if (runs < 2 || v < 1)
        return;
    int x1 = 0;
    int x2 = 0;
    int x3 = W;
    FindBlackRunStart(c.cell, 0, W - 2, peak[0], x1, false);
    FindBlackRunStart(c.cell, 0, W - 2, peak[1], x2, false);
    FindBlackRunStart(c.cell, 0, W, v, x3, true);
    if (vertical) {
        // Being near one of the bars is enough for ㅁ here. With e = 40 the margin is 4, so x1 = 3
        // and x3 = 5 give 44.
        c.m.K = x3 - x1 < e / 20 + 2 || x3 - x2 < e / 20 + 2 ? 44 : 52;
        return;
    }
    const int step = W / 30 + 2;
    // ㅍ must be clear of both bars' ends; when c.E(1) is 52 the upper bar is let off.
    c.m.K = (x3 - x1 >= step || c.E(1) == 52) && x3 - x2 >= step ? 52 : 44;
}

namespace {

// Two stroke columns, and whether the bar between them closes at least `depth` rows below their tops.
void JamoTest44To45Type21(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    const int n = c.vowel() < 5 ? 63 * W / 100 : m.secondStemLeft;
    int peaks[2] = {};
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < n; ++x) {
        const bool heavy = 9 * c.col(x) > 4 * H;
        // Each run keeps its heaviest column, so the later steps read the middle of a stem and not
        // its ragged edge.
        if (heavy && !inRun && ++runs <= 2)
            peaks[runs - 1] = x;
        else if (heavy && runs <= 2 && c.col(x) > c.col(peaks[runs - 1]))
            peaks[runs - 1] = x;
        inRun = heavy;
    }
    if (runs != 2)
        return;
    const int P1 = peaks[0];
    const int P2 = peaks[1];
    int y1 = H - 1;
    while (y1 > H / 2 && !c.px(P1, y1))
        --y1;
    int y2 = y1;
    // Starting below y1 makes y2 follow the shorter stem, and the bar's depth is measured from
    // there.
    for (int y = y1 - 1; y > H / 2; --y) {
        if (c.px(P2, y)) {
            y2 = y;
            break;
        }
    }
    int r = P2 < P1 ? y2 : 0;
    for (int y = y2; r == 0 && y > H / 2; --y) {
        bool full = true;
        for (int x = P1; x <= P2 && full; ++x)
            full = c.px(x, y);
        if (full)
            r = y;
    }
    // ㅂ's stems rise above its bar: y2 = 70 and r = 62 give 8 rows and so 45, while r = 66 leaves
    // K. Without a full row r stays 0 and nothing changes.
    if (y2 >= 1 && r >= 1 && y2 - r >= 6)
        c.m.K = 45;
}

// Takes the second wide stroke from below as the top of the box and looks at the row midway to the
// vowel's bar. Two strokes there are ㅂ's stems; over ㅁ that space is empty.
void JamoTest44To45Type32(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    int found = 0;
    int y2 = -1;
    for (int y = 0; y < H / 2; ++y) {
        const bool top = (2 * c.row(y) >= W && 2 * c.row(y + 1) < W)
            || (W > 80 && 4 * c.row(y) > W && 2 * c.row(y + 1) < c.row(y));
        if (!top)
            continue;
        if (++found == 2) {
            y2 = y;
            break;
        }
        y += c.skipRows();
    }
    if (y2 < 0)
        return;
    const int y = (y2 + m.barBottom) / 2;
    int starts = 0;
    int first = -1;
    for (int x = 0; x < W; ++x) {
        if (c.strokeStart(x, y)) {
            if (starts++ == 0)
                first = x;
            x += c.skipColumns();
        }
    }
    // The space must exceed a twentieth of the height, with H = 80 at least 5 rows, or the midway
    // row could touch either bar.
    if (starts == 2 && first < W / 2 && 20 * (m.barBottom - y2) > H)
        c.m.K = 45;
}

// Looks for two tall columns above the cut and for the crossbar below their tops. It can also go
// the other way: without two stems, an earlier 45 may fall back to 44.
void JamoTest44To45Type33Lead(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    const int n = c.vowel() < 5 ? 63 * W / 100 : m.secondStemLeft;
    const int g = H - m.rowCut;
    const int t = c.E(3) == 41 ? g / 2 : 7 * g / 10;
    int strokes[2] = {-1, -1};
    int count = 0;
    for (int x = 0; x < n; ++x) {
        if (c.col(x) >= t) {
            if (count < 2)
                strokes[count] = x;
            ++count;
            x += c.skipColumns();
        }
    }
    if (count != 2) {
        if (c.E(1) == 45 && c.vowel() < 5 && (count == 0 || (count == 1 && strokes[0] < 10)))
            c.m.K = 44;
        return;
    }
    const int c1 = strokes[0];
    const int c2 = strokes[1];
    int ya = 0;
    for (int y = H - 1; y > m.rowCut && ya == 0; --y)
        if (c.px(c1, y) || c.px(c1 + 1, y))
            ya = y;
    int yb = ya;
    for (int y = H - 1; y > H / 2; --y) {
        // The second stem's top may lie at most two rows above the first one's, which keeps yb
        // near the lower of the two.
        if (c.px(c2, y) && y < ya + 3) {
            yb = y;
            break;
        }
    }
    int h = 0;
    int r = 0;
    for (int y = yb; y > m.rowCut && (h == 0 || r == 0); --y) {
        if (h == 0 && 2 * c.row(y) > W)
            h = y;
        bool full = c1 <= c2;
        for (int x = c1; x <= c2 && full; ++x)
            full = c.px(x, y);
        if (r == 0 && full)
            r = y;
    }
    const int d = yb - r;
    const int mm = std::max(H / 12, H > 40 ? 5 : 3);
    // With H = 100 and rowCut = 40, the full row must lie 8 to 23 rows below yb. Nearer it would
    // be ㅁ's top bar, and further down it could be the bottom one.
    if (r > 0 && yb > 0 && mm <= d && d < 0.4 * g) {
        c.m.K = 45;
        return;
    }
    // A crossbar with gaps has no full row in range; a row inked over half the width, far enough
    // below the stems' tops, then serves instead.
    if (yb > 0 && h >= 1 && yb - h >= (H < 100 ? 5 : H / 20))
        c.m.K = 45;
}

} // namespace

void JamoTest44To45(JamoCell& c)
{
    if (c.type() == 21)
        JamoTest44To45Type21(c);
    else if (c.type() == 32)
        JamoTest44To45Type32(c);
    else if (c.type() == 33 && c.p == 1)
        JamoTest44To45Type33Lead(c);
    else if (c.type() == 33 && c.p == 3)
        JamoTest44To45Type33Final(c);
}
