/*
 * Tells Thai upper vowels, tone marks and sara uu's lower stroke apart by the outline of one ink
 * component, answering a Thai code point, or 0 when the shape decides nothing. Each Resolve
 * function hands its test to DecideShape; the test takes the component's box and measures
 * profiles, which hold the distance from one side of the box to the ink, so a small value in the
 * top profile means high ink. Spikes, notches, enclosed holes and average gaps are then compared
 * with margins that grow with the box. The order of the tests matters, because a later test relies
 * on earlier ones having returned for the shapes it cannot separate.
 */
#include "ocr/alpha/frame2/thai/ThaiMarkShapes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Profile = std::vector<int32_t>;

// Passed as the room of CountThaiSpikes when the count must not stop early.
constexpr int32_t kUncounted = std::numeric_limits<int32_t>::max();

int32_t at(const Profile& p, int32_t i)
{
    return ProfileAt(p, i, 0);
}

// The caller's hole is written only when a loop is found, so it may be read only after a true
// answer.
bool loopIn(const ThaiGlyphSubject& s, ThaiCellRect rect, int32_t minimum, ThaiCellRect* hole = nullptr)
{
    ThaiCellRect found;
    const bool loop = FindEnclosedHole(s.node, rect, minimum, found);
    if (loop && hole != nullptr)
        *hole = found;
    return loop;
}

// The top row of each column's first run, smoothed, and whether a second run lies under it.
struct MarkTop {
    Profile t;
    Profile second;
};

MarkTop measureTop(const ThaiGlyphSubject& s)
{
    const ThaiComponentRuns runs = FindComponentRuns(s.mask, s.component, 0, 2);
    MarkTop top {Profile(static_cast<size_t>(runs.lines)), Profile(static_cast<size_t>(runs.lines))};
    for (int32_t k = 0; k < runs.lines; ++k) {
        top.t[static_cast<size_t>(k)] = runs.start(0, k);
        top.second[static_cast<size_t>(k)] = runs.start(1, k);
    }
    SmoothProfileDips(top.t, 1, runs.lines - 1);
    return top;
}

// More than two neighbouring columns of [from, end) that the mark crosses three times or more: the
// loop of sara ii's hook or the double stroke of sara uee.
bool crossedThriceInARow(const Profile& n, int32_t from, int32_t end)
{
    // A column with fewer than three crossings starts the run again: 3, 3, 2, 3, 3 is not enough,
    // 3, 3, 3 is.
    int32_t row = 0;
    for (int32_t k = std::max(from, 0); k < std::min(end, static_cast<int32_t>(n.size())); ++k) {
        row = n[static_cast<size_t>(k)] >= 3 ? row + 1 : 0;
        if (row > 2)
            return true;
    }
    return false;
}

// The double mark's right outline: a recess deeper than a third of the width is maitaikhu's curl
// (a sharp return) or thanthakhat's (a gentle one); 0 for none.
char16_t rightRecess(const ThaiGlyphSubject& s, const ThaiComponentBox& b)
{
    const Profile r = MeasureEdgeProfile(s.mask, s.component, kThaiSideRight);
    int32_t start = -1;
    int32_t deepest = -1;
    int32_t ended = -1;
    // The top and bottom fifths are left out. The recess starts at the first row where the edge
    // draws back from the right side and ends at the last row before it comes out again; only this
    // first recess is judged.
    for (int32_t k = b.H / 5; k < 4 * b.H / 5 && k + 1 < b.H; ++k) {
        if (start < 0) {
            if (k > 0 && at(r, k) < at(r, k + 1)) {
                start = k;
                deepest = k + 1;
            }
            continue;
        }
        if (at(r, k) > at(r, deepest))
            deepest = k;
        if (at(r, k + 1) < at(r, k)) {
            ended = k;
            break;
        }
    }
    // With W = 20 a depth of 6 is too shallow (18 <= 20) and 7 is enough (21 > 20).
    if (start < 0 || 3 * at(r, deepest) <= b.W)
        return 0;
    // The return is sharp when one row brings the edge back by more than a quarter of the width, 6
    // pixels or more at W = 20. A recess still open at the end of the walk has no return and
    // counts as gentle.
    return ended >= 1 && 4 * (at(r, ended) - at(r, ended + 1)) > b.W ? 0x0E47 : 0x0E4C;
}

