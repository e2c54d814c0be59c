/*
 * Tells Thai look-alike consonants apart by measuring one ink component: enclosed holes, outline
 * profiles, and ink runs along rows or columns. ResolveThaiConsonantShape picks a test by the code
 * as read, and each test works inside DecideShape on its own measurements, so no state passes from
 * one call to the next. Answers are Unicode code points, with 0 for no decision. The tests for the
 * no nu and pho groups may finish in ResolveAscenderShape, which separates short forms from tall
 * ones once the body is settled. Holes are located in absolute cell coordinates, while profile
 * indexes count from the component's own edge, hence the many subtractions of b.L and b.T.
 */
#include "ocr/alpha/frame2/thai/ThaiConsonantShapes.h"

#include <algorithm>
#include <vector>

namespace {

using Profile = std::vector<int32_t>;

// The hole is written for the caller's use; callers read it only after a true answer.
bool loopIn(const ThaiGlyphSubject& s, ThaiCellRect rect, int32_t minimum, ThaiCellRect& hole)
{
    return FindEnclosedHole(s.node, rect, minimum, hole);
}

bool loopIn(const ThaiGlyphSubject& s, ThaiCellRect rect, int32_t minimum)
{
    ThaiCellRect hole;
    return FindEnclosedHole(s.node, rect, minimum, hole);
}

Profile profile(const ThaiGlyphSubject& s, ThaiProfileSide side)
{
    return MeasureEdgeProfile(s.mask, s.component, side);
}

// The answer is a column offset within the component, and 0 means no notch. ResolveChoShape uses a
// nonzero answer directly as a column index.
int32_t notch(const ThaiGlyphSubject& s, ThaiProfileSide side, int32_t from, int32_t to, int32_t depth)
{
    return FindProfileNotch(s.mask, s.component, side, from, to, depth);
}

// Below the loop of do dek, the right stroke's inner edge recedes and comes back: the inner tail
// that to tao lacks. q is the left end of each row's second run.
bool innerTailBelowLoop(const ThaiGlyphSubject& s, const ThaiComponentBox& b, const ThaiCellRect& hole, int32_t depth)
{
    const ThaiComponentRuns runs = FindComponentRuns(s.mask, s.component, 1, 2);
    Profile q(static_cast<size_t>(b.H));
    for (int32_t i = 0; i < b.H; ++i)
        q[static_cast<size_t>(i)] = runs.start(1, i);
    // The smoothed band is one row wider at each end than the band scanned below, because the scan
    // also looks at the row after the current one.
    SmoothProfileDips(q, hole.top - b.T - 1, 3 * b.H / 4 + 1);
    // Row where the edge last began to move right, or -1 while such a row is still being looked
    // for.
    int32_t u = -1;
    for (int32_t i = hole.top - b.T; i < 3 * b.H / 4 && i + 1 < b.H; ++i) {
        const int32_t here = q[static_cast<size_t>(i)];
        const int32_t next = q[static_cast<size_t>(i + 1)];
        // A row with no second run, or with one starting beyond the hole, is passed over without
        // forgetting the row held in u.
        if (here < 0 || here > hole.right)
            continue;
        if (u < 0) {
            if (here < next && next < hole.right)
                u = i;
            continue;
        }
        if (u == 0)
            continue;
        // The edge turns back when the next row's second run starts further left, or when the next
        // row's first run has spread across this column, so that the two strokes have merged
        // there.
        const bool turns = next < here || (runs.start(0, i + 1) < here && runs.end(0, i + 1) >= here);
        if (!turns)
            continue;
        // A turn below the hole or shallower than depth is discarded and the search starts again.
        // With depth 4, an edge that went from column 20 to 23 gives only 3 and is dropped.
        if (i > hole.bottom - b.T || here - q[static_cast<size_t>(u)] < depth) {
            u = -1;
            continue;
        }
        return true;
    }
    return false;
}

// Two separate signs count: a row with ink in the left half above a row without it, or a long
// enough block of rows at the very top whose left half is empty.
bool hasAscender(const ThaiGlyphSubject& s, const ThaiComponentBox& b)
{
    const Profile p = profile(s, kThaiSideLeft);
    int32_t lastIndented = -1;
    if (2 * b.H >= 3) {
        int32_t firstPlain = -1;
        for (int32_t i = 0; i < 2 * b.H / 3; ++i) {
            // The left profile is the distance from the left edge to the first ink, so a value
            // above half the width means that the left half of this row is empty.
            if (2 * p[static_cast<size_t>(i)] > b.W)
                lastIndented = i;
            else if (firstPlain < 0)
                firstPlain = i;
        }
        // Ink on the left, then a row indented past the middle further down: the left part has its
        // own top while the right part carries on.
        if (firstPlain >= 0 && firstPlain < lastIndented)
            return true;
    }
    // Below four rows a quarter of the height is 0, and the count below would mean nothing.
    if (b.H < 4)
        return false;
    const int32_t m = ScaledMargin(b.B - lastIndented, 59, 10, 5);
    int32_t count = 0;
    // Counting stops at a quarter of the height, so this sign needs that quarter to exceed the
    // margin. With 20 rows and a margin of 5 the count ends at 5 and fails; with 40 rows it can
    // reach 6 and succeed.
    for (int32_t i = 0; i < b.H && 2 * p[static_cast<size_t>(i)] >= b.W; ++i) {
        ++count;
        if (count > m || count >= b.H / 4)
            break;
    }
    return count > m;
}

// The body of no nu, bo baimai and mo ma without loops: where its bottom outline dips between the
// two stems tells which stem carries the curl.
char16_t bottomNotchSide(const ThaiGlyphSubject& s, const ThaiComponentBox& b)
{
    // The bottom profile is the distance from the bottom edge up to the lowest ink, so small
    // values mark the feet of the stems.
    const Profile p = profile(s, kThaiSideBottom);
    const int32_t d = b.H >= 80 ? b.H / 20 : 3;
    for (int32_t i = 1; i < b.W / 2 && i + 1 < b.W; ++i) {
        // First column from the left with ink in the bottom third and a higher outline just after
        // it, which is the inner flank of the left stem. Only this first flank is tried, and since
        // the left side goes first it wins when both sides have a notch.
        if (3 * p[static_cast<size_t>(i)] <= b.H && p[static_cast<size_t>(i)] < p[static_cast<size_t>(i + 1)]) {
            if (notch(s, kThaiSideBottom, i, b.W / 2, d) != 0)
                return 0x0E21;
            break;
        }
    }
    for (int32_t i = b.W - 1; i >= b.W / 2 + 1 && i >= 1; --i) {
        // The same search mirrored, from the right edge towards the middle.
        if (3 * p[static_cast<size_t>(i)] <= b.H && p[static_cast<size_t>(i)] < p[static_cast<size_t>(i - 1)]) {
            if (notch(s, kThaiSideBottom, b.W / 2, i, d) != 0)
                return 0x0E19;
            break;
        }
    }
    // No notch beside either stem leaves the plain body, bo baimai.
    return 0x0E1A;
}

// The loopless bottom outline between its two lowest points: a stem-to-stem bridge (bo baimai, or
// yo yak with its tall left stem) or a notch nearer one stem (mo ma, no nu).
char16_t bottomBetweenStems(
    const ThaiGlyphSubject& s, const ThaiComponentBox& b, bool upperLeft, const ThaiCellRect& ul)
{
    const Profile p = profile(s, kThaiSideBottom);
    // Last smallest on the left and first smallest on the right give the innermost low points, so
    // the stretch between them leaves out the feet themselves.
    const int32_t o = FindProfileExtreme(p, 0, b.W / 2, ThaiExtreme::LastSmallest);
    const int32_t e = FindProfileExtreme(p, b.W / 2 + 1, b.W, ThaiExtreme::FirstSmallest);
    if (o < 0 || e < 0)
        return 0;
    // Even the shallow depth finds no notch, so the bottom is a bridge. A component of 50 rows
    // uses depth 5 here.
    if (notch(s, kThaiSideBottom, o, e, b.H >= 30 ? b.H / 10 : 2) == 0) {
        // ul is read only when upperLeft holds, so callers without that loop may pass an unfilled
        // rectangle. A loop starting a fifth of the height or more below the top does not count as
        // yo yak's: with 50 rows, from row 10 on.
        if (!upperLeft || 10 * (ul.top - b.T) >= 2 * b.H)
            return 0x0E1A;
        const ThaiComponentRuns runs = FindComponentRuns(s.mask, s.component, 0, 1);
        int32_t stem = 0;
        // Longest vertical run up to the loop's left edge, to be compared with the longest one
        // right of the loop.
        for (int32_t k = 0; k <= ul.left - b.L; ++k)
            stem = std::max(stem, runs.length(0, k));
        int32_t right = 0;
        for (int32_t k = ul.right - b.L + 1; k < 2 * b.W / 3; ++k) {
            // A column whose ink starts below the top third ends the upper part right of the loop;
            // later columns would measure other strokes.
            if (runs.start(0, k) > b.T + b.H / 3)
                break;
            right = std::max(right, runs.length(0, k));
        }
        return right < stem ? 0x0E22 : 0x0E1A;
    }
    // A notch found at the shallow depth but not at this one is left undecided. With 20 rows the
    // depths are 2 and 5; from 50 rows on they are equal.
    if (notch(s, kThaiSideBottom, o, e, b.H >= 60 ? b.H / 10 : 5) == 0)
        return 0;
    const Profile top = profile(s, kThaiSideTop);
    int32_t q = FindProfileExtreme(top, 0, b.W / 2, ThaiExtreme::LastSmallest);
    int32_t r = FindProfileExtreme(top, b.W / 2 + 1, b.W, ThaiExtreme::FirstSmallest);
    if (q < 0 || r < 0 || q >= r)
        return 0;
    // Deepest column of the top outline between the two highest points, the floor of the opening
    // between the stems.
    const int32_t m = FindProfileExtreme(top, q + 1, r, ThaiExtreme::FirstLargest);
    if (m < 1)
        return 0;
    const int32_t peak = top[static_cast<size_t>(m)];
    // Holds where the outline lies deeper than 60% of the floor's depth, despite the name: with a
    // floor at 20, from 13 on. The two loops below use it to move q and r from the stem tops to
    // the walls of the opening.
    const auto above = [&](int32_t k) { return 6 * peak < 10 * top[static_cast<size_t>(k)]; };
    for (int32_t k = q; k < m; ++k) {
        if (above(k)) {
            q = k;
            break;
        }
    }
    for (int32_t k = r; k > m; --k) {
        if (above(k)) {
            r = k;
            break;
        }
    }
    // The floor lies nearer the wall on the side of the curl. With walls at 10 and 22 and the
    // floor at 18, the distances are 8 and 4, which gives mo ma; equal distances give 0.
    if (r - m < m - q)
        return 0x0E21;
    return m - q < r - m ? 0x0E19 : 0;
}

// The body's left stroke, over rows first..end - 1 whose run starts in the left quarter: V the
// widest run where the stroke starts to lean right, V' the narrowest run above 1 from there on. A
// stroke that keeps its width (2V' >= V) is a plain stem, one that thins is a curl.
bool stemKeepsWidth(const ThaiGlyphSubject& s, const ThaiComponentBox& b, int32_t first, int32_t end)
{
    const ThaiComponentRuns runs = FindComponentRuns(s.mask, s.component, 1, 1);
    const auto leftQuarter = [&](int32_t i) { return 4 * runs.start(0, i) <= b.W; };
    int32_t widest = 0;
    int32_t widestRow = -1;
    for (int32_t i = std::max(first, 0); i < end && i + 1 < b.H; ++i) {
        // A row counts as leaning when the next row's run starts further right; of these the
        // widest is kept, and the first one on a tie.
        if (leftQuarter(i) && runs.start(0, i + 1) > runs.start(0, i) && runs.length(0, i) > widest) {
            widest = runs.length(0, i);
            widestRow = i;
        }
    }
    // Without a leaning row the loop does not run, widest stays 0 and the stroke passes as a plain
    // stem.
    int32_t thinnest = 32767;
    for (int32_t i = std::max(widestRow, first); widestRow >= 0 && i < end && i < b.H; ++i) {
        if (leftQuarter(i) && runs.length(0, i) > 1)
            thinnest = std::min(thinnest, runs.length(0, i));
    }
    // A widest run of 10 passes with a thinnest of 5 and fails with 4.
    return 2 * thinnest >= widest;
}

} // namespace

