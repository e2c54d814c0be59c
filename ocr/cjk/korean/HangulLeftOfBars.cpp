/*
 * Decides the vowel code of a syllable with two vertical bars from the strokes found to the left
 * of column p2. TraceStrokesLeftOfBars goes through the rows after rowCut, measures how far each
 * walks left, and groups rows with a long enough walk into strokes with a centre, a thickness and
 * a length. DecideTwoBarVowel must come after it, since it picks a rule set by the stroke count
 * and layout type and writes the answer to m.vowel. The recording and slantCheck flags are shared
 * by both steps: strokes are stored only while recording is set, and some rules read the pair as a
 * sign of a slant.
 */
#include "ocr/cjk/korean/HangulLeftTrace.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The shortest walk that makes a row part of a stroke, by the left bar's width.
int ShortestWalk(const VerticalVowelMeasure& m)
{
    const int w2 = m.w2();
    const int W = m.W();
    const int H = m.H();
    // Shared by widths 7 and 8 and by width 6 under b(1) of 40. A width of 8 gives 5 with the
    // factor 0.7 and 6 with 0.8.
    const auto seventhsOr = [&] { return static_cast<int>((m.b(2) > 5 && H <= 79 ? 0.7 : 0.8) * w2); };
    // A width of 12 asks for 6 columns when W is 100 or less, and for 7 (7.8 cut down) on a wider
    // cell.
    if (w2 >= 11)
        return W <= 100 ? w2 / 2 : static_cast<int>(0.65 * w2);
    if (w2 >= 9)
        return static_cast<int>((H > 100 ? 0.7 : 0.6) * w2);
    if (w2 >= 7)
        return seventhsOr();
    if (w2 == 6)
        return m.b(1) == 40 ? seventhsOr() : static_cast<int>(0.9 * w2 + 0.5);
    if (w2 == 5)
        return m.w() > 5 ? static_cast<int>(0.9 * w2 + 0.5) : static_cast<int>(1.2 * w2);
    if (w2 == 4 && W <= 34)
        return static_cast<int>(w2 + 0.99);
    if (w2 == 3 && W <= 34)
        return static_cast<int>(1.3 * w2 + 0.99);
    // Left for widths up to 2, and for 3 and 4 when W is over 34. A width of 4 asks for 6 columns,
    // or 12 when B equals p2, which is the whole window of 3 * w2 columns that the trace walks.
    return m.B == m.p2 ? 3 * w2 : 3 * w2 / 2;
}

// Counts columns from p2 leftwards and stops at the first that fails; `limit` itself is not
// visited, so the result is at most p2 - limit.
int WalkLeftOfBars(const VerticalVowelMeasure& m, int y, int limit)
{
    const int H = m.H();
    const bool narrow = m.W() <= 30 && m.b(2) >= 7 && m.type() == 21 && y < 3 * H / 4;
    const int factor = m.b(2) == 7 ? 2 : 1;
    int n = 0;
    for (int x = m.p2; x > limit; --x) {
        // On narrow cells a single failing column is bridged, and still counted, if the next one
        // to the left passes and ThinColumns agrees.
        if (AnyOfThree(m, y, x) || (narrow && AnyOfThree(m, y, x - 1) && ThinColumns(m, x, factor, m.w())))
            ++n;
        else
            break;
    }
    return n;
}

bool ClosesSlantLeft(const VerticalVowelMeasure& m, int y, int V, const SlantWatch& slant, int ab, int len1)
{
    const int H = m.H();
    const int p2 = m.p2;
    const int w2 = m.w2();
    // True on the last row index, H - 1, where there is no row y + 1 to compare with; the
    // conditions below treat that row separately.
    const bool top = y + 1 == H;
    // The extent counts as small up to 2, or up to a third of w2 - 1 for wider bars: a w2 of 13
    // allows 4.
    if (V <= (w2 - 1 > 8 ? (w2 - 1) / 3 : 2) && (m.px(y, p2) || m.px(y, p2 + 1))
        && ((top && slant.slantKind == 2) || (!top && m.px(y + 1, p2))))
        return true;
    if (V >= std::max(w2, 5) && top && slant.slantKind == 1 && m.px(y, p2) && m.px(y, p2 + 1))
        return true;
    // The stroke has just ended: the row before is black at p2, while this row, and the next one
    // if there is one, are white from p2 - 1 to p2 + 1.
    if (slant.slantKind == 2 && V == 0 && m.px(y - 1, p2) && !m.px(y, p2 - 1) && !m.px(y, p2) && !m.px(y, p2 + 1)
        && (top || (!m.px(y + 1, p2 - 1) && !m.px(y + 1, p2) && !m.px(y + 1, p2 + 1))))
        return true;
    return slant.slantKind == 2 && V > std::max({static_cast<double>(ab), 0.6 * len1, 4.0}) && top;
}

