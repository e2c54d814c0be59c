/*
 * Picks among the vowel codes 2, 3 and 4 for a vowel with one vertical bar, using the strokes
 * traced to the bar's left. decide() first tidies the stroke list, then a review of one or two
 * strokes may end the decision or lower the count, and the final count selects the function that
 * writes the code. Rows are numbered upward from the cell's bottom, so the first stroke lies below
 * the second. Each path ends in write(), which can still replace the chosen code by b2. Count and
 * stroke values are working copies, so changing them leaves the caller's RowStrokes as it was.
 */
#include "ocr/cjk/korean/HangulVerticalVowel.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The decision of the second one-bar pass over its own copies of the strokes. Every path writes the
// vowel; the shared endings are members.
struct OneBarDecision {
    VerticalVowelMeasure& m;
    const LeftStrokeTrace& trace;
    int count, c1, t1, len1, c2, t2, len2, c3, t3, run;
    int W, H, hU, rowCut, w, s, b1, b2, b3, type, xi, K, gap;
    // Members are initialised in declaration order, and upperLimit, lowLimit and bn are computed
    // from rowCut, hU, H and s, so they must stay declared after those. With rowCut 20 and hU 60,
    // lowLimit is 32 and upperLimit 65; with rowCut 0, upperLimit is 0.8 of H.
    double upperLimit;
    int lowLimit, bn;
    bool recording, slantCheck;

    OneBarDecision(VerticalVowelMeasure& measure, const LeftStrokeTrace& t, const RowStrokes& k)
        : m(measure)
        , trace(t)
        , count(k.strokeCount)
        , c1(k.c(1))
        , t1(k.t(1))
        , len1(k.len(1))
        , c2(k.c(2))
        , t2(k.t(2))
        , len2(k.len(2))
        , c3(k.c(3))
        , t3(k.t(3))
        , run(k.run)
        , W(m.W())
        , H(m.H())
        , hU(m.hU)
        , rowCut(m.rowCut)
        , w(m.w())
        , s(m.s)
        , b1(m.b(1))
        , b2(m.b(2))
        , b3(m.b(3))
        , type(m.type())
        , xi(t.xi)
        , K(t.K)
        , gap(t.gap)
        , upperLimit(rowCut != 0 ? rowCut + 0.75 * hU : 0.8 * H)
        , lowLimit(rowCut + hU / 5)
        , bn(4 * (s - m.leftLimit()) / 5)
        , recording(t.flags.recording)
        , slantCheck(t.flags.slantCheck)
    {
    }

    // The rows left between the two strokes, with each half thickness rounded down: c1 = 20, t1 =
    // 5, c2 = 30, t2 = 4 give 30 - 2 - 20 - 2 = 6. Overlapping strokes make it negative.
    int g() const { return c2 - t2 / 2 - c1 - t1 / 2; }
    // Row counts below row 0 make the term false: only the placeholder stroke at row 0 reads there.
    bool rowAbove(int r, double v) const { return r >= 0 && m.row(r) > v; }
    bool rowAtMost(int r, double v) const { return r >= 0 && m.row(r) <= v; }

    void write(int v)
    {
        // The override looks at the run that the trace left open, not at v: a run beyond 3 * K
        // makes the code b2 whatever the branches chose. New branches must therefore write through
        // here and not set m.vowel themselves.
        m.vowel = v;
        if (run > 3 * K && type == 33 && w <= H / 15 && std::abs(m.col(s - 1) - m.col(s)) <= 9)
            m.vowel = b2;
    }
    // The fallback of the other endings. It gives 2 unless b2 is 3 and a long open run supports
    // it.
    void endingD() { write(b2 == 3 && run > 2 * K && w <= 3 && H >= 101 ? 3 : 2); }
    void endingB()
    {
        if (b1 == 46 && b2 == 3 && W >= 70 && m.col(s - xi) > 0.8 * w && w >= 8 && run == 0)
            write(3);
        else
            endingD();
    }
    void endingF()
    {
        if (b2 == 4 && run > K && H >= 60)
            write(4);
        else
            endingD();
    }
    void endingZ()
    {
        // Ends a decision in which no stroke is believed. Each type may keep its own b2 on strong
        // evidence, 3 for type 21 and 4 for type 33, before falling back to endingD.
        if (type == 21)
            endingB();
        else if (type == 33)
            endingF();
        else
            endingD();
    }