// The steps of a double mark's top from the right: a, b, c, d mark where it rises, falls, rises
// again and falls again by f or more; how far the walk got tells sara ii from sara uee.
char16_t doubleTopSteps(const Profile& t, int32_t W, int32_t f)
{
    int32_t a = -1;
    int32_t b = -1;
    int32_t c = -1;
    int32_t d = -1;
    // Each mark needs the one before it and a step the opposite way, so one column cannot serve as
    // two of them. With f = 3, heights met from the right of 2, 8, 3, 9 give a at 2, b at 8 (6
    // lower), c at 3 (5 higher) and d at 9 (6 lower): two separate strokes, sara uee. The left
    // third is not walked, as the vowel's own bow lies there.
    for (int32_t k = W - 2; k >= W / 3 + 1 && k >= 1; --k) {
        const int32_t here = at(t, k);
        const int32_t left = at(t, k - 1);
        if (a == -1 && here < left)
            a = k;
        bool forC = true;
        if (b == -1 && a > 0) {
            forC = false;
            if (left < here) {
                if (here - at(t, a) >= f)
                    b = k;
                forC = true;
            }
        }
        bool forD = !forC;
        if (forC) {
            if (c == -1 && b >= 1) {
                if (here < left) {
                    if (at(t, b) - here >= f)
                        c = k;
                    forD = true;
                }
            } else {
                forD = true;
            }
        }
        if (forD && d == -1 && c > 0 && left < here && here - at(t, c) >= f)
            d = k;
    }
    if (d >= 1)
        return 0x0E37;
    if (c >= 1) {
        // A second peak was reached but no second valley. It is a separate stroke only if the
        // outline drops by f right beside it, or if it stands in the right half and the middle
        // column lies f lower.
        const bool gentle = at(t, c - 1) - at(t, c) < f && (2 * c <= W || at(t, W / 2) - at(t, c) < f);
        return gentle ? 0x0E35 : 0x0E37;
    }
    if (b >= 1)
        return 0x0E35;
    // Only one peak was found, with no valley left of it that rises again: a drop of f beside it,
    // or down to the middle column, still makes it sara ii's stroke.
    if (a > 0 && (at(t, a - 1) - at(t, a) >= f || (W < 2 * a && at(t, W / 2) - at(t, a) >= f)))
        return 0x0E35;
    return 0x0E34;
}

// Marks with ink under their top stroke and marks of a single stroke take separate paths. The
// answer may also be maitaikhu or thanthakhat, which are no vowels, and the callers put it in the
// vowel's place as it is.
char16_t upperVowel(const ThaiGlyphSubject& s)
{
    const ThaiComponentBox b(s.component);
    const int32_t f = ScaledMargin(b.H, 39, 10, 3);
    const MarkTop top = measureTop(s);
    // A second run has the first one above it, so its start is at least 1 where it exists. If the
    // middle column has none, three neighbouring columns left of it do as well (columns 2 to 9 at
    // W = 20), which keeps a single ragged column from choosing the path.
    bool twoRuns = at(top.second, b.W / 2) >= 1;
    for (int32_t k = b.W / 10, row = 0; k <= b.W / 2 - 1 && !twoRuns; ++k) {
        row = at(top.second, k) >= 1 ? row + 1 : 0;
        twoRuns = row >= 3;
    }
    const ThaiCellRect rightHalf {b.midX, b.T, b.R, b.B};
    const int32_t loopMinimum = ScaledMargin(b.H, 29, 10, 2);
    if (twoRuns) {
        // The curl goes first: the tests after it can only answer vowels.
        if (const char16_t curl = rightRecess(s, b); curl != 0)
            return curl;
        if (CountThaiSpikes(top.t, f, kUncounted, nullptr) > 1)
            return 0x0E37;
        if (loopIn(s, rightHalf, loopMinimum))
            return 0x0E36;
        return doubleTopSteps(top.t, b.W, f);
    }
    const int32_t highest = FindProfileExtreme(top.t, 0, b.W, ThaiExtreme::FirstSmallest);
    // The mark's highest point lies in its left half, so its flat stretch is looked for on the
    // right, otherwise on the left. At W = 20 a hooked mark is measured over columns 11 to 17; the
    // limit W - 3 keeps the right edge out.
    const bool hooked = 2 * highest < b.W;
    const int32_t lo = hooked ? 55 * b.W / 100 : ScaledMargin(b.W, 29, 10, 2);
    const int32_t hi = hooked ? std::min(9 * b.W / 10, b.W - 3) : 45 * b.W / 100;
    const int32_t flatLow = FindProfileExtreme(top.t, lo, hi + 1, ThaiExtreme::FirstSmallest);
    const int32_t flatHigh = FindProfileExtreme(top.t, lo, hi + 1, ThaiExtreme::FirstLargest);
    // A mark too small for its middle stretch decides nothing.
    if (lo > hi || flatLow < 0 || hi >= b.W || at(top.t, flatHigh) - at(top.t, flatLow) >= 3)
        return 0;
    char16_t interim = 0;
    if (10 * (SumProfile(top.t, lo, hi) - static_cast<int64_t>(b.T) * (hi - lo))
        < static_cast<int64_t>(3) * (hi - lo) * b.H) {
        const Profile bottom = MeasureEdgeProfile(s.mask, s.component, kThaiSideBottom);
        const int32_t j1 = b.W < 4 ? 0 : FindProfileExtreme(bottom, 0, b.W / 2, ThaiExtreme::FirstSmallest);
        const int32_t j2 = FindProfileExtreme(bottom, j1 + 1, b.W / 2, ThaiExtreme::FirstLargest);
        if (j1 < 0 || j2 < 0)
            return 0;
        // The bottom edge is followed from its lowest point in the left half: rising by more than
        // 2 pixels after it means thanthakhat, staying level means sara i.
        interim = at(bottom, j2) - at(bottom, j1) > 2 ? 0x0E4C : 0x0E34;
    }
    // A hooked mark ends here even with 0, since the spikes and the loop below are looked for on
    // the right of a mark that rises there.
    if (hooked || interim != 0)
        return interim;
    const int32_t spikes = CountThaiSpikes(top.t, f, kUncounted, nullptr);
    if (spikes > 1)
        return 0x0E37;
    if (loopIn(s, rightHalf, loopMinimum))
        return 0x0E36;
    return spikes >= 1 ? 0x0E35 : 0x0E34;
}

