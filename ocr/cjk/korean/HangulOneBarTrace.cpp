/*
 * Finds the strokes left of a single vertical bar by scanning rows upward and joining accepted
 * rows into runs. In each row TraceOneBarStrokes walks left from column s, measures the stroke's
 * extent and gap columns, and accepts or discards the row; a run that ends is stored in
 * RowStrokes. The walk's limit, the flags, the open run and the slant watch carry over from row to
 * row, so rows must be visited in increasing order. While a slant is open, finished runs are not
 * stored. DecideOneBarVowel needs the resulting trace and strokes.
 */
#include "ocr/cjk/korean/HangulLeftTrace.h"

#include <algorithm>

int CountGapColumns(const VerticalVowelMeasure& m, int y, int from, int limit, int giveUpBefore)
{
    int M = 0;
    for (int x = from; x > limit; --x) {
        // Ink below or above counts when it is in the same column or in both neighbouring ones, so
        // a one-pixel hole does not hide a gap. The two top rows never qualify, as they have no
        // row y + 2.
        const bool qualifies = y + 2 < m.H() && !m.px(y, x) && !m.px(y + 1, x)
            && (m.px(y - 1, x) || (m.px(y - 1, x - 1) && m.px(y - 1, x + 1)))
            && (m.px(y + 2, x) || (m.px(y + 2, x - 1) && m.px(y + 2, x + 1)));
        // The column is tested before the search gives up: from = 20 and giveUpBefore = 17 still
        // let a gap start at column 16.
        if (qualifies)
            ++M;
        else if (M > 0 || x < giveUpBefore)
            break;
    }
    return M;
}

int LeftExtent(const VerticalVowelMeasure& m, int y, int from, int limit, double tall, bool bridgeWhite)
{
    int V = 0;
    for (int x = from; x > limit; --x) {
        if (m.px(y, x)) {
            // The first pixel is exempt from the height test because it may belong to the bar,
            // whose column is tall.
            if (V != 0 && !(m.col(x) < tall))
                break;
            ++V;
        } else if (bridgeWhite && m.px(y, x - 1) && m.px(y, x - 2) && m.px(y, x - 3) && m.px(y, x - 4)) {
            ++V;
        } else {
            break;
        }
    }
    return V;
}

int BlackAround(const VerticalVowelMeasure& m, int y, int x)
{
    int l = 0;
    for (int r = y - 1; r <= y + 1 && r < m.H(); ++r)
        for (int c = x - 1; c <= x + 1; ++c)
            l += m.px(r, c) ? 1 : 0;
    return l;
}

int WhiteGapLeftOf(const VerticalVowelMeasure& m, int y, int from, int limit)
{
    int x = from;
    while (x > limit && m.px(y, x))
        --x;
    int gap = 0;
    while (x > limit && !m.px(y, x)) {
        ++gap;
        --x;
    }
    return gap;
}

bool SlantWatch::follow(int V, int accepted, int run, int l, LeftTraceFlags& flags)
{
    // Rows are counted here while a slant is already open; the row that opens one is counted
    // below.
    if (!flags.recording && accepted > growFloor && run > 0)
        ++slantRows;
    const int d = V - prevV;
    // Growth of 1 to 4 columns adds to the sum. Later rows without such growth count as rows
    // alone, which lowers the average that is compared with growRatio.
    if (d >= 1 && d <= 4) {
        ++growRows;
        growSum += d;
    } else if (growSum > 0 && V > growFloor) {
        ++growRows;
    }
    if (flags.recording && flags.slantCheck) {
        // With growLimit 1 and ratio 0.7, extents 3, 4, 5 open a slant: two growing rows with a
        // sum of 2, against 1.4. A single step of 2 or 3 columns opens one at once.
        if ((growRows > growLimit && growSum >= growRatio * growRows) || d == 2 || d == 3) {
            flags.recording = false;
            ++slantRows;
            slantKind = 1;
        } else if ((d == 4 || d == 5) && prevV < jumpLimit) {
            flags.recording = false;
            ++slantRows;
            slantKind = 2;
        }
        return false;
    }
    // The row that opens a slant cannot close it, since that path has returned false. Afterwards
    // the tip must hold 2 to 6 black pixels of its nine, and the slant must have lasted more than
    // two counted rows or carry a run of 3.
    return !flags.recording && l >= 2 && l <= 6 && (slantRows > 2 || run >= 3);
}

