/*
 * Decides which rows of components belong to one text line and joins them through
 * MergeComponentRows. MergeRowPairs, the general pass, sends rows that share columns straight to
 * the shape test, while rows standing apart first face a test of their facing ends. Two narrower
 * passes handle rows crossed by a wide bar and small rows of marks lying in, above or below a
 * larger row. The tests only read the table and work on integer cross-products instead of
 * fractions. A merge frees a row and moves those behind it, so each pass drops its row references
 * and indexes after one and starts over or returns.
 */
#include "ocr/lines/RowPairs.h"

#include "ocr/lines/ComponentRows.h"
#include "ocr/lines/RowMerging.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr uint16_t kArabic = 28;

const ComponentRow& rowAt(const ComponentTable& table, int32_t r)
{
    return table.rows[static_cast<size_t>(r)];
}

const CompRect& boxOf(const ComponentTable& table, int32_t index)
{
    return table.records[static_cast<size_t>(index)].box;
}

// Callers compare this sum with box heights, but the two are separate measures and the sum can
// exceed the box; measureRowPair caps it for that reason.
int32_t total(const ComponentRow& row)
{
    return row.textHeight + row.ascent + row.descent;
}

// Edges are inclusive, hence the 1: rows 10 to 20 and 20 to 30 share one. The result is zero or
// negative when the boxes are apart, and some callers rely on that sign.
int32_t rowsShared(const CompRect& a, const CompRect& b)
{
    return std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
}

int32_t columnsShared(const CompRect& a, const CompRect& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
}

// True when the larger value is at most num/den times the smaller. With 3 and 2, 30 passes against
// 20 (60 <= 60) and 31 does not.
bool withinFactor(int32_t a, int32_t b, int32_t num, int32_t den)
{
    return den * std::max(a, b) <= num * std::min(a, b);
}

// Whether K's run of components is sloped, and the slope test's near for the other row L.
struct Slope {
    bool applies = false;
    // Means something only while applies is set; the tests read the two together.
    bool near = false;
};

// Compares a wide component near each end of K. If they stand at clearly different heights K
// counts as sloped, and near then tells whether L lies at the height K has where L is.
Slope slopeOf(const ComponentTable& table, const ComponentRow& K, const ComponentRow& L)
{
    Slope slope;
    const std::vector<int32_t>& ks = K.members;
    if (ks.empty())
        return slope;
    int32_t p = -1;
    // Picks the rightmost component at least 16 wide, leaving out K's last member. A row of one
    // member therefore never has a p and is never sloped.
    for (size_t i = 0; i + 1 < ks.size(); ++i) {
        const CompRect& c = boxOf(table, ks[i]);
        if (c.width() >= 16 && (p < 0 || c.left > boxOf(table, p).left))
            p = ks[i];
    }
    // The left end is the first component at least 15 wide. Once p is found this search succeeds
    // too, possibly on the same component, and then the apart test below fails and no slope is
    // reported.
    int32_t q = ks.front();
    for (const int32_t m : ks)
        if (boxOf(table, m).width() >= 15) {
            q = m;
            break;
        }
    if (p < 0)
        return slope;
    const CompRect &P = boxOf(table, p), &Q = boxOf(table, q);
    // Counted without the inclusive 1, and negative when the two ends share no rows, which makes
    // dP and dQ larger than the components' own heights.
    const int32_t s = std::min(P.bottom, Q.bottom) - std::max(P.top, Q.top);
    const int32_t dP = P.height() - s, dQ = Q.height() - s;
    const bool uneven
        = 10 * dQ >= 12 * dP || 10 * dP >= 12 * dQ || 2 * (dQ > dP ? P.height() : Q.height()) < 3 * std::max(dP, dQ);
    // One end must finish above the middle of the other. With P on rows 100 to 130 and Q on 140 to
    // 170, P's bottom 130 lies above Q's middle 155, so they are apart.
    const bool apart = Q.bottom < (P.bottom + P.top) / 2 || P.bottom < (Q.bottom + Q.top) / 2;
    if (!(uneven && apart))
        return slope;
    slope.applies = true;
    const int32_t c = (K.rect.left + K.rect.right) / 2;
    // Finds the component of K nearest its centre column c. Left of the centre the distances
    // shrink from member to member, and right of it the first one farther than the best ends the
    // walk, which relies on members being ordered by their left edges. On a tie the later
    // component wins.
    int32_t v = -1, d = K.rect.width();
    for (const int32_t m : ks) {
        const CompRect& box = boxOf(table, m);
        if (box.right < c) {
            const int32_t dist = c - box.right;
            if (dist <= d)
                v = m;
            d = std::min(d, dist);
        } else {
            const int32_t dist = std::abs(box.left - c);
            if (dist > d)
                break;
            v = m;
            d = dist;
        }
    }
    if (v >= 0 && !L.members.empty()) {
        const CompRect& V = boxOf(table, v);
        bool noted = false;
        // Looks for components of L in the columns of K's central component. One that also meets
        // it in rows makes L near at once; if there are some but none does, L passes above or
        // below K and near stays false.
        for (const int32_t m : L.members) {
            const CompRect& W = boxOf(table, m);
            if (W.left > V.right)
                break;
            if (W.right >= V.left) {
                if (W.bottom >= V.top && V.bottom >= W.top) {
                    slope.near = true;
                    return slope;
                }
                noted = true;
            }
        }
        if (noted)
            return slope;
    }
    // L has nothing in the central columns, so the end of K on L's side stands in: Q when L
    // reaches less far to the right of the centre than to the left, else P.
    const CompRect& end = (L.rect.right - c) < (c - L.rect.left) ? Q : P;
    slope.near = L.rect.bottom >= end.top && end.bottom >= L.rect.top;
    return slope;
}

