#include "ocr/lines/RowMerging.h"

#include "ocr/lines/ComponentRows.h"
#include "ocr/lines/RowBands.h"
#include "ocr/lines/RowPairs.h"
#include "ocr/lines/SmallRows.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint16_t kArabic = 28;
constexpr uint16_t kHindi = 33;
constexpr uint16_t kThai = 32;
constexpr int32_t kBins = 100;

bool joinedScript(uint16_t language)
{
    return language == kArabic || language == kHindi;
}

int16_t i16(int32_t value)
{
    return static_cast<int16_t>(value);
}

// Rows lower than this are small print: their band is clamped to a box that leaves it no margin.
constexpr int32_t kSmallPrint = 13;

// The text height of a row for comparing two rows' bands: a small-print row's box stands for it.
int32_t bandOf(const ComponentRow& row)
{
    return row.rect.height() < kSmallPrint ? std::max<int32_t>(row.textHeight, row.rect.height()) : row.textHeight;
}

int32_t total(const ComponentRow& row)
{
    return row.textHeight + row.ascent + row.descent;
}

// Points the records of rows from on at their row.
void relink(ComponentTable& table, size_t from)
{
    for (size_t r = from; r < table.rows.size(); ++r)
        for (const int32_t m : table.rows[r].members)
            table.records[static_cast<size_t>(m)].row = static_cast<int32_t>(r);
}

const ComponentRecord& rec(const ComponentTable& table, int32_t index)
{
    return table.records[static_cast<size_t>(index)];
}

int32_t rightmostOf(const ComponentTable& table, int32_t r)
{
    int32_t best = -1;
    for (const int32_t m : table.rows[static_cast<size_t>(r)].members)
        if (best < 0 || rec(table, m).box.right > rec(table, best).box.right)
            best = m;
    return best;
}

int32_t degrees(int32_t dy, int32_t dx)
{
    int32_t top = 0, bottom = 0;
    return BandAngles(0, 0, dy, dx, 0, 0, &top, &bottom);
}

bool within(int32_t angle, int32_t limit)
{
    return angle >= -limit && angle <= limit;
}

// Two sizes more than a fifth apart.
bool differ(int32_t x, int32_t y)
{
    const int32_t lo = std::min(x, y), hi = std::max(x, y);
    return 10 * lo < 8 * hi || 12 * lo < 10 * hi;
}

// The page's character height read off the rows' text heights (bins of 3 pixels, n rows counted).
int32_t charHeightFromRows(const std::array<int32_t, kBins>& t, int32_t n, int32_t c, uint16_t language)
{
    const auto T = [&t](int32_t bin) { return t[static_cast<size_t>(bin)]; };
    if (!joinedScript(language)) {
        const int32_t j0 = (c + 10) / 3;
        int32_t b = -1;
        if (c + 10 < 300)
            for (int32_t bin = j0; bin < kBins; ++bin)
                if (T(bin) > 0 && (b < 0 || T(bin) >= T(b)))
                    b = bin;
        if (b < 0) {
            const int32_t floor = c >= 30 ? c / 3 : 10;
            for (int32_t bin = std::min(j0, kBins - 1); bin >= floor; --bin)
                if (T(bin) > 0 && (b < 0 || T(bin) >= T(b)))
                    b = bin;
        }
        if (b > 0 && T(b) >= (n < 55 ? n / 5 : 10))
            return 3 * b + 3;
        return c;
    }
    int32_t k = 99;
    if (c < 300)
        for (int32_t bin = std::max(c / 3 - 1, 0); bin < 99; ++bin)
            if (T(bin) > 1) {
                k = bin;
                break;
            }
    const int32_t d = T(k);
    const int32_t need = std::max(6 * d, n / 3);
    if (k - 1 >= 6)
        for (int32_t e = 6; e <= k - 1; ++e)
            if (T(e) >= need)
                return 3 * e + 3;
    int32_t j = k, m = d >= 4 ? d - 2 : (d < 2 ? d + 1 : 2);
    for (const int32_t next : {k + 2, k + 1})
        if (next < kBins && T(next) > 3 && d < 10 * T(next)) {
            j = next;
            m = T(next) - 2;
            break;
        }
    int32_t e = -1, p = j, g = -1;
    for (int32_t bin = j; bin < kBins; ++bin) {
        if (T(bin) >= m && T(bin) != 0 && (e < 0 || T(bin) >= T(e) - 3))
            e = bin;
        if (T(bin) > g) {
            g = T(bin);
            p = bin;
        }
    }
    if (e >= 0 && p + 10 <= e && T(e) < T(p)) {
        e = p;
        m = g;
    }
    if (m <= 3 && e >= 0 && k >= 6) {
        int32_t kk = k, dd = d;
        while (dd < 10 * T(e) && kk - 1 >= 6) {
            --kk;
            dd = T(kk);
        }
        if (dd >= 10 * T(e))
            e = kk;
    }
    return e >= 1 ? 3 * e + 3 : c;
}