    void merge()
    {
        // The merged stroke lies midway and carries both thicknesses: strokes at rows 40 and 46
        // with thicknesses 4 and 5 become one at row 43 with thickness 9. The rows between them
        // are not added.
        c1 = (c1 + c2) / 2;
        t1 = t1 + t2;
        count = 1;
    }

    bool reviewTwo();
    bool reviewOneType33();
    bool reviewOneType21();
    bool reviewOne();
    void decideThree();
    void decideMany();
    void decideTwo();
    void twoType33();
    void twoType33ByFinal();
    void twoType33T(bool p);
    void twoType33Z(bool p);
    void twoType33U();
    void twoType33V();
    void twoType33X();
    void twoType21();
    void decideOne();
    void oneInBand();
    void oneOutside();
    void decide();
};

// Answers true when the review ended the decision with a write.
bool OneBarDecision::reviewTwo()
{
    // A second stroke much thinner than both the bar and the first stroke is dropped: w = 12, t1 =
    // 9 and t2 = 4 pass, since 10 < 12 and 9 > 8.
    if (5 * t2 / 2 < w && t1 > 2 * t2 && w >= 11 && trace.x < 0.5) {
        count = 1;
        return false;
    }
    if (type == 21 && oneOf(b1, {41, 42, 43, 51, 52}) && c1 < H / 2 && c2 > 9 * H / 10 && std::max(W, H) > 100) {
        endingB();
        return true;
    }
    bool toF = false;
    bool toD = false;
    // In large cells the two flags are evidence for two separate strokes. Either one prevents the
    // reduction to a single stroke about the middle of hU.
    if (std::max(W, H) > 100) {
        if (b2 == 4)
            toF = t1 + t2 >= w || g() > 2;
        else
            toD = (t1 <= 2 * t2 && t2 <= 2 * t1) || g() > 2;
        if (!toF && !toD && std::abs(c1 - rowCut - hU / 2) <= (t1 + t2) / 2) {
            count = 1;
            return false;
        }
    }
    if (!toF) {
        if (b2 == 3 && recording && slantCheck && c2 > 9 * H / 10 && c1 != 0
            && (type == 21 || std::abs(len1 - len2) > 3
                || (oneOf(b1, {40, 48}) && m.row(c1) > 5 * len1 / 2 && m.col(s - len1 - 1) > 3))) {
            count = 1;
            return false;
        }
        if (b2 == 3 && (3 * t1 < t2 || t1 > 3 * t2) && g() < (w - 1) / 2) {
            count = 1;
            return false;
        }
    }
    // Two close pieces low enough in the upper part are joined when together they are still
    // thinner than the bar. With rowCut 20 and hU 60, c1 must lie strictly between 38 and 56.
    if (g() < (w - 1) / 2 && rowCut + 0.3 * hU < c1 && c1 < rowCut + 0.6 * hU && t1 + t2 < w && H >= 80) {
        merge();
        return false;
    }
    // The last test drops a second stroke near the cell's top when the first already lies in the
    // middle band and a slant has been followed and closed. Otherwise two strokes stand.
    const bool middle = rowCut + 0.4 * hU < c1 && c1 < rowCut + 0.6 * hU;
    count = (type == 21 || type == 33) && recording && !slantCheck && middle
            && ((c2 > 9 * H / 10 && H > 100) || (c2 > 0.85 * H && H >= 71 && b2 == 3))
        ? 1
        : 2;
    return false;
}