// What the shape test measures of rows a and b: K is the row whose components the tests walk (the
// one with more of them or the larger box), L the other; F and H the smaller and larger of their total
// heights, each held to the rows' own heights; T the table's character height.
struct RowPairShape {
    // These four refer into the table's rows, so a shape must not be used after a merge.
    const ComponentRow& A;
    const ComponentRow& B;
    const ComponentRow& K;
    const ComponentRow& L;
    int32_t nA, nB; // members
    int32_t T;
    int32_t hA, hB, wA, wB, minH, maxH, minW;
    int32_t ov; // rows shared, 0 when the boxes share none or only touch
    int32_t cov; // columns shared, 0 when apart
    int32_t F, H;
    int32_t top, bottom; // the rows the two take together
    // Zero or negative when the rows share columns and 1 when they stand in neighbouring columns,
    // so it is a true distance only where cov is 0.
    int32_t g; // the columns between them
    bool isShort; // the lower less than a third of the higher
    bool far; // further apart than the lower is high
    int32_t totalL; // L's total height
    bool narrow; // sharing fewer than half the columns of the narrower
    int32_t n; // the fewer members
    Slope slope; // K's slope test against L
    bool ok; // no slope, or one that brings L near
};

// tA and tB are the total heights of a and b, passed in by the caller. No row is changed here.
RowPairShape measureRowPair(const ComponentTable& table, int32_t a, int32_t b, int32_t tA, int32_t tB)
{
    const ComponentRow &A = rowAt(table, a), &B = rowAt(table, b);
    const auto nA = static_cast<int32_t>(A.members.size()), nB = static_cast<int32_t>(B.members.size());
    const int32_t hA = A.rect.height(), hB = B.rect.height(), wA = A.rect.width(), wB = B.rect.width();
    const int32_t minH = std::min(hA, hB), maxH = std::max(hA, hB), minW = std::min(wA, wB);
    // Up to 25 members in B, A is walked only if it has at least as many members and is at least
    // 1.2 times as wide. Beyond 25, five more members or a larger box is enough. With 8 members
    // against 5 and widths of 300 against 200, 1500 >= 1200 makes A the key row; two equal rows
    // give B.
    const bool keyA = (nB <= 25 && nA >= nB && 5 * wA >= 6 * wB) || (nB > 25 && (nA >= nB + 5 || hB * wB < hA * wA));
    const ComponentRow& K = keyA ? A : B;
    const ComponentRow& L = keyA ? B : A;
    // The strict comparison makes a single common row count as 0: bottom 40 against top 40 gives
    // no overlap, where rowsShared alone would give 1.
    const int32_t ov
        = std::max(A.rect.top, B.rect.top) < std::min(A.rect.bottom, B.rect.bottom) ? rowsShared(A.rect, B.rect) : 0;
    const int32_t cov = std::max(0, columnsShared(A.rect, B.rect));
    int32_t F = std::min(tA, tB), H = std::max(tA, tB);
    // A total may exceed the box by up to 9 before it is cut back to it. With a box height of 30,
    // a total of 38 stays and one of 45 becomes 30.
    if (F >= minH + 10)
        F = minH;
    if (H >= maxH + 10)
        H = maxH;
    const int32_t g = std::max(A.rect.left, B.rect.left) - std::min(A.rect.right, B.rect.right);
    const Slope slope = slopeOf(table, K, L);
    return RowPairShape {A, B, K, L, nA, nB, table.charHeight, hA, hB, wA, wB, minH, maxH, minW, ov, cov, F, H,
        std::min(A.rect.top, B.rect.top), std::max(A.rect.bottom, B.rect.bottom), g, 3 * minH<maxH, g> minH, total(L),
        2 * cov < minW, std::min(nA, nB), slope, !slope.applies || slope.near};
}