// How much taller than the other a row may be before the pair is refused: 3 times, for Thai 6 (12
// for a lone wide mark beside a row twice its text height) where the two do not share rows and
// their columns too only where they stand near with strokes in common; with whether they have such
// strokes (Thai only).
struct HeightAllowance {
    int32_t factor = 3;
    bool strokes = false;
};

HeightAllowance heightAllowance(
    const ComponentTable& table, const ComponentRow& S, const ComponentRow& L, int32_t s, int32_t l, uint16_t language)
{
    const int32_t sCount = static_cast<int32_t>(S.members.size());
    int32_t o = 3;
    bool strokes = false;
    if (language == kThai) {
        strokes = RowsShareStrokeColumns(table, l, s);
        const bool near
            = std::min(std::abs(S.rect.left - L.rect.right), std::abs(S.rect.right - L.rect.left)) <= 2 * L.textHeight;
        if (std::max(S.textHeight, L.textHeight) < 4 * std::min(S.textHeight, L.textHeight)
            && CompRectOverlapYOf(L.rect, S.rect, 70) == 0
            && (!CompRectsOverlapX(S.rect, L.rect) || (near && strokes))) {
            o = 6;
            if (sCount == 1 && 2 * S.textHeight < L.textHeight && 4 * L.textHeight < 10 * S.rect.width())
                o = 12;
        }
    }
    return {o, strokes};
}

// Whether either row is taller than twice the character height c and more than the allowance times
// the other, and does not open with a flat component.
bool oneFarTaller(const ComponentTable& table, const ComponentRow& A, const ComponentRow& B, int32_t c, int32_t o)
{
    const auto flatFirst = [&table](const ComponentRow& row) {
        const CompRect& f = rec(table, row.members.front()).box;
        return 3 * f.height() < f.width();
    };
    if (B.rect.height() > 2 * c && B.rect.height() > o * A.rect.height() && !flatFirst(A))
        return true;
    if (A.rect.height() > 2 * c && A.rect.height() > o * B.rect.height() && !flatFirst(B))
        return true;
    return false;
}

// Whether the shorter row S is one component lying within the rows of L: a full stop or a mark of
// L's line, however much taller L's ascenders and descenders reach (a joined script's short last
// line, lam over a yeh's bowl, is far taller than its full stop).
bool markInBand(const ComponentRow& S, const ComponentRow& L)
{
    return S.members.size() == 1 && S.rect.top >= L.rect.top && S.rect.bottom <= L.rect.bottom;
}