bool OneBarDecision::reviewOneType33()
{
    // A stroke this low in the upper part normally ends the decision in endingF. The exception
    // below returns false instead, which lets decideOne weigh the stroke by its position.
    if ((oneOf(b1, {41, 42, 43, 51, 52, 57}) || (b1 == 58 && H >= 41)) && c1 + 1 <= rowCut + 0.41 * hU) {
        if (b1 == 41 && std::abs(W - m.row(c1)) <= 2 && m.row(rowCut) == 0 && c1 < rowCut + (hU + 3) / 4) {
            endingF();
            return true;
        }
        const bool wideRow = m.row(c1) > 0.8 * W || (b1 == 42 && m.row(c1) > 0.6 * W);
        // This keeps a stroke under a nearly full row, provided the stroke is high in the cell as
        // a whole: at least 3/5 of H and not below lowLimit.
        if ((b2 == 3 || b2 == 4) && (b3 == 40 || b3 == 43) && rowCut > H / 5 && wideRow
            && c1 >= std::max(3 * H / 5, lowLimit))
            return false;
        endingF();
        return true;
    }
    if ((oneOf(b1, {41, 42, 51}) && b2 != 3 && c1 + 1 < rowCut + 0.475 * hU)
        || (oneOf(b1, {41, 42, 43}) && b3 == 41 && !(b2 == 3 && !trace.flags.narrowBridge)
            && c1 + 1 < rowCut + 0.54 * hU && m.row(c1) < 4 * W / 5)
        || (b1 == 48
            && ((b2 != 3 && H <= 49 && c1 + 1 <= rowCut + 0.35 * hU) || (b3 == 41 && c1 <= rowCut + 0.4 * hU)))) {
        endingF();
        return true;
    }
    // Setting the count to 0 makes decide() call endingZ. With b2 == 2 here, that path comes out
    // as 2.
    if (b2 == 2 && t1 < w / 3 && w >= 11 && len1 < w / 2)
        count = 0;
    return false;
}

bool OneBarDecision::reviewOneType21()
{
    const int colMax = m.col(m.columnMaxAt);
    // In the lower half the stroke is discarded through endingB unless one of the exceptions
    // returns false first, so an exception has to stand before the last two lines of this block.
    if (c1 < H / 2) {
        if (b1 == 51) {
            if (c1 - (t1 + 1) / 2 < 0.35 * H && m.row(c1) > 0.825 * W) {
                endingB();
                return true;
            }
            // The test for a positive difference keeps the row index at 0 or more, as the read is
            // one row further down.
            if (c1 - t1 / 2 > 0 && m.row(c1 - t1 / 2 - 1) < 3 * w)
                return false;
        }
        if (W > 1.65 * H && H <= 30 && m.row(c1) < 3 * W / 4 && m.row(c1 / 2) > 3 * W / 4)
            return false;
        // colMax is below 4/10 of H, so the row read stays in the lower half: H = 50 and colMax =
        // 19 read row 24. White there keeps the stroke.
        if (colMax < 4 * H / 10 && b2 == 3 && m.row(H / 10 + colMax) == 0)
            return false;
        if (oneOf(b1, {46, 48, 49}) && gap >= len1 - 1 && c1 > H / 3 && m.col(s - 1) < H / 2)
            return false;
        endingB();
        return true;
    }
    if (b2 == 2 && c1 < 11 * H / 20 && (oneOf(b1, {41, 42}) || (b1 == 43 && m.row(c1) > 9 * W / 10))
        && ((w >= 6 && H > 40) || (w >= 4 && H < 46))) {
        endingB();
        return true;
    }
    return false;
}

bool OneBarDecision::reviewOne()
{
    bool toB = false;
    if (b2 <= 2 || b2 == 4) {
        // T is the thickness a stroke must exceed to be believed when its row is also wider than 2
        // * w. It is 6 for w up to 5, 8 for w = 7 and 10 from w = 9 on.
        const int T = w <= 4 ? 6 : w <= 8 ? 6 * w / 5 : 10;
        toB = !(t1 > T && m.row(c1) > 2 * w) && recording;
    } else if (b2 == 3) {
        toB = t1 <= 6 * w / 5 && recording;
    }
    // The early ending needs a tall cell: more than 100 rows when b2 is 3, and from 71 rows for
    // other values up to 4. An untouched slant watch blocks it, unless the stroke lies within two
    // rows of the height reached by the fullest column.
    if (toB && (!slantCheck || std::abs(c1 - rowCut - m.col(m.columnMaxAt)) <= 2)
        && (H > 100 || (H >= 71 && b2 <= 4 && b2 != 3))) {
        endingZ();
        return true;
    }
    if (type == 33)
        return reviewOneType33();
    if (type == 21 && oneOf(b1, {41, 42, 43, 46, 48, 49, 51, 52, 55, 57}))
        return reviewOneType21();
    return false;
}