// Judges a vowel whose tone mark is fused to it, the one upper piece of a cell read as sara ii or
// sara uee with mai ek. It needs a middle column crossed at least twice and a spike on the right,
// else it answers 0.
char16_t saraUe(const ThaiGlyphSubject& s)
{
    const ThaiComponentBox b(s.component);
    const Profile p = MeasureEdgeProfile(s.mask, s.component, kThaiSideTop);
    const Profile n = CountComponentCrossings(s.mask, s.component, 0);
    if (at(n, b.W / 2) <= 1 || b.W - 2 <= b.W / 3)
        return 0;
    std::vector<int32_t> spikes;
    if (CountThaiSpikes(p, 3, 5, &spikes) == 0)
        return 0;
    // Spikes are listed from the right, so this is the rightmost. A slanted left edge falls in
    // several steps, and s0 follows it while each drop exceeds 2: tops of 12, 8, 4, 0 in columns 9
    // to 12 move it from 12 to 10. Without this the slope itself would be measured as part of the
    // stretch left of the stroke.
    int32_t s0 = spikes[0];
    for (int32_t j = s0 - 1; j >= s0 - 4 && j >= 1 && at(p, j - 1) >= at(p, j); --j) {
        if (at(p, j - 1) - at(p, j) > 2)
            s0 = j;
    }
    if (spikes.size() == 1) {
        const int32_t e = FindProfileExtreme(p, b.W / 2 + 1, s0, ThaiExtreme::LastSmallest);
        if (e < 0)
            return 0;
        // The outline rises again between the middle and the stroke, as over a loop.
        if (at(p, b.W / 2) - at(p, e) >= 3)
            return 0x0E36;
        // A dip in the top left of the spike, deeper than 2, is sara ue's closed loop seen from above.
        int32_t g = -1;
        int32_t h = -1;
        for (int32_t k = b.W / 4; k < s0 && k + 1 < b.W; ++k) {
            const int32_t step = at(p, k + 1) - at(p, k);
            if (g == -1) {
                // A drop of 5 or more in one column is a stroke's edge and does not open a dip.
                if (step > 0 && step < 5)
                    g = k;
            } else if (h == -1) {
                if (step < 0) {
                    // The dip must turn in the right half and lie more than 2 below its start,
                    // else the search begins anew. Tops of 3, 4, 7, 5, 6 open it at 3, turn at 7
                    // and close it at 5.
                    if (2 * k >= b.W && at(p, k) - at(p, g) > 2)
                        h = k;
                    else
                        g = -1;
                }
            } else if (step > 0) {
                if (at(p, h) - std::min(at(p, g), at(p, k)) > 2)
                    return 0x0E36;
                break;
            }
        }
        return crossedThriceInARow(n, b.W / 3, b.W - 2) ? 0x0E36 : 0x0E35;
    }
    const int32_t s2 = spikes[1];
    const int32_t i = FindProfileExtreme(p, s2 + 1, s0, ThaiExtreme::LastSmallest);
    const int32_t j = FindProfileExtreme(p, s2 + 1, s0, ThaiExtreme::LastLargest);
    if (i < 0 || j < 0)
        return 0;
    // The step that counts as a stroke's edge is 5 pixels for small spans and six tenths of the
    // span for larger ones: 5 at a span of 8, 12 at a span of 20.
    const int32_t span = at(p, j) - at(p, i) + 1;
    const int32_t g = 6 * span > 49 ? 6 * span / 10 : 5;
    if (i < j) {
        int64_t sum = 0;
        for (int32_t k = i + 1; k < j; ++k) {
            if (at(p, k + 1) - at(p, k) >= g)
                return 0x0E37;
        }
        for (int32_t k = i + 1; k <= j; ++k)
            sum += at(p, k) - at(p, i);
        // On average the outline stays in the upper half of the span, so it slopes off a loop
        // instead of falling beside a stroke. With a span of 11 over 4 columns, drops of 1, 2, 6,
        // 10 add up to 19, and 190 < 220 gives sara ue.
        if (10 * sum < static_cast<int64_t>(5) * (j - i) * span)
            return 0x0E36;
    }
    return crossedThriceInARow(n, b.W / 3, s0) ? 0x0E36 : 0x0E37;
}