// One row's rows lie within the other's, and their heights or columns say they are one line.
bool nestedInRows(const RowPairShape& s)
{
    if (s.ov == s.minH) {
        const int32_t wS = s.hB < s.hA ? s.wB : s.wA;
        // The lower row also lies within the other's columns, and the larger total must be 1.2 to
        // 1.5 times the smaller. Totals of 20 and 25 pass (60 >= 50, 125 >= 120), while 20 and 22
        // are too alike (110 < 120) and go on.
        if (s.cov == wS && 3 * s.F >= 2 * s.H && 5 * s.H >= 6 * s.F) {
            const int32_t M = std::min(s.A.rect.bottom, s.B.rect.bottom) + s.maxH / 2;
            if ((M - 3 < s.top && s.bottom < M + 3) || (s.H < 2 * s.ov && s.top < M))
                return true;
        }
        // Here the columns are shared only in part. The totals may differ up to three times, but
        // the narrower row must be at least twice as wide as the shared rows are high, and both
        // totals are held against the page's character height.
        if (3 * s.F >= s.H && s.cov > 0 && s.cov < wS && 5 * s.H >= 6 * s.F && s.minW >= 2 * s.ov && s.H < 2 * s.T
            && 3 * s.T >= 2 * s.F)
            return true;
    }
    return false;
}

// Too tall together for one line, or one of them too tall beside the other.
bool tooTallTogether(const RowPairShape& s)
{
    // The second test refuses pairs whose joint span is over one and a half times the higher box:
    // with a height of 30 and rows running from 0 to 46, 90 < 92 refuses.
    return (s.H > 100 && 2 * s.F < s.H) || 3 * s.maxH < 2 * (s.bottom - s.top);
}

// Side by side on one row: their centres or their ends level, or K's tall components on L's baseline
// or of L's height.
bool alignedSideBySide(const ComponentTable& table, const RowPairShape& s)
{
    if (s.ok && 10 * s.ov >= 8 * s.minH) {
        // Off means that the vertical centres of the two boxes differ by more than 5 rows.
        const bool off = std::abs((s.A.rect.top + s.hA / 2) - (s.B.rect.top + s.hB / 2)) > 5;
        if (9 * s.F >= 5 * s.H) {
            if (s.cov == 0 && !off)
                return true;
        } else if (9 * s.minH >= 5 * s.maxH && !off && s.cov == 0 && 2 * s.F >= s.minH) {
            return true;
        }
    }
    if (s.cov == 0 && s.ok) {
        // Level tops or bottoms, within 5 rows, suffice when the gap is smaller than the lower
        // box. The boxes must also be of like height, or the higher one more than twice as wide as
        // the other.
        if (2 * s.F >= s.H && s.g < s.minH
            && (std::abs(s.A.rect.bottom - s.B.rect.bottom) <= 5 || std::abs(s.A.rect.top - s.B.rect.top) <= 5)) {
            if (3 * s.minH >= 2 * s.maxH || (s.hA == s.maxH && 2 * s.wB < s.wA) || (s.hB >= s.hA && 2 * s.wA < s.wB))
                return true;
        }
        if (!s.slope.applies && !s.isShort && !s.far) {
            int32_t k = 0, nb = 0, ne = 0;
            for (const int32_t m : s.K.members) {
                const CompRect& c = boxOf(table, m);
                // Components under half the larger total, such as dots and punctuation, have no
                // vote.
                if (2 * c.height() < s.H)
                    continue;
                ++k;
                nb += std::abs(s.L.rect.bottom - c.bottom) <= s.K.descent ? 1 : 0;
                ne += 5 * c.height() <= 6 * s.totalL && 5 * s.totalL <= 6 * c.height() ? 1 : 0;
            }
            // A strict majority of the tall components is needed, either for the baseline or for
            // the height: of 5, 3 will do (5 < 6). With no tall component both comparisons are 0 <
            // 0 and fail.
            if (k < 2 * nb || k < 2 * ne)
                return true;
        }
    }
    return false;
}