void OneBarDecision::decideThree()
{
    // A third stroke in the top tenth is accepted as part of 4 before the type is looked at. The
    // remaining cases need more evidence, and an unknown type gives 2.
    if ((b2 == 3 || b2 == 4) && c3 > 9 * H / 10) {
        write(4);
    } else if (type == 33) {
        if (b1 == 41 && H >= 111 && w >= 11)
            write(4);
        else if (oneOf(b2, {3, 4, 6})
            && ((c1 - t1 / 2 < rowCut + (hU + 4) / 5 && oneOf(b3, {43, 45, 47, 52})) || (b2 == 4 && bn < gap)))
            write(4);
        else if (7 * t1 / 4 < t3 && 7 * t2 / 4 < t3 && c2 < rowCut + hU / 3 && w >= 16)
            write(3);
        else
            write(t1 > t2 / 3 || t1 > t3 / 3 || g() > 4 ? 2 : 4);
    } else if (type == 21) {
        if (b1 == 43 && c1 < (H + 1) / 2 && (m.row(c1) > 0.9 * W || (c1 >= 2 && m.row(c1 - 1) > 0.9 * W)))
            write(4);
        else
            write(c1 != 0 && oneOf(b1, {46, 48}) && b2 == 4 && 2 * gap < len1 && len1 > 0 ? 4 : 2);
    } else {
        write(2);
    }
}

void OneBarDecision::decideMany()
{
    // Four or more strokes are mostly taken as noise: 4 is written for a few fixed combinations, 2
    // otherwise, and 3 never.
    if ((b2 == 4 && H / 8 >= rowCut && b3 != 41) || (type == 33 && b1 == 53 && b2 == 4 && W <= 29)
        || (count == 4 && type == 33 && b1 == 52 && b3 == 47 && W <= 30 && std::abs(c1 - (t1 + 1) / 2 - rowCut) <= 1
            && m.row(c2) > 0.9 * W))
        write(4);
    else
        write(2);
}

void OneBarDecision::decideTwo()
{
    // Two thin strokes that both lie on nearly full rows, or one row above such a row, are taken
    // as parts of wide horizontals and not as strokes of the vowel.
    if (b1 == 52 && (rowAbove(c1, 0.9 * W) || rowAbove(c1 - 1, 0.9 * W))
        && (rowAbove(c2, 0.9 * W) || rowAbove(c2 - 1, 0.9 * W)) && t1 < 2 * w && t2 < 2 * w) {
        write(2);
        return;
    }
    if (recording && !slantCheck && c1 != 0 && c1 < rowCut + hU / 6 && c2 >= rowCut + hU / 2 && std::abs(t2 - w) <= 3
        && w >= 3 && (t2 > 4 || (t2 == 4 && b2 == 3))) {
        write(3);
        return;
    }
    if (t1 == 3 && b2 == 3 && 0 < c1 && c1 + 1 < H) {
        // Rows just below and above the three-row stroke must be white in the three columns left
        // of s. The bounds on c1 in the test above keep both rows inside the cell.
        bool clear = true;
        for (int k = 1; k <= 3 && clear; ++k)
            clear = !m.px(c1 - 1, s - k) && !m.px(c1 + 1, s - k);
        if (clear) {
            write(3);
            return;
        }
    }
    if (type == 41)
        write(m.b(4) == 46 && b2 == 3 && len1 < 0.6 * len2 && rowCut <= H / 3 ? 3 : 4);
    else if (type == 33)
        twoType33();
    else
        twoType21();
}

