// ㅁ against ㅇ, column by column: across a ㅇ the inked span of each column grows toward the middle
// and shrinks after it, while a ㅁ's columns hold the same span from its left stroke on.

#include "ocr/cjk/korean/HangulJamoTests.h"

#include <algorithm>

namespace {

// The lowest row k + 1 (k + 2 when the pixel has no black neighbour beside it) where a black stroke
// of two rows begins above white or the bottom, for k below `end`; `none` without one.
int LowestStrokeStart(const JamoCell& c, int x, int end, int none)
{
    // k + 2 is read, so callers pass an `end` two below the height they scan.
    for (int k = 0; k < end; ++k) {
        if ((k == 0 || !c.px(x, k)) && c.px(x, k + 1) && c.px(x, k + 2))
            return c.px(x - 1, k + 1) || c.px(x + 1, k + 1) ? k + 1 : k + 2;
    }
    return none;
}

} // namespace

// True means ㅇ. Only columns that beat the recorded span count, and level or narrower ones are
// passed over. At H 100 six must have counted, each beating the last by more than one row, before
// a seventh gives the answer.
bool TraceStrokeSpansType42Final(const JamoCell& c)
{
    const int W = c.W();
    const int H = c.H();
    int recorded = 0;
    int counted = 0;
    for (int x = 1; x < W; ++x) {
        int s = c.px(x, 0) && c.px(x, 1) ? -1 : H;
        for (int y = 0; s == H && y <= H / 4; ++y)
            if (!c.px(x, y) && c.px(x, y + 1))
                s = y;
        if (s == H)
            continue;
        int e = -1;
        for (int y = 0; y < H / 2; ++y)
            if (c.px(x, y) && !c.px(x, y + 1))
                e = y;
        // s is the white pixel under the stroke, or -1 at the bottom edge, so the difference is
        // the full height: black in rows 3 to 12 gives 12 - 2 = 10.
        const int span = e - s;
        if (span <= 2 || span <= recorded)
            continue;
        if (counted >= H / 50 + 4)
            return true;
        ++counted;
        recorded = span + H / 100;
    }
    return false;
}

bool TraceStrokeSpansType21(const JamoCell& c)
{
    const JamoMeasures& m = c.m;
    const int W = c.W();
    const int H = c.H();
    const int N = W / 30 + 3;
    const int n
        = c.vowel() < 5 || m.secondStemLeft < 1 ? (m.stemLeft <= 0 ? W / 3 : 2 * m.stemLeft / 3) : m.secondStemLeft / 2;
    int x0 = 0;
    for (int x = 0; x < W / 4; ++x) {
        if (5 * c.col(x) > H) {
            x0 = x;
            break;
        }
    }
    const int mq = W > 3 ? c.maxColumn(0, W / 4) : 0;
    bool flag = false;
    int recorded = 0;
    int growth = 0;
    int steady = 0;
    int rises = 0;
    int prevS = H;
    int prevE = -1;
    for (int x = x0; x < n; ++x) {
        const int s = LowestStrokeStart(c, x, H - 2, H);
        int e = -1;
        for (int k = 0; k <= H - 3; ++k) {
            if (k > e && c.px(x, k) && c.px(x, k + 1) && (!c.px(x, k + 2) || k == H - 3))
                e = c.px(x + 1, k + 1) || c.px(x - 1, k + 1) ? k + 1 : k;
        }
        if (c.px(x, H - 1) && c.px(x, H - 2))
            e = H - 1;
        const int extent = e - s;
        const int d = extent - recorded;
        if (d >= 1 && e > prevE && (s < prevS || d >= 3)) {
            const bool wideLeft = x == 0 || 2 * c.col(x) < 5 * c.col(x - 1);
            if (growth == 0 && 2 * mq > H && (4 * e > 3 * H || 9 * s < 2 * H || (20 * s >= 9 * H && extent > 7))
                && wideLeft)
                return false;
            if ((growth == 1 && 2 * d >= recorded && H > 90 && 3 * recorded > H)
                || (s - prevS < 2 && e - prevE > (H + 1) / 6))
                break;
            // A race to N: growth arriving first sets the flag, and steady arriving later can no
            // longer clear it because growth is not below N. If steady arrives first, growth
            // reaching N leaves the flag unset.
            if (++growth == N && steady < N)
                flag = true;
            // The next growth must also beat this margin: at H 150 a span of 40 records 42, and 43
            // is needed. A column that stays at 40 gives d = -2, which still counts as steady.
            recorded = extent + H / 75;
        } else if (growth > 0 && d >= -2 && d <= 0) {
            steady = steady == 0 ? 2 : steady + 1;
            if (steady == N && growth < N)
                flag = false;
        } else if (growth > 0 && d < -2) {
            break;
        } else if (d >= 1) {
            ++rises;
            recorded = extent;
        }
        prevS = s;
        prevE = e;
    }
    if (W < 30 && c.E(1) == 44) {
        return flag && steady < 2 * growth;
    }
    // In narrow cells neither count may reach N; spans that rose in half as many columns as n,
    // without meeting the growth conditions, are then enough for ㅇ.
    if (2 * rises >= n
        && ((W < 30 && steady < N && growth < N) || (W >= 30 && W <= 39 && N == 4 && steady < 4 && growth < 4)))
        return true;
    return flag;
}