// Side by side where K's slope brings L near, close enough for their heights.
bool slopedSideBySide(const RowPairShape& s)
{
    if (s.cov == 0 && s.slope.applies && s.slope.near) {
        if (9 * s.F >= 5 * s.H) {
            // The gap may be at most two thirds of the lower box: 20 columns for a height of 30.
            if (2 * s.minH >= 3 * s.g)
                return true;
        } else if (9 * s.minH >= 5 * s.maxH && 2 * s.F >= s.minH && 2 * s.minH >= 3 * s.g) {
            return true;
        }
    }
    return false;
}

// Side by side, near and of like heights, with L's baseline trending as K's drifts.
bool baselinesTrendAlike(const ComponentTable& table, const RowPairShape& s)
{
    if (s.cov == 0 && s.ok && !s.isShort && !s.far) {
        // The baseline trend of L, step by step, against K's drift from its first tall component.
        int32_t sum = 0, steps = 0, last = -1;
        for (const int32_t m : s.L.members) {
            const ComponentRecord& c = table.records[static_cast<size_t>(m)];
            if (2 * c.box.height() < s.F)
                continue;
            if (last < 0) {
                last = m;
                continue;
            }
            const int32_t step = c.bandBottom - table.records[static_cast<size_t>(last)].bandBottom;
            // A step against the trend so far is skipped, and last stays where it was, so the next
            // step is measured from the last accepted component. Baselines 100, 102, 101, 104 give
            // +2, skip 101, then +2 again, a mean of 2.
            if (sum == 0 || (sum < 0 && step <= 0) || (sum > 0 && step >= 0)) {
                sum += step;
                ++steps;
                last = m;
            }
        }
        const int32_t tL = steps > 0 ? sum / steps : 0;
        int32_t kSum = 0, kCount = 0, first = -1;
        for (const int32_t m : s.K.members) {
            const ComponentRecord& c = table.records[static_cast<size_t>(m)];
            if (2 * c.box.height() < s.H)
                continue;
            if (first < 0) {
                first = m;
                continue;
            }
            const int32_t diff = c.bandBottom - table.records[static_cast<size_t>(first)].bandBottom;
            // Only drifts in the direction of L's trend count; a level trend lets all of them in.
            // Unlike the steps of L, each is measured from K's first tall component.
            if (tL == 0 || (tL < 0 && diff <= 0) || (tL > 0 && diff >= 0)) {
                kSum += diff;
                ++kCount;
            }
        }
        // With no drift counted kSum is 0 as well, so this check also prevents a division by zero.
        const int32_t tK = kSum == 0 ? 0 : kSum / kCount;
        // K's mean drift may be up to twice L's mean step: a step of 2 accepts a drift of 4 but
        // not 5. At least one drift must have been counted.
        if (kCount > 0 && 2 * std::abs(tL) >= std::abs(tK))
            return true;
    }
    return false;
}

// Overlapping where K's slope brings L near.
bool slopedOverlapping(const RowPairShape& s)
{
    if (s.slope.applies && s.slope.near && 10 * s.ov >= 5 * s.minH
        && (16 * s.F >= 10 * s.H || 16 * s.minH >= 10 * s.maxH)) {
        // Totals within about 1.4 of each other are not enough here: the box heights must then
        // differ by at least that ratio. Other pairs pass on shared columns alone.
        if (7 * s.H < 10 * s.F) {
            if (s.cov > 0 && 7 * s.maxH >= 10 * s.minH)
                return true;
        } else if (s.cov > 0) {
            return true;
        }
    }
    return false;
}

// The tests of rows that share many of their rows: 1 or 0 when they decide, none when not.
std::optional<int> overlappingVerdict(const RowPairShape& s)
{
    if (s.ok) {
        if (10 * s.ov >= 5 * s.minH && s.narrow && s.cov > 0 && (13 * s.F >= 10 * s.H || 13 * s.minH >= 10 * s.maxH))
            return 1;
        if (10 * s.ov >= 8 * s.minH && !s.slope.applies) {
            // Rows of like totals that overlap in most of their rows are decided here both ways.
            // Without a shared column the answer is a final 0 and columnVerdict is not asked.
            if (15 * s.F >= 10 * s.H)
                return s.cov > 0 ? 1 : 0;
            if (s.cov > 0 && 17 * s.minH >= 10 * s.maxH)
                return 1;
        }
    }
    if (s.cov > 0 && s.F < 2 * s.ov) {
        if ((s.F > 15 || s.n > 2) && s.narrow) {
            // When the smaller total exceeds the character height nothing is decided, and the else
            // branch is not tried either, so the pair goes on to columnVerdict.
            if (s.T >= s.F)
                return s.slope.applies ? 0 : 1;
        } else if (3 * s.F >= 2 * s.H && !s.slope.applies) {
            return 1;
        }
    }
    return std::nullopt;
}