void OneBarDecision::decide()
{
    // For type 21 two strokes are reduced before any review. Close ones merge, for example with w
    // = 8 when c2 - c1 + 1 is below 12; otherwise a first stroke in the bottom seventh gives way
    // to the second. Either way reviewOne sees the result.
    if (type == 21 && count == 2) {
        if (c2 - c1 + 1 < (w < 10 ? 1.5 * w : 1.2 * w) && b2 != 4) {
            merge();
        } else if (0 < c1 && c1 < H / 7) {
            c1 = c2;
            t1 = t2;
            count = 1;
        }
    }
    if (type == 21 && b1 == 47 && b2 == 2 && w >= 7 && m.col(s - 4) > 3 * m.col(s - 1)) {
        endingB();
        return;
    }
    // The order of this chain matters. A count lowered to 1 by reviewTwo goes on to reviewOne,
    // because the next condition is still tested; a count of 3 lowered to 1 in the first branch
    // skips reviewOne and goes straight to decideOne.
    if (count == 3 && b2 == 3 && c3 - c2 - t2 / 2 - t3 / 2 <= 2)
        count = c3 > 9 * H / 10 ? 1 : 3;
    else if (count == 2 && reviewTwo())
        return;
    else if (count == 1 && reviewOne())
        return;
    // The count is read again here because the reviews may have changed it, including to 0 in
    // reviewOneType33.
    if (count == 0)
        endingZ();
    else if (count == 3)
        decideThree();
    else if (count >= 4)
        decideMany();
    else if (count == 2)
        decideTwo();
    else
        decideOne();
}

void OneBarDecision::twoType33()
{
    // True when the first stroke's lower edge is at least about a ninth of hU above rowCut: hU =
    // 62 asks for 7 rows.
    const bool p = c1 - rowCut - t1 / 2 >= (hU + 1) / 9;
    if (c1 != 0 && oneOf(b1, {43, 51, 52})) {
        if (c1 < rowCut + hU / 2 && 5 * len2 / 2 < len1 && (rowAbove(c1, 0.875 * W) || rowAbove(c1 - 1, 0.875 * W))) {
            write(3);
            return;
        }
    }
    // A small cell's stroke of three rows or fewer is one row of ink with the rows bridged beside it:
    // two such strokes differ in thickness by a bridged row at most, which says nothing of their ink.
    const bool thicknessesTell = !m.cell.small() || std::max(t1, t2) > 3;
    if (c1 != 0 && (b1 == 48 || (b1 == 46 && g() >= 6)) && thicknessesTell
        && ((t1 <= t2 / 2 && 1.25 * t2 > g()) || (t1 < 0.7 * t2 && g() < t1))) {
        write(3);
        return;
    }
    if ((b1 == 48 && b2 == 3 && c1 == 0 && c2 == H)
        || (c1 != 0 && ((b1 == 46 && len2 != gap) || b1 == 48 || b1 == 57) && b2 == 3 && 2 * gap < len1 && len1 > 0)) {
        write(3);
        return;
    }
    // Three values of b3 can lead to twoType33ByFinal, each under its own condition. Every other
    // case goes through the T, Z, U, V and X steps, which pass the decision on until one of them
    // writes.
    if (b3 == 47) {
        if ((2 * gap >= len1 && b2 != 3) || m.row(rowCut) <= 3 * w / 2)
            twoType33T(p);
        else
            twoType33ByFinal();
    } else if (b3 == 43 || b3 == 51) {
        if (p || c1 == 0)
            twoType33T(p);
        else
            twoType33ByFinal();
    } else {
        twoType33T(p);
    }
}