double ChooseStrokeRatio(const JamoLayoutEntry& layout, int W, int H, int w)
{
    // The first match wins and the width ranges overlap, so the order of the tests is part of the
    // table. W = 35 with w = 5 gives 0.7 when b2 is 3 and otherwise falls through to 0.95; W = 45
    // gives 0.7 for w = 7 but 0.95 for w = 6.
    const int b2 = layout.component(2);
    const auto in = [W](int low, int high) { return W >= low && W <= high; };
    if (W <= 20 && w > 4)
        return 0.5;
    if (W <= 20 && w == 4)
        return 0.7;
    if (W <= 29) {
        if (w > 6)
            return 0.5;
        if (layout.type() == 33 && layout.component(1) == 53 && w == 4)
            return b2 == 4 ? 0.5 : 0.8;
        if (w == 4)
            return 0.8;
        if (w == 5 || w == 6)
            return 0.7;
        if (w == 3 && b2 > 1)
            return 0.95;
        // A small cell's two-column bar asks what the three-column bar asks: a stroke of two columns.
        if (w == 2 && b2 > 1 && W < 21 && H < 21)
            return 1.0;
    }
    if (in(30, 39)) {
        if (w > 7)
            return 0.6;
        if (w == 7)
            return 0.7;
        if (w == 6)
            return 0.8;
        if (w == 5 && b2 == 3)
            return 0.7;
    }
    if (in(30, 40) && (w == 4 || w == 5))
        return 0.95;
    if (in(40, 49) && w > 7)
        return 0.6;
    if (in(40, 49) && w == 7)
        return 0.7;
    if (in(40, 50) && (w == 6 || w == 7))
        return 0.95;
    if (in(40, 49) && w > 4)
        return 1.2;
    if (in(50, 59) && w > 9)
        return 0.4;
    if (in(50, 59) && w == 9)
        return 0.6;
    if (in(50, 60) && (w == 7 || w == 8))
        return 0.95;
    if (in(50, 59) && w > 5)
        return 1.0;
    if (in(60, 70)) {
        if (w > 13)
            return 0.45;
        if (w == 13)
            return 0.5;
        if (w == 11 || w == 12)
            return 0.6;
        if (w == 10 && static_cast<float>(W) / static_cast<float>(H) < 1.2f)
            return 0.7;
        if (w > 7)
            return 0.8;
    }
    if (in(70, 80)) {
        if (w > 14)
            return 0.39;
        if (w == 14)
            return 0.5;
        if (w >= 11 && w <= 13)
            return 0.6;
        if (w == 10 && (b2 == 3 || b2 == 4))
            return 0.7;
        if (w > 8)
            return 0.8;
    }
    if (in(81, 89)) {
        if (w > 14)
            return 0.49;
        if (w == 14)
            return 0.55;
        if (w == 13)
            return 0.7;
        if (w == 11 || w == 12)
            return 0.95;
    }
    if (in(90, 99) && w > 11)
        return w > 20 ? 0.5 : w > 15 ? 0.6 : w > 13 ? 0.7 : 0.95;
    if (in(100, 119) && w > 13)
        return w > 20 ? 0.45 : w > 17 ? 0.6 : 0.95;
    if (w == 13 && (b2 == 3 || b2 == 4))
        return 0.95;
    return w < 21 || W < 120 ? 1.5 : 0.5;
}

