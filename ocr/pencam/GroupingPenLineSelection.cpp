#include "ocr/pencam/GroupingPenLineSelection.h"

#include "ocr/image/GroupTree.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingLineBuilding.h"
#include "ocr/pencam/GroupingMeasures.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace {

constexpr uint32_t kJoinRowLines = 0x4000;
constexpr uint32_t kKeepAllLines = 0x8000;

// The mean height of the text-sized pieces of the tree (higher than 12, not much wider than high);
// of all pieces when none is; 0 without pieces. Only pieces lower than the limit count.
int32_t textSize(const PageNodePool& pool, int32_t below = INT32_MAX)
{
    int64_t textSum = 0, textCount = 0, allSum = 0, allCount = 0;
    for (const PageNode* g = pool.firstTop; g != nullptr; g = g->next) {
        for (const PageNode* l = g->firstChild; l != nullptr; l = l->next) {
            for (const PageNode* p = l->firstChild; p != nullptr; p = p->next) {
                const int32_t h = pieceHeight(p);
                if (h >= below)
                    continue;
                allSum += h;
                ++allCount;
                if (h > 12 && 10 * pieceWidth(p) < 15 * h) {
                    textSum += h;
                    ++textCount;
                }
            }
        }
    }
    if (textCount > 0)
        return static_cast<int32_t>(textSum / textCount);
    return allCount > 0 ? static_cast<int32_t>(allSum / allCount) : 0;
}

struct TextArea {
    int32_t bottom = 0;
    int32_t height = 1;
};

// From the lowest line bottom to the highest line top of the last group with lines.
TextArea textArea(const PageNodePool& pool)
{
    TextArea area;
    for (const PageNode* g = pool.firstTop; g != nullptr; g = g->next) {
        if (g->firstChild == nullptr)
            continue;
        int32_t bottom = g->firstChild->box.bottom, top = g->firstChild->box.top;
        for (const PageNode* l = g->firstChild; l != nullptr; l = l->next) {
            bottom = std::min<int32_t>(bottom, l->box.bottom);
            top = std::max<int32_t>(top, l->box.top);
        }
        area = {bottom, top - bottom + 1};
    }
    return area;
}

// Joins neighbouring lines of every group that lie on one row: apart in columns, their centre rows
// rising at most one row in five columns.
void joinRowLines(PageNodePool& pool)
{
    for (PageNode* g = pool.firstTop; g != nullptr; g = g->next) {
        SortGroupChildrenByLeft(pool, g, true);
        PageNode* cur = g->firstChild;
        while (cur != nullptr && cur->next != nullptr) {
            PageNode* next = cur->next;
            const int32_t gap = next->box.left - cur->box.right;
            if (gap > 0 && 10 * std::abs(centreRow(cur) - centreRow(next)) <= 2 * gap) {
                JoinLines(pool, next, cur);
                RecomputeGroupBox(pool, cur);
            } else {
                cur = next;
            }
        }
    }
}

struct Candidate {
    PageNode* line = nullptr;
    LineShapeStats stats;
    int32_t firstRow = 0; // centre row of the first character
};

int32_t rowsShared(const PageNode* a, const PageNode* b)
{
    return std::min(a->box.top, b->box.top) - std::max(a->box.bottom, b->box.bottom) + 1;
}

bool rowsOverlapByHalf(const PageNode* a, const PageNode* b)
{
    return 2 * rowsShared(a, b) > std::min(pieceHeight(a), pieceHeight(b));
}

// Whether the line's rows and the other line's rows over the line's own columns overlap by more
// than half of the lower of the two. A slanted line that runs across the picture covers every row
// with its box, while at any one place it takes only a character's height; a short line above or
// below it then lies in a row band of its own. When no piece of the other line reaches the line's
// columns, its whole box counts.
bool rowsOverlapByHalfWhereItLies(const PageNode* line, const PageNode* other)
{
    bool any = false;
    int32_t bottom = 0, top = 0;
    for (const PageNode* p = other->firstChild; p != nullptr; p = p->next) {
        if (p->box.right < line->box.left || p->box.left > line->box.right)
            continue;
        bottom = any ? std::min<int32_t>(bottom, p->box.bottom) : p->box.bottom;
        top = any ? std::max<int32_t>(top, p->box.top) : p->box.top;
        any = true;
    }
    if (!any)
        return rowsOverlapByHalf(line, other);
    const int32_t shared = std::min<int32_t>(line->box.top, top) - std::max<int32_t>(line->box.bottom, bottom) + 1;
    return 2 * shared > std::min(pieceHeight(line), top - bottom + 1);
}

