/*
 * Checks that settle the small values S and U, each 0, 1 or 2 when set here, from black pixel
 * counts in the rows next to a horizontal bar. The S checks look at the rows just under top or at
 * column spacing, the U checks at the rows just above bottom. They compare the ink in a window
 * around one or two strokes with the stroke widths or with the neighbouring row. Most leave the
 * passed value alone when no rule fits, so the caller must give it a meaningful value first.
 */
#include "ocr/cjk/korean/HangulStrokeNotation.h"

// Walks down from fromRow and returns 1 at the first row where the stroke thins out: with w = 8
// and c = 20, at most 2 black pixels in columns 16 to 23. A row inked over more than two thirds of
// the width ends the search with 0, and is tested first so that it never counts as a break.
int StrokeBreaksAbove(const StrokeNotation& n, int c, int w, int fromRow)
{
    for (int r = fromRow; r < n.H; ++r) {
        if (n.row(r) > (2 * n.W) / 3)
            return 0;
        if (n.blackIn(r, c - w / 2, c + w / 2 - 1) <= w / 4)
            return 1;
    }
    return 0;
}

void CheckStrokeSpacing(const StrokeNotation& n, int& S)
{
    // Needs exactly equal distances, as with 10, 20 and 30; being one column off falls through to
    // the other cases.
    if (n.colMaxAt - n.c2 == n.c2 - n.c1)
        S = 2;
    else if (n.type == 22 && n.b1 == 40 && n.b2 == 22 && n.W > 1.8 * n.H && std::abs(n.c1 - n.colMaxAt) <= n.T)
        S = 0;
    else
        S = 1;
}

namespace {

// Row `top` reads black, white, white, black from column s on: a two-pixel gap beside the stroke.
bool GapBesideStroke(const StrokeNotation& n, int h)
{
    for (int j = 0; j <= 2; ++j) {
        // Tries both sides at three distances. With h = 3 and c1 = 30 the four-pixel pattern
        // starts at columns 25, 24 and 23 on the left and at 32, 33 and 34 on the right.
        for (int s : {n.c1 - h - j - 2, n.c1 + h + j - 1}) {
            if (n.px(n.top, s) && !n.px(n.top, s + 1) && !n.px(n.top, s + 2) && n.px(n.top, s + 3))
                return true;
        }
    }
    return false;
}

} // namespace

void CheckBarGapPattern(const StrokeNotation& n, int& S)
{
    const int h = n.w1 / 2;
    const int a = n.blackIn(n.top + 1, n.c1 - 2 - h, n.c1 + 1 + h);
    const int b = n.blackIn(n.top + 2, n.c1 - 2 - h, n.c1 + 1 + h);
    // How much the ink in the window grows from the first row under top to the second. A small or
    // negative value means the stroke does not flare there.
    const int diff = b - a;
    const int q = (2 * n.rowMax) / 5;
    const int above = n.row(n.top + 3);
    if (b <= q && 0 < diff && diff < 5 && n.w1 < 12 && GapBesideStroke(n, h)) {
        S = 1;
        return;
    }
    // Open means that on row top at least one of the two pixels at each edge of the stroke is
    // white, so the bar does not run solidly across it.
    const bool open = (!n.px(n.top, n.c1 - h - 1) || !n.px(n.top, n.c1 - h))
        && (!n.px(n.top, n.c1 + h + 1) || !n.px(n.top, n.c1 + h)) && b <= q && diff < 5;
    if (open || (n.thick == 2 && diff > 4 && diff + 2 < above - b)
        || (n.thick < 4 && 0 < diff && diff < 3 && (n.b2 == 20 || (n.b2 == 22 && n.thick == 3)) && 3 * b < above)
        || (n.thick > 3 && diff < 4 && n.b2 == 20 && n.W / 4 <= b && b < (2 * n.W) / 5 && above - b > 5)) {
        S = 1;
        return;
    }
    if ((diff >= 2 || (diff >= 0 && std::abs(n.c1 - n.cc) >= n.T))
        && (above - b > 2 || (diff == 2 && above - b == 2))) {
        S = 0;
        return;
    }
    // Here S may keep the caller's value, which is the only such way out; everything that gets
    // past this block ends as 0.
    if (above <= 4 * a || n.W > 119) {
        if (n.b1 == 47 && n.b3 != 40 && n.thick >= 5
            && (n.w1 > 0.4 * (n.R - n.L) || (n.b2 == 22 && std::abs(n.c1 - n.cc) >= n.T)))
            S = 0;
        return;
    }
    S = 0;
}

void CheckUpperStrokeWindow(const StrokeNotation& n, int& S)
{
    const int first = n.c1 - n.w1 / 2;
    const int last = n.c2 + n.w2 / 2 - 1;
    const int h = n.blackIn(n.top + 1, first, last);
    const int g = n.blackIn(n.top + 2, first, last);
    const int l = n.w1 + n.w2;
    if (h - g >= -1 && h - g <= 6 && 0.847 * h > l - 1 && h > 0.75 * n.row(n.top + 1) && n.thick <= 9) {
        const double excess = 0.847 * h - l;
        // True when the scaled ink exceeds the two widths by less than one pixel and both rows
        // agree. With l = 10 and h = g = 12 the excess is 0.164, so S is 2; h = 14 gives 1.858 and
        // does not qualify.
        const bool even = 0 < excess && excess < 1 && h == g;
        const bool reaching = n.b2 == 21 && n.row(n.top + static_cast<int>(n.nx * 1.5)) > 0.6 * n.W;
        S = even || reaching ? 2 : 0;
        return;
    }
    if (h - g >= -1 && 0.8 * g >= l) {
        S = n.b2 == 21 && std::min(n.W, n.H) > 100 ? 2 : 0;
        return;
    }
    if (n.b2 == 22 && oneOf(n.b3, {43, 44}) && n.nx + n.top > (3 * n.H) / 5)
        S = 0;
}