// Weighs a notch in the top against the inner tail. A notch gives to tao if there is a tail or the
// code was do dek; without a notch, a tail gives do dek, and a to tao without either becomes do
// dek. The third code that is sent here, 0x0E04, changes only when a tail is found.
char16_t ResolveDoToShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        const int32_t depth = b.H > 59 ? b.H / 20 : 2;
        ThaiCellRect hole;
        // The loop is looked for in the inner part only, a fifth in from the left, right and top
        // and a third up from the bottom, so that the outer arch is not taken for it.
        const bool loop = loopIn(s, {b.L + b.W / 5, b.T + b.H / 5, b.R - b.W / 5, b.B - b.H / 3}, depth, hole);
        const bool tail = loop && innerTailBelowLoop(s, b, hole, depth);
        // Only the middle three fifths of the top are searched, which keeps the rounded shoulders
        // out.
        if (notch(s, kThaiSideTop, b.W / 5, 4 * b.W / 5, depth) != 0)
            return tail || s.code == 0x0E14 ? 0x0E15 : 0;
        if (tail)
            return 0x0E14;
        return s.code == 0x0E15 ? 0x0E14 : 0;
    });
}

char16_t ResolveAscenderShape(const ThaiGlyphSubject& s)
{
    // Codes outside the three pairs come back unchanged rather than as 0.
    if (s.code < 0x0E1A || s.code > 0x0E1F)
        return s.code;
    return DecideShape(s.component, [&]() -> char16_t {
        // Bo baimai, pho phueng and pho samphao are the even codes; their tall twins the odd ones.
        const auto plain = static_cast<char16_t>(s.code & ~1u);
        // Clearing the lowest bit gives the short form whichever twin was read: 0x0E1D becomes
        // 0x0E1C, and returns to 0x0E1D only if the ascender is there. The answer may therefore
        // equal the code asked about.
        return hasAscender(s, ThaiComponentBox(s.component)) ? static_cast<char16_t>(plain + 1) : plain;
    });
}