// The centre row of the line's first character in reading order, looking past a first piece that is
// not of text size to a text-sized one near the start-side baseline.
const PageNode* firstPiece(const PageNode* line, bool rightToLeft)
{
    const PageNode* first = line->firstChild;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (rightToLeft ? p->box.right > first->box.right : p->box.left < first->box.left)
            first = p;
    }
    return first;
}

int32_t firstCharacterRow(const PageNode* line, const LineShapeStats& stats, int32_t t, bool rightToLeft)
{
    const PageNode* first = firstPiece(line, rightToLeft);
    int32_t row = centreRow(first);
    const int32_t h = pieceHeight(first);
    if (h <= 3 * t && 2 * h >= t)
        return row;
    const int32_t baseline = stats.leftBaseline();
    const int32_t quarter = pieceWidth(line) / 4;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        const bool nearStart
            = rightToLeft ? p->box.right >= line->box.right - quarter : p->box.left <= line->box.left + quarter;
        if (!nearStart)
            continue;
        const int32_t ph = pieceHeight(p);
        const int32_t c = centreRow(p);
        if (2 * ph > t && ph < 3 * t) {
            if (std::abs(c - baseline) < t)
                return c;
        } else if (std::abs(c - baseline) < std::abs(row - baseline)) {
            row = c;
        }
    }
    return row;
}

// Regroup's first-character row: a dot before the first letter (lower than a tenth of the line) is
// averaged with the piece after it when the option word asks for it.
int32_t regroupFirstRow(const CGroupingGlimmet& grouping, const PageNode* line, bool rightToLeft)
{
    const PageNode* first = firstPiece(line, rightToLeft);
    if ((grouping.optionWord() & 0x0E00u) >= 0x0600u && 10 * pieceHeight(first) < pieceHeight(line)
        && first->next != nullptr)
        return (centreRow(first) + centreRow(first->next)) / 2;
    return centreRow(first);
}

class PenLineChoice {
public:
    PenLineChoice(const CGroupingGlimmet& grouping, int32_t t, int32_t reference)
        : m_g(grouping)
        , m_t(t)
        , m_r(reference)
        , m_a6(t < 36 ? 5 : t / 6)
    {
    }

    // Regroup's simpler rules: a tall-enough candidate is examined by the opening condition of the
    // general comparison, then by its first character's distance from the reference row.
    bool replacesInRegroup(const Candidate& c, const Candidate& best) const
    {
        const int32_t imgW = m_g.width(), imgH = m_g.height(), T = m_t;
        const LineShapeStats& s = c.stats;
        const LineShapeStats& bs = best.stats;
        const int32_t pk = s.peak(), bpk = bs.peak();
        const int32_t cw = pieceWidth(c.line), bw = pieceWidth(best.line);
        const PageBox& box = c.line->box;
        const PageBox& bBox = best.line->box;
        const bool tall
            = 3 * T < 4 * pk || 3 * T < 4 * s.leftPeak() || 3 * T < 4 * s.rightPeak() || (6 * bpk < imgH && bpk < pk);
        const bool broad
            = 2 * cw > imgW || cw >= bw || cw > 250 || s.pieceCount() > 9 || (4 * cw >= 3 * bw && bpk < pk);
        const bool goesOn = broad ? tall : bs.largestPeak() < 20 && tall && imgH < 4 * pk && 2 * pk < imgH;
        if (!goesOn || !opens(s, bs))
            return false;
        const int32_t M = c.firstRow, bM = best.firstRow;
        if (d(M) <= d(bM))
            return (bM >= M - T || imgH - 5 >= box.top || T >= bBox.bottom)
                && (T + M >= bM || box.bottom > 4 || bBox.top >= imgH - T) && 2 * box.left <= imgW;
        return box.right < bBox.left;
    }

