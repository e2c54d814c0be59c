// ㅈ against ㅊ beside a vertical vowel: ㅊ's tick stands on ㅈ's top bar, a short run of ink left of
// the vowel in the rows just above the bar.

#include "ocr/cjk/korean/HangulJamoTests.h"

#include <algorithm>

namespace {

// start is -1 when the row holds no suitable run; length includes the white pixels bridged inside
// it.
struct BlackRun {
    int start = -1;
    int length = 0;
};

// The first run of black pixels starting left of `end`, ended by `gap` white pixels; single pixels are
// passed over when `dropSingle`.
BlackRun FirstRun(const JamoCell& c, int y, int end, int gap, bool dropSingle)
{
    for (int x = 0; x < end; ++x) {
        if (!c.px(x, y))
            continue;
        int last = x;
        for (int k = x + 1; k < c.W(); ++k) {
            bool open = false;
            for (int g = 0; g < gap && !open; ++g)
                open = c.px(k + g, y);
            if (!open)
                break;
            if (c.px(k, y))
                last = k;
        }
        if (dropSingle && last == x)
            continue;
        return {x, last - x + 1};
    }
    return {};
}

// The first stroke start (white or the edge, then two black pixels) over columns 0..end-1.
int FirstStrokeStart(const JamoCell& c, int y, int end)
{
    for (int x = 0; x < end; ++x)
        if (c.px(x, y) && c.px(x + 1, y) && (x == 0 || !c.px(x - 1, y)))
            return x == 0 ? 0 : x - 1;
    return -1;
}

void JamoTest48Or49Type21(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    const bool two = c.vowel() > 4;
    const int f = two ? m.secondStemLeft : m.stemLeft;
    const double x = two || W < 27 ? 1.5 : 1.85;
    const bool narrow = W < 40 || (W <= 44 && c.vowel() <= 4);
    // The least ink a bar row needs: 50 pixels for W = 70, or 21 for W = 35 when the narrow case
    // applies.
    const int h = narrow && (W - m.stemLeft < W / 5 || c.vowel() < 2 || c.vowel() > 4) ? 3 * W / 5 : 5 * W / 7;
    int ct = -1;
    int lastCount = 0;
    int previousF = W;
    for (int y = H - 2; y >= 3 * H / 5; --y) {
        // Going down, a row must beat the last accepted one, so ct ends up over the lowest and
        // heaviest bar row that passes.
        if (c.row(y) < h || c.row(y) <= lastCount + (W > 29 ? 1 : 0))
            continue;
        const int start = FirstStrokeStart(c, y, f);
        const int F = start < 0 ? previousF : start;
        const bool lighterAbove = c.row(y + 1) <= c.row(y) / x || (y + 2 < H && c.row(y + 2) <= c.row(y) / x);
        // The stroke may not start further right than on the previous heavy row, and one of the
        // two rows above must be much lighter. With x = 1.85, a row of 60 needs 32 or fewer there.
        if (F <= previousF && lighterAbove) {
            ct = c.row(y + 1) <= c.row(y) / x ? y + 1 : y + 2;
            lastCount = c.row(y);
        }
        previousF = F;
    }
    if (ct <= 0 || ct >= H)
        return;
    int j = -1;
    // The first tall column from the middle on marks the vowel; tick runs have to start left of
    // it.
    for (int k = W / 2; k <= m.columnMaxAt && j < 0; ++k)
        if (2 * c.col(k) > H)
            j = k;
    if (j < 0)
        return;
    const int D = std::min(ct + H / 6, H - 1);
    const int a = H >= 50 ? ct - H / 25 : ct - 2;
    // Kind 0 accepts no evidence, so the loop below then ends with 48.
    const int kind = a <= 0 ? 0 : (m.stemCount < 2 ? 1 : (m.stemCount == 2 ? 2 : 0));
    int ticks = 0;
    for (int y = ct; y <= D; ++y) {
        const BlackRun run = FirstRun(c, y, j, 2, true);
        const int F = run.start;
        const int len = run.length;
        // Row a lies just below ct and serves as the yardstick. When it holds 40 pixels, a tick
        // needs 5 in the first five rows and 8 higher up.
        const bool isLong = F >= 0 && len >= c.row(a) / (y < ct + 5 ? 8 : 5);
        const bool placed = F > W / 5 || len > W / 6;
        bool evidence = false;
        if (kind == 1 && F >= 0) {
            const bool shortTick = !isLong && ticks == 1 && c.E(1) == 49 && W <= 29 && len >= 2;
            evidence = (isLong || shortTick) && 5 * F <= 2 * W && placed;
        } else if (kind == 2 && F >= 0) {
            evidence = isLong && 2 * F < m.secondStemLeft && (5 * F >= W || len >= (W < 42 ? 5 : W / 7));
        }
        if (!evidence) {
            c.m.K = 48;
        } else if (++ticks == 2) {
            // A row without evidence writes 48 at once and does not reset ticks, so the two rows
            // that give 49 need not be adjacent.
            c.m.K = 49;
            return;
        }
    }
}

// Looks down from the top for the bar b and the light row t above it, measures the bar's extent,
// and counts the rows from t up that hold a tick-like run over its left half.
void JamoTest48Or49Type33(JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    int s = 2 * H / 3;
    int e = 0;
    if (c.type() == 33) {
        s = H >= 1.3 * W ? 2 * H / 3 : (m.rowCut + H) / 2;
        const int stem = (c.vowel() < 5 ? m.stemLeft : m.secondStemLeft) - 1;
        e = stem > 0 ? stem : m.columnMaxAt - W / 10;
    } else {
        e = 2 * m.columnMaxAt <= W ? 4 * W / 5 : m.columnMaxAt - W / 10;
    }
    int u = H - 1;
    int b = -1;
    int t = -1;
    int F = -1;
    for (int y = H - 2; y > s; --y) {
        // This must be worked out before u moves to y, or the comparison with the heaviest row so
        // far would fail on every new maximum.
        const bool heavier
            = 3 * c.row(y) >= 2 * m.rowMax && (c.row(y) > c.row(u) || (b < 0 && c.row(u) - c.row(u - 1) > 5));
        if (c.row(y) > c.row(u))
            u = y;
        if (!heavier)
            continue;
        const int start = FirstStrokeStart(c, y, W - 2);
        const int lastStart = F;
        F = start < 0 ? F : start;
        for (int k = 1; k <= 3 && y + k < H; ++k) {
            // With 42 pixels on row y, one of the three rows above must hold fewer than 30. A
            // lower row may replace b only within about a fifth of the height, which keeps strokes
            // further down from taking its place.
            if (c.row(y + k) < c.row(y) / 1.4 && (lastStart < 0 || F <= lastStart) && (b < 0 || b - y <= (H + 2) / 5)) {
                b = y;
                t = y + k;
                break;
            }
        }
    }
    if (t < 0) {
        if (H >= 100)
            return;
        const BlackRun run = FirstRun(c, H - 1, W, 3, false);
        const int low = W <= 35 ? 2 : W / 12;
        // No light row was found above a bar, so the top row decides. At W = 48 a run of 5 to 12
        // pixels may be a tick and leaves the code alone; other lengths give 48.
        if (!(run.length > low && run.length <= W / 4))
            c.m.K = 48;
        return;
    }
    int left = -1;
    int right = e;
    for (int x = 0; x < e; ++x) {
        if (left < 0 && c.px(x, b) && c.px(x + 1, b) && c.px(x + 2, b))
            left = x;
        if (left >= 0 && c.px(x, b) && !c.px(x + 1, b) && !c.px(x + 2, b) && !c.px(x + 3, b))
            right = x;
    }
    int q = std::max(5 * W / 8, m.columnMaxAt - W / 10);
    for (int x = W / 2; x <= e; ++x) {
        if (2 * c.col(x) > H) {
            q = x;
            break;
        }
    }
    const int cb = c.row(b);
    // The least tick length grows with the bar: 3 pixels under 32, 4 to 6 up to 55, then a
    // constant 6.
    const int thr = cb >= 32 && cb <= 55 ? cb / 8 : (cb > 55 ? 6 : 3);
    const int N = H / 50 + 1;
    const int wide = 4 * (right - left) / 5;
    int counted = 0;
    for (int y = t; y < H; ++y) {
        const BlackRun run = FirstRun(c, y, q, 2, false);
        const int st = run.start;
        const int n = run.length;
        // A thinner run is accepted only when the code read is already 49 and earlier rows have
        // counted.
        const bool tick = n > 1 && n < thr && c.E(1) == 49 && ((W > 50 && counted == 2) || (W < 30 && counted == 1));
        bool qualifies = st >= 0 && ((n >= thr && n <= wide) || (tick && n <= wide));
        qualifies = qualifies && st >= left && st <= (right + left) / 2 && (5 * st >= W || 6 * n > W);
        qualifies = qualifies && (c.type() == 31 || !(n > 4 && st + n - 1 <= (F + right + 2) / 2));
        if (!qualifies) {
            c.m.K = 48;
            continue;
        }
        // At H = 80, N is 2 and the third qualifying row gives 49. When t is the top row there is
        // just one row to read, and it suffices if N is 1.
        if (counted >= N || (counted + 1 == N && t == H - 1)) {
            c.m.K = 49;
            return;
        }
        ++counted;
    }
}

} // namespace

// Dispatches on the cell's type; types not listed keep their code.
void JamoTest48Or49(JamoCell& c)
{
    if (c.type() == 21)
        JamoTest48Or49Type21(c);
    else if (c.type() == 22 || c.type() == 32)
        JamoTest48Or49Type22(c);
    else if (c.type() == 31 || c.type() == 33)
        JamoTest48Or49Type33(c);
}