bool AnyOfThree(const VerticalVowelMeasure& m, int y, int x)
{
    return m.px(y, x) || m.px(y - 1, x) || (y + 1 < m.H() && m.px(y + 1, x));
}

bool ThinColumns(const VerticalVowelMeasure& m, int x, int factor, int unit)
{
    // With factor 1 and unit 4 a column passes with up to 4 black pixels, or up to 8 if its top
    // pixel is black.
    const auto thin
        = [&](int c) { return m.col(c) <= factor * unit || (m.col(c) <= (factor + 1) * unit && m.px(m.H() - 1, c)); };
    return thin(x - 2) && thin(x - 1);
}

namespace {

struct OneBarWalk {
    int n = 0; // pixels counted
    int j = 0; // black pixels counted
};

// Whether the walk passes over a white pixel left of a thin stroke (steps over a gap to the consonant).
bool StepsOver(const VerticalVowelMeasure& m, int y, int x, int n, bool stepOver)
{
    const int W = m.W();
    const int w = m.w();
    const int b2 = m.b(2);
    // The gap must end within three columns, and the ink beyond it must normally be a thin column.
    // Once stepOver is set, that thinness is no longer asked for.
    if (m.type() == 21)
        return n >= 1 && w < (W < 40 ? W / 5 : 8) && (m.col(x) == 0 || m.col(x - 1) == 0) && m.px(y, x - 3)
            && (stepOver || (b2 == 4 && m.col(x - 3) <= std::max(2 * w, 3))
                || (b2 == 3 && m.col(x - 3) <= (3 * w < 6 ? 3 : 3 * w / 2)));
    if (m.type() != 33 || !(b2 == 3 || b2 == 4) || n < 1 || w > 7 || m.col(x) != 0 || !m.px(y, x - 3)
        || !(m.col(x - 3) <= 2 * w || stepOver))
        return false;
    // The column must also be white below rowCut, so that the walk crosses a gap through the whole
    // cell and not one between the upper part and what lies under it.
    for (int r = 0; r < m.rowCut; ++r)
        if (m.px(r, x))
            return false;
    return true;
}

OneBarWalk WalkLeftOfBar(const VerticalVowelMeasure& m, int y, int run, int& limit, LeftTraceFlags& flags)
{
    const int W = m.W();
    const int H = m.H();
    const int w = m.w();
    OneBarWalk walk;
    for (int x = m.s; x > limit; --x) {
        if (m.px(y, x)) {
            ++walk.n;
            ++walk.j;
            continue;
        }
        // A white pixel with ink directly above or below is counted in n but not in j, which lets
        // the caller tell a row of real ink from one made of bridges alone.
        if (m.px(y - 1, x) || (y + 1 < H && m.px(y + 1, x))) {
            ++walk.n;
            continue;
        }
        // Reaching this case is final: if the columns are too thick, the walk stops without trying
        // the wider bridges below.
        if (W <= 30 && !flags.stepOver && run <= 2 && x > 0 && AnyOfThree(m, y, x - 1)) {
            if ((m.type() == 33 || (m.type() == 21 && y < 3 * H / 4))
                && ThinColumns(m, x, std::max(m.b(2) - 2, 1), std::max(w, 4))) {
                ++walk.n;
                flags.narrowBridge = true;
                continue;
            }
            break;
        }
        if (W >= 51 && oneOf(m.b(1), {40, 44, 47}) && AnyOfThree(m, y, x + 1) && AnyOfThree(m, y, x - 1)) {
            ++walk.n;
            continue;
        }
        if (!StepsOver(m, y, x, walk.n, flags.stepOver))
            break;
        // Both changes last for the following rows. The limit moves once, as it then no longer
        // equals s - 3 * w: s = 40 and w = 5 take it from 25 to 20. The pixel stepped over is not
        // added to n.
        flags.stepOver = true;
        if (limit == m.s - 3 * w)
            limit = std::max(m.s - 4 * w, 2);
    }
    return walk;
}

// The patterns that end a slant and set recording again.
bool ClosesSlant(const VerticalVowelMeasure& m, int y, int V, int run, int strokeCount, const SlantWatch& slant, int aB)
{
    const int W = m.W();
    const int H = m.H();
    const int s = m.s;
    const int w = m.w();
    const bool top = y + 1 == H;
    // s + 2 < W keeps both pixels right of s inside the row.
    const bool nearBar = s + 2 < W && (m.px(y, s + 1) || m.px(y, s + 2));
    const int small = w - 1 > 8 ? (w - 1) / 3 : 2;
    if (V <= small && nearBar
        && ((top && slant.slantKind == 2) || (!top && (m.px(y + 1, s) || (m.px(y + 1, s + 1) && m.px(y + 1, s + 2))))))
        return true;
    if (V == 0 && nearBar && ((top && slant.slantKind == 2) || (!top && (m.px(y + 1, s + 1) || m.px(y + 1, s + 2)))))
        return true;
    if (slant.slantKind == 2 && V == 0 && m.px(y - 1, s) && m.px(y - 1, s + 1)
        && (m.px(y - 1, s + (w + 1) / 2) || (m.px(y - 1, s + (w - 1) / 2) && slant.prevV > w + 2)) && !m.px(y, s - 1)
        && !m.px(y, s) && !m.px(y, s + 1) && (top || (!m.px(y + 1, s - 1) && !m.px(y + 1, s) && !m.px(y + 1, s + 1))))
        return true;
    const int mid = (m.A + s + 1) / 2;
    if (top && m.px(y, mid)
        && ((slant.slantKind == 2 && V > aB) || (run >= (3 * w < 36 ? 8 : 3 * w / 4) && strokeCount == m.b(2) - 3)))
        return true;
    return V <= 1 && strokeCount == 1 && y >= H - 2 && m.b(2) == 4 && s + 2 < W && m.px(y, s + 1) && m.px(y, s + 2);
}

// A run too long for a stroke in a low cell: the second stroke, or the two placeholders.
bool TakeLongRun(int H, int row, int prevLen, RowStrokes& k)
{
    // The run becomes the second stroke, centred in its own rows: row = 30 and run = 9 give centre
    // 25 and thickness 9. Without a first stroke, rows 0 and H - 1 are entered as placeholders.
    // With two or more strokes nothing changes and the run stays open.
    if (k.strokeCount == 1) {
        k.slots[1] = {row - (k.run + 1) / 2, k.run, prevLen};
    } else if (k.strokeCount == 0) {
        k.slots[0].centre = 0;
        k.slots[1].centre = H - 1;
    } else {
        return false;
    }
    k.strokeCount = 2;
    k.run = 0;
    return true;
}

} // namespace