void OneBarDecision::twoType33ByFinal()
{
    // The first match wins, so the tests for 4 that stand before c2 <= lowBand take precedence
    // over its 2. A pair that matches nothing is 3.
    const int lowBand = rowCut + 7 * hU / 20;
    if (W <= 29 && c1 + (t1 + 1) / 2 >= lowBand && b2 == 4)
        write(4);
    else if (b1 == 42 && c2 + 1 <= rowCut + 0.4 * hU)
        write(2);
    else if (b3 == 43 && ((std::abs(len1 - len2) <= 2 && len1 < bn) || (b2 == 4 && std::abs(rowCut - H / 2) < H / 20)))
        write(4);
    else if (b1 == 53 && b2 == 4 && b3 == 47 && c1 <= H / 2 && xi >= 4)
        write(4);
    else if (b1 == 47 && (b2 == 3 || b2 == 4) && b3 == 47 && W <= 29
        && ((c1 <= (H + 1) / 2 && xi == 3) || (H > 1.65 * W && b2 == 4)))
        write(4);
    else if (b1 == 40 && b3 == 47 && c1 >= H / 2 && xi >= 4 && std::abs(t1 - t2) <= 1 && std::abs(t1 - w) <= 1
        && g() >= 3)
        write(4);
    else if (b1 == 53 && b2 == 4 && b3 == 47 && W <= 24)
        write(4);
    else if (c2 <= lowBand)
        write(2);
    else if (std::abs(t1 - t2) <= 1 && len1 - len2 >= -9 && len1 - len2 <= 3 && b2 == 4)
        write(4);
    else
        write(3);
}

void OneBarDecision::twoType33T(bool p)
{
    // Chooses whether the test in twoType33Z is made before twoType33U. With row rowCut white,
    // skipping it needs b2 == 4 and w of 3 or more; with ink there, w >= 3 is enough to consider
    // it.
    bool q = true;
    if (m.row(rowCut) != 0) {
        if (w < 3) {
            twoType33Z(p);
            return;
        }
        q = b2 != 3;
    } else if (b2 != 4 || w < 3) {
        twoType33Z(p);
        return;
    }
    if ((q && len2 < 3 * len1) || !(b3 == 41 || b3 == 45))
        twoType33U();
    else
        twoType33Z(p);
}

void OneBarDecision::twoType33Z(bool p)
{
    // A long first stroke close to rowCut with the second near the middle of hU leaves a single
    // stroke of the vowel, hence 3. For t2 = 5 the second may be 3 rows off the middle, as the
    // division rounds down.
    if (len1 >= w && !p && c1 != 0 && std::abs(c2 - rowCut - hU / 2) <= 2 * t2 / 3) {
        if (b1 == 43)
            write(std::abs(t1 - t2) <= 2 && w >= 11 && (rowAbove(c1 - 1, 0.85 * W) || rowAbove(c1 - 2, 0.85 * W)) ? 4
                                                                                                                  : 3);
        else
            write(3);
        return;
    }
    twoType33U();
}

void OneBarDecision::twoType33U()
{
    // For 42 and 48 the stroke that matters depends on the slant: c2 is tested while recording is
    // on, c1 when a slant was still open at the end. The value 47 bypasses the test in twoType33V.
    if (b1 == 42 || b1 == 48) {
        if (b2 == 2 && ((recording && c2 >= rowCut + 4 * hU / 10) || (!recording && c1 <= lowLimit)))
            write(2);
        else
            twoType33V();
    } else if (b1 == 47) {
        twoType33X();
    } else {
        twoType33V();
    }
}

void OneBarDecision::twoType33V()
{
    if ((b2 == 3 || (b2 == 4 && w <= 11)) && recording && !slantCheck && c2 > rowCut + 3 * hU / 4 && len1 > 0
        && len2 > 0 && len1 >= 2 * len2 - 2 && (len2 < w || t2 <= 3 * w / 5))
        write(3);
    else if ((b1 == 41 || b1 == 42) && b2 == 2 && b3 == 47 && m.row(c2) > 9 * W / 10 && H > 1.35 * W)
        write(2);
    else
        twoType33X();
}

void OneBarDecision::twoType33X()
{
    // The last step always writes. After the second test b2 is known to be 3, so the tests below
    // it look for reasons to choose 3 or 2 over the default of 4.
    if (recording && w >= 17 && !slantCheck && w - len2 >= 6 && std::abs(m.col(s - w) - t1) <= 1)
        write(3);
    else if (b2 != 3)
        write(4);
    else if (b3 == 41 && W <= 20 && 3 * len2 < len1 && c1 < rowCut + 3 * hU / 10 && c2 >= rowCut + hU / 2)
        write(3);
    else if (b3 == 43 && H > 3.5 * rowCut)
        write(b1 == 52 && c2 - t2 / 2 - c1 - (t1 + 1) / 2 < (H - c1) / 5 ? 2 : 3);
    else if (std::abs(c1 - (t1 + 1) / 2 - rowCut) <= 1 && t1 == 3)
        write(3);
    else if (b3 == 57)
        write(len1 < 0.6 * len2 && rowCut <= H / 3 ? 3 : 4);
    else
        write(4);
}