// Finds where the body starts, looks for loops in three of its quarters, and falls back on the
// bottom outline when the loops don't settle it.
char16_t ResolveNoBoMoShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        const Profile p = profile(s, kThaiSideLeft);
        // The body starts below the left stroke's head: the first row after the last indented one
        // that reaches the left edge.
        int32_t lastIndented = -1;
        for (int32_t i = 0; 2 * b.H >= 3 && i < 2 * b.H / 3; ++i) {
            if (2 * p[static_cast<size_t>(i)] > b.W)
                lastIndented = i;
        }
        int32_t G = -1;
        // G becomes an absolute row. When no row of the upper two thirds has ink in the left
        // quarter there is no body to measure, and the test gives up.
        for (int32_t i = lastIndented + 1; i < 2 * b.H / 3; ++i) {
            if (4 * p[static_cast<size_t>(i)] < b.W) {
                G = b.T + i;
                break;
            }
        }
        if (G < 0)
            return 0;
        const int32_t minimum = b.H >= 75 ? b.H / 25 : 2;
        // Middle of the body, not of the component, so a tall ascender does not shift the
        // quarters. With G at 19 and the bottom at 59 it is row 39.
        const int32_t middleRow = (G + b.B) / 2;
        ThaiCellRect ul;
        const bool upperLeft = loopIn(s, {b.L, G, b.midX, middleRow}, minimum, ul);
        const bool lowerLeft = loopIn(s, {b.L, middleRow, b.midX, b.B}, minimum);
        const bool lowerRight = loopIn(s, {b.midX, middleRow, b.R, b.B}, minimum);
        char16_t answer = 0;
        // Without loops, a left stroke of steady width is judged by the notch beside each stem,
        // and a thinning one by the whole stretch between the stems.
        if (!upperLeft && !lowerLeft && !lowerRight) {
            answer = stemKeepsWidth(s, b, G - b.T, (b.B + G) / 2 - b.T) ? bottomNotchSide(s, b)
                                                                        : bottomBetweenStems(s, b, false, ul);
        } else if (lowerLeft != lowerRight) {
            // Exactly one lower loop decides alone, whatever the upper left holds: left is mo ma,
            // right is no nu.
            answer = lowerLeft ? 0x0E21 : 0x0E19;
        } else if (!lowerLeft) {
            // Reached with an upper left loop and no lower one. Two lower loops contradict each
            // other and leave the answer at 0.
            answer = bottomBetweenStems(s, b, upperLeft, ul);
        }
        // An undecided body keeps the code it was read as, so that bo baimai and po pla still get
        // their ascender test.
        const char16_t asked = answer != 0 ? answer : s.code;
        // The subject is rebuilt because the ascender test goes by its code, which may now differ
        // from the one read.
        if (asked == 0x0E1A || asked == 0x0E1B)
            return ResolveAscenderShape({s.mask, s.node, s.component, asked});
        return answer;
    });
}