// Stores the run as stroke 1 or 2; a third is only counted, so the first trace's third slot stays.
void StoreLeftStroke(RowStrokes& k, int centre, int length)
{
    if (k.strokeCount < 2)
        k.slots[static_cast<size_t>(k.strokeCount)] = {centre, k.run, length};
    ++k.strokeCount;
    // Clearing the run after it is stored keeps the same rows from being stored again by the
    // closing step of the trace.
    k.run = 0;
}

int DecideOneLeft(const VerticalVowelMeasure& m, const RowStrokes& k)
{
    if (m.type() != 21)
        return 8;
    const int W = m.W();
    const int H = m.H();
    const int w = m.w();
    const int p2 = m.p2;
    const int c1 = k.c(1), t1 = k.t(1);
    // One thick stroke past the middle can be enough for 7. With w of 4 and H of 60 it must be
    // thicker than 20 rows and centred beyond row 30.
    if (m.b(2) == 7 && t1 > 2.5 * w && (W < 40 || W > 100) && t1 > H / 3 && c1 > H / 2)
        return 7;
    // On narrow cells the run may have a gap near its centre: the two pixels left of p2 are white
    // there, although column p2 - 1 counts more than half the run's thickness.
    if (t1 > 2 * w && W <= 34 && c1 > H / 2 && m.col(p2 - 1) > t1 / 2
        && ((!m.px(c1, p2 - 1) && !m.px(c1, p2 - 2)) || (!m.px(c1 + 1, p2 - 1) && !m.px(c1 + 1, p2 - 2))))
        return 7;
    if (m.b(2) == 5 && c1 > 7 * H / 10 && m.row(c1) == W)
        return 5;
    return 8;
}

// The first matching rule wins. Those that answer 8 for any b2 come first; after the check for b2
// != 8, the remaining rules only settle whether an 8 stays.
int DecideTwoLeftType33(const VerticalVowelMeasure& m, const RowStrokes& k)
{
    const int W = m.W();
    const int H = m.H();
    const int hU = m.hU;
    const int rowCut = m.rowCut;
    const int b1 = m.b(1), b2 = m.b(2), b3 = m.b(3);
    const int c1 = k.c(1), t1 = k.t(1), c2 = k.c(2), t2 = k.t(2);
    // The limit on the first stroke's centre tightens as the next rules ask less of the other
    // codes. With rowCut 30 and hU 52, c1 may reach 52 here, 40 in the second rule and 35 in the
    // third.
    if (H <= 119 && oneOf(b1, {46, 52, 57}) && c1 < rowCut + 0.43 * hU)
        return 8;
    if (W <= 109 && (oneOf(b3, {41, 43}) || (b3 == 46 && b1 != 47)) && c1 < rowCut + (hU + 4) / 5)
        return 8;
    if (b2 != 7 && c1 < rowCut + (hU + 9) / 10)
        return 8;
    // The check for c1 != 0 keeps row(c1 - 1) from being asked for row -1.
    if (c1 != 0 && (oneOf(b1, {41, 42, 43, 51}) || (b1 == 45 && b2 == 2))
        && (c1 - t1 / 2 <= rowCut + (hU + 3) / 4 || (b3 == 41 && c1 - t1 / 2 <= rowCut + 0.35 * hU))
        && (m.row(c1) > m.B || m.row(c1 - 1) > m.B))
        return 8;
    if (b2 <= 2 && oneOf(b1, {45, 56}) && k.len(1) > 2 * k.len(2) && m.row(c1) > 17 * W / 20)
        return 8;
    if (b2 != 8)
        return 7;
    if (b1 == 53 && W <= 29 && m.row(c2) > m.B)
        return 8;
    // Compares the distance between centres with the summed thickness: strokes 4 and 5 rows thick
    // answer 8 when 8 rows apart and 7 when 9 apart.
    if (b1 == 46 && H > 1.5 * W)
        return c2 - c1 < t1 + t2 ? 8 : 7;
    return 7;
}