// Compares the two rows above bottom within one window. The cases are tried in order, and those
// after the equality test can assume that a and b differ and that b exceeds a by less than 3.
void CheckStrokeBelowBar(const StrokeNotation& n, int& U)
{
    const int bottom = n.bottom;
    const int first = n.c1 - 2 - n.w1 / 2;
    const int last = n.c1 + 1 + n.w1 / 2;
    const int a = n.blackIn(bottom - 1, first, last);
    const int b = n.blackIn(bottom - 2, first, last);
    const int v = n.row(bottom - 2);
    const int thick = n.thick;
    if (b - a >= 3) {
        U = n.b2 == 23 && thick < 5 && 2 * thick < a && 2 * (b - a) < n.row(bottom - 3) - b ? 1 : 0;
        return;
    }
    if (a == b) {
        // The order matters, since later branches take what earlier ones leave. With thick = 6, a
        // = 7 sets 1, a = 4 keeps U or clears it, and a = 3 clears it.
        if (thick < 5 && a == 2)
            U = n.row(n.top + 1) == 0 ? 1 : 0;
        else if ((a == 3 && thick < 5 && n.row(n.top + 1) == 0) || (4 < thick && thick < a))
            U = 1;
        else if (a > thick / 2)
            U = thick < a || a > 5 || !oneOf(n.b2, {20, 22}) || n.row(bottom - 1) <= 2 * a ? U : 0;
        else
            U = 0;
        return;
    }
    if (a <= 2 && b <= 2) {
        U = 0;
        return;
    }
    const int left = n.c1 - n.w1 / 2;
    const int right = n.c1 + n.w1 / 2;
    const bool closed
        = (n.px(bottom, left - 1) && n.px(bottom, left)) || (n.px(bottom, right + 1) && n.px(bottom, right));
    const int r3 = n.row(bottom - 3);
    // Returns whether or not U changes, so a closed stroke that gets in here can keep the caller's
    // value and never reaches the final 1.
    if (n.b2 != 23 && closed && ((v - a != 1 && v - a != 2) || r3 <= 3 * v || thick > 7)) {
        if (!(n.row(bottom - 4) - r3 < 3 || v == a || (r3 < 4 && r3 <= 4 * v)))
            U = 0;
        return;
    }
    U = 1;
}

void CheckLowerStrokeWindows(const StrokeNotation& n, int& U)
{
    const int bottom = n.bottom;
    const int first = n.c1 - n.w1 / 2;
    const int last = n.c2 + n.w2 / 2 - 1;
    const int m = n.blackIn(bottom - 1, first, last);
    const int l = n.blackIn(bottom - 2, first, last);
    const int diff = m - l;
    // Nearly equal rows are settled here, with a wider tolerance of up to 8 for thin bars. U is
    // cleared only if the row is well short of rowMax and the window holds more ink than the
    // widths explain.
    if ((diff >= -1 && diff <= 5) || (diff >= 6 && diff <= 8 && n.thick <= 9)) {
        if (n.row(bottom - 1) < 0.65 * n.rowMax && n.w1 + n.w2 - 2 < 0.85 * m
            && (m > 0.6 * n.row(bottom - 1) || n.b2 == 22))
            U = 0;
        return;
    }
    if (diff >= -2 && n.w1 + n.w2 <= 0.8 * l) {
        U = n.b2 == 24 && std::min(n.W, n.H) > 100 ? 2 : 0;
        return;
    }
    if ((m == l || n.b2 < 23) && (n.c2 - n.c1 > 0.6 * n.W || (m == l && n.b2 == 22 && n.thick >= 5))) {
        U = 0;
        return;
    }
    // The least space between the strokes, scaled down for narrow cells: W = 45 gives 4, and from
    // W = 60 on it is 5.
    const int k = n.W < 60 ? n.W / 10 : 5;
    if (!((n.c2 - n.c1 - n.w1 / 2 - n.w2 / 2 > k || n.b2 == 24) && (n.b1 != 49 || n.b2 > 22)))
        U = 0;
}

// Only ever raises U to 1 and never clears it. It looks upward from the bottom for an empty row
// with ink one or two rows below it, then asks whether that ink lies in the window around cc.
void FindStrokeCrossingBelow(const StrokeNotation& n, int& U)
{
    const int first = n.cc - n.minW;
    const int last = n.cc + n.minW - 1;
    const double limit = n.bottom - n.nx;
    for (int i = n.bottom - 3; i > limit; --i) {
        if (i < 0 || n.row(i) != 0)
            continue;
        const bool next = n.row(i + 1) > 3;
        if (!next && !(i < n.bottom - 3 && n.row(i + 2) > 3))
            continue;
        // The ink needed grows with the bar but is capped: thick = 5 asks for more than 3 pixels,
        // and 8 or more asks for more than 6.
        if (n.blackIn(next ? i + 1 : i + 2, first, last) > std::min(n.thick - 2, 6)) {
            U = 1;
            return;
        }
    }
    if (U != 0 || n.b2 != 23 || n.b3 != 45)
        return;
    // A second search for one combination only, starting two rows lower. It needs no empty row,
    // just a sparse one with more than 7 of its pixels in the window.
    for (int i = n.bottom - 1; i > limit; --i) {
        if (i >= 0 && n.row(i) < n.W / 4 && n.blackIn(i, first, last) > 7) {
            U = 1;
            return;
        }
    }
}