// For joined scripts: whether the shorter row S is a tall narrow stroke, the two text heights lie on
// either side of the character height c, or the records under their shared columns keep them apart.
bool joinedRowsKeepApart(
    const ComponentTable& table, int32_t a, int32_t b, const ComponentRow& S, const ComponentRow& L, int32_t c)
{
    if (c > 0) {
        if (S.rect.width() < 3 * S.rect.height() && S.rect.height() > 3 * c && S.rect.height() > 2 * L.rect.height())
            return true;
        const int32_t big = std::max(S.textHeight, L.textHeight), small = std::min(S.textHeight, L.textHeight);
        if (10 * big >= 18 * c && 10 * small <= 7 * c && 10 * big >= 13 * small)
            return true;
    }
    if (RowsKeepApart(table, a, b) == 0)
        return true;
    return false;
}

// Whether the sizes of the shorter row S and the longer row L keep them apart: S carries text of
// its own beside L's columns (Thai strokes excepted), Thai rows share no columns without strokes, L
// is no wider than its text is high, or their heights differ as text of two sizes does.
bool sizesKeepApart(const ComponentRow& S, const ComponentRow& L, int32_t c, uint16_t language, bool strokes)
{
    const int32_t sCount = static_cast<int32_t>(S.members.size());
    bool carries = false;
    if (joinedScript(language))
        carries = sCount >= 3 || c < 2 * S.textHeight || 2 * L.textHeight < 3 * S.textHeight
            || 3 * S.rect.height() < 2 * S.rect.width();
    else
        carries = (sCount == 1 && S.rect.width() > 3 * S.rect.height()) || sCount >= 3;
    if (carries && CompRectOverlapXOf(L.rect, S.rect, 10) == 0) {
        const bool thaiExcept = language == kThai
            && 10 * CompRectOverlapLength(L.rect, S.rect, false) < 15 * L.textHeight
            && 10 * CompRectOverlapLength(L.rect, S.rect, true) >= 6 * L.textHeight && strokes;
        if (!thaiExcept)
            return true;
    }
    if (language == kThai && CompRectOverlapXOf(L.rect, S.rect, 100) == 0 && !strokes)
        return true;
    if (L.textHeight >= L.rect.width())
        return true;
    if (!(sCount == 1 && S.textHeight <= 2 * L.textHeight)) {
        if (10 * S.rect.width() < 7 * L.rect.width()) {
            if (10 * L.textHeight < 8 * S.textHeight && 10 * L.rect.height() < 8 * S.rect.height())
                return true;
        } else {
            // Rows of small print are never large text, however small the page's estimate.
            const bool tallText = (2 * S.textHeight >= 3 * c || 2 * L.textHeight >= 3 * c)
                && std::max(S.rect.height(), L.rect.height()) >= kSmallPrint;
            const bool veryTall = S.textHeight > 2 * c || L.textHeight > 2 * c;
            if (tallText && (!joinedScript(language) || veryTall))
                return true;
        }
    }
    return false;
}

// Whether two rows within reach join: at most minGap apart and of one size (or, outside joined
// scripts, not sharing four fifths of their rows), else when their facing ends run level with text
// heights within a factor of two of each other, or, when they do not, with like heights, shallow
// angles, few shared rows and a gap within the mean of the two limits.
bool rowsJoin(const ComponentTable& table, int32_t a, int32_t b, int32_t rightmost, int32_t gap, int32_t gapLimit,
    int32_t minGap, uint16_t language)
{
    const ComponentRow& A = table.rows[static_cast<size_t>(a)];
    const ComponentRow& B = table.rows[static_cast<size_t>(b)];
    const bool bShort = B.rect.width() <= A.rect.width();
    const ComponentRow& S = bShort ? B : A;
    const ComponentRow& L = bShort ? A : B;
    bool merge = false;
    bool compare = true;
    if (minGap >= gap) {
        if (!joinedScript(language)
            && (CompRectOverlapYOf(A.rect, B.rect, 80) == 0 || CompRectOverlapYOf(B.rect, A.rect, 80) == 0)) {
            merge = true;
            compare = false;
        } else {
            const CompRect& first = rec(table, L.members.front()).box;
            const bool apart = differ(S.rect.height(), L.rect.height()) && differ(S.textHeight, L.textHeight)
                && (S.rect.height() > 19 || S.rect.height() >= first.height()
                    || CompRectOverlapYOf(first, S.rect, 75) != 0);
            if (!apart) {
                merge = true;
                compare = false;
            }
        }
    }
    if (compare) {
        int32_t angles[2] = {0, 0};
        if (RowBandsAlign(table, a, b, rightmost, angles, language)) {
            const int32_t ta = bandOf(A), tb = bandOf(B);
            merge = !(2 * tb < ta || 2 * tb > 3 * ta);
        } else {
            merge = 8 * S.rect.height() <= 10 * L.rect.height() && L.rect.height() <= 2 * S.rect.height()
                && std::min(std::abs(angles[0]), std::abs(angles[1])) <= 30
                && CompRectOverlapYOf(L.rect, S.rect, 30) == 0 && minGap + gapLimit >= 2 * gap;
        }
    }
    return merge;
}

} // namespace