void OneBarDecision::twoType21()
{
    // A first stroke in the bottom quarter is not counted, which usually leaves one stroke and the
    // code 3. A c1 of 0 avoids this block and, from H = 4 on, the next one too, so it is judged by
    // the final tests.
    if (0 < c1 && c1 < H / 4) {
        write(W > 1.75 * H && b2 == 4 ? 4 : (b1 == 49 && m.row(c2) > 9 * W / 10 ? 2 : 3));
        return;
    }
    if (c1 >= H / 4) {
        if (oneOf(b1, {41, 42, 43, 51, 52}) && c1 < H / 2 && (m.row(c1) > 0.85 * W || m.row(c1 - 1) > 0.85 * W)) {
            write(c2 > 7 * H / 8 && len2 < w - 1 ? 2 : (b1 == 41 && b2 == 4 && W >= H ? 4 : 3));
            return;
        }
        if ((b1 == 46 && 2 * gap < len1 && len1 > 0 && len2 < len1 && H > 1.3 * W && W <= 25)
            || (c2 >= upperLimit && 2 * len2 < len1 && xi <= 3)) {
            write(3);
            return;
        }
    }
    // A stroke three rows thick and three long whose neighbouring rows are white two columns left
    // of s is too small to count, which leaves the other stroke and the code 3.
    const bool thinGap = b2 == 3 && xi <= 2 && t1 == 3 && len1 == 3 && !m.px(c1 + 1, s - 2) && !m.px(c1 - 1, s - 2);
    if ((recording && slantCheck && b2 == 3 && c2 + t2 / 2 > 0.9 * H && len2 < w - 1)
        || (b1 == 46 && b2 == 3 && t2 >= 2 * t1) || thinGap)
        write(3);
    else if ((oneOf(b1, {43, 52}) && b2 == 2 && (len2 < w || w == 2 || t1 <= w) && c1 < (H + 1) / 2
                 && c2 + t2 / 2 > 0.9 * H)
        || (b1 == 49 && c1 < H / 3 && m.row(c2) > 9 * W / 10)
        || (b1 == 42 && b2 == 2 && W <= 19 && H > 1.5 * W && m.row(c1) > 9 * W / 10 && m.row(c2) > 9 * W / 10)
        || (b1 == 48 && b2 == 2 && W <= 19 && H > 1.5 * W && 2 * w - 2 < len1 && m.row(c2) > 9 * W / 10)
        || (b1 == 46 && c1 == 0 && w >= 8 && W >= 40 && K >= 20))
        write(2);
    else
        write(4);
}

void OneBarDecision::oneInBand()
{
    // Within the band a single stroke usually means 3, so the branches before it look for signs
    // that the ink belongs to the consonant.
    if (b1 == 46 && 2 * gap < len1 && W < 100
        && (c1 + 1 <= rowCut + 0.4 * hU || (t1 == 3 && w / 3 >= 3) || t1 >= H / 3)) {
        write(2);
    } else if (type == 41) {
        write(3);
    } else if (type == 21) {
        if (((b1 == 51 && c1 < 0.51 * H) || (b1 == 43 && c1 < 0.55 * H)) && w >= 11
            && (w > 2.5 * t1 || m.row(c1) > 0.9 * W))
            write(2);
        else if (b2 == 2 && m.col(m.columnMaxAt) > 0.9 * H && c1 < 0.35 * H)
            write(2);
        else if (b2 == 3)
            write(3);
        else if (3 * m.col(s - 1) < w && w >= 10)
            write(2);
        else if (b2 != 2)
            write(3);
        else if (b1 == 49 && W <= 30 && c1 > 7 * H / 10 && m.row(c1) > 9 * W / 10)
            write(2);
        else
            write(m.col(s - 1) == 0 || m.col(s - 2) == 0 || 5 * t1 / 2 < w ? 2 : 3);
    } else {
        // A stroke about twice as thick as the bar can stand for two joined strokes. With w = 6,
        // t1 = 12, W = 50 and hU = 60, tw is 13, which is at least 2 * 6 and hU / 5, so b2 == 3
        // gives 4.
        const int tw = t1 + (w < 10 ? w / 5 : 1);
        const bool wide = (tw >= 2 * w && W / 9 < w) || (H <= 40 && w >= 8 && t1 >= 5 * w / 4);
        if (b2 == 2)
            write(m.col(s - 2) != 0 ? 3 : (m.col(m.columnMaxAt) <= 3 * hU / 4 ? 2 : 3));
        else if (b2 == 3)
            write(tw >= hU / 5 && w >= 4 && wide ? 4 : 3);
        else if (b2 == 4 && w >= 4 && wide)
            write(4);
        else if (b2 == 4 && recording && W <= 30 && w >= 4 && oneOf(b1, {44, 47, 53}))
            write(m.col(s - W / 12) >= 3 * t1 / 2 ? 4 : 3);
        else
            write(3);
    }
}