    // True when the candidate replaces the best.
    bool replaces(const Candidate& c, const Candidate& best) const
    {
        const int32_t imgW = m_g.width(), imgH = m_g.height(), T = m_t;
        const LineShapeStats& s = c.stats;
        const LineShapeStats& bs = best.stats;
        const int32_t n = s.pieceCount();
        const int32_t pk = s.peak(), pL = s.leftPeak(), pR = s.rightPeak();
        const int32_t bL = s.leftBaseline(), bR = s.rightBaseline();
        const int32_t bn = bs.pieceCount(), bpk = bs.peak(), bpL = bs.leftPeak(), bpR = bs.rightPeak();
        const int32_t bmax = bs.largestPeak(), bbL = bs.leftBaseline(), bbR = bs.rightBaseline();
        const PageBox& box = c.line->box;
        const PageBox& bBox = best.line->box;
        const int32_t cw = pieceWidth(c.line), bw = pieceWidth(best.line);
        const int32_t l = box.left, r = box.right, M = c.firstRow, bM = best.firstRow;
        const bool wide = 3 * imgW < 10 * cw;
        const bool baselinesNearer = d(bbL) - T / 3 >= d(bL) && d(bbR) - T / 3 >= d(bR);
        bool qualifies = 3 * T < 4 * pk || 3 * T < 4 * pL || 3 * T < 4 * pR || (bpk < pk && 6 * bpk < imgH)
            || (wide && 2 * l < imgW && baselinesNearer);
        if (!qualifies)
            return false;
        // The pen's line is the one whose first character lies nearest the reference row; the
        // baselines of the line ends only break near ties. On a slanted strip a line that starts far
        // off the middle can end near it while the pen's line, which starts there, ends far off, so
        // a first character nearer by more than the text size decides over the ends.
        const bool firstNearer = d(M) + T < d(bM);
        const bool firstFurther = d(bM) + T < d(M);
        if (10 * cw <= 5 * imgW && cw < bw) {
            const bool strong
                = cw > 250 || n > 9 || (4 * cw >= 3 * bw && bpk < pk) || (bmax <= 19 && imgH < 4 * pk && 2 * pk < imgH);
            if (!strong) {
                if (!firstNearer && (d(bbL) < d(bL) || d(bbR) < d(bR)))
                    return false;
                if (!(wide && 2 * l < imgW) && (cw < 2 * T || rowsOverlapByHalfWhereItLies(c.line, best.line)))
                    return false;
            }
        }
        const int32_t aT = d(M);
        const bool leftThird = 3 * l < imgW;
        const int32_t a12 = 2 * m_a6, a18 = 3 * m_a6;
        if ((m_g.optionWord() & 0x0E00u) < 0x0600u) {
            if (!(firstNearer || d(bL) < d(bbL) || d(bR) < d(bbR) || (cw >= 4 * bw && 2 * l <= imgW)))
                return false;
            if (firstFurther && r >= bBox.left)
                return false;
            const bool contest = (bmax > 19 || imgH >= 4 * pk || !leftThird)
                && (bn > 9 || 10 * bw >= 5 * imgW || !leftThird
                    || (3 * bpk >= 4 * pk && std::abs(bpk - pL) > 4 && (n <= 9 || aT >= M || aT >= std::abs(M - imgH))))
                && r >= bBox.left;
            if (contest) {
                if ((bBox.right < l && 3 * T < 4 * bpk) || (l >= bBox.left && 3 * l >= imgW && d(bM) < d(M)))
                    return false;
                // The contest's baseline rule gives way to the first character as the narrow
                // candidate's does: a long line falling across the middle row has one end near it.
                if (!firstNearer && (d(bbL) < d(bL) || d(bbR) < d(bR)) && m_a6 + bpL >= pL
                    && (m_a6 + pL < bpL || bpR + m_a6 >= pR || (n < a12 && imgW < 2 * l))
                    && (d(bM) < d(M) || 3 * l >= imgW || pR + a12 < bpR)
                    && (pL >= bpL || bpL >= pL + a12 || bpR + a18 >= pR || (pR < bpL + a12 && d(bM) < d(M))))
                    return false;
            }
            if ((m_g.orientation() & 0xF) == 3)
                return true;
            return (m_g.orientation() & 0xFF) == 17 ? 2 * r >= imgW : 2 * l <= imgW;
        }
        if (!opens(s, bs))
            return false;
        if (d(bM) < aT) {
            const bool seated = d(bL) < std::abs(bL - imgH) && d(bL) < bL;
            return r < bBox.left
                || (rowsOverlapByHalf(c.line, best.line) && seated
                    && (bw < 5 * T || std::abs(bBox.left - l) < 5 * T || l < bBox.left) && leftThird && 2 * bw < cw)
                || (seated && 2 * bpL < T && bn < 3 && 2 * bpR < T && bw < 6 * T && 10 * pieceHeight(best.line) < 8 * T
                    && leftThird && 2 * bw < cw);
        }
        return (bM >= M - T || imgH - 5 >= box.top || T >= bBox.bottom)
            && (T + M >= bM || box.bottom > 4 || bBox.top >= imgH - T)
            && (2 * l <= imgW
                || (d(bbL) >= d(bL) && d(bbR) >= d(bR) && (l < bBox.left || std::abs(bBox.left - l) < 5 * T)));
    }

private:
    int32_t d(int32_t row) const { return std::abs(row - m_r); }

