/*
 * Takes a syllable's pixel cell and works out its vowel. Rows count upward, so the final consonant
 * is cut off as the lowest rows, the column profile is rebuilt over the rest, and the bars are
 * looked for in that profile. One measure record carries cut, bars and vowel from step to step.
 * The cut comes first because the bar thresholds scale with the rows left above it. Where no bar
 * can be analysed, the layout's own vowel is the answer.
 */
#include "ocr/cjk/korean/HangulVerticalVowel.h"

#include <algorithm>

void RowStrokes::record(int row, int offset, int length)
{
    // Row 20 with offset 1 and a run of 4 gives the centre 20 - 5 / 2 = 18. From the fourth stroke
    // on, strokeCount exceeds what the slots hold.
    if (strokeCount < 3)
        slots[static_cast<size_t>(strokeCount)] = {row - (offset + run) / 2, run, length};
    ++strokeCount;
    run = 0;
}

namespace {

// A bar column that the vowel's strokes leave whole: the bar's pixels and one beside them white.
bool BarBrokenAt(const VerticalVowelMeasure& m, int i, int cm)
{
    return cm + 1 < m.W() && !m.px(i, cm) && !m.px(i, cm + 1) && (!m.px(i, cm - 1) || !m.px(i, cm + 2))
        && (m.row(i) == 0 || (!m.px(i - 1, cm) && (!m.px(i - 1, cm + 1) || !m.px(i - 1, cm - 1))));
}

// The three shapes of a final ㅅ-like consonant's gap beside the bar.
bool GapBesideBar(const VerticalVowelMeasure& m, int i, int u)
{
    const int W = m.W();
    const auto white = [&](int r, int x) { return !m.px(r, x); };
    if (u + 2 < W && white(i, u + 1) && (white(i, u + 2) || white(i, u - 1))
        && (white(i - 1, u + 1) || white(i - 2, u + 2)) && white(i - 1, u + 2))
        return true;
    if (u + 3 < W && white(i, u + 1) && (white(i, u + 2) || white(i, u - 1)) && (white(i, u) || white(i, u + 3))
        && white(i - 1, u + 1) && white(i - 1, u + 2) && white(i - 1, u + 3))
        return true;
    return u + 4 < W && i < 0.4 * m.H() && m.px(i + 1, u + 1) && (white(i, u + 1) || white(i, u + 4)) && white(i, u + 2)
        && white(i, u + 3) && white(i - 1, u + 3) && white(i - 1, u + 4);
}

// The ends of the outermost runs of three black pixels in the row; previous values where none.
void RowSpan(const VerticalVowelMeasure& m, int i, int& left, int& right)
{
    const int W = m.W();
    for (int j = 0; j <= W - 4; ++j)
        if (m.px(i, j) && m.px(i, j + 1) && m.px(i, j + 2) && (j == 0 || !m.px(i, j - 1))) {
            left = j;
            break;
        }
    for (int j = W - 1; j >= 2; --j)
        if (m.px(i, j) && m.px(i, j - 1) && m.px(i, j - 2) && (j == W - 1 || !m.px(i, j + 1))) {
            right = j;
            break;
        }
}

// The first row (from 0.45 H down) above 0.3 H where the ink's span shrinks sharply.
void ScanRowSpans(VerticalVowelMeasure& m)
{
    const int W = m.W();
    const bool gentle = oneOf(m.b(1), {46, 48}) && m.b(3) == 43;
    int left = 0;
    int right = W;
    int previous = W;
    for (int i = static_cast<int>(0.45 * m.H()); i >= 1; --i) {
        RowSpan(m, i, left, right);
        const int len = right - left + 1;
        // In the gentle case a span of 26 must shrink to 19 or less (247 < 260). A row without a
        // run of three keeps the previous span and so shows no shrinking.
        const bool shrinks = gentle ? 13 * len < 10 * previous : 2 * len < previous;
        previous = len;
        if (shrinks && i > 0.3 * m.H()) {
            m.rowCut = i;
            return;
        }
    }
}

// Whether a cut already found stands, given where and how it was found.
bool CutStands(const VerticalVowelMeasure& m, bool besideBar)
{
    const int H = m.H();
    const int v = m.rowCut;
    if (v < H / 10 || !(v >= 8 * H / 25 || besideBar || m.b(3) == 41 || m.row(v + 1) < m.W() / 10))
        return false;
    if (besideBar)
        return !(m.b(3) == 47 && v < H / 4);
    return v <= H / 2 || H > 39;
}

} // namespace