void OneBarDecision::oneOutside()
{
    bool toP = false;
    // A believed stroke here is above the band, of about the bar's thickness and at least 4 rows
    // thick. It also needs a row that is not full of ink, or a length that fits between the bar
    // and the left limit.
    if (!(c1 < lowLimit || std::abs(t1 - w) > 3 || w < 3 || (t1 <= 4 && !(t1 == 4 && b2 == 3))))
        toP = rowAtMost(c1, 0.75 * W) || rowAtMost(c1 - 1, 0.75 * W)
            || ((((gap > 1 && trace.flags.openAtTop) || s - m.leftLimit() >= len1)) && len1 > xi);
    if (toP) {
        if (recording && slantCheck) {
            // Row counts such as 20, 21, 22 up to the stroke show an edge widening by one pixel
            // per row, which counts as a slope and not as a stroke when b1 is 48.
            const bool rises = c1 >= 2 && m.row(c1 - 1) - m.row(c1 - 2) == 1 && m.row(c1) - m.row(c1 - 1) == 1;
            const bool toM = !(b2 == 2 && w >= len1 - 1) && (b1 != 48 || (m.row(c1) <= 9 * W / 10 && !rises));
            if (!toM && w <= 5 && c1 > 8 * H / 10) {
                write(2);
                return;
            }
        }
        // A short stroke near the top can still be refused after a slant was closed: w = 9 counts
        // a len1 of 7 as short.
        const bool shortStroke = (w <= 10 && len1 - 1 <= 2 * w / 3) || (W <= 34 && w <= 4 && len1 - 1 <= w);
        write(recording && !slantCheck && b2 == 2 && (c1 > 9 * H / 10 || (c1 >= 85 * H / 100 && W <= 30)) && shortStroke
                ? 2
                : 3);
        return;
    }
    if (type == 33 && ((b3 != 41 && b1 == 50) || (b3 == 41 && b1 != 46) || (b2 == 3 && b3 == 44)) && t1 >= 6
        && m.col(m.columnMaxAt) > 9 * hU / 10 && m.row(c1) < 9 * W / 10 && w >= 10 && len1 > w && H < 1.5 * W)
        write(3);
    else
        write(2);
}

void OneBarDecision::decideOne()
{
    // Both ends of the band are included. Under it just a thick stroke is accepted at once, from 9
    // rows with w of 11 or more; the rest is left to oneOutside.
    if (lowLimit <= c1 && c1 <= upperLimit)
        oneInBand();
    else if (c1 <= lowLimit && t1 >= 9 && w >= 11 && (m.row(c1) < 0.75 * W || (type == 33 && b1 == 49 && W > 1.15 * H)))
        write(3);
    else
        oneOutside();
}

} // namespace

void DecideOneBarVowel(VerticalVowelMeasure& m, const LeftStrokeTrace& trace, const RowStrokes& strokes)
{
    // The decision object lives for this call alone and holds references to m and trace. Its one
    // lasting effect is m.vowel.
    OneBarDecision(m, trace, strokes).decide();
}