void TraceOneBarStrokes(const VerticalVowelMeasure& m, LeftStrokeTrace& trace, RowStrokes& k)
{
    const int W = m.W();
    const int H = m.H();
    const int w = m.w();
    const int s = m.s;
    const int xi = trace.xi;
    const int au = w > 7 ? w / 2 : 3;
    const int aH = w < 6 ? 2 : w / 3;
    const int end = m.rowCut + (m.hU + 1) / 2;
    const double slantRow = 0.7 * m.hU + m.rowCut;
    const double tall = 0.8 * m.hU;
    // Limits the extent of rows given to the slant watch: 7 for w = 3, 9 for w = 6, and 10 for w =
    // 4 and from w = 7 on.
    const int az = std::min(w > 5 ? 3 * w / 2 : 5 * w / 2, 10);
    const int aB = std::max({w / 2, xi, 4});
    LeftTraceFlags& flags = trace.flags;
    // The values fill growLimit, growRatio, growFloor and jumpLimit in declaration order, so
    // reordering the members of SlantWatch would silently change their meaning here.
    SlantWatch slant {w < 4 ? 1 : w / 4, 0.7, aH, xi};
    // A stroke of a small cell is one row thick, two with the row the walk bridges to.
    const int shortest = m.cell.small() ? 2 : 3;
    int limit = m.leftLimit();
    int prevLen = 0;
    int l = 0;
    const auto store = [&](int row) {
        // A run that ends during a slant is left as it is, so a later row can still store it once
        // the slant has closed.
        if (flags.recording)
            k.record(row, 1, prevLen);
    };
    for (int y = m.upperStart(); y < H; ++y) {
        // The walk has to come first, because it may move the limit that the extent and the gap
        // columns are measured against.
        const OneBarWalk walk = WalkLeftOfBar(m, y, k.run, limit, flags);
        const int V = limit < s ? LeftExtent(m, y, s, limit, tall, m.b(2) == 3 && k.strokeCount == 0) : 0;
        const int M = limit < s ? CountGapColumns(m, y, s, limit, s - xi) : 0;
        int a = walk.n;
        // These rows count as white even if the walk was long. A row bridged without any ink of
        // its own may begin a run but not continue one, and gap columns cancel the row when they
        // make up most of what lies beyond the extent: n = 9, V = 5, M = 3 is discarded.
        if (M > au || (M >= 2 && k.run >= 3 && oneOf(m.b(1), {48, 49}) && oneOf(m.b(2), {3, 4}))
            || (walk.j == 0 && k.run > 0) || M >= std::max(walk.n - V - 1, 3))
            a = 0;
        // Column s - V is the first one beyond the extent, so the count is taken about the
        // stroke's tip.
        if (!flags.recording)
            l = BlackAround(m, y, s - V);
        // follow() changes the watch, so its place after the row and extent tests matters: rows
        // below slantRow or with a long extent leave the growth counts alone. Clearing slantCheck
        // on closing keeps a second slant from opening.
        if (y >= slantRow && V < az && slant.follow(V, a, k.run, l, flags)
            && ClosesSlant(m, y, V, k.run, k.strokeCount, slant, aB)) {
            flags.recording = true;
            flags.slantCheck = false;
        }
        bool measureGap = true;
        // A run that is too long to store is handled in low cells alone. From H = 60 on it stays
        // in k.run, where the decision compares it with multiples of K.
        if (a > xi) {
            ++k.run;
            measureGap = false;
        } else if (k.run < shortest) {
            k.run = 0;
        } else if (k.run <= 3) {
            if (6 * w < W || W < 100)
                store(y);
        } else if (k.run < trace.K || (xi < 3 && y < end)) {
            store(y);
        } else if (H < 60) {
            measureGap = TakeLongRun(H, y, prevLen, k);
        }
        if (measureGap && k.strokeCount == 1 && trace.gap == 0 && limit < s)
            trace.gap = WhiteGapLeftOf(m, y, s, limit);
        // When a thick second run suddenly narrows, the earlier length is kept: prevLen = 14
        // survives a = 6 with w = 10, so the stroke is not recorded with the length of its fading
        // edge.
        if (!(a > xi && 2 * a <= prevLen && a < w && k.run >= 3 && k.strokeCount == 1 && w > 6))
            prevLen = a;
        slant.prevV = V;
    }
    // A run still open after the last row touches the cell's top. It is stored as if a white row H
    // followed, and openAtTop tells the decision about it.
    if (k.run < shortest)
        return;
    flags.openAtTop = true;
    if (k.run < trace.K || (xi < 3 && H < end))
        store(H);
    else if (H < 60 && !TakeLongRun(H, H, prevLen, k))
        return;
    // If no row above the first stroke gave a gap, it is measured in the row of the stroke itself.
    if (k.strokeCount == 1 && trace.gap == 0 && limit < s)
        trace.gap = WhiteGapLeftOf(m, k.c(1), s, limit);
}