void FindRowProfileDrop(VerticalVowelMeasure& m, int startRow, int p, int q, bool extraRule)
{
    // A dense row under a thin one marks the consonant's top edge: with 2 and 5, 25 pixels under
    // 10 are enough (50 >= 50). Two white rows pass as well, since 0 >= 0. The loop stays above
    // the present cut, so it can only raise it.
    for (int j = startRow; j >= m.rowCut + 1; --j) {
        if (p * m.row(j) >= q * m.row(j + 1)) {
            m.rowCut = j + 1;
            return;
        }
        if (p * m.row(j) >= q * m.row(j + 2)) {
            m.rowCut = j + 2;
            return;
        }
        if (extraRule && m.type() == 33 && m.b(1) == 45 && m.b(3) == 45 && 4 * m.row(j) < m.row(j + 1)) {
            m.rowCut = j;
            return;
        }
    }
}

void FindFinalConsonantCut(VerticalVowelMeasure& m)
{
    if (m.type() != 33 && m.type() != 41)
        return;
    const int W = m.W();
    const int H = m.H();
    const int b1 = m.b(1);
    const int b3 = m.b(3);
    int cm = m.columnMaxAt;
    // A tallest column left of two thirds of the width gives way to the tallest one right of that,
    // if it is over half the cell's height.
    if (cm < 2 * W / 3 && 2 * W / 3 < W) {
        int best = -1;
        int at = cm;
        for (int c = W - 1; c >= 2 * W / 3 + 1; --c)
            if (m.col(c) > best) {
                best = m.col(c);
                at = c;
            }
        if (best > H / 2)
            cm = at;
    }
    const int top55 = static_cast<int>(0.55 * H + 0.5);
    const int h10 = H / 10;
    const int w10 = W / 10;
    bool besideBar = false;
    if (cm > W / 2) {
        for (int i = top55; i >= 1; --i)
            if (BarBrokenAt(m, i, cm)) {
                m.rowCut = i;
                besideBar = b3 == 47;
                break;
            }
        if (m.rowCut < h10 && m.type() == 33 && b3 == 47 && H / 4 < top55)
            for (int i = top55; i >= H / 4 + 1; --i)
                if (GapBesideBar(m, i, cm)) {
                    m.rowCut = i;
                    besideBar = true;
                    break;
                }
    }
    // A low cut with ink still close above it is doubted; in a cell 82 rows high, low means under
    // row 26.
    if ((m.rowCut < 13 * H / 41 && b3 != 41 && (m.row(m.rowCut + 1) >= w10 || m.row(m.rowCut + 2) >= w10))
        || m.rowCut < h10) {
        if (b1 == 40 && b3 == 43)
            FindRowProfileDrop(m, H / 2, 5, 9, false);
        else
            FindRowProfileDrop(m, H / 2, 2, 5, true);
    }
    const int v = m.rowCut;
    // These are the positions in doubt, too low or too high. The span scan that may follow
    // overwrites the cut only when it finds a row.
    const bool placed = (v < 13 * H / 41 && b3 != 41) || (v >= top55 && b3 != 43) || (v > H / 2 && b1 == 43);
    if ((placed && (m.row(v + 1) >= w10 || v < h10 || m.row(v + 2) >= w10)) || v < h10)
        ScanRowSpans(m);
    if (b3 == 41 && m.rowCut == 0 && H > 2) {
        // With W = 40, 30 pixels in row 3 and 12 in row 5 put the cut at row 5. If no row
        // qualifies, the cut stays 0, because the fallback belongs to the other branch.
        for (int i = 0; i < H / 3; ++i)
            if (2 * m.row(i + 2) <= m.row(i) && m.row(i) > W / 2) {
                m.rowCut = i + 2;
                break;
            }
    } else if (!CutStands(m, besideBar)) {
        m.rowCut = 3 * H / 7;
    }
    int unused = -1;
    int unusedAt = 0;
    // From here on the column counts must cover only the rows from the cut upward; the maximum
    // this call also reports is not needed.
    BuildColumnProfile(m.cell, unused, unusedAt, W, m.rowCut, H);
}