// A tall mark: mai ek's plain stroke, or mai tho's and thanthakhat's hooks.
char16_t tallToneMark(const ThaiGlyphSubject& s, const ThaiComponentBox& b)
{
    // A closed loop settles it: with a notch in the left edge the mark is mai tho, without one
    // thanthakhat.
    if (loopIn(s, {b.L, b.T, b.R, b.B}, ScaledMargin(b.H, 29, 10, 2)))
        return FindProfileNotch(s.mask, s.component, kThaiSideLeft, b.H / 5, b.H - 1, ScaledMargin(b.H, 39, 10, 3)) != 0
            ? 0x0E49
            : 0x0E4C;
    const Profile r = MeasureEdgeProfile(s.mask, s.component, kThaiSideRight);
    const int32_t a = b.H < 8 ? 0 : FindProfileExtreme(r, 0, b.H / 4, ThaiExtreme::FirstSmallest);
    const int32_t top = FindProfileExtreme(r, a, 3 * b.H / 4, ThaiExtreme::FirstLargest);
    if (a < 0 || top < 0)
        return 0;
    const int32_t after = FindProfileExtreme(r, top + 1, 3 * b.H / 4, ThaiExtreme::FirstSmallest);
    // With no row left below the deepest one the recess never closes; the difference is then 0 and
    // the test fails.
    const int32_t lowest = after < 0 ? at(r, top) : at(r, after);
    if (at(r, top) - at(r, a) >= ScaledMargin(b.W, 19, 5, 3) && at(r, top) - lowest > 2)
        return 0x0E4C;
    const Profile p = MeasureEdgeProfile(s.mask, s.component, kThaiSideTop);
    const int32_t o = FindProfileExtreme(p, b.W / 2 + 1, b.W, ThaiExtreme::LastSmallest);
    const int32_t j = FindProfileExtreme(p, ScaledMargin(b.W, 23, 8, 2) + 1, o, ThaiExtreme::LastLargest);
    if (o < 0 || j < 0)
        return 0;
    // A dip between the left part and the highest point on the right is thanthakhat's hook; a top
    // without one is mai ek.
    return at(p, j) - at(p, o) >= ScaledMargin(b.H, 31, 8, 3) ? 0x0E4C : 0x0E48;
}