int FreeComponentRow(ComponentTable& table, int32_t r)
{
    if (r < 0 || static_cast<size_t>(r) >= table.rows.size())
        return 0;
    for (const int32_t m : table.rows[static_cast<size_t>(r)].members)
        table.records[static_cast<size_t>(m)].row = -1;
    table.rows.erase(table.rows.begin() + r);
    relink(table, static_cast<size_t>(r));
    return 1;
}

int MergeComponentRows(ComponentTable& table, int32_t& a, int32_t b)
{
    const auto n = static_cast<int32_t>(table.rows.size());
    if (b < 0 || b >= n || a < 0 || a >= n || a == b || table.rows[static_cast<size_t>(b)].members.empty())
        return 0;
    ComponentRow& A = table.rows[static_cast<size_t>(a)];
    ComponentRow& B = table.rows[static_cast<size_t>(b)];
    for (const int32_t m : B.members) {
        ComponentRecord& r = table.records[static_cast<size_t>(m)];
        r.row = a;
        r.direction = A.direction;
        A.members.push_back(m);
    }
    SortRowComponents(A, table.records);
    CompRect box {};
    UnionCompRect(A.rect, B.rect, &box);
    const int32_t hi = std::max(A.textHeight, B.textHeight), lo = std::min(A.textHeight, B.textHeight);
    if (hi > 2 * lo) {
        A.textHeight = i16(hi);
        A.ascent = std::max(A.ascent, B.ascent);
        A.descent = std::max(A.descent, B.descent);
    } else {
        std::vector<ComponentRecord*> chain;
        chain.reserve(A.members.size());
        for (const int32_t m : A.members)
            chain.push_back(&table.records[static_cast<size_t>(m)]);
        RowMeasure measure;
        EstimateRowBand(chain, box, A.direction == 1, table.height - 1, false, &measure);
        const int32_t h = measure.textHeight;
        if (2 * std::max(h, hi) > 3 * std::min(h, hi)) {
            A.textHeight = i16(std::max(h, hi));
            A.ascent = std::max({measure.ascent, A.ascent, B.ascent});
            A.descent = std::max({measure.descent, A.descent, B.descent});
        } else {
            A.textHeight = measure.textHeight;
            A.ascent = measure.ascent;
            A.descent = measure.descent;
        }
    }
    const bool neighbours = std::abs(a - b) == 1;
    const bool bAbove = B.rect.top < A.rect.top;
    A.rect = box;
    if (A.textHeight > box.height()) {
        A.textHeight = i16(box.height() - 2);
        A.ascent = A.descent = 1;
    }
    B.members.clear();
    FreeComponentRow(table, b);
    if (b < a)
        --a;
    // A row that took one from above takes that row's place, so the rows stay in order of top.
    if (!neighbours && bAbove && b < a) {
        std::rotate(table.rows.begin() + b, table.rows.begin() + a, table.rows.begin() + a + 1);
        relink(table, static_cast<size_t>(b));
        a = b;
    }
    return 1;
}