int StrokeLengthByRule(int W, int A, int s, int length, int rule)
{
    // One less than the bar's width. The result does not grow steadily with it: under rule 1 with
    // W = 50, d = 7 gives 8 but d = 8 gives 6.
    const int d = A - s;
    switch (rule) {
    case 1:
        if (d >= 8)
            return std::min(d - 2, 8);
        return W >= 43 && W <= 69 ? d + 1 : d;
    case 2:
    case 3: {
        const int cap = rule == 2 ? 7 : 6;
        const int wideLimit = rule == 2 ? 69 : 64;
        if (d > 10)
            return std::min(d - 3, cap);
        if (d >= 8)
            return d - 3;
        return std::min(W >= 41 && W <= wideLimit ? d - 1 : d - 2, 8);
    }
    default:
        return length;
    }
}

int ChooseMinStrokeLength(const VerticalVowelMeasure& m)
{
    const int W = m.W();
    const int w = m.w();
    const int d = m.A - m.s;
    const int v = m.vowel;
    int rule = 0;
    if (m.type() == 33) {
        if (v == 1 && W > 100 && d > 10)
            rule = 1;
        else if (v == 3)
            rule = W < 8.5 * w ? 1 : 2;
        else if (v == 4)
            rule = W > 9 * w ? 1 : 2;
        else
            rule = v < 5 ? 2 : 1;
    } else if (m.type() == 21) {
        if (oneOf(v, {0, 4, 6}) || v == 5 || v > 6)
            rule = 1;
        else if (v == 1) {
            // The cell's width is judged in bar widths: with w = 6, W = 40 takes rule 3, W = 46
            // rule 1 and W = 60 rule 2.
            if (7.5 * w > W)
                rule = 3;
            else if (W > 110 || (W < 8 * w && W < 70) || (8 * w < W && W < 10.5 * w && W > 90))
                rule = 1;
            else
                rule = 2;
        } else if (v == 2)
            rule = W > 10.5 * w ? 1 : (w > 7 && m.A + w - W < 4 ? 2 : 1);
        else if (v == 3)
            rule = d < 8 && W <= 10.5 * w ? 2 : 1;
    } else if (m.type() == 41) {
        rule = 1;
    }
    return StrokeLengthByRule(W, m.A, m.s, 0, rule);
}

int MeasureVerticalVowel(CellImage& cell, int columnMaxAt, const JamoLayoutEntry& layout, VowelStems& stems)
{
    VerticalVowelMeasure m {cell, layout, columnMaxAt, layout.component(2)};
    // The caller's cut is the starting value, and type 21 keeps it, as the cut search returns at
    // once for that type.
    m.rowCut = stems.rowCut;
    FindFinalConsonantCut(m);
    stems.rowCut = m.rowCut;
    if (!oneOf(m.type(), {21, 33, 41}))
        return m.vowel;
    const int H = m.H();
    m.hU = H - m.rowCut;
    // The fall between near columns that makes a bar edge scales with the upper part: 80 rows give
    // 14 here, 105 rows in a cell of 90 or more give 15, and over 139 rows the default 20 stays.
    if (H <= 89 && 7 * m.hU <= 799)
        m.jump = 7 * m.hU / 40;
    else if (H >= 90 && m.hU <= 139)
        m.jump = m.hU / 7;
    FindVowelBars(m);
    stems.s = m.s;
    stems.p2 = m.p2;
    stems.barCount = m.barCount;
    // With no bar, or a single bar one column wide, the layout's vowel stands.
    if (m.barCount == 1 && m.A != m.s)
        MeasureOneBarVowel(m);
    else if (m.barCount == 2)
        MeasureTwoBarVowel(m);
    return m.vowel;
}
