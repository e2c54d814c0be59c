/*
 * Corrects the number of strokes counted above a horizontal bar, using the layout type, the
 * component codes and the shape of the ink. DecideUpperStrokeCount takes the raw count in S,
 * builds one StrokeNotation, and passes both to a handler chosen by type and count. The handlers
 * change S in place, so a return without an assignment confirms the count it came in with. Rows
 * are numbered upward, which is why the rows just above the bar are top + 1, top + 2 and so on,
 * and why they are tested against H before many of the reads.
 */
#include "ocr/cjk/korean/HangulHorizontalVowel.h"
#include "ocr/cjk/korean/HangulStrokeNotation.h"

namespace {

// Type 31 leaves here with a count of 0 or 1, however many strokes were counted.
void DecideCompoundUpper(const StrokeNotation& n, int& S)
{
    // A stroke off centre is dropped, but b2 == 20 gets double the tolerance in cells under 100:
    // with T = 4 a distance of 6 is kept and 8 is not.
    if (S == 1 && n.d1 > n.T) {
        if (!(n.b2 == 20 && n.d1 < 2 * n.T && std::max(n.W, n.H) < 100))
            S = 0;
    } else if (S == 1) {
        if (n.b2 == 22 && !((n.w1 <= 3 * n.thick || n.thick < 3) && n.c1 + n.w1 / 2 <= n.row(n.top)))
            S = 0;
    } else if (S == 0) {
        // A run was measured but not counted; it becomes a stroke when it is wider than the
        // narrowest width the trace accepts.
        if (n.b2 == 20 && n.w1 > n.minW)
            S = 1;
        else if (n.b2 == 20 && n.w1 == 0 && n.thick == 2 && n.top + 3 < n.H && n.row(n.top + 2) > 0
            && n.row(n.top + 2) <= n.minW && n.col(n.top + 3) >= n.minW && n.row(n.top + 3) != 0)
            S = 1;
        else if (n.thick == 2 && n.w1 > 2 * n.minW && n.d1 <= 3)
            S = 1;
    } else {
        // Several strokes fall to one if the first is near enough to the centre, otherwise to
        // none.
        S = n.d1 > n.T && (n.b2 != 20 || n.d1 >= 2 * n.T) ? 0 : 1;
    }
}

// The single stroke lies more than T from the centre. The early returns are the exceptions that
// keep it; falling through drops it or, for b2 == 21, may raise the count to 2.
void DecideOneUpperFar(const StrokeNotation& n, int& S)
{
    const int u = n.b1;
    if (n.type == 22) {
        if ((oneOf(u, {40, 50}) && n.b2 == 20 && n.c1 < n.cc)
            || (u == 40 && n.c1 < n.cc && n.cc - n.c1 < 2 * n.T && n.col(n.c1) > n.H / 2))
            return;
        if (oneOf(u, {45, 51}) && n.b2 == 20 && n.d1 < 2 * n.T)
            return;
        if (u == 53 && oneOf(n.b2, {20, 22}) && n.d1 <= 2 * n.T)
            return;
        if (!oneOf(u, {40, 46, 48, 49, 50}) && n.c1 > n.cc && n.col(n.c1) > n.H / 2
            && std::abs(n.c1 - (3 * n.W) / 4) < n.T && 2 < n.thick && n.thick < n.w1)
            return;
        if (n.b2 == 20 && n.R > 0.95 * n.W && std::abs(n.c1 - (n.L + n.R) / 2) <= n.T)
            return;
        if (u == 48 && std::abs(n.c1 - n.colMaxAt) < n.T && n.W / 3 < n.colMaxAt && n.colMaxAt < (2 * n.W) / 3)
            return;
        // The second slot can hold a centre although one stroke was counted. If the midpoint of
        // the two slots is central, the pair is restored.
        S = n.b2 == 21 && n.c2 >= 1 && n.dm <= n.T && n.thick <= 2 ? 2 : 0;
        return;
    }
    if (n.type == 32) {
        if (u == 48 && std::abs(n.c1 - n.colMaxAt) < n.T && n.W / 3 < n.colMaxAt && n.colMaxAt < (2 * n.W) / 3)
            return;
        if (n.b2 == 20
            && ((u == 40 && n.c1 < n.cc && n.cc - n.c1 < 2 * n.T)
                || (u == 49 && n.c1 < n.cc && n.c2 - n.cc < 2 * n.T && 2 * n.w1 < n.w2)))
            return;
        if (n.b2 == 21 && n.w2 > n.maxWidth && n.nx <= 5 && n.dm <= n.T) {
            S = 2;
            return;
        }
        // The bar sits to one side when one margin is more than twice the other, as with L = 10
        // and a right margin of 4, so the stroke is judged against the bar's own middle.
        const int margin = n.W - n.R;
        if (n.b2 == 21 && u == 47 && n.b3 == 47 && n.c1 - (n.L + n.R) / 2 > n.T && n.row(n.top + 1) > n.W / 2
            && (2 * margin < n.L || 2 * n.L < margin)) {
            S = 2;
            return;
        }
        S = 0;
    }
}

// The single stroke is central and stands unless a rule finds it too wide for a stroke, part of
// other ink, or one of a pair.
void DecideOneUpperNear(const StrokeNotation& n, int& S)
{
    if (n.thick > 9 && 2 * n.thick < n.w1 && n.b2 > 21) {
        S = 0;
        return;
    }
    if (n.b2 == 21 && n.w2 > n.maxWidth && n.nx <= 3 && n.dm <= n.T) {
        S = 2;
        return;
    }
    if (n.type == 22) {
        if (n.b2 == 22 && n.b1 == 40 && n.W < n.H && std::abs(n.c1 - n.colMaxAt) <= n.T) {
            S = 0;
        } else if (n.b2 == 21 && n.b1 == 52 && n.thick == 2 && 0 < n.cc && n.cc < n.c1) {
            // The counted stroke is right of centre, so a column on the left nearly as full as the
            // fullest one is taken as its missing partner.
            for (int x = 0; x < n.cc; ++x) {
                if (n.col(x) > 0.85 * n.colMax) {
                    S = 2;
                    break;
                }
            }
        }
        return;
    }
    if (n.type != 32)
        return;
    const int rise = n.top - n.bottom;
    // The stroke is too wide for the cell: w1 = 16 gives 15 * 3.358 = 50.4, so it is dropped in
    // cells up to 50 wide.
    if (oneOf(n.b1, {47, 53}) && n.W < (n.w1 - 1) * 3.358) {
        S = 0;
        return;
    }
    if (n.b1 == 47 && n.w1 < rise && n.H > 100 && n.top + 3 < n.H && 4 * n.w1 < n.row(n.top + 3)) {
        S = 0;
        return;
    }
    if (n.b1 == 47 && 2 * rise < n.w1 && n.thick > 3 && n.top + 2 < n.H
        && (!n.px(n.top + 2, n.c1) || (n.b2 > 22 && n.w1 > 0.4 * n.span))) {
        S = 0;
        return;
    }
    if (n.b1 == 40 && n.b3 == 41 && n.c1 < n.colMaxAt && n.colMaxAt - n.c1 < n.w1) {
        S = 0;
        return;
    }
    // The pixel check has the last word for these codes, and the rule below is not tried after it.
    if (n.thick >= 2 && n.top + 3 < n.H && oneOf(n.b1, {44, 47, 53})) {
        CheckBarGapPattern(n, S);
        return;
    }
    if (n.b2 > 21
        && ((n.b1 == 40 && n.w1 < 6)
            || (n.b2 > 22 && n.b3 == 41 && n.top + 2 < n.H && 3 * n.w1 < n.row(n.top + 2) && n.W < 50)))
        S = 0;
}

void DecideOneUpper(const StrokeNotation& n, int& S)
{
    // The test is one-sided: the mean of the stroke and the fullest column may lie any distance
    // left of the centre, but at most T to the right.
    if (n.type == 22 && oneOf(n.b1, {40, 43, 50}) && 5 < n.thick && n.thick < n.w1
        && (n.c1 + n.colMaxAt) / 2 - n.cc <= n.T)
        return;
    if (n.d1 > n.T)
        DecideOneUpperFar(n, S);
    else
        DecideOneUpperNear(n, S);
}

// No stroke was counted, but the first slot may still hold a run that was refused. Its width,
// place and surroundings decide whether it was one stroke or two grown together.
void DecideNoUpper(const StrokeNotation& n, int& S)
{
    if (n.type == 22) {
        if (n.b2 == 20 && n.row(n.top + 1) > 0.6 * n.rowMax && n.w1 > n.minW)
            S = 1;
        else if ((n.b2 == 21 && n.span / 2 < n.w1 && n.d1 < 2 * n.T)
            || (n.b2 <= 22 && n.span / 2 < n.w1 && n.H < n.W && (5 * n.thick) / 2 < n.w1 && n.d1 <= 2 * n.T))
            S = 2;
        else if ((n.b2 == 20 || n.d1 <= n.T) && n.w1 > 2 && n.top + 3 < n.H && std::abs(n.row(n.top + 2) - n.w1) < 4
            && n.row(n.top + 3) != 0)
            S = 1;
        return;
    }
    if (n.type != 32)
        return;
    if (n.w1 > n.maxWidth && n.b2 != 21 && n.thick > 1 && n.top + 2 < n.H && oneOf(n.b1, {44, 47, 53})) {
        CheckBarGapPattern(n, S);
        return;
    }
    if (n.b1 != 53 && n.b2 == 20 && 2 * n.minW <= n.w1 && n.w1 <= n.span && n.row(0) <= (2 * n.rowMax) / 3
        && std::abs(n.c1 - n.W / 2) < n.W / 3 && ((n.thick == 1 && n.W < 50) || (n.thick <= n.minW + 1 && n.W < 55))) {
        // For b1 == 43 a run far to the right is not restored, even though the tests above let it
        // through.
        S = n.b1 == 43 && n.c1 - n.cc > 3 * n.T ? 0 : 1;
        return;
    }
    if (n.b1 == 47 && n.b2 == 21 && n.span / 2 < n.w1 && n.w1 <= n.span) {
        S = 2;
        return;
    }
    if (n.b1 == 47 && n.b2 == 21 && !(n.b3 != 47 && n.d1 > std::max(3 * n.T, 5)) && n.w1 > 2 && 4 < n.thick
        && n.thick < 12) {
        // For a span of 60 this accepts 31 to 56 black pixels: wide enough for a merged pair, but
        // less than another row of the bar itself.
        const auto inside = [&](int v) { return n.span / 2 < v && v < 0.95 * n.span; };
        if (inside(n.row(n.top + 1)) || inside(n.row(n.top + 2)))
            S = 2;
    }
}

// Rules (e) to (i) of the far case for type 32.
void DecideTwoUpperFar32(const StrokeNotation& n, int& S, int k)
{
    // The order matters: the rules for particular codes come before the spacing check, and the
    // last line drops whatever none of them recognised, apart from a first stroke slightly left of
    // centre.
    if (n.b2 == 22 && n.b1 == 54) {
        S = StrokeBreaksAbove(n, n.c1, n.w1, n.top + 1);
        return;
    }
    if (n.b2 == 22 && n.b1 == 52 && (2 * n.row(n.top + 2) < n.w2 + n.w1 || 2 * n.w2 <= n.w1 || 2 * n.w1 <= n.w2)) {
        S = 0;
        return;
    }
    // Here the strokes are compared with the middle of the bar instead of the cell's centre, since
    // the bar may itself be displaced.
    const int middle = (n.L + n.R) / 2;
    if (n.b2 == 20 && std::abs(n.c1 - middle) < k) {
        S = 1;
        return;
    }
    if (oneOf(n.b2, {21, 22}) && n.b1 == 47 && n.b3 == 47 && std::abs((n.c1 + n.c2) / 2 - middle) < k)
        return;
    // One of the two must be narrow and central. The gap is the space between the runs: centres 20
    // and 32 with widths 6 and 8 leave 12 - 4 - 3 = 5, and a negative value means overlap.
    if (((n.d1 <= n.T && n.w1 < (n.W + 1) / 3) || (n.d2 < n.T && n.w2 < n.W / 3)) && n.gap >= 0 && n.W < 1.35 * n.H) {
        CheckStrokeSpacing(n, S);
        return;
    }
    // With T = 5, a first stroke 1 to 8 columns left of the centre survives as one.
    S = oneOf(n.b1, {40, 50}) && 0 < n.cc - n.c1 && n.cc - n.c1 <= 1.6 * n.T ? 1 : 0;
}

void DecideTwoUpperFar22(const StrokeNotation& n, int& S)
{
    if (n.b2 == 21
        && ((n.colMaxAt > 0.65 * n.W && n.colMaxAt - n.c2 > (3 * n.w2) / 4)
            || (n.colMaxAt < 0.65 * n.W && n.colMaxAt - n.c2 < n.T)))
        return;
    // The fullest column stands far right beside the second stroke, so that stroke is not counted
    // and at most the first remains.
    if (n.colMaxAt > 0.75 * n.W && n.colMaxAt - n.c2 < n.T && 0 < n.cc - n.c1 && n.cc - n.c1 < 2 * n.T) {
        S = n.b1 == 40 && n.w2 > 1.75 * n.w1 && n.w2 >= 16 && n.col(n.c1) < n.H / 2 ? 0 : 1;
        return;
    }
    if (((n.d1 > n.T || n.w1 >= (n.W + 1) / 3) && (n.d2 >= n.T || n.w2 >= n.W / 3)) || n.gap < 0) {
        S = 0;
        return;
    }
    CheckStrokeSpacing(n, S);
}

// The close pair of type 48 and 49 consonants: two strokes of like width keep their count.
void CheckLikePair(const StrokeNotation& n, int& S)
{
    // Row top + 3 is read without a test, so callers must check it against H. Widths 6 and 8 are
    // alike, while 6 and 9 already fail because 9 < 9 is false.
    if (!(n.b2 < 22 && n.w1 < 1.5 * n.w2 && n.w2 < 1.5 * n.w1 && n.row(n.top + 3) <= 1.5 * n.row(n.top + 2)))
        S = 0;
}

void DecideTwoUpperNear32(const StrokeNotation& n, int& S)
{
    const int u = n.b1;
    if (u == 53) {
        CheckUpperStrokeWindow(n, S);
        return;
    }
    if (u == 47) {
        // A second run over two and a half times as wide as the first must also have ink two rows
        // above the bar, or both are dropped.
        if (n.w2 <= 2.5 * n.w1 || n.px(n.top + 2, n.c2))
            CheckUpperStrokeWindow(n, S);
        else
            S = 0;
        return;
    }
    if (n.c2 - n.c1 > 0.7 * n.span) {
        if (u == 40 && n.b2 == 20 && n.b3 == 47)
            S = 1;
        else if (!(u == 43 && n.b2 == 21 && n.b3 == 47))
            S = 0;
        return;
    }
    // Nearly touching runs are one stroke for b2 == 20: W = 60 allows a gap of up to 4. Other
    // codes lose both in the next rule unless b2 is 21 and the runs are not too wide together.
    if (n.b2 == 20 && n.gap <= n.W / 15) {
        S = 1;
        return;
    }
    if ((n.b2 != 21 || n.w2 + n.w1 > 0.9 * n.span) && n.gap <= n.W / 15) {
        S = 0;
        return;
    }
    const int lead = n.cc - n.c1;
    if (oneOf(u, {40, 50, 54}) && oneOf(n.b3, {41, 47}) && 0 < lead && lead < 2 * n.T
        && (3 * n.W) / 4 < n.w2 / 2 + n.c2) {
        if (u == 54 && n.b2 == 22 && !(lead <= n.T && lead < n.W / 7)) {
            // The break test begins a third of the bar's height above its top, so a rise of 9
            // starts it at top + 3.
            const int rise = n.top - n.bottom;
            S = StrokeBreaksAbove(n, n.c1, n.w1, n.top + (rise > 2 ? rise / 3 : 1));
        } else {
            S = 1;
        }
        return;
    }
    if (n.w2 + n.w1 < n.col(n.top + 2) / 2 && std::abs(n.w1 - n.w2) > 0.6 * std::min(n.w1, n.w2)) {
        S = n.d1 < 3 || n.d2 < 3 ? 1 : 0;
        return;
    }
    if (oneOf(u, {48, 49}) && n.thick > 2 && n.top + 3 < n.H)
        CheckLikePair(n, S);
}

void DecideTwoUpperNear22(const StrokeNotation& n, int& S)
{
    const int u = n.b1;
    if (n.c2 - n.c1 > 0.7 * n.span) {
        if (!(oneOf(u, {46, 47}) && n.b2 == 21 && n.dm < n.T && n.W >= 31))
            S = 0;
        return;
    }
    // The second run coincides with nearly the fullest column well to the right, so it is taken
    // for other ink. Cells of at most 29 by 29 with b2 == 21 keep both.
    if (oneOf(u, {40, 50, 54}) && n.col(n.c2) > 0.85 * n.colMax && std::abs(n.colMaxAt - n.c2) <= n.w2 / 2
        && n.c2 > 0.6 * n.W) {
        if (!(n.H <= 29 && n.W <= 29 && n.b2 == 21))
            S = 1;
        return;
    }
    if (n.b2 == 20
        && ((n.d1 < n.dm && (n.thick < 4 || n.W > 80) && n.d1 <= n.T && n.gap < n.W / 5)
            || (n.d1 <= n.T && (n.c2 >= (17 * n.W) / 20 || n.w2 >= 2.5 * n.w1)))) {
        S = 1;
        return;
    }
    if (oneOf(u, {48, 49}) && n.thick >= 3 && n.top + 3 < n.H)
        CheckLikePair(n, S);
}

void DecideTwoUpper(const StrokeNotation& n, int& S)
{
    const int k = std::min(n.T, 10);
    // A pair is far when its midpoint is off centre by k or more, or when the first stroke begins
    // in the left eighth of the cell.
    const bool far = n.dm >= k || n.c1 < n.W / 8;
    if (far) {
        if (n.type == 22)
            DecideTwoUpperFar22(n, S);
        else if (n.type == 32)
            DecideTwoUpperFar32(n, S, k);
        return;
    }
    // Even a central pair goes to the far rules for these codes when the runs nearly touch or the
    // second sits by the fullest column.
    if (n.type == 32 && oneOf(n.b1, {40, 50})
        && (n.gap <= n.W / 10 || (oneOf(n.b3, {43, 44, 47}) && std::abs(n.colMaxAt - n.c2) < n.T))) {
        DecideTwoUpperFar32(n, S, k);
        return;
    }
    if (n.type == 32)
        DecideTwoUpperNear32(n, S);
    else if (n.type == 22)
        DecideTwoUpperNear22(n, S);
}

// Handles three strokes or more by looking for the one or two that belong to the vowel; if no
// arrangement fits, none are kept.
void DecideManyUpper(const StrokeNotation& n, int& S)
{
    const bool firstOrSecond = n.d2 <= n.T || n.d1 <= n.T;
    if (S == 3 && firstOrSecond
        && (oneOf(n.b1, {48, 49, 58}) || (n.b1 == 46 && n.type == 32) || (n.b1 == 52 && n.b2 == 20))) {
        S = 1;
        return;
    }
    // Two of the first three strokes must lie evenly about the centre. The second and third are
    // tried only when there are exactly three.
    const bool paired = std::abs((n.c1 + n.c3) / 2 - n.cc) < n.T || n.dm < n.T
        || (std::abs((n.c2 + n.c3) / 2 - n.cc) < n.T && S == 3);
    if ((n.b2 == 21 || (n.colMaxAt < n.c3 && S < 4)) && paired) {
        S = 2;
        return;
    }
    // A third stroke at the right end of the bar is left out when the first two are centred.
    if (n.dm < n.T && std::abs(n.c3 - n.R) < n.T && n.type != 22) {
        S = 2;
        return;
    }
    if ((oneOf(n.b1, {40, 43, 46, 53, 54}) || (oneOf(n.b1, {42, 44}) && n.b2 == 20))
        && (S == 3 || (S == 4 && n.b2 == 20))) {
        S = n.d2 > n.T && n.d1 > n.T && std::abs(n.c3 - n.cc) > n.T ? 0 : 1;
        return;
    }
    S = 0;
}

} // namespace