int MeasureAndMergeRows(ComponentTable& table, uint16_t language)
{
    const int32_t limit = table.height - 1;
    std::array<int32_t, kBins> heights {};
    int32_t counted = 0;
    std::vector<ComponentRecord*> chain;
    for (ComponentRow& row : table.rows) {
        row.textHeight = row.ascent = row.descent = -1;
        if (row.state != 0) {
            row.textHeight = i16(rec(table, row.members.front()).box.height());
            row.ascent = row.descent = 0;
            continue;
        }
        chain.clear();
        for (const int32_t m : row.members)
            chain.push_back(&table.records[static_cast<size_t>(m)]);
        RowMeasure measure;
        EstimateRowBand(chain, row.rect, row.direction == 1, limit, true, &measure);
        row.textHeight = measure.textHeight;
        row.ascent = measure.ascent;
        row.descent = measure.descent;
        if (measure.state == -1)
            row.state = -1;
        if (row.textHeight < 300 && row.members.size() > 4) {
            ++heights[static_cast<size_t>(row.textHeight / 3)];
            ++counted;
        }
    }
    if (counted > 0)
        table.charHeight = i16(charHeightFromRows(heights, counted, table.charHeight, language));
    // A short line of a joined script (a region found again) has more dots than letter bodies, so
    // its components' commonest height is a dot's, and rows of a few pieces give the rows' measure
    // nothing to go on: their text height stands in, or a full stop or a dot beside the line is far
    // taller than that height would allow and keeps a line of its own.
    if (joinedScript(language) && counted == 0)
        for (const ComponentRow& row : table.rows)
            if (row.textHeight < 300 && row.members.size() > 1)
                table.charHeight = std::max(table.charHeight, row.textHeight);
    SortComponentRows(table.rows);
    relink(table, 0);
    if (!joinedScript(language)) {
        AttachSmallRows(table, limit);
        if (language == kThai) {
            table.verticalMergePass = true;
            AttachSmallRows(table, limit);
            table.verticalMergePass = false;
        }
        AbsorbSmallRows(table);
        if (table.resegment)
            MergeRowsAcrossBars(table);
    }
    while (MergeOverlappingRows(table, language) != 0) { }
    if (joinedScript(language)) {
        AbsorbSmallRows(table);
        MergeRowPairs(table);
        while (MergeEnclosedRows(table) != 0) { }
    }
    return FilterRows(table, language);
}

int MergeOverlappingRows(ComponentTable& table, uint16_t language)
{
    int merged = 0;
    for (int32_t p = 0; static_cast<size_t>(p) + 1 < table.rows.size(); ++p) {
        if (table.rows[static_cast<size_t>(p)].state < 0)
            continue;
        const ComponentRow& P = table.rows[static_cast<size_t>(p)];
        const int32_t c = table.charHeight;
        int32_t size = std::max(c, std::min(total(P), 5 * std::max<int32_t>(table.charWidth, c)));
        // Small print has no room for its band measures, and its commas and dots are specks that
        // the labelling refused: a word gap there can reach twice the row's height.
        if (P.rect.height() < kSmallPrint)
            size = std::max(size, 2 * P.rect.height());
        const int32_t minGap = std::max(size / 4, 5);
        int32_t rightmost = rightmostOf(table, p);
        bool any = false;
        for (int32_t q = p + 1; static_cast<size_t>(q) < table.rows.size()
             && table.rows[static_cast<size_t>(q)].rect.top <= table.rows[static_cast<size_t>(p)].rect.bottom;) {
            if (table.rows[static_cast<size_t>(q)].state >= 0
                && RowsMayMerge(table, p, q, rightmost, size, minGap, language) != 0) {
                any = true;
                q = p + 1;
            } else {
                ++q;
            }
        }
        if (!any)
            continue;
        merged = 1;
        for (int32_t q = p - 1; q >= 0; --q) {
            const ComponentRow& Q = table.rows[static_cast<size_t>(q)];
            if (Q.state >= 0 && Q.rect.bottom >= table.rows[static_cast<size_t>(p)].rect.top
                && RowsMayMerge(table, p, q, rightmost, size, minGap, language) != 0)
                return 1;
        }
    }
    return merged;
}