// Mai chattawa's cross: the top outline steps up and down again by D, the right outline out and
// back by E, all inside the middle half.
bool crossShape(const Profile& p, const Profile& r, const ThaiComponentBox& b)
{
    const int32_t D = ScaledMargin(b.H, 23, 6, 3);
    const int32_t E = ScaledMargin(b.W, 19, 5, 3);
    // Finds the first step outwards, then looks from the far end for a step back behind it. With a
    // step of 3, the profile 8, 8, 2, 2, 8, 8 goes out after index 1 and back at index 4.
    const auto stepsBack = [](const Profile& v, int32_t from, int32_t to, int32_t step) {
        int32_t first = -1;
        for (int32_t i = from; i < to; ++i) {
            if (at(v, i) - at(v, i + 1) >= step) {
                first = i;
                break;
            }
        }
        if (first <= 0)
            return false;
        for (int32_t k = to; k >= from && k > first; --k) {
            if (at(v, k) - at(v, k - 1) >= step)
                return true;
        }
        return false;
    };
    return stepsBack(p, b.W / 4, 3 * b.W / 4, D) && stepsBack(r, b.H / 4, 3 * b.H / 4, E);
}

// A short mark, in the order its shapes are told apart.
char16_t shortToneMark(const ThaiGlyphSubject& s, const ThaiComponentBox& b)
{
    const Profile p = MeasureEdgeProfile(s.mask, s.component, kThaiSideTop);
    const int32_t depth = ScaledMargin(b.H, 29, 10, 2);
    const auto topNotch
        = [&] { return FindProfileNotch(s.mask, s.component, kThaiSideTop, b.W / 5, 4 * b.W / 5, depth); };
    // Only marks less than 1.25 times as wide as high can be a cross or a ring; at W = 10 that
    // takes a height of 9 or more.
    if (100 * b.W < 125 * b.H) {
        const Profile r = MeasureEdgeProfile(s.mask, s.component, kThaiSideRight);
        if (crossShape(p, r, b))
            return 0x0E4B;
        const int32_t w4 = b.W / 4;
        const int32_t h4 = b.H / 4;
        // A ring is full at the top and the right: over the middle half of each side the gap
        // averages less than a fifth of the box.
        if (topNotch() == 0 && 10 * SumProfile(p, w4, 3 * b.W / 4) < 2LL * (3 * b.W / 4 - w4) * b.H
            && 10 * SumProfile(r, h4, 3 * b.H / 4) < 2LL * (3 * b.H / 4 - h4) * b.W)
            return 0x0E4D;
    }
    // Mai tri is only confirmed, not found: no other mark is turned into it. A failed test goes on
    // to the others, so a mark read as mai tri can still change.
    if (s.code == 0x0E4A) {
        const Profile bottom = MeasureEdgeProfile(s.mask, s.component, kThaiSideBottom);
        for (int32_t j = b.W - 2; j > b.W / 2 && j >= 1; --j) {
            // From the right, this passes to the left edge of the right foot; only the first such
            // edge is judged, by how far the bottom rises between it and the middle.
            if (at(bottom, j - 1) <= at(bottom, j))
                continue;
            const int32_t g = FindProfileExtreme(bottom, b.W / 2 + 1, j, ThaiExtreme::LastLargest);
            if (g >= 0 && at(bottom, g) - at(bottom, j) >= ScaledMargin(b.H, 29, 5, 5))
                return 0x0E4A;
            break;
        }
    }
    // Low, wide marks, such as 20 by 11 or lower, whose notches are too shallow to trust; if the
    // right end rises more than 3 above the dip, the notch tests below decide after all.
    if (18 * b.H < 10 * b.W) {
        const int32_t o = FindProfileExtreme(p, b.W - b.W / 4 + 1, b.W, ThaiExtreme::LastSmallest);
        const int32_t j = FindProfileExtreme(p, b.W / 3 + 1, o, ThaiExtreme::LastLargest);
        if (o < 0 || j < 0)
            return 0;
        if (at(p, j) - at(p, o) <= 3) {
            if (10 * SumProfile(p, b.W / 2, 3 * b.W / 4) < 2LL * (3 * b.W / 4 - b.W / 2) * b.H)
                return 0x0E4C;
            const Profile q = MeasureEdgeProfile(s.mask, s.component, kThaiSideLeft);
            const int32_t i = FindProfileExtreme(q, 0, b.H / 2, ThaiExtreme::FirstSmallest);
            const int32_t m = FindProfileExtreme(q, i + 1, 4 * b.H / 5 + 1, ThaiExtreme::FirstLargest);
            if (i < 0 || m < 0)
                return 0;
            return at(q, m) - at(q, i) > 2 ? 0x0E49 : 0x0E31;
        }
    }
    if (topNotch() == 0)
        return 0x0E4C;
    ThaiCellRect hole;
    const bool loop = loopIn(s, {b.L, b.T, b.midX, b.B}, depth, &hole);
    int32_t h = FindProfileNotch(s.mask, s.component, kThaiSideLeft, b.H / 5, b.H - 1, depth);
    // The notch counts only when it lies below the loop's hole. The hole is read after loop has
    // been checked, as it is not set otherwise.
    const bool notchBesideLoop = loop && h != 0 && hole.bottom - b.T < h;
    // Otherwise that notch is passed over and any notch further down makes the mark mai tho.
    if (!notchBesideLoop)
        h = FindProfileNotch(s.mask, s.component, kThaiSideLeft, h + 1, b.H - 1, depth);
    if (notchBesideLoop || h != 0)
        return 0x0E49;
    // Mai tho's foot: a run of rows around five sixths of the height that stand off the left edge.
    Profile q = MeasureEdgeProfile(s.mask, s.component, kThaiSideLeft);
    // The run below needs exactly equal offsets, so a single jagged row would cut it short without
    // the smoothing.
    SmoothProfileDips(q, 1, b.H - 1);
    const int32_t row = 5 * b.H / 6;
    const int32_t offset = at(q, row);
    int32_t first = row;
    while (first - 1 >= std::max(b.H / 5, 0) && at(q, first - 1) == offset)
        --first;
    int32_t last = row;
    while (last + 1 < b.H && at(q, last + 1) == offset)
        ++last;
    // The foot must be both long enough and set in deeper than the notch margin; a straight left
    // edge has a long run too, but at a small offset.
    return last - first + 1 >= ScaledMargin(b.H, 29, 5, 5) && offset > depth ? 0x0E49 : 0x0E31;
}

} // namespace