// True means ㅇ. Only the rows under the vowel's bar are read, over the left six tenths of the
// width, so the counts describe the side where a ㅇ still widens.
bool TraceStrokeSpansType32Final(const JamoCell& c)
{
    const int W = c.W();
    const int bottom = c.m.barBottom;
    const int N = W / 35 + 4;
    const int tol = bottom < 24 ? bottom / 12 + 1 : 2;
    bool flag = false;
    int recorded = 0;
    int growth = 0;
    int steady = 0;
    int equalTops = 0;
    int drops = 0;
    int prevE = -1;
    int x = 0;
    for (; x < 6 * W / 10; ++x) {
        int s = 0;
        // A white pixel in row 0 is bridged when the two columns before it are black there, so a
        // one-pixel nick does not lift the stroke's lower end.
        const bool foot = (c.px(x, 0) || (x > 1 && c.px(x - 1, 0) && c.px(x - 2, 0))) && c.px(x, 1);
        if (foot)
            s = c.px(x + 1, 0) || c.px(x - 1, 0) ? 0 : 1;
        else
            s = LowestStrokeStart(c, x, bottom - 2, bottom);
        int e = -1;
        for (int y = 0; y < bottom; ++y) {
            if (c.px(x, y) && (y == bottom - 1 || !c.px(x, y + 1)))
                e = !c.px(x - 1, y) && !c.px(x + 1, y) ? y - 1 : y;
        }
        const int extent = e - s;
        const int d = extent - recorded;
        if (extent > tol && d > 0 && e > prevE) {
            if (growth == 0 && 2 * s >= bottom)
                break;
            // Up to three level columns between two growths are taken as part of the curve: growth
            // 3 and steady 2 become 6 with this column when d is 2 and equalTops is 0.
            if (steady >= 1 && steady <= 3 && (d > 1 || (d == 1 && equalTops > 0 && s > 0))) {
                growth += steady;
                steady = 0;
            }
            growth += equalTops + 1;
            equalTops = 0;
            recorded = extent;
            // growth can jump past N here, so the test is `>=`, not an exact match.
            if (growth >= N && steady < N)
                flag = true;
        } else if (growth > 0 && (d == -1 || d == 0)) {
            if (++steady == N && growth < N)
                flag = false;
        } else if (d >= 1 && e == prevE) {
            // The span grew downward while its top stayed level. Such columns are held back and
            // added to growth only when the top rises again.
            ++equalTops;
        } else if (d >= 1 && e < prevE) {
            if (++drops == 2 && equalTops > 2)
                break;
        } else if (growth > 0 && d < -2) {
            break;
        }
        prevE = e;
    }
    if (c.E(3) != 44)
        return flag;
    if (flag && 2 * steady >= 5 * growth && equalTops == 0)
        return false;
    // With a layout final of 44, a scan that stopped in the left half may pass on fewer columns:
    // at W 50 growth 4 is enough, where N is 5.
    return flag || (x < W / 2 && growth >= W / 30 + 3 && steady + 1 < growth);
}

// K is always overwritten: a pairing of type and p with no test of its own, such as type 31 with p
// 3, gets 44. The component tested is chosen by p, and the final consonant is p 4 in type 42 but p
// 3 in types 32 and 33.
void JamoTest44To47(JamoCell& c)
{
    bool flag = false;
    const int type = c.type();
    if (type == 21)
        flag = TraceStrokeSpansType21(c);
    else if (type == 32 && c.p == 3)
        flag = TraceStrokeSpansType32Final(c);
    else if (oneOf(type, {22, 31, 32, 33, 42}) && c.p == 1)
        flag = TraceStrokeSpansLead(c);
    else if (type == 33 && c.p == 3)
        flag = TraceStrokeSpansType33Final(c);
    else if (type == 42 && c.p == 4)
        flag = TraceStrokeSpansType42Final(c);
    c.m.K = flag ? 47 : 44;
}