int DecideTwoLeftType21(const VerticalVowelMeasure& m, const LeftOfBarsTrace& trace, const RowStrokes& k)
{
    const int W = m.W();
    const int H = m.H();
    const int w = m.w();
    const int w2 = m.w2();
    const int b1 = m.b(1), b2 = m.b(2);
    const int c1 = k.c(1), t1 = k.t(1), c2 = k.c(2), t2 = k.t(2);
    const int len1 = k.len(1), len2 = k.len(2);
    // The state the trace leaves when ClosesSlantLeft has ended a slant: recording on, slantCheck
    // off.
    const bool slanted = trace.flags.recording && !trace.flags.slantCheck;
    // Strokes too close together do not count as two. With w of 4 and w2 of 6 the limit is 6, so
    // the centres must be at least 5 rows apart.
    if (std::min(1.5 * std::min(w, w2), 8.0) > c2 - c1 + 1 || (c1 - t1 / 2 < (H + 4) / 5 && (t1 < 11 || b2 == 8))
        || (oneOf(b1, {50, 53}) && t1 > 2 * t2 && c2 > 0.8 * H && m.row(c2) > 0.8 * W))
        return 8;
    if (H <= 119 && (oneOf(b1, {41, 42, 46, 48, 49, 51, 52}) || (b1 == 43 && c2 < 0.6 * H)) && c1 < 0.45 * H)
        return b1 == 52 && b2 == 7 && t1 == t2 && W <= 34 ? 7 : 8;
    // Any one clause is enough for 8. Several also need b2 to be 8, so an 8 is kept on evidence
    // that would not turn another code into one. For the clause on a thick second stroke, take H
    // 100, t1 8 and t2 20: it holds when c2 is within 15 rows of 50.
    if ((c1 != 0 && oneOf(b1, {41, 43, 51}) && c1 < 0.55 * H && (m.row(c1) > 0.8 * W || m.row(c1 - 1) > 0.8 * W))
        || (c1 != 0 && b1 == 46 && b2 == 8 && m.row(c1 - t1 - 2) < m.A - m.p2)
        || ((oneOf(b1, {48, 50}) || (b1 == 54 && b2 == 8)) && (m.row(c2) > m.B || m.row(c2 - 1) > m.B))
        || (c2 > 9 * H / 10 && len2 + 1 < w2 && len2 < 3 * len1 / 4) || (b2 == 8 && t1 > 3 * t2 && c2 > 0.9 * H)
        || (t2 > 2 * t1 && std::abs(c2 - H / 2) <= 3 * t2 / 4)
        || (b2 == 8 && b1 != 40 && slanted && c2 < 0.9 * H
            && (c2 - c1 > t1 + t2 || std::abs(t1 - t2) > std::min(t1, t2) / 2))
        || (H >= 101 && std::abs(c1 - H / 2) < (t1 + t2) / 2 && t1 + t2 < (w + w2) / 2)
        || (b2 == 8 && w2 / 2 >= w && c2 + t2 / 2 > 0.9 * H)
        || (b2 == 8 && w <= 3 && w2 <= 3 && H <= 49 && std::abs(c1 - (H + 1) / 2) <= H / 9 && c2 + t2 / 2 > 0.9 * H))
        return 8;
    return 7;
}

// Returns -1 when the strokes settle nothing, and the caller then leaves the vowel as it was.
int DecideThreeLeft(const VerticalVowelMeasure& m, const LeftOfBarsTrace& trace, const RowStrokes& k)
{
    const int H = m.H();
    const int b1 = m.b(1);
    const int c1 = k.c(1), t1 = k.t(1), c2 = k.c(2), t2 = k.t(2);
    if (m.type() == 33)
        return c1 - t1 / 2 < m.rowCut + (m.hU + 3) / 4 && std::abs(c2 - m.rowCut - m.hU / 2) < t2 / 2 && H <= 99 ? 8
                                                                                                                 : -1;
    if (m.type() != 21)
        return -1;
    if (oneOf(b1, {42, 48, 49, 51, 52}) && c1 < H / 5 && std::abs(c2 - H / 2) <= 2 * t2 / 3)
        return 8;
    // The trace here fills two slots only, so c(3) still holds what the first trace left. This
    // rule must stay ahead of the next, which would answer 7 for many of the same strokes.
    if (k.c(3) == 0 && t2 > 3 * t1 && H / 4 < c2 && c2 < 3 * H / 4 && c1 < H / 4 && H >= 101)
        return 8;
    if (c1 < H / 5 && c2 > H / 5)
        return 7;
    if (b1 != 48 && trace.flags.recording && !trace.flags.slantCheck && c1 < H / 2 && H / 2 < c2)
        return 7;
    return -1;
}

} // namespace