int RowsMayMerge(ComponentTable& table, int32_t& a, int32_t b, int32_t& rightmost, int32_t gapLimit, int32_t minGap,
    uint16_t language)
{
    const ComponentRow& A = table.rows[static_cast<size_t>(a)];
    const ComponentRow& B = table.rows[static_cast<size_t>(b)];
    const int32_t c = table.charHeight;
    const int yAB = CompRectOverlapYOf(A.rect, B.rect, 15), yBA = CompRectOverlapYOf(B.rect, A.rect, 15);
    if (yAB == 1 || (yAB == 2 && yBA == 2))
        return 0;
    const bool bShort = B.rect.width() <= A.rect.width();
    const int32_t s = bShort ? b : a, l = bShort ? a : b;
    const ComponentRow& S = bShort ? B : A;
    const ComponentRow& L = bShort ? A : B;
    const HeightAllowance allowance = heightAllowance(table, S, L, s, l, language);
    // The sizes of a mark's row say nothing of the text it belongs to.
    const bool mark = joinedScript(language) && markInBand(S, L);
    if (!mark && oneFarTaller(table, A, B, c, allowance.factor))
        return 0;
    const int32_t gap = std::max(A.rect.left, B.rect.left) - std::min(A.rect.right, B.rect.right);
    if (gap > gapLimit)
        return 0;
    if (joinedScript(language) && joinedRowsKeepApart(table, a, b, S, L, mark ? 0 : c))
        return 0;
    if (!mark && sizesKeepApart(S, L, c, language, allowance.strokes))
        return 0;
    if (!rowsJoin(table, a, b, rightmost, gap, gapLimit, minGap, language))
        return 0;
    MergeRowsKeepRightmost(table, a, b, rightmost);
    return 1;
}

bool RowBandsAlign(
    const ComponentTable& table, int32_t a, int32_t b, int32_t rightmost, int32_t angles[2], uint16_t language)
{
    const ComponentRow& A = table.rows[static_cast<size_t>(a)];
    const ComponentRow& B = table.rows[static_cast<size_t>(b)];
    const bool aLeft = A.rect.left <= B.rect.left;
    const ComponentRow& left = aLeft ? A : B;
    const ComponentRow& right = aLeft ? B : A;
    const int32_t lIndex = aLeft && rightmost >= 0 ? rightmost : rightmostOf(table, aLeft ? a : b);
    const ComponentRecord& lc = rec(table, lIndex);
    const ComponentRecord& rc = rec(table, right.members.front());
    const bool joined = joinedScript(language);
    const int32_t run = joined ? std::abs(rc.box.left - lc.box.right) : std::abs(rc.centreX - lc.centreX);
    const int32_t lim = joined ? 15 : 10;
    const int32_t pairs[4][2] = {
        {lc.bandBottom - rc.bandBottom, (lc.bandBottom - left.textHeight) - (rc.bandBottom - right.textHeight)},
        {lc.bandTop - rc.bandTop, (lc.bandTop + left.textHeight) - (rc.bandTop + right.textHeight)},
        {lc.box.top - rc.box.top, lc.box.bottom - rc.box.bottom},
        {lc.box.top - rc.box.top, lc.box.bottom - rc.box.bottom},
    };
    const int tries = joined ? 4 : 3;
    for (int i = 0; i < tries; ++i) {
        const int32_t dx = i == 3 ? std::abs(rc.centreX - lc.centreX) : run;
        angles[0] = degrees(pairs[i][0], dx);
        angles[1] = degrees(pairs[i][1], dx);
        if (within(angles[0], lim) && within(angles[1], lim))
            return true;
    }
    return false;
}

