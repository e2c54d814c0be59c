/*
 * Corrects the count of strokes below a horizontal vowel's bar, which arrives in U and is changed
 * in place. One StrokeNotation is derived from the measurement and passed to a function chosen by
 * its type and by the incoming U. These functions share no other state, so a return without an
 * assignment confirms the count as it came. Where the tests here are not enough,
 * CheckStrokeBelowBar, CheckLowerStrokeWindows or FindStrokeCrossingBelow settles the count
 * instead.
 */
#include "ocr/cjk/korean/HangulHorizontalVowel.h"
#include "ocr/cjk/korean/HangulStrokeNotation.h"

namespace {

void DecideCompoundLower(const StrokeNotation& n, int& U)
{
    // A pair that passes this test becomes one stroke. Any other nonzero count is set to 1 or 0 by
    // comparing d1 with T, so 2 never leaves this function, and a count of 0 stays 0.
    if (U == 2 && n.b2 == 23 && ((n.d1 < n.T && n.col(n.c2) < n.col(n.c1)) || (n.d2 < n.T && n.w1 < n.col(n.c2)))) {
        U = 1;
        return;
    }
    if (U != 0)
        U = n.d1 <= n.T ? 1 : 0;
}

void DecideOneLower(const StrokeNotation& n, int& U)
{
    // U is 1 on entry: a plain return keeps the stroke, and reaching the last line drops it.
    const int b = n.bottom;
    if (n.d1 <= n.T && !(n.w1 == n.minW && n.d1 == n.T)) {
        if (n.type == 32 && n.b3 == 47 && b > 3 && n.row(b + 1) - n.row(b) < n.W / 5) {
            const int p2 = n.row(b - 2);
            const int p3 = n.row(b - 3);
            if (p3 - p2 > 2 || p2 < 3 || (p2 - p3 > 2 && p2 > n.W / 4)) {
                CheckStrokeBelowBar(n, U);
                return;
            }
        }
        // The test b < 2 stands before the pixel reads, so rows b - 1 and b - 2 exist whenever
        // they are read.
        const bool thin = n.w1 <= 2 * n.thick || n.thick < 4 || b < 2
            || ((n.thick < 10 || n.b2 > 22) && n.px(b - 1, n.c1 + 1) && n.px(b - 2, n.c1 + 1));
        const bool steps = n.b2 > 22 || n.row(b) - n.row(b - 1) <= 2 * n.w1
            || n.row(b - 1) - n.row(b - 2) <= (7 * n.w1) / 4 || n.thick < n.w1;
        // With c1 = 20 and w1 = 4 the window is columns 16 to 23, and three black pixels there in
        // row b - 1 or b - 2 are enough.
        const int first = n.c1 - 2 - n.w1 / 2;
        const int last = n.c1 + 1 + n.w1 / 2;
        const bool inked = n.type != 32 || n.b2 == 23 || n.w1 > 4 || n.thick < 4 || n.blackIn(b - 1, first, last) >= 3
            || n.blackIn(b - 2, first, last) >= 3;
        if (!(thin && steps && inked))
            U = 0;
        return;
    }
    if (n.F && n.b2 == 23 && n.d1 < 2 * n.T)
        return;
    if (n.type == 22 && n.b2 == 23 && (std::abs(n.c1 - n.colMaxAt) < n.T || std::abs(n.c2 - n.colMaxAt) < n.T))
        return;
    if (n.cc < n.colMaxAt && (n.top - b) / 2 < n.w1 && std::abs(n.c1 - n.colMaxAt) <= n.T
        && ((n.b2 == 22 && n.W > 30 && n.colMax > 0.7 * n.H) || n.b2 == 23) && oneOf(n.b3, {40, 41, 43, 47})
        && std::abs(n.c1 + n.w1 / 2 - n.W) > n.W / 10)
        return;
    U = 0;
}

void DecideTwoLowerNear(const StrokeNotation& n, int& U)
{
    const int b = n.bottom;
    if (n.c2 - n.c1 > 0.75 * n.span && n.type == 32) {
        const bool kept
            = (n.b1 == 47 && (n.b3 == 47 || (n.b2 == 24 && n.b3 == 40))) || (n.b1 != 47 && n.b3 == 47 && n.b2 == 24);
        if (!kept)
            U = 0;
        return;
    }
    // With w1 = 10, w2 must lie between 6 and 17. The row test matters up to b = 12, where 0.67 *
    // b is 8.04 against 8; from b = 13 on it is passed without looking at the row.
    if (n.w2 > 1.7 * n.w1 || n.w1 > 1.7 * n.w2 || !(0.67 * b <= b - 4 || 0.85 * n.row(b - 2) <= n.w2 + n.w1)
        || (n.H / 4 > b - n.nx && n.b3 == 44)) {
        U = 0;
        return;
    }
    // b > 5 keeps row b - 6 inside the cell. Taking the smallest of the three rows means the pair
    // is dropped just when both widths together fall short of 85% of every one of them.
    if (b > 5 && std::min(n.W, n.H) < 100
        && n.w2 + n.w1 < 0.85 * std::min({n.row(b - 6), n.row(b - 4), n.row(b - 2)})) {
        U = 0;
        return;
    }
    if (n.b2 == 22 && n.b3 == 45) {
        U = 0;
        return;
    }
    if (n.type == 22 && n.b2 == 23 && std::abs(n.col(n.c1) - n.col(n.c2)) > n.rowMax / 3
        && (std::abs(n.c1 - n.colMaxAt) < n.T || std::abs(n.c2 - n.colMaxAt) < n.T)) {
        U = 1;
        return;
    }
    if (n.b3 == 47 && b > 1) {
        CheckLowerStrokeWindows(n, U);
        return;
    }
    if (oneOf(n.b1, {42, 43, 47}) && n.b3 == 43 && n.runs >= 3)
        U = 0;
}

void DecideTwoLowerFar(const StrokeNotation& n, int& U)
{
    // The first two tests keep both strokes; whatever passes them is reduced to 1 or 0.
    if (n.type == 32 && n.b2 == 24 && n.b3 == 41 && n.d1 < n.T)
        return;
    if (n.type == 22 && n.b2 == 24 && n.bottom > (n.H + 3) / 4)
        return;
    if (n.d1 < n.T || n.d2 < n.T) {
        U = 1;
        return;
    }
    if (n.b2 == 23 && (n.d1 < n.T + 2 || n.d2 < n.T + 2)) {
        U = 1;
        return;
    }
    if (n.b2 != 23 && !(n.b2 == 22 && n.W >= 31 && n.colMax > 0.7 * n.H)) {
        U = 0;
        return;
    }
    const bool away = std::abs(n.c1 - n.colMaxAt) > n.T && std::abs(n.c2 - n.colMaxAt) > n.T;
    // The whole chain of || is the condition of the ?:, so any one of the three terms gives 0.
    U = away || !oneOf(n.b3, {40, 41, 43, 47}) || n.colMaxAt <= n.cc ? 0 : 1;
}

void DecideNoLowerThinBar(const StrokeNotation& n, int& U)
{
    // The caller enters with b > 3, so rows b - 1 to b - 4 all exist. U is still 0 and changes
    // when a short piece of ink is found apart from the bar.
    const int b = n.bottom;
    const int q = n.W / 5;
    const int r1 = n.row(b - 1);
    const int r2 = n.row(b - 2);
    const int r3 = n.row(b - 3);
    const int r4 = n.row(b - 4);
    const auto nearCentre = [&](int r) { return n.blackIn(r, n.cc - 1, n.cc + 1) > 0; };
    if (n.H < 35
        && ((2 < r2 && r2 < q && (r3 == 0 || r4 == 0))
            || ((r1 == 0 || r2 == 0)
                && ((2 < r3 && r3 < q && nearCentre(b - 3)) || (2 < r4 && r4 < q && nearCentre(b - 4)))))) {
        U = 1;
        return;
    }
    if (n.type == 32 && n.thick > 4) {
        FindStrokeCrossingBelow(n, U);
        return;
    }
    if (n.type == 32 && n.thick <= 3 && r1 == 0 && r2 == 0 && n.col(n.cc) > n.colMax / 2) {
        // The search depth grows with the width: W = 40 looks at rows b - 3 and b - 4, while a W
        // below 30 looks at none.
        for (int i = b - 3; i >= b - n.W / 10 && i >= 0; --i) {
            if (n.row(i) > 0 && n.row(i) < n.W / 4 && n.px(i, n.cc)) {
                U = 1;
                return;
            }
        }
    }
}

void DecideNoLower(const StrokeNotation& n, int& U)
{
    const int b = n.bottom;
    if (0.4 * n.span < n.w1 && n.w1 < 0.62 * n.span && n.b2 == 23) {
        if (!(n.d1 > 3 && n.c2 < 1))
            U = 1;
        return;
    }
    if (n.span / 2 < n.w1 && n.w1 < 0.95 * n.span && n.b2 == 24 && b > 1) {
        // A black pixel followed by two white ones is the right edge of a stroke. One such edge
        // near cc in either row makes the count 2.
        const int t = std::max(n.T, 2);
        for (int j = n.cc - t; j <= n.cc + t; ++j) {
            for (int r : {b - 1, b - 2}) {
                if (n.px(r, j) && !n.px(r, j + 1) && !n.px(r, j + 2)) {
                    U = 2;
                    return;
                }
            }
        }
        return;
    }
    if (n.w1 == 0 && b > 3 && (n.b2 == 23 || (n.b2 == 22 && n.thick > 7))) {
        DecideNoLowerThinBar(n, U);
        return;
    }
    if (n.w1 >= 1 && n.thick >= 4 && b >= 2) {
        if (n.d1 <= 2 * n.T && n.b2 == 23 && n.row(b - 3) >= n.minW && n.row(b - 2) >= n.minW) {
            U = 1;
        } else if (n.d1 <= n.T && n.w1 == 4) {
            const int r = n.row(b - 1) > n.row(b - 2) ? b - 1 : b - 2;
            if (n.blackIn(r, n.c1 - 3, n.c1 + 2) >= 3)
                U = n.b2 < 23 && n.row(b - 2) > 16 ? 0 : 1;
        }
        return;
    }
    if (n.w1 >= 1 && n.b2 == 23 && n.thick <= 3 && n.d1 <= n.T && b >= 1) {
        // Both ends must be open, each with at least one white pixel of its two: c1 = 20 and w1 =
        // 5 test columns 17 and 18, then 22 and 23.
        const int left = n.c1 - n.w1 / 2;
        const int right = n.c1 + n.w1 / 2;
        const bool open
            = (!n.px(b - 1, left - 1) || !n.px(b - 1, left)) && (!n.px(b - 1, right + 1) || !n.px(b - 1, right));
        if (open)
            U = 1;
    }
}

void DecideThreeLower(const StrokeNotation& n, int S, int& U)
{
    if (n.b3 == 45 && n.d2 <= n.T) {
        U = 1;
        return;
    }
    if (n.b2 == 23 && (n.d1 <= n.T || n.d2 <= n.T || std::abs(n.c3 - n.cc) <= n.T)) {
        U = S == 0 ? 1 : 0;
        return;
    }
    // Three strokes never stay three. A pair of similar widths centred on cc leaves 2, for example
    // c2 = 30 and c3 = 50 about cc = 41; otherwise the count is 0.
    const int k = std::min(n.T, 10);
    const bool paired = (n.dm <= k && std::abs(n.w1 - n.w2) <= 3)
        || (std::abs((n.c2 + n.c3) / 2 - n.cc) <= k && std::abs(n.w3 - n.w2) < 4)
        || (std::abs((n.c1 + n.c3) / 2 - n.cc) <= k && std::abs(n.w1 - n.w3) <= 3);
    U = paired && (n.w2 + n.w1 + n.w3 < 0.8 * n.span || n.span < (3 * n.W) / 5) ? 2 : 0;
}

} // namespace

void DecideLowerStrokeCount(const HorizontalVowelMeasure& m, int S, int& U)
{
    const StrokeNotation n(m);
    if (n.type == 31) {
        DecideCompoundLower(n, U);
        return;
    }
    if (n.type != 22 && n.type != 32 && n.type != 43)
        return;
    // The functions below rely on this dispatch for their starting value of U. A count outside 0
    // to 3 is not examined and becomes 0.
    if (U == 1)
        DecideOneLower(n, U);
    else if (U == 2)
        (n.dm < std::min(n.T, 10) ? DecideTwoLowerNear : DecideTwoLowerFar)(n, U);
    else if (U == 0)
        DecideNoLower(n, U);
    else if (U == 3)
        DecideThreeLower(n, S, U);
    else
        U = 0;
}