char16_t ResolvePhoShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        // Narrower than five ninths of the height is too narrow for this group: with 90 rows, less
        // than 50 columns.
        if (18 * b.W < 10 * b.H)
            return 0;
        // Only a pho phan with a loop in its upper left quarter is checked against tho thahan.
        if (s.code == 0x0E1E && loopIn(s, {b.L, b.T, b.midX, b.midY}, ScaledMargin(b.H, 74, 25, 2))) {
            // Pho samphan's top dips twice between its three prongs; tho thahan's does not.
            const Profile p = profile(s, kThaiSideTop);
            const int32_t l = ScaledMargin(b.H, 59, 10, 5);
            int32_t stage = 0;
            int32_t mark = 0;
            for (int32_t i = b.W / 20; i <= b.W - 3 && i + 1 < b.W && stage < 4; ++i) {
                const int32_t here = p[static_cast<size_t>(i)];
                const int32_t next = p[static_cast<size_t>(i + 1)];
                const bool rises = here < next;
                const bool falls = next < here;
                // The stages run down into a dip, up to a prong, down again and up again, and mark
                // holds the level of the last turn. With l = 5, depths 0, 8, 1, 9, 0 turn at 0, 8,
                // 1 and 9 and reach stage 4; a ripple of less than 5 moves nothing.
                if ((stage == 0 && rises) || (stage == 2 && rises && mark - here >= l)
                    || ((stage == 1 || stage == 3) && falls && here - mark >= l)) {
                    mark = here;
                    ++stage;
                }
            }
            if (stage < 4)
                return 0x0E17;
        }
        if (s.code >= 0x0E1C && s.code <= 0x0E1F)
            return ResolveAscenderShape(s);
        return 0;
    });
}