// The last tests, over the columns K's components share with L's: 1 join, 0 not.
int columnVerdict(const ComponentTable& table, const RowPairShape& s)
{
    if (s.slope.applies)
        return 0;
    const int32_t hL = s.L.rect.height();
    // The shared rows must exceed a third of L's height, or 2 rows when L is under 6 high. A row
    // of a single member also needs totals closer than 5 to 3.
    if (s.cov == 0 || s.ov <= (hL >= 6 ? hL / 3 : 2) || 3 * s.F < s.H || (!s.narrow && hL >= 2 * s.ov)
        || (s.n <= 1 && 3 * s.H >= 5 * s.F))
        return 0;
    // A row under two thirds of the character height is joined without the column check.
    if (3 * s.F < 2 * s.T)
        return 1;
    // Column check: K's components under L's, row by row.
    size_t k = 0;
    // Both member lists are walked once from left to right, so they must be in left-edge order.
    // K's components ending before L begins are passed over first.
    const int32_t firstLeft = s.L.members.empty() ? 0 : boxOf(table, s.L.members.front()).left;
    while (k < s.K.members.size() && boxOf(table, s.K.members[k]).right < firstLeft)
        ++k;
    int32_t lower = -1, upper = -1, pairs = 0, heights = 0;
    for (size_t r = 0; r < s.L.members.size() && k < s.K.members.size(); ++r) {
        const CompRect& R = boxOf(table, s.L.members[r]);
        while (k < s.K.members.size()) {
            const CompRect& c = boxOf(table, s.K.members[k]);
            if (c.height() <= 15) {
                ++k;
                continue;
            }
            if (CompRectsOverlapY(R, c)) {
                lower = std::max(s.K.rect.top, s.L.rect.top);
                upper = s.K.rect.top < s.L.rect.top ? s.K.rect.bottom : s.L.rect.bottom;
            }
            // k stays on the matched component, so a wide one is counted again for each component
            // of L above or below it.
            if (CompRectsOverlapX(R, c)) {
                ++pairs;
                heights += c.height();
                break;
            }
            if (c.right >= R.left)
                break;
            ++k;
        }
    }
    // Full-sized components in common columns mean two separate text lines. With a character
    // height of 30, heights 18 and 24 refuse (126 >= 120), while 18 and 20 do not (114 < 120). If
    // no tall component met L's in rows, lower and upper are both still -1 and the pair is refused
    // too. No pairs at all means join.
    if (pairs > 0 && (lower >= upper || 3 * heights >= 2 * s.T * pairs || upper <= 0 || lower <= 0))
        return 0;
    return 1;
}

} // namespace

// Looks in each row for a wide bar of about letter height and joins to it another row whose
// letters the bar runs through. After a merge the search restarts from the first row, since the
// rows have moved.
void MergeRowsAcrossBars(ComponentTable& table)
{
    const int32_t t = table.charHeight;
    bool merged = true;
    while (merged) {
        merged = false;
        for (int32_t p = 0; static_cast<size_t>(p) < table.rows.size() && !merged; ++p) {
            int32_t f = -1;
            for (const int32_t m : rowAt(table, p).members) {
                const CompRect& c = boxOf(table, m);
                const int32_t h = c.height(), w = c.width();
                // A bar is more than 2.5 times as wide as high, between half and twice the
                // character height, and wider than twice that height. For a character height of
                // 30, a box 25 high and 70 wide qualifies. The widest one in the row is taken.
                if (h * 25 < w * 10 && 2 * h > t && h < 2 * t && w > 2 * t && (f < 0 || w > boxOf(table, f).width()))
                    f = m;
            }
            if (f < 0)
                continue;
            const CompRect F = boxOf(table, f);
            for (int32_t q = 0; static_cast<size_t>(q) < table.rows.size(); ++q) {
                const ComponentRow &P = rowAt(table, p), &Q = rowAt(table, q);
                if (q == p)
                    continue;
                // The rows must share over half the lower box's rows, and more columns than half
                // the smaller text height, with text heights no further apart than 3 to 2.
                if (2 * rowsShared(P.rect, Q.rect) <= std::min(P.rect.height(), Q.rect.height())
                    || 2 * columnsShared(P.rect, Q.rect) <= std::min(P.textHeight, Q.textHeight)
                    || !withinFactor(P.textHeight, Q.textHeight, 3, 2))
                    continue;
                // Q's component under the bar: one within its columns, or, for a Q spanning P, the
                // first one right of the bar or the one before it.
                bool through = false;
                const auto crosses = [&](const CompRect& k) {
                    return 2 * k.height() > Q.textHeight && 2 * rowsShared(k, F) > Q.textHeight;
                };
                // The box is built from Q's columns and P's own rows, so containment compares the
                // columns only.
                const bool spans = CompRectContains({Q.rect.left, P.rect.top, Q.rect.right, P.rect.bottom}, P.rect);
                for (size_t i = 0; i < Q.members.size() && !through; ++i) {
                    const CompRect& k = boxOf(table, Q.members[i]);
                    if (k.left >= F.left && k.right <= F.right)
                        through = crosses(k);
                    else if (spans && k.left > F.right) {
                        // The component before the first one past the bar may stick out over the
                        // bar's edge and so have failed the within-columns test; it gets its
                        // chance here.
                        through = crosses(k) || (i > 0 && crosses(boxOf(table, Q.members[i - 1])));
                        break;
                    }
                }
                if (!through)
                    continue;
                // Both rows hold components at this point, so the merge frees a row and the
                // restarting loop comes to an end.
                MergeComponentRows(table, p, q);
                merged = true;
                break;
            }
        }
    }
}