void MergeRowsKeepRightmost(ComponentTable& table, int32_t& a, int32_t b, int32_t& rightmost)
{
    MergeComponentRows(table, a, b);
    rightmost = rightmostOf(table, a);
}

bool RowsShareStrokeColumns(const ComponentTable& table, int32_t a, int32_t b)
{
    const ComponentRow& A = table.rows[static_cast<size_t>(a)];
    const ComponentRow& B = table.rows[static_cast<size_t>(b)];
    const int32_t t = A.textHeight;
    for (const int32_t i : A.members)
        for (const int32_t j : B.members) {
            const CompRect &p = rec(table, i).box, &q = rec(table, j).box;
            if (!CompRectsOverlapX(p, q))
                continue;
            const int32_t apart = std::max(p.top, q.top) - std::min(p.bottom, q.bottom);
            if (CompRectsOverlapY(p, q) || 10 * apart < 3 * t)
                return true;
        }
    if (B.members.size() != 1 || B.rect.left < A.rect.left || B.rect.right > A.rect.right)
        return false;
    const int32_t shared = std::min(A.rect.bottom, B.rect.bottom) - std::max(A.rect.top, B.rect.top) + 1;
    if (10 * shared <= 8 * t)
        return false;
    // A full-height letter of A right beside B's one piece.
    const CompRect& piece = rec(table, B.members.front()).box;
    for (const int32_t i : A.members) {
        const CompRect& k = rec(table, i).box;
        const int32_t h = k.height();
        if (!(8 * t < 10 * h && 10 * h < 25 * t))
            continue;
        const bool beside = (k.left > piece.right && k.left - piece.right <= t)
            || (k.right < piece.left && piece.left - k.right <= t);
        const int32_t rows = std::min(k.bottom, piece.bottom) - std::max(k.top, piece.top) + 1;
        if (beside && (10 * rows > 8 * t || 10 * rows > 8 * piece.height()))
            return true;
    }
    return false;
}

int RowsKeepApart(const ComponentTable& table, int32_t a, int32_t b)
{
    const ComponentRow& A = table.rows[static_cast<size_t>(a)];
    const ComponentRow& B = table.rows[static_cast<size_t>(b)];
    if (CompRectOverlapYOf(A.rect, B.rect, 80) == 0 || CompRectOverlapYOf(B.rect, A.rect, 80) == 0)
        return 1;
    if (!CompRectsOverlapX(A.rect, B.rect))
        return CompRectOverlapYOf(A.rect, B.rect, 50) == 0 || CompRectOverlapYOf(B.rect, A.rect, 50) == 0 ? 1 : 0;
    const int16_t from = std::max(A.rect.left, B.rect.left), to = std::min(A.rect.right, B.rect.right);
    const CompRect shared {from, 0, to, 0};
    // What each row holds under the shared columns.
    const auto cut = [&table, &shared](const ComponentRow& row, CompRect* out) {
        bool any = false;
        for (const int32_t m : row.members) {
            const CompRect& c = rec(table, m).box;
            if (!CompRectsOverlapX(c, shared))
                continue;
            if (any)
                UnionCompRect(*out, c, out);
            else
                *out = c;
            any = true;
        }
        return any;
    };
    CompRect ca {}, cb {};
    if (!cut(A, &ca) || !cut(B, &cb) || CompRectsOverlapY(ca, cb))
        return 1;
    const int32_t big = std::max(A.textHeight, B.textHeight);
    const int32_t taller = std::max(ca.height(), cb.height()), wider = std::max(ca.width(), cb.width());
    return 8 * big < 10 * taller && 8 * big >= 10 * wider ? 0 : 1;
}