void DecideUpperStrokeCount(const HorizontalVowelMeasure& m, int& S)
{
    const StrokeNotation n(m);
    if (n.type == 31) {
        DecideCompoundUpper(n, S);
        return;
    }
    // Other layouts keep the count they came with.
    if (n.type != 22 && n.type != 32 && n.type != 43)
        return;
    if (S == 1) {
        DecideOneUpper(n, S);
    } else if (S == 0) {
        DecideNoUpper(n, S);
    } else {
        // This comes before the two-stroke rules because three runs under these codes discredit
        // the whole count.
        if (oneOf(n.b1, {42, 43, 47}) && n.b3 == 43 && n.runs >= 3)
            S = 0;
        else if (S == 2)
            DecideTwoUpper(n, S);
        else
            DecideManyUpper(n, S);
    }
    // A last chance for a stroke the rules dropped: a column in the middle fifth at least half as
    // full as the fullest restores it. W = 50 searches columns 20 to 29.
    if (n.type == 22 && n.b1 == 40 && n.b2 == 20 && S == 0 && n.W < 1.8 * n.H) {
        for (int x = (2 * n.W) / 5; x < (3 * n.W) / 5; ++x) {
            if (n.col(x) >= n.colMax / 2) {
                S = 1;
                break;
            }
        }
    }
}