// Compares the facing ends of two rows standing side by side. Join settles the pair, Neither
// rejects it, and HandOn leaves it to RowPairShapeTest. Both rows must have members, because the
// index of the left row's last one is taken unchecked; MergeRowPairs skips empty rows first.
RowPairVerdict RowPairJoinTest(const ComponentTable& table, int32_t p, int32_t q, int32_t totalP, int32_t totalQ)
{
    const int32_t T = table.charHeight;
    const bool pLeft = rowAt(table, p).rect.left <= rowAt(table, q).rect.left;
    const ComponentRow& left = rowAt(table, pLeft ? p : q);
    const ComponentRow& right = rowAt(table, pLeft ? q : p);
    const int32_t leftTotal = pLeft ? totalP : totalQ, rightTotal = pLeft ? totalQ : totalP;
    // The left row's end is its last component at least half its total high, so a trailing full
    // stop is passed over. If none is that high, the last member serves.
    size_t si = left.members.size() - 1;
    for (size_t i = left.members.size(); i-- > 0;)
        if (2 * boxOf(table, left.members[i]).height() >= leftTotal) {
            si = i;
            break;
        }
    const CompRect& s = boxOf(table, left.members[si]);
    // The right row's end must also meet s in rows; failing that, its first member is taken even
    // though it may lie at another height.
    size_t ci = 0;
    for (size_t i = 0; i < right.members.size(); ++i) {
        const CompRect& k = boxOf(table, right.members[i]);
        if (2 * k.height() >= rightTotal && CompRectsOverlapY(k, s)) {
            ci = i;
            break;
        }
    }
    const CompRect& c = boxOf(table, right.members[ci]);
    const int32_t F = std::min(s.bottom, c.bottom) - std::max(s.top, c.top);
    const int32_t gap = right.rect.left - std::min(left.rect.right, right.rect.right);
    const bool thin = std::min(left.rect.height(), right.rect.height()) >= 2 * rowsShared(left.rect, right.rect);
    const int32_t larger = std::max(totalP, totalQ), smaller = std::min(totalP, totalQ);
    const int32_t maxH = std::max(left.rect.height(), right.rect.height());
    const int32_t minH = std::min(left.rect.height(), right.rect.height());
    bool handOn = false;
    // Totals must be within 1.2 of each other: 30 against 26 passes (300 < 312), 32 does not. The
    // two end components must also share over half the rows of the lower one.
    if (5 * 2 * larger < 12 * smaller && smaller > 20 && c.left - s.right <= 2 * larger && !thin
        && std::min(s.height(), c.height()) < 2 * F)
        return RowPairVerdict::Join;
    if (10 * maxH < 12 * minH) {
        // Boxes of like height are rejected outright once the gap exceeds 1.4 times the higher
        // box: more than 42 columns for a height of 30.
        if (gap * 10 > 14 * maxH)
            return RowPairVerdict::Neither;
        handOn = true;
    }
    bool stroke = false;
    // Set when the right end is a narrow upright shape and the left end is not. It only serves to
    // allow a different gap limit below.
    if (s.width() * 5 >= s.height() && (left.members.size() > 1 || 4 * s.width() >= s.height() || s.width() >= 10))
        stroke
            = 5 * c.width() < c.height() || (right.members.size() == 1 && c.width() <= 9 && 4 * c.width() < c.height());
    const int32_t O = 3 * std::min(c.height(), s.height()) - 10;
    int32_t found = F;
    // The end components share too little, so the others are tried: those left of s against c,
    // then those right of c against s. For a lower height of 40, O is 110 and 11 shared rows are
    // enough.
    if (10 * F < O) {
        for (size_t i = si; i-- > 0;)
            found = std::max(found,
                std::min(boxOf(table, left.members[i]).bottom, c.bottom)
                    - std::max(boxOf(table, left.members[i]).top, c.top));
        for (size_t i = ci + 1; i < right.members.size(); ++i)
            found = std::max(found,
                std::min(boxOf(table, right.members[i]).bottom, s.bottom)
                    - std::max(boxOf(table, right.members[i]).top, s.top));
    }
    if (!thin && 10 * found >= O) {
        if (gap <= std::min(larger + smaller, 2 * T))
            handOn = true;
        else if (stroke && 3 * std::min(larger, T) >= 2 * gap && s.width() >= 5 && c.width() >= 5
            && 10 * std::max(s.height(), c.height()) <= 11 * std::min(s.height(), c.height()))
            handOn = true;
    }
    return handOn ? RowPairVerdict::HandOn : RowPairVerdict::Neither;
}