// Walks the top profile from the right down to just past its left third and lists the left edge of
// each spike, rightmost first. The last column is only a neighbour, and a profile of fewer than 4
// columns gives 0.
int32_t CountThaiSpikes(std::span<const int32_t> p, int32_t step, int32_t room, std::vector<int32_t>* spikes)
{
    const auto size = static_cast<int32_t>(p.size());
    int32_t state = 0;
    int32_t count = 0;
    for (int32_t k = size - 2; k >= size / 3 + 1 && k >= 1 && count < room; --k) {
        const int32_t here = p[static_cast<size_t>(k)];
        // The first spike needs no right edge, as it may touch the box's side; a later one counts
        // only after a right edge has been met. With a step of 3, the profile 9, 9, 9, 9, 2, 2, 9,
        // 9, 2, 9 lists columns 8 and 4.
        if ((state == 0 || state == -1) && p[static_cast<size_t>(k - 1)] - here >= step) {
            ++count;
            state = 1;
            if (spikes != nullptr)
                spikes->push_back(k);
        }
        // Checked after the count, so that a spike one column wide is counted and at once makes
        // way for the next.
        if (state != -1 && p[static_cast<size_t>(k + 1)] - here >= step)
            state = -1;
    }
    return count;
}

char16_t ResolveUpperVowelShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&] { return upperVowel(s); });
}

char16_t ResolveSaraUeShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&] { return saraUe(s); });
}

char16_t ResolveSaraUuShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        // Sara uu's right stroke comes down to the bottom of its box; yo ying's tail curls up.
        const Profile bottom = MeasureEdgeProfile(s.mask, s.component, kThaiSideBottom);
        const int32_t i = FindProfileExtreme(bottom, b.W / 2 + 1, b.W, ThaiExtreme::LastSmallest);
        if (i < 0)
            return 0;
        // The gap under the stroke, from its lowest column to the right side, must average less
        // than an eighth of the height: under 2 pixels at H = 16. For yo ying the caller replaces
        // consonant and vowel by that one letter.
        return 8 * SumProfile(bottom, i, b.W) < static_cast<int64_t>(b.W - i) * b.H ? 0x0E39 : 0x0E0D;
    });
}

char16_t ResolveToneMarkShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        // The proportions choose the test: at W = 10 a height of 19 or more is mai ek without
        // further measuring, 14 to 18 is a tall mark, and anything lower a short one.
        if (10 * b.H >= 19 * b.W)
            return 0x0E48;
        return 10 * b.H >= 14 * b.W ? tallToneMark(s, b) : shortToneMark(s, b);
    });
}