// The upper left loop is common to both letters, so its absence decides nothing; a second loop at
// the upper right makes it ho hip.
char16_t ResolveThoHoShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        const int32_t minimum = ScaledMargin(b.H, 74, 25, 2);
        if (!loopIn(s, {b.L, b.T, b.midX, b.midY}, minimum))
            return 0;
        return loopIn(s, {b.midX, b.T, b.R, b.midY}, minimum) ? 0x0E2B : 0x0E17;
    });
}

// A step in the left outline settles lo ling first; then the place of the long stroke beside the
// lower left loop decides, and without a loop the width of the foot.
char16_t ResolveThoThungShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        ThaiCellRect ll;
        const bool lowerLeft = loopIn(s, {b.L, b.midY, b.midX, b.B}, ScaledMargin(b.H, 74, 25, 2), ll);
        if (s.code == 0x0E16) {
            // Lo ling's head steps out to the left; tho thung's stroke runs straight down.
            const Profile p = profile(s, kThaiSideLeft);
            // Starts at row 1 or later because each row is compared with the one above. With a
            // width of 40, the outline must jump right by more than 8 columns between two rows.
            for (int32_t i = std::max(b.H / 10, 1); i < 3 * b.H / 5; ++i) {
                if (b.W < 5 * (p[static_cast<size_t>(i)] - p[static_cast<size_t>(i - 1)]))
                    return 0x0E25;
            }
        }
        if (lowerLeft) {
            const ThaiComponentRuns runs = FindComponentRuns(s.mask, s.component, 2, 1);
            int32_t k = -1;
            // Longest vertical run in the left half that reaches down to the loop's top or
            // further; the leftmost wins a tie.
            for (int32_t i = 0; i < b.W / 2; ++i) {
                if (runs.end(0, i) >= ll.top && (k < 0 || runs.length(0, i) > runs.length(0, k)))
                    k = i;
            }
            if (k < 0)
                return 0;
            // The stroke left of the loop is tho thung, right of it pho samphao; a column through
            // the loop itself decides nothing.
            if (k < ll.left - b.L)
                return 0x0E16;
            return k > ll.right - b.L ? 0x0E20 : 0;
        }
        const ThaiComponentRuns runs = FindComponentRuns(s.mask, s.component, 1, 1);
        int32_t widest = -1;
        int32_t grewAt = -1;
        // Widest run in the bottom quarter, and the first row that has it.
        for (int32_t i = 3 * b.H / 4; i <= b.H - 1; ++i) {
            if (runs.length(0, i) > widest) {
                widest = runs.length(0, i);
                grewAt = i;
            }
        }
        int32_t thinnest = -1;
        // Thinnest run between the middle and that row, leaving out runs of a single pixel.
        for (int32_t i = b.H / 2; i < grewAt; ++i) {
            const int32_t length = runs.length(0, i);
            if (length > 1 && (thinnest < 0 || length < thinnest))
                thinnest = length;
        }
        if (widest < 0 || thinnest < 0)
            return 0;
        // Ko kai's foot hardly widens. A thinnest run of 3 allows up to 6, since 3 + 4 is the
        // larger limit; one of 6 allows up to 11.
        return widest < std::max(2 * thinnest, thinnest + 4) ? 0x0E01 : 0;
    });
}