// The order matters, as the first test to decide wins. A nested pair is accepted before the height
// check: totals of 45 and 110 can pass as nested although tooTallTogether would refuse them.
int RowPairShapeTest(const ComponentTable& table, int32_t a, int32_t b, int32_t tA, int32_t tB)
{
    const RowPairShape s = measureRowPair(table, a, b, tA, tB);
    if (s.ov == 0 && s.cov == 0)
        return 0;
    if (nestedInRows(s))
        return 1;
    if (tooTallTogether(s))
        return 0;
    if (alignedSideBySide(table, s) || slopedSideBySide(s) || baselinesTrendAlike(table, s) || slopedOverlapping(s))
        return 1;
    if (const std::optional<int> verdict = overlappingVerdict(s))
        return *verdict;
    return columnVerdict(table, s);
}

// Repeats over all pairs until a full round merges nothing, because a grown row may now fit one
// that it did not fit before.
void MergeRowPairs(ComponentTable& table)
{
    const int32_t T = table.charHeight;
    bool merged = true;
    while (merged) {
        merged = false;
        for (int32_t p = 0; static_cast<size_t>(p) < table.rows.size() && !merged; ++p)
            for (int32_t q = p + 1; static_cast<size_t>(q) < table.rows.size(); ++q) {
                const ComponentRow &P = rowAt(table, p), &Q = rowAt(table, q);
                // Besides guarding the tests, skipping empty rows ensures that a merge always
                // frees a row; otherwise the loop could repeat without end.
                if (P.members.empty() || Q.members.empty() || !CompRectsOverlapY(P.rect, Q.rect))
                    continue;
                const int32_t tP = total(P), tQ = total(Q);
                bool join = false;
                if (CompRectsOverlapX(P.rect, Q.rect)) {
                    join = RowPairShapeTest(table, p, q, tP, tQ) != 0;
                } else {
                    const int32_t gap = std::max(P.rect.left, Q.rect.left) - std::min(P.rect.right, Q.rect.right);
                    // A coarse limit before the finer tests: with a character height of 30 and
                    // totals up to 360, gaps up to 432 columns go on.
                    if (gap * 10 > 12 * std::max(std::max(tP, tQ), 12 * T))
                        continue;
                    const RowPairVerdict verdict = RowPairJoinTest(table, p, q, tP, tQ);
                    join = verdict == RowPairVerdict::Join
                        || (verdict == RowPairVerdict::HandOn && RowPairShapeTest(table, p, q, tP, tQ) != 0);
                }
                if (join) {
                    MergeComponentRows(table, p, q);
                    merged = true;
                    break;
                }
            }
    }
}