int FilterRows(ComponentTable& table, uint16_t language)
{
    if (table.rows.size() < 2)
        return 0;
    const int32_t c = table.charHeight, limit = table.height - 1;
    const auto length
        = [](const ComponentRow& row) { return row.direction == 1 ? row.rect.height() : row.rect.width(); };
    int32_t reference = -1;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const ComponentRow& row = table.rows[r];
        if (2 * row.textHeight < c || row.textHeight > 10 * c || row.members.size() < 2)
            continue;
        if (reference < 0
            || (length(row) >= length(table.rows[static_cast<size_t>(reference)])
                && row.members.size() >= table.rows[static_cast<size_t>(reference)].members.size()))
            reference = static_cast<int32_t>(r);
    }
    const int32_t minLength = reference >= 0 ? length(table.rows[static_cast<size_t>(reference)]) / 4
                                             : std::min(table.width / 2, std::max(table.width / 8, 16 * c));
    std::array<int32_t, kBins> histogram {};
    for (ComponentRow& row : table.rows) {
        const int32_t cap = std::min(8 * row.textHeight, 8 * c);
        int32_t sum = 0, n = 0;
        for (const int32_t m : row.members) {
            const int32_t h = rec(table, m).box.height();
            if (10 * h >= cap) {
                sum += h;
                ++n;
            }
        }
        const int32_t mean = n > 0 ? sum / n : row.textHeight;
        row.state = mean;
        int32_t bin = 0;
        if (row.textHeight < 4 * mean && row.textHeight > 10 && mean / 4 < row.textHeight) {
            row.state = row.textHeight;
            bin = row.textHeight / 3;
        } else {
            bin = mean / 3;
            if (row.members.size() == 1)
                row.textHeight = i16(mean);
        }
        if (bin >= 0 && bin < kBins && length(row) >= minLength)
            ++histogram[static_cast<size_t>(bin)];
    }
    int32_t main = -1, second = -1;
    for (int32_t bin = 3; bin < kBins; ++bin)
        if (histogram[static_cast<size_t>(bin)] >= 2
            && (main < 0 || histogram[static_cast<size_t>(bin)] >= histogram[static_cast<size_t>(main)]))
            main = bin;
    const auto H = [&histogram](int32_t bin) { return histogram[static_cast<size_t>(bin)]; };
    if (main >= 0)
        for (int32_t bin = 3; bin < kBins; ++bin)
            if (bin != main && H(bin) > 0 && H(bin) < H(main) && (second < 0 || H(bin) > H(second)))
                second = bin;
    int32_t chosen = main;
    const auto rows = static_cast<int32_t>(table.rows.size());
    if (main >= 0 && second > main + 5 && H(main) - H(second) < (rows > 19 ? rows / 5 : 3)
        && !(2 * H(second) <= H(main) || H(second) < 2))
        chosen = second;
    int32_t ref = c / 2;
    if (chosen >= 0 && H(chosen) > 0) {
        ref = 3 * chosen;
        if (ref > c)
            ref /= 2;
    }
    // The height floor follows the page's text: 13 pixels on ordinary print, less on small print,
    // whose whole lines are no taller.
    const int32_t floor = std::min(kSmallPrint, 2 * ref / 3);
    for (int32_t r = 0; static_cast<size_t>(r) < table.rows.size();) {
        const ComponentRow& row = table.rows[static_cast<size_t>(r)];
        const int32_t m = row.state;
        const bool edge = row.rect.top == 0 || row.rect.bottom == limit;
        const bool lone = row.members.size() == 1 && !joinedScript(language)
            && (!table.resegment || row.rect.width() <= 2 * row.rect.height());
        const bool drop = row.rect.height() < floor || (edge && 10 * m < 4 * ref) || m < ref / 3 || lone
            || row.textHeight < m / 4 || 4 * m < row.textHeight || 12 * row.rect.width() < 10 * row.rect.height();
        if (drop)
            FreeComponentRow(table, r);
        else
            ++r;
    }
    return 0;
}