    // Whether a candidate is examined at all under the option words of the second kind.
    bool opens(const LineShapeStats& s, const LineShapeStats& bs) const
    {
        const int32_t T = m_t, n = s.pieceCount(), pk = s.peak();
        return bs.pieceCount() < 3 || pk >= bs.peak() || 4 * pk >= 3 * T
            || ((2 * s.leftPeak() >= T || n >= 4 * s.leftCount())
                && (2 * s.rightPeak() >= T || n >= 4 * s.rightCount()));
    }

    const CGroupingGlimmet& m_g;
    int32_t m_t;
    int32_t m_r;
    int32_t m_a6;
};

// Right-to-left lines keep their start-side values first.
void facingStart(LineShapeStats& stats)
{
    for (const auto& [x, y] : {std::pair<size_t, size_t> {1, 2}, {5, 6}, {9, 10}, {11, 12}, {13, 14}})
        std::swap(stats.values[x], stats.values[y]);
}

} // namespace

namespace {

bool selectLine(const CGroupingGlimmet& grouping, PageNodePool& pool, bool regroup)
{
    int32_t t = textSize(pool);
    if (regroup)
        t = textSize(pool, 2 * t);
    const TextArea area = textArea(pool);
    const bool rowLines = (grouping.selection() & kJoinRowLines) != 0;
    if (rowLines)
        joinRowLines(pool);
    if (PageNode* group = GetFirstGroup(pool))
        SortGroupChildrenByLeft(pool, group, true);
    if ((grouping.selection() & kKeepAllLines) != 0)
        return true;
    const bool rightToLeft = (grouping.orientation() & 0xFF) == 17;
    const PenLineChoice choice(grouping, t, rowLines ? area.height / 2 : grouping.height() / 2);
    Candidate best;
    for (PageNode* g = pool.firstTop; g != nullptr; g = g->next) {
        for (PageNode* line = g->firstChild; line != nullptr;) {
            PageNode* next = line->next;
            if (line->firstChild == nullptr || 2 * pieceHeight(line) < t) {
                FreeGroupSubtree(pool, line);
                line = next;
                continue;
            }
            Candidate c {line, {}, 0};
            ComputeLineShapeStats(grouping, line, c.stats);
            if (rightToLeft)
                facingStart(c.stats);
            if (rowLines)
                c.firstRow = centreRow(firstPiece(line, rightToLeft)) - area.bottom;
            else if (regroup)
                c.firstRow = regroupFirstRow(grouping, line, rightToLeft);
            else
                c.firstRow = firstCharacterRow(line, c.stats, t, rightToLeft);
            if (best.line == nullptr) {
                best = c;
            } else if (regroup ? choice.replacesInRegroup(c, best) : choice.replaces(c, best)) {
                FreeGroupSubtree(pool, best.line);
                best = c;
            } else {
                FreeGroupSubtree(pool, line);
            }
            line = next;
        }
    }
    if (best.line != nullptr) {
        best.line->measure = best.stats.pieceCount();
        best.line->flags = best.stats.largestPeak();
    }
    return true;
}

} // namespace

bool SelectPenLine(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    return selectLine(grouping, pool, false);
}

bool RegroupSelectLine(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    return selectLine(grouping, pool, true);
}