// Whether some component of row r in p's columns lies closer than gap above or below p's box, with
// a shorter reach for components that leave r's text band.
bool FindTouchingComponent(const ComponentTable& table, int32_t p, int32_t r, int32_t gap)
{
    const CompRect& P = rowAt(table, p).rect;
    const ComponentRow& R = rowAt(table, r);
    // Negative ascents and descents count as 0, so the band never grows beyond the row's box.
    const int32_t bandTop = R.rect.top + std::max<int32_t>(R.ascent, 0);
    const int32_t bandBottom = R.rect.bottom - std::max<int32_t>(R.descent, 0);
    for (const int32_t m : R.members) {
        const CompRect& k = boxOf(table, m);
        if (!CompRectsOverlapX(k, P))
            continue;
        // With a gap of 20, a component inside the band is reached from up to 19 rows away, one
        // sticking out of it only from up to 4.
        int32_t g = k.top < bandTop || k.bottom > bandBottom ? gap / 4 : gap;
        // The dots under a final yeh hang below its tail, half a descent or half again their own height
        // down.
        if (table.language == kArabic && k.bottom > bandBottom)
            g = std::max({g, R.descent / 2 + 1, 3 * P.height() / 2 + 1});
        // The two dots over a taa marbuta at the end of a line clear its bowl by their own height.
        if (table.language == kArabic && k.top >= P.bottom - 3)
            g = gap;
        // Boxes may overlap by up to 3 rows and still count as one above the other; the distance
        // is then negative and passes any positive reach.
        if ((k.top >= P.bottom - 3 && k.top - P.bottom < g) || (k.bottom <= P.top + 3 && P.top - k.bottom < g))
            return true;
    }
    return false;
}

// Does at most one merge and returns 1, since the rows have moved by then; a caller wanting all of
// them merged calls again until it gets 0.
int MergeEnclosedRows(ComponentTable& table)
{
    for (int32_t p = 0; static_cast<size_t>(p) < table.rows.size(); ++p) {
        const ComponentRow& P = rowAt(table, p);
        // The area is 64-bit because it is multiplied by 100000 below: a row of 2000 by 60 already
        // gives 12,000,000,000.
        const int64_t area = static_cast<int64_t>(P.rect.width()) * P.rect.height();
        const bool small = total(P) < 23 && P.members.size() < 5;
        // The search distance is twice the box height or twice the total, whichever is less, so a
        // flat speck looks only a few rows away.
        const int32_t f = std::min(2 * P.rect.height(), 2 * total(P));
        // Two dots side by side over an Arabic letter make a row wider than tall.
        const bool searchBelow
            = table.language == kArabic || !(P.rect.width() > 21 && P.rect.width() > P.rect.height());
        int32_t enclosing = -1, nested = -1, below = -1, above = -1, bestBelow = f, bestAbove = f;
        for (int32_t r = 0; static_cast<size_t>(r) < table.rows.size() && enclosing < 0; ++r) {
            const ComponentRow& R = rowAt(table, r);
            // A host needs a total of at least 23 and two members, which keeps specks from
            // collecting one another.
            if (r == p || total(R) <= 22 || R.members.size() < 2)
                continue;
            const int64_t rArea = static_cast<int64_t>(R.rect.width()) * R.rect.height();
            // An enclosing row must have more than ten times the area. This applies to rows of any
            // size, ahead of the smallness test, and ends the search; the check on area also
            // guards the division.
            if (CompRectContains(R.rect, P.rect) && area > 0 && 100000 * rArea / area > 1000000) {
                enclosing = r;
                break;
            }
            // A hamza under an alef is taller than a dot, yet far smaller than its line; its own row's
            // ascent and descent make it look larger, so its ink height is what counts.
            if (!small && !(table.language == kArabic && P.members.size() < 5 && 3 * P.rect.height() < total(R)))
                continue;
            for (const int32_t m : R.members) {
                const CompRect& k = boxOf(table, m);
                if (!CompRectsOverlapX(k, P.rect))
                    continue;
                // A mark whose box meets a letter's (dots within the curve of a final yeh) is that
                // letter's.
                if (table.language == kArabic && CompRectsIntersect(k, P.rect))
                    nested = r;
                if (searchBelow && k.top > P.rect.bottom && k.top - P.rect.bottom < bestBelow) {
                    bestBelow = k.top - P.rect.bottom;
                    below = r;
                }
                if (k.bottom < P.rect.top && P.rect.top - k.bottom < bestAbove) {
                    bestAbove = P.rect.top - k.bottom;
                    above = r;
                }
            }
        }
        // Hosts are tried from the strongest evidence to the weakest: enclosing, boxes meeting,
        // then the nearest row below, then the one above. The last two must also pass
        // FindTouchingComponent, whose reach can be shorter than the search distance.
        int32_t host = enclosing >= 0 ? enclosing : nested;
        if (host < 0 && below >= 0 && FindTouchingComponent(table, p, below, f))
            host = below;
        if (host < 0 && above >= 0 && FindTouchingComponent(table, p, above, f))
            host = above;
        if (host >= 0 && MergeComponentRows(table, host, p) != 0)
            return 1;
    }
    return 0;
}