char16_t ResolveRoRuaShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        // Ro ruea's head flicks out to the right near the top.
        const Profile r = profile(s, kThaiSideRight);
        const int32_t f = ScaledMargin(b.W, 47, 8, 5);
        // The right profile grows where the outline falls back to the left, so a jump of f or more
        // between two rows of the upper half is the underside of the flick.
        for (int32_t i = 0; b.H >= 2 && i < b.H / 2 && i + 1 < b.H; ++i) {
            if (r[static_cast<size_t>(i + 1)] - r[static_cast<size_t>(i)] >= f)
                return 0x0E23;
        }
        const Profile q = profile(s, kThaiSideLeft);
        for (int32_t i = b.H - 2; i > b.H / 2 && i >= 1; --i) {
            // Going up from the bottom, the first row whose outline lies further left than the row
            // above is the only one judged: every path after it returns.
            if (q[static_cast<size_t>(i)] >= q[static_cast<size_t>(i - 1)])
                continue;
            const int32_t g = FindProfileExtreme(q, b.H / 2 + 1, i, ThaiExtreme::LastLargest);
            // The left side must be open past half the width above that row. With a width of 40,
            // an indent of 20 is refused and 21 passes.
            if (g < 0 || b.W >= 2 * q[static_cast<size_t>(g)])
                return 0;
            const int32_t column = b.L + b.W / 2;
            int32_t crossings = 0;
            bool inRun = false;
            // Counts the separate stretches of ink down the middle column above row g. Wo waen has
            // one at most; two or more leave the shape undecided.
            for (int32_t y = b.T; y < b.T + g; ++y) {
                const bool ink = s.mask.holds(s.component, column, y);
                crossings += ink && !inRun ? 1 : 0;
                inRun = ink;
            }
            return crossings < 2 ? 0x0E27 : 0;
        }
        return 0;
    });
}

// Once the first check lets the shape in, the answer is one of the two letters and no longer 0.
char16_t ResolveChoShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        const int32_t depth = b.H - 1 >= 74 ? b.H / 25 : 2;
        if (!loopIn(s, {b.L, b.T, b.midX, b.midY}, depth)) {
            const Profile p = profile(s, kThaiSideLeft);
            // Without the head's loop, the left side must at least be open lower down: over these
            // two fifths of the rows the indent must average about a quarter of the width. For 40
            // by 50 pixels the sum over 20 rows must reach 200.
            if (10 * SumProfile(p, b.H / 2, 9 * b.H / 10) < static_cast<int64_t>(b.W) * b.H)
                return 0;
        }
        // The tall stroke in the middle of the top, up to the column where so so's notch begins.
        const ThaiComponentRuns runs = FindComponentRuns(s.mask, s.component, 0, 1);
        const int32_t o = b.H - 1 >= 59 ? b.H / 10 : 5;
        int32_t l = -1;
        int32_t tallest = 0;
        for (int32_t i = b.W / 3; i < b.W / 2; ++i) {
            const int32_t top = runs.start(0, i);
            // A column that starts below the top third, or a drop of more than o to the next one,
            // ends the stroke and becomes the limit at once, even if a taller column was noted
            // before.
            if (b.H < 3 * (top - b.T) || (i + 1 < b.W && runs.start(0, i + 1) - top > o)) {
                l = i;
                break;
            }
            if (100 * runs.length(0, i) > 55 * b.H && runs.length(0, i) > tallest) {
                tallest = runs.length(0, i);
                l = i;
            }
        }
        // The notch must lie left of that limit; without one the middle of the width serves.
        const int32_t k = notch(s, kThaiSideTop, b.W / 10, l > 0 ? l : b.W / 2, depth);
        // The notch counts only if its floor is still in the upper third, otherwise it is the gap
        // of cho chang.
        return k != 0 && b.H - 1 >= 3 * (runs.start(0, k) - b.T) ? 0x0E0B : 0x0E0A;
    });
}