void TraceStrokesLeftOfBars(const VerticalVowelMeasure& m, LeftOfBarsTrace& trace, RowStrokes& k)
{
    const int H = m.H();
    const int w = m.w();
    const int w2 = m.w2();
    const int p2 = m.p2;
    const int X = ShortestWalk(m);
    // The window is 3 * w2 columns wide including p2, cut off at the cell's left edge.
    const int L2 = std::max(p2 - 3 * w2, 0);
    const int ab = w > 5 ? 3 * w / 2 : 5 * w / 2;
    const int az = std::max(w2 - 1, 3);
    const int cnt = std::min(ab, 10);
    const double slantRow = 0.7 * m.hU + m.rowCut;
    const double tall = 0.8 * m.hU;
    const int floor = w2 < 6 ? 2 : w2 / 3;
    LeftTraceFlags& flags = trace.flags;
    SlantWatch slant {w2 < 4 ? 1 : w2 / 4, 0.65, floor, ab};
    int prevN = 0;
    int n = 0;
    int l = 0;
    // Only the run is cleared. strokeCount goes on from the value the caller passes in.
    k.run = 0;
    // The row counter lives in the trace because the closing step after the loop needs the row
    // where it stopped.
    for (trace.lastRow = m.rowCut + 1; trace.lastRow < H; ++trace.lastRow) {
        const int y = trace.lastRow;
        n = WalkLeftOfBars(m, y, L2);
        const int M = CountGapColumns(m, y, p2, L2, m.s - X);
        // Too many gap columns disqualify the row however long its walk is. Two are already too
        // many for the listed codes once a run has 3 rows.
        if (M > az || (M >= 2 && k.run >= 3 && oneOf(m.b(1), {48, 49}) && oneOf(m.b(2), {3, 4})))
            n = 0;
        const int V = LeftExtent(m, y, p2, L2, tall, false);
        if (!flags.recording)
            l = BlackAround(m, y, p2 - V);
        // Slants are watched only in the last part of the vowel's rows: with rowCut 30 and hU 50,
        // from row 65 on. The order of the conditions matters, as follow is called only on rows
        // that pass the first two.
        if (y >= slantRow && V < cnt && slant.follow(V, n, k.run, l, flags)
            && ClosesSlantLeft(m, y, V, slant, ab, k.len(1))) {
            flags.recording = true;
            flags.slantCheck = false;
        }
        if (n >= X) {
            ++k.run;
        } else {
            if (k.run >= 3 && flags.recording)
                StoreLeftStroke(k, y - (k.run + 1) / 2, prevN);
            if (k.strokeCount == 1 && trace.gap2 == 0) {
                if (m.s > m.leftLimit())
                    trace.gap2 = WhiteGapLeftOf(m, y, m.s, m.leftLimit());
                // Skips a twentieth of the height on top of the loop's own step, 5 rows for H of
                // 100, before looking for the next stroke.
                trace.lastRow += H / 20;
            }
        }
        prevN = n;
        slant.prevV = V;
    }
    // A stroke that reaches the last row has no failing row to end it, so it is stored here. Its
    // last row still belongs to it, hence n and not prevN.
    if (k.run >= 3 && flags.recording)
        StoreLeftStroke(k, trace.lastRow - (k.run + 1) / 2, n);
}

void DecideTwoBarVowel(VerticalVowelMeasure& m, const LeftOfBarsTrace& trace, RowStrokes& k)
{
    const int H = m.H();
    if (k.run >= 4 && k.run <= std::max(1.35 * m.w2(), static_cast<double>(H / 10)) && m.w2() >= 3 && m.W() <= 99
        && trace.flags.recording) {
        if (k.strokeCount < 2)
            StoreLeftStroke(k, trace.lastRow - (k.run + 1) / 2, 0);
        else {
            ++k.strokeCount;
            k.run = 0;
        }
    }
    // Stays -1 for no strokes or more than three, and m.vowel is then left alone.
    int answer = -1;
    if (k.strokeCount == 1) {
        answer = DecideOneLeft(m, k);
    } else if (k.strokeCount == 2) {
        // Comes before the split by type, so it applies to all of them. With W 100, p2 60 and a
        // longest stroke of 25, the stroke reaches column 35, inside the first 40; the row just
        // before the first stroke must also count more than 4 * w.
        if (m.b(1) == 41 && 0.4 * m.W() > m.p2 - std::max(k.len(1), k.len(2))
            && m.row(k.c(1) - k.t(1) / 2 - 1) > 4 * m.w())
            answer = 8;
        else if (m.type() == 33)
            answer = DecideTwoLeftType33(m, k);
        else if (m.type() == 21)
            answer = DecideTwoLeftType21(m, trace, k);
        else
            answer = 7;
    } else if (k.strokeCount == 3) {
        answer = DecideThreeLeft(m, trace, k);
    }
    if (answer >= 0)
        m.vowel = answer;
}