char16_t ResolveLoLingShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        // So suea's tail rises right of lo ling's head.
        const Profile p = profile(s, kThaiSideTop);
        const int32_t g = b.H - 1 >= 79 ? b.H / 20 : 3;
        // Last of the highest columns in the right two fifths, taken as the tail's tip; the next
        // line finds the lowest point between the middle and it.
        const int32_t i = FindProfileExtreme(p, 3 * b.W / 5 + 1, b.W, ThaiExtreme::LastSmallest);
        const int32_t j = FindProfileExtreme(p, b.W / 2 + 1, i, ThaiExtreme::LastLargest);
        if (i < 0 || j < 0)
            return 0;
        // With 80 rows g is 4, so a dip at depth 9 beside a tip at depth 5 is just enough.
        return p[static_cast<size_t>(j)] - p[static_cast<size_t>(i)] >= g ? 0x0E2A : 0;
    });
}

// Only ever proposes sara ai maimalai, and a loop in the upper half rules that out.
char16_t ResolveSaraAiShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        if (loopIn(s, {b.L, b.T, b.R, b.midY}, b.H - 1 >= 74 ? b.H / 25 : 2))
            return 0;
        // Sara ai maimalai's top curls down at the right and rises again.
        const Profile p = profile(s, kThaiSideTop);
        const int32_t f = b.H - 1 >= 79 ? b.H / 20 : 3;
        int32_t a = -1;
        for (int32_t i = b.W - 1; i >= 2; --i) {
            const int32_t here = p[static_cast<size_t>(i)];
            const int32_t before = p[static_cast<size_t>(i - 1)];
            // Columns whose ink starts below the top quarter are skipped, so the whole curl has to
            // lie within that quarter.
            if (4 * here > b.H)
                continue;
            if (a < 0) {
                // The first high point met from the right, after which the outline sinks; it stays
                // the reference for the rest of the scan.
                if (here < before)
                    a = i;
            } else if (before < here && here - p[static_cast<size_t>(a)] >= f) {
                return 0x0E44;
            }
        }
        return 0;
    });
}

char16_t ResolveChoChanShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        ThaiCellRect hole;
        // The loop must lie in the left two thirds, between a fifth and three fifths of the
        // height.
        if (!loopIn(s, {b.L, b.T + b.H / 5, b.L + 2 * b.W / 3, b.T + 3 * b.H / 5}, b.H - 1 >= 74 ? b.H / 25 : 2, hole))
            return 0;
        // O ang's left stroke reaches the bottom left of its loop; cho chan's tail lies under it.
        const ThaiComponentRuns runs = FindComponentRuns(s.mask, s.component, 2, 1);
        for (int32_t i = 0; i < 2 * b.W / 3; ++i) {
            // The first column whose run ends in the bottom fifth and covers about half the height
            // decides alone. Left of the loop it is o ang's stroke; anywhere else nothing is
            // claimed.
            if (10 * (runs.end(0, i) - b.T) >= 8 * b.H && b.H - 1 < 2 * runs.length(0, i))
                return i < hole.left - b.L ? 0x0E2D : 0;
        }
        return 0;
    });
}

// A nonzero answer may repeat the code that was read, as when a pho phueng has no ascender.
char16_t ResolveThaiConsonantShape(const ThaiGlyphSubject& s, bool singleCode)
{
    switch (s.code) {
    case 0x0E19:
    case 0x0E1A:
    case 0x0E1B:
    case 0x0E21:
        return ResolveNoBoMoShape(s);
    case 0x0E04:
    case 0x0E14:
    case 0x0E15:
        return ResolveDoToShape(s);
    case 0x0E1C:
    case 0x0E1D:
    case 0x0E1E:
    case 0x0E1F:
        return ResolvePhoShape(s);
    case 0x0E0A:
    case 0x0E0B:
        return ResolveChoShape(s);
    case 0x0E08:
        return ResolveChoChanShape(s);
    case 0x0E16:
    case 0x0E20:
        return ResolveThoThungShape(s);
    case 0x0E23:
    case 0x0E27:
        return ResolveRoRuaShape(s);
    case 0x0E25:
        return ResolveLoLingShape(s);
    case 0x0E17:
    case 0x0E2B:
        return ResolveThoHoShape(s);
    case 0x0E43:
        return singleCode ? ResolveSaraAiShape(s) : 0;
    default:
        return 0;
    }
}
