#include "ocr/pencam/ArabicLinePasses.h"

#include "ocr/image/GroupTree.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingComponentFilters.h"
#include "ocr/pencam/GroupingLineBuilding.h"
#include "ocr/pencam/GroupingMeasures.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace {

int32_t rowOverlap(const PageNode* a, const PageNode* b)
{
    return std::min(a->box.top, b->box.top) - std::max(a->box.bottom, b->box.bottom);
}

// Shared rows or columns counted inclusively; 0 when apart.
int32_t sharedRows(const PageNode* a, const PageNode* b)
{
    return std::max(rowOverlap(a, b) + 1, 0);
}

int32_t sharedColumns(const PageNode* a, const PageNode* b)
{
    return std::max(std::min(a->box.right, b->box.right) - std::max(a->box.left, b->box.left) + 1, 0);
}

const PageNode* lastChildOf(const PageNode* node)
{
    const PageNode* last = node->firstChild;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    return last;
}

// Walks s back over small characters (3 x height <= the limit).
const PageNode* backOverSmall(const PageNode* s, int32_t limit)
{
    while (s->prev != nullptr && 3 * pieceHeight(s) <= limit)
        s = s->prev;
    return s;
}

// The rows the line's pieces take over the other line's columns; the line's whole box rows when
// none of its pieces reaches those columns.
struct RowBand {
    int32_t bottom = 0;
    int32_t top = -1;
    int32_t height() const { return top - bottom + 1; }
};

RowBand rowsOverColumnsOf(const PageNode* line, const PageNode* other)
{
    RowBand band {line->box.bottom, line->box.top};
    bool any = false;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (p->box.right < other->box.left || p->box.left > other->box.right)
            continue;
        band.bottom = any ? std::min<int32_t>(band.bottom, p->box.bottom) : p->box.bottom;
        band.top = any ? std::max<int32_t>(band.top, p->box.top) : p->box.top;
        any = true;
    }
    return band;
}

// The rows the line's pieces take within margin columns of the other line's columns; an empty band
// (top below bottom) when none comes that near.
RowBand rowsNearColumnsOf(const PageNode* line, const PageNode* other, int32_t margin)
{
    RowBand band;
    bool any = false;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (p->box.right < other->box.left - margin || p->box.left > other->box.right + margin)
            continue;
        band.bottom = any ? std::min<int32_t>(band.bottom, p->box.bottom) : p->box.bottom;
        band.top = any ? std::max<int32_t>(band.top, p->box.top) : p->box.top;
        any = true;
    }
    return band;
}

int32_t sharedRows(const PageNode* a, const RowBand& band)
{
    return std::max(std::min<int32_t>(a->box.top, band.top) - std::max<int32_t>(a->box.bottom, band.bottom) + 1, 0);
}

// The straight run of the centres of a line's text pieces (at least half the character height high):
// row = base + slope x column; not valid with fewer than three such pieces.
struct Run {
    bool valid = false;
    double slope = 0;
    double base = 0;
    double rowAt(int32_t column) const { return base + slope * column; }
};

// The least-squares run through the centres of the pieces visit hands to its callback; not valid
// with fewer than three.
template <class Visit> Run leastSquaresRun(Visit visit)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    visit([&](const PageNode* p) {
        const double x = centreColumn(p), y = centreRow(p);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    });
    Run run;
    const double spread = n * sxx - sx * sx;
    if (n < 3 || spread <= 0)
        return run;
    run.valid = true;
    run.slope = (n * sxy - sx * sy) / spread;
    run.base = (sy - run.slope * sx) / n;
    return run;
}

Run fitRun(const PageNode* line, int32_t charHeight)
{
    return leastSquaresRun([&](const auto& add) {
        for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
            if (2 * pieceHeight(p) >= charHeight)
                add(p);
        }
    });
}

// How far (rows) the centre of q's text piece nearest the line lies off the line's run, carried on to
// it; 0 when either has too few text pieces.
int32_t offTheRun(const PageNode* q, const PageNode* line, const Run& run, int32_t charHeight)
{
    if (!run.valid)
        return 0;
    const bool right = q->box.left > line->box.right;
    const PageNode* nearest = nullptr;
    for (const PageNode* p = q->firstChild; p != nullptr; p = p->next) {
        if (2 * pieceHeight(p) < charHeight)
            continue;
        if (nearest == nullptr || (right ? p->box.left < nearest->box.left : p->box.right > nearest->box.right))
            nearest = p;
    }
    if (nearest == nullptr)
        return 0;
    return static_cast<int32_t>(std::abs(centreRow(nearest) - run.rowAt(centreColumn(nearest))));
}

// Whether most of q's text pieces within three character heights of the line's columns have their
// centres within half the character height of the line's run.
bool followsTheRun(const PageNode* q, const PageNode* line, const Run& run, int32_t charHeight)
{
    if (!run.valid)
        return false;
    int32_t near = 0, on = 0;
    for (const PageNode* p = q->firstChild; p != nullptr; p = p->next) {
        if (2 * pieceHeight(p) < charHeight || p->box.right < line->box.left - 3 * charHeight
            || p->box.left > line->box.right + 3 * charHeight)
            continue;
        ++near;
        on += 2 * std::abs(centreRow(p) - run.rowAt(centreColumn(p))) <= charHeight ? 1 : 0;
    }
    return near > 0 && 2 * on > near;
}

// Whether two lines side by side continue one another: the straight run through the letters of both
// passes through most of the letters of each near the gap, and through the letter at the gap on each
// side (with growShort, a piece lower than the letter height there counts as a letter of that height
// either way: a short letter at a curl lies off the run through the taller letters' centres). On a
// slant the boxes of the pen's line's
// fragments share few rows, while a neighbour line lies a line pitch off any run the two share.
bool runsMeet(const PageNode* left, const PageNode* right, int32_t charHeight, bool growShort = false)
{
    const Run run = leastSquaresRun([&](const auto& add) {
        for (const PageNode* line : {left, right}) {
            for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
                if (2 * pieceHeight(p) >= charHeight)
                    add(p);
            }
        }
    });
    if (!run.valid)
        return false;
    const int32_t from = left->box.right - 3 * charHeight;
    const int32_t to = right->box.left + 3 * charHeight;
    auto crosses = [&run](const PageNode* p) {
        const double row = run.rowAt(centreColumn(p));
        return row >= p->box.bottom && row <= p->box.top;
    };
    for (const PageNode* line : {left, right}) {
        int32_t near = 0, on = 0;
        const PageNode* atGap = nullptr;
        for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
            if (2 * pieceHeight(p) < charHeight || p->box.right < from || p->box.left > to)
                continue;
            ++near;
            on += crosses(p) ? 1 : 0;
            if (atGap == nullptr || (line == left ? p->box.right > atGap->box.right : p->box.left < atGap->box.left))
                atGap = p;
        }
        if (near == 0 || 2 * on <= near)
            return false;
        const int32_t slack = growShort ? std::max(charHeight - pieceHeight(atGap), 0) : 0;
        const double rowAtGap = run.rowAt(centreColumn(atGap));
        if (rowAtGap < atGap->box.bottom - slack || rowAtGap > atGap->box.top + slack)
            return false;
    }
    return true;
}

// Whether two lines meet end to end: the letters (pieces of half the letter height) of one end where
// the other's begin, sharing at most a quarter letter height of columns (a mark hanging over the gap
// makes the boxes overlap further), and the straight run through the letters of both crosses the
// letters at the seam. On a slanted or curled strip the fragments of one line meet so; their boxes
// share too few rows for the box tests.
bool meetEndToEnd(const PageNode* a, const PageNode* b, int32_t charHeight)
{
    auto letters = [charHeight](const PageNode* line, int32_t& left, int32_t& right) {
        bool any = false;
        for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
            if (2 * pieceHeight(p) < charHeight)
                continue;
            left = any ? std::min<int32_t>(left, p->box.left) : p->box.left;
            right = any ? std::max<int32_t>(right, p->box.right) : p->box.right;
            any = true;
        }
        return any;
    };
    int32_t aLeft = 0, aRight = 0, bLeft = 0, bRight = 0;
    if (!letters(a, aLeft, aRight) || !letters(b, bLeft, bRight))
        return false;
    const bool aFirst = aLeft < bLeft;
    const int32_t leftEnd = aFirst ? aRight : bRight;
    const int32_t rightStart = aFirst ? bLeft : aLeft;
    const int32_t rightEnd = aFirst ? bRight : aRight;
    if (rightEnd <= leftEnd || 4 * (leftEnd - rightStart + 1) > charHeight || rightStart - leftEnd >= 3 * charHeight)
        return false;
    return runsMeet(aFirst ? a : b, aFirst ? b : a, charHeight);
}

// Whether a piece of the line is at least half the character height high.
bool holdsText(const PageNode* line, int32_t charHeight)
{
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (2 * pieceHeight(p) >= charHeight)
            return true;
    }
    return false;
}

int64_t lineArea(const PageNode* n)
{
    return static_cast<int64_t>(pieceWidth(n)) * pieceHeight(n);
}

void absorbLine(PageNodePool& pool, PageNode* source, PageNode* target)
{
    JoinLines(pool, source, target);
}

// The box of two pieces together.
struct PairBox {
    int32_t top;
    int32_t bottom;
};

// The matching of one component q of B against A's components (steps g and h of the pair test).
class ComponentMatcher {
public:
    ComponentMatcher(const PageNode* a, int32_t m)
        : m_a(a)
        , m_m(m)
    {
    }

    bool matches(const PageNode* q) const
    {
        const PageNode* p = m_a->firstChild;
        bool comparedAny = false;
        for (; p != nullptr && p->box.left <= q->box.right; p = p->next) {
            if (!BoxesOverlapX(p->box, q->box))
                continue;
            comparedAny = true;
            if (comparePair(q, p))
                return true;
        }
        if (comparedAny || p == nullptr || 2 * pieceHeight(p) >= 3 * m_m)
            return false;
        return matchesRightOf(q, p);
    }

private:
    bool comparePair(const PageNode* q, const PageNode* p) const
    {
        const PairBox pair {std::max(q->box.top, p->box.top), std::min(q->box.bottom, p->box.bottom)};
        const int32_t span = pair.top - pair.bottom + 1;
        const int32_t gap = std::max(q->box.bottom, p->box.bottom) - std::min(q->box.top, p->box.top);
        if (10 * span >= 13 * m_m)
            return false;
        if (gap < 6)
            return true;
        auto small = [](const PageNode* n) { return pieceHeight(n) <= 10 && pieceWidth(n) <= 9; };
        auto narrow = [](const PageNode* n) { return pieceWidth(n) < pieceHeight(n); };
        if (((small(q) && narrow(p)) || (small(p) && narrow(q))) && 10 * gap < 3 * span)
            return true;
        const PageNode* ref = reference(q, p);
        auto within = [](const PairBox& box, const PageNode* n, int32_t slack) {
            return box.top < n->box.top + slack && box.bottom > n->box.bottom - slack;
        };
        const bool tinyPair
            = pieceHeight(q) <= 14 && pieceWidth(q) <= 14 && pieceHeight(p) <= 14 && pieceWidth(p) <= 14;
        if (ref != nullptr && tinyPair && within(pair, ref, 5))
            return true;
        const bool farFromRef
            = ref != nullptr && std::abs(pair.top - ref->box.top) > 7 && std::abs(pair.bottom - ref->box.bottom) > 7;
        if (farFromRef && ref->box.bottom < pair.bottom && pair.top < ref->box.top && span < m_m
            && pieceHeight(ref) < m_m + 3)
            return true;
        if ((ref == nullptr || farFromRef) && pieceHeight(q) < m_m && withinLowComponent(q, p, pair))
            return true;
        if (ref != nullptr && !farFromRef && m_m >= 2 * gap
            && !(10 * span > 12 * m_m && gap > 6 && 3 * pieceHeight(p) > 2 * m_m)) {
            if (gap < 7)
                return true;
            const bool pFits = 2 * pieceHeight(p) >= span || m_m >= 3 * pieceHeight(p);
            const bool qFits = pieceHeight(q) > 14 || gap < 11 || pieceWidth(q) > 14 || p->box.top >= q->box.bottom;
            if (pFits && qFits)
                return true;
        }
        return false;
    }

    // Of the nearest earlier and the next later text-tall component around p, the one whose height is
    // closer to m.
    const PageNode* reference(const PageNode* q, const PageNode* p) const
    {
        auto tall = [this](const PageNode* n) { return 3 * pieceHeight(n) > 2 * m_m; };
        const PageNode* earlier = nullptr;
        for (const PageNode* n = p->prev; n != nullptr && n->box.right >= q->box.left - 2 * m_m; n = n->prev) {
            if (tall(n)) {
                earlier = n;
                break;
            }
        }
        const PageNode* later = nullptr;
        for (const PageNode* n = p->next; n != nullptr && n->box.left <= q->box.right + 2 * m_m; n = n->next) {
            if (tall(n)) {
                later = n;
                break;
            }
        }
        if (earlier == nullptr || later == nullptr)
            return earlier != nullptr ? earlier : later;
        return std::abs(pieceHeight(later) - m_m) < std::abs(pieceHeight(earlier) - m_m) ? later : earlier;
    }

    // A component of A lower than 1.2 m whose rows, widened by 5, hold the pair.
    bool withinLowComponent(const PageNode* q, const PageNode* p, const PairBox& pair) const
    {
        auto holds = [&](const PageNode* n) {
            return 10 * pieceHeight(n) < 12 * m_m && pair.top < n->box.top + 5 && pair.bottom > n->box.bottom - 5;
        };
        for (const PageNode* n = p->prev; n != nullptr && n->box.right >= q->box.left - 3 * m_m; n = n->prev) {
            if (holds(n))
                return true;
        }
        if (p->box.left > q->box.right + 3 * m_m)
            return false;
        for (const PageNode* n = p; n != nullptr && n->box.left <= q->box.right + 3 * m_m; n = n->next) {
            if (holds(n))
                return true;
        }
        return false;
    }

    bool matchesRightOf(const PageNode* q, const PageNode* p) const
    {
        if (BoxesOverlapY(p->box, q->box))
            return true;
        const bool smallQ = pieceWidth(q) <= 9 && pieceHeight(q) < 10;
        for (const PageNode* n = p; n != nullptr && n->box.left <= q->box.right + 2 * m_m; n = n->next) {
            if (n->box.bottom < q->box.bottom
                && (pieceHeight(n) < pieceHeight(q) || pieceWidth(q) >= 2 * pieceWidth(n)))
                continue;
            if (2 * pieceHeight(n) >= 3 * m_m)
                continue;
            const int32_t gap = std::max(n->box.bottom, q->box.bottom) - std::min(n->box.top, q->box.top);
            if (BoxesOverlapY(n->box, q->box) || (smallQ && gap < 6))
                return true;
        }
        return false;
    }

    const PageNode* m_a;
    int32_t m_m;
};

// The reference piece of step b of the pair test, or none.
const PageNode* pairReference(const PageNode* a, const PageNode* b, const PageNode* widest, int32_t m)
{
    const int32_t c = (a->box.left + a->box.right) / 2;
    if (b->box.left < c && c < b->box.right) {
        int32_t d = pieceWidth(a);
        for (const PageNode* n = a->firstChild; n != nullptr; n = n->next) {
            if (2 * pieceHeight(n) > 3 * m)
                continue;
            const int32_t distance = n->box.right < c ? c - n->box.right : std::abs(n->box.left - c);
            if (distance > d)
                return b->box.bottom >= n->box.top ? nullptr : n;
            d = distance;
        }
        return nullptr;
    }
    const PageNode* r = (b->box.right - c) < (c - b->box.left) ? a->firstChild : widest;
    return b->box.bottom >= r->box.top ? nullptr : r;
}

} // namespace

void ArabicSideBySideJoinTest(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t /*countA*/, int32_t /*countB*/, bool& near, bool& join)
{
    const bool aLeft = a->box.left < b->box.left;
    const PageNode* left = aLeft ? a : b;
    const PageNode* right = aLeft ? b : a;
    if (left->firstChild == nullptr || right->firstChild == nullptr)
        return;
    const PageNode* s = lastChildOf(left);
    for (const PageNode* n = s; n != nullptr; n = n->prev) {
        if (2 * pieceHeight(n) >= heightA) {
            s = n;
            break;
        }
    }
    auto firstOverlapping = [right](const PageNode* with) -> const PageNode* {
        for (const PageNode* n = right->firstChild; n != nullptr; n = n->next) {
            if (BoxesOverlapY(n->box, with->box))
                return n;
        }
        return right->firstChild;
    };
    const PageNode* p3 = firstOverlapping(s);
    const int32_t mx = std::max(heightA, heightB);
    const int32_t mn = std::min(heightA, heightB);
    const int32_t gap = right->box.left - std::min(a->box.right, b->box.right);
    const int32_t a2 = 2 * (aLeft ? heightA : heightB);
    const int32_t w = grouping.width();
    if (10 * mx < 12 * mn) {
        if (mn <= 20)
            return;
        if (15 * mx < 10 * gap && ((4 * right->box.left > 3 * w && gap > 2 * mx) || 5 * right->box.left > 4 * w))
            return;
        s = backOverSmall(s, a2);
        near = rowOverlap(s, p3) > 0 && p3->box.left - s->box.right < 5 * mx;
        const int32_t joinedHeight = std::max(a->box.top, b->box.top) - std::min(a->box.bottom, b->box.bottom) + 1;
        // The letters facing each other at the seam: s (walked back over small pieces) and p3 (the first
        // of the right line on s's rows) lie far from the gap on a curl, so the seam itself may show the
        // lines meet. The run may pass a few rows off a short letter at the gap, where the curl bends.
        const PageNode* leftText = nullptr;
        for (const PageNode* n = left->firstChild; n != nullptr; n = n->next) {
            if (2 * pieceHeight(n) >= mn && (leftText == nullptr || n->box.right > leftText->box.right))
                leftText = n;
        }
        const PageNode* rightText = nullptr;
        for (const PageNode* n = right->firstChild; n != nullptr; n = n->next) {
            if (2 * pieceHeight(n) >= mn && (rightText == nullptr || n->box.left < rightText->box.left))
                rightText = n;
        }
        const bool seamNear
            = leftText != nullptr && rightText != nullptr && rightText->box.left - leftText->box.right < mx;
        join = (seamNear || (near && p3->box.left - s->box.right < 3 * mx)) && 2 * joinedHeight <= grouping.height()
            && runsMeet(left, right, mn, true);
        return;
    }
    if (10 * gap >= 15 * mx)
        return;
    s = backOverSmall(s, a2);
    const bool thin = pieceHeight(s) > 5 * pieceWidth(s) || pieceHeight(p3) > 5 * pieceWidth(p3);
    const int32_t d = 3 * std::min(pieceHeight(s), pieceHeight(p3)) - 10;
    int32_t e = rowOverlap(s, p3);
    if (10 * e < d) {
        // Only characters near the gap stand in for s and p3: on a slanted strip a character at the
        // far end of the other line shares rows with them a line pitch away.
        bool found = false;
        for (const PageNode* n = s->prev; n != nullptr && !found && p3->box.left - n->box.right < 3 * mx; n = n->prev) {
            if (10 * rowOverlap(n, p3) > d) {
                e = rowOverlap(n, p3);
                found = true;
            }
        }
        for (const PageNode* n = p3->next; n != nullptr && !found && n->box.left - s->box.right < 3 * mx; n = n->next) {
            if (10 * rowOverlap(s, n) > d) {
                e = rowOverlap(s, n);
                found = true;
            }
        }
    }
    join = p3->box.left - s->box.right < 3 * mx && (!thin || mn >= gap) && 10 * e >= d;
}

int ArabicLinePairJoinTest(const CGroupingGlimmet& /*grouping*/, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t countA, int32_t countB)
{
    if ((countB > 25 || countA < countB || 3 * pieceWidth(b) >= 2 * pieceWidth(a))
        && (countB < 26 || countA < countB + 5) && (pieceWidth(b) >= pieceWidth(a) || lineArea(b) >= lineArea(a))) {
        std::swap(a, b);
        std::swap(heightA, heightB);
        std::swap(countA, countB);
    }
    if (a->firstChild == nullptr || b->firstChild == nullptr)
        return 0;
    const int32_t u = sharedRows(a, b);
    const int32_t v = sharedColumns(a, b);
    const int32_t minH = std::min(pieceHeight(a), pieceHeight(b));
    const int32_t maxH = std::max(pieceHeight(a), pieceHeight(b));
    const int32_t g = std::min(pieceWidth(a), pieceWidth(b));
    const int32_t m = std::max(heightA, heightB);
    const int32_t s = std::min(heightA, heightB);
    const bool similar = 5 * m < 6 * s;
    const int32_t lowerBottom = std::min(a->box.bottom, b->box.bottom);
    const int32_t lowerTop = std::min(a->box.top, b->box.top);
    const int32_t higherBottom = std::max(a->box.bottom, b->box.bottom);
    const int32_t j = lowerBottom + m / 2;
    if (u == minH && v == g && 3 * s >= 2 * m && !similar
        && ((j - 3 < lowerTop && higherBottom < j + 3) || (m < 2 * u && lowerTop < j)))
        return 1;
    if (u == minH && 3 * s >= m && v >= 1 && v < g && !similar && 5 * u < 2 * g)
        return 1;
    if ((m > 100 && 2 * s < m) || 3 * m < 2 * (std::max(a->box.top, b->box.top) - lowerBottom))
        return 0;
    const int32_t n = std::min(countA, countB);

    const int32_t w0 = std::max(15, s / 2);
    const PageNode* widest = nullptr;
    const PageNode* firstWide = nullptr;
    for (const PageNode* c = a->firstChild; c != nullptr; c = c->next) {
        if (pieceWidth(c) <= w0)
            continue;
        if (firstWide == nullptr)
            firstWide = c;
        if (c->next != nullptr && (widest == nullptr || c->box.left > widest->box.left))
            widest = c;
    }
    if (firstWide == nullptr)
        firstWide = a->firstChild;
    bool compared = false;
    bool toStepF = false;
    if (widest != nullptr && (centreRow(widest) < firstWide->box.bottom || centreRow(firstWide) < widest->box.bottom)) {
        const PageNode* r = pairReference(a, b, widest, m);
        if (r == nullptr || r->box.bottom >= b->box.top) {
            toStepF = true;
        } else {
            if (10 * u >= 5 * minH && (16 * s >= 10 * m || 16 * minH >= 10 * maxH) && g < 2 * v)
                return 1;
            compared = true;
        }
    }
    if (!toStepF) {
        if (10 * u >= 5 * minH) {
            if (13 * s >= 10 * m ? v >= 1 : v >= 1 && 13 * minH >= 10 * maxH)
                return 1;
        }
        if (!compared && 10 * u >= 8 * minH) {
            if (15 * s < 10 * m ? v >= 1 && 17 * minH >= 10 * maxH : v >= 1)
                return 1;
        }
        if (!compared && v >= 1) {
            const int32_t hb = pieceHeight(b);
            if ((hb < 6 ? 2 : hb / 3) < u && 3 * s >= m && b->box.top < a->box.top) {
                if (2 * v < g ? n > 1 : n >= 2 && hb < 2 * u)
                    return 1;
            }
        }
    }
    if (s < 2 * u && v <= 1 && (s > 15 || n > 2))
        return 1;
    const ComponentMatcher matcher(a, m);
    int32_t matched = 0;
    for (const PageNode* q = b->firstChild; q != nullptr; q = q->next) {
        if (matcher.matches(q))
            ++matched;
    }
    return 2 * matched >= n ? 1 : 0;
}

bool IsPieceAttachedToLine(const PageNode* piece, const PageNode* line, int32_t charHeight, int32_t limit)
{
    const int32_t b = std::min(limit, 2 * charHeight / 3);
    const PageNode* widest = nullptr;
    int32_t widestOverlap = 0;
    auto sitsNear = [b](int32_t lower, int32_t upper) { return lower - upper <= b && lower - upper >= -3; };
    for (const PageNode* c = line->firstChild; c != nullptr && c->box.left <= piece->box.right; c = c->next) {
        if (!BoxesOverlapX(c->box, piece->box))
            continue;
        const int32_t span = std::max(piece->box.top, c->box.top) - line->box.bottom + 1;
        if (10 * span > 16 * pieceHeight(line))
            continue;
        const int32_t overlap = sharedColumns(c, piece);
        if (overlap > widestOverlap) {
            widest = c;
            widestOverlap = overlap;
        }
        const int32_t gap = std::max(c->box.bottom, piece->box.bottom) - std::min(c->box.top, piece->box.top);
        if ((overlap >= pieceWidth(c) - 2 || 10 * overlap >= 9 * pieceWidth(c)) && gap < 6)
            return true;
        // A dot within the rows of a letter group it shares columns with lies inside the group's box
        // (in a bowl, or at the edge of a group the cut of a wide component left).
        if (c->box.bottom <= piece->box.bottom && piece->box.top <= c->box.top)
            return true;
    }
    return widest != nullptr
        && (sitsNear(piece->box.bottom, widest->box.top) || sitsNear(widest->box.bottom, piece->box.top));
}

int AttachSmallArabicPieces(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    PageNode* group = GetFirstGroup(pool);
    if (group == nullptr)
        return 0;
    int moved = 0;
    for (PageNode* q = group->firstChild; q != nullptr;) {
        PageNode* nextQ = q->next;
        const LineMeasure mq = MeasureLine(grouping, q);
        // Besides single pieces, a line of two or three dots (those of one letter, chained together
        // but not to their letter) is attached: the noise pass frees it as too small otherwise.
        const bool dots = mq.count <= 3 && (pieceHeight(q) <= 9 || pieceWidth(q) <= 9);
        if ((mq.count != 1 && !dots) || mq.typicalHeight >= 20) {
            q = nextQ;
            continue;
        }
        const int32_t x = mq.typicalHeight;
        const int32_t lim = std::min(2 * pieceHeight(q), 2 * x);
        const bool flat = pieceWidth(q) > 19 && pieceHeight(q) < pieceWidth(q);
        PageNode* below = nullptr;
        PageNode* above = nullptr;
        int32_t belowHeight = 0, aboveHeight = 0;
        int32_t belowDistance = lim, aboveDistance = lim;
        for (PageNode* s = group->firstChild; s != nullptr; s = s->next) {
            if (s == q)
                continue;
            const LineMeasure ms = MeasureLine(grouping, s);
            // A single dot also joins a letter group standing alone (a line of one piece of at least
            // ten rows, left in a gap of its line): the noise pass would free the dot, while the
            // assembly takes the group into its line.
            if ((ms.count == 1 && (mq.count != 1 || ms.typicalHeight < 10)) || ms.typicalHeight <= x)
                continue;
            if (!flat && (s->box.bottom <= q->box.bottom || q->box.bottom - s->box.top < belowDistance)) {
                for (const PageNode* c = s->firstChild; c != nullptr && c->box.left <= q->box.right; c = c->next) {
                    if (BoxesOverlapX(c->box, q->box) && c->box.bottom <= q->box.bottom
                        && q->box.bottom - c->box.top < belowDistance) {
                        belowDistance = q->box.bottom - c->box.top;
                        below = s;
                        belowHeight = ms.typicalHeight;
                    }
                }
            }
            if (s->box.top >= q->box.top || s->box.bottom - q->box.top < aboveDistance) {
                for (const PageNode* c = s->firstChild; c != nullptr && c->box.left <= q->box.right; c = c->next) {
                    if (BoxesOverlapX(c->box, q->box) && c->box.bottom >= q->box.bottom
                        && c->box.bottom - q->box.top < aboveDistance) {
                        aboveDistance = c->box.bottom - q->box.top;
                        above = s;
                        aboveHeight = ms.typicalHeight;
                    }
                }
            }
        }
        if (above == below)
            above = nullptr;
        PageNode* taken = nullptr;
        if (below != nullptr && IsPieceAttachedToLine(q, below, belowHeight, lim))
            taken = below;
        else if (above != nullptr && IsPieceAttachedToLine(q, above, aboveHeight, lim))
            taken = above;
        if (taken != nullptr) {
            if (nextQ == taken)
                nextQ = taken->next;
            absorbLine(pool, q, taken);
            moved = 1;
        }
        q = nextQ;
    }
    return moved;
}

int LineCharsOffCentre(const CGroupingGlimmet& grouping, const PageNode* line)
{
    LineShapeStats stats;
    ComputeLineShapeStats(grouping, line, stats);
    const int32_t a = stats.peak();
    const int32_t hl = pieceHeight(line);
    int32_t n = 0, tall = 0;
    int64_t bottomSum = 0, topSum = 0;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        ++n;
        if (10 * pieceHeight(c) > 9 * hl)
            ++tall;
        bottomSum += c->box.bottom - line->box.bottom;
        topSum += line->box.top - c->box.top;
    }
    const int64_t limit = static_cast<int64_t>(n) * (2 * a / 3);
    return (tall <= 1 && topSum > limit) || (topSum <= limit && bottomSum > limit) ? 1 : 0;
}

int AssembleArabicLines(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    PageNode* group = GetFirstGroup(pool);
    if (group == nullptr)
        return 1;
    const int32_t imageHeight = grouping.height();
    for (PageNode* line = group->firstChild; line != nullptr; line = line->next)
        line->attr = 1;
    auto nearMargin = [imageHeight](const PageNode* n) { return n->box.bottom < 10 || n->box.top >= imageHeight - 10; };
    int32_t previousWidth = -1;
    for (;;) {
        PageNode* chosen = nullptr;
        for (PageNode* line = group->firstChild; line != nullptr; line = line->next) {
            if (line->attr != 1 || line->firstChild == nullptr || line->firstChild->next == nullptr)
                continue;
            if (4 * pieceHeight(line) < imageHeight || (previousWidth >= 0 && pieceWidth(line) > previousWidth))
                continue;
            if (chosen == nullptr || pieceWidth(line) > pieceWidth(chosen))
                chosen = line;
        }
        // The picks go on down to a sixth of the previous width: on a slanted strip the pen's line
        // may reach assembly as fragments of two or three words beside the neighbours' long lines.
        if (chosen == nullptr || (previousWidth >= 0 && 6 * pieceWidth(chosen) < previousWidth))
            return 1;
        chosen->attr = 2;
        const int32_t f = pieceHeight(chosen);
        const int32_t charHeight = EstimateLineCharHeight(chosen);
        const int32_t letterHeight = std::max<int32_t>(charHeight, MeasureLine(grouping, chosen).typicalHeight);
        const int o = nearMargin(chosen) ? LineCharsOffCentre(grouping, chosen) : 0;
        // The lines are judged again while the chosen line grows: a line judged before may lie within
        // reach of the line absorbed after it.
        for (bool grew = true, first = true; grew; first = false) {
            grew = false;
            for (PageNode* q = group->firstChild; q != nullptr;) {
                PageNode* next = q->next;
                if (q == chosen || q->attr == 0 || pieceHeight(q) > 2 * f) {
                    q = next;
                    continue;
                }
                // A line of text is compared where the lines lie: with the rows of the chosen line's
                // pieces over its columns, as a slanted line's box covers rows its letters never take
                // there. Marks (no piece of half the character height) keep the comparison of the boxes.
                const RowBand band = holdsText(q, charHeight) ? rowsOverColumnsOf(chosen, q)
                                                              : RowBand {chosen->box.bottom, chosen->box.top};
                const int32_t rows = std::max(
                    std::min<int32_t>(q->box.top, band.top) - std::max<int32_t>(q->box.bottom, band.bottom) + 1, 0);
                const int32_t lower = std::min(pieceHeight(q), band.height());
                bool stays = 10 * rows <= 7 * lower;
                // A fragment lying on the rows of the chosen line's letters beside it, or whose letters
                // follow the run of the chosen line's letters, is a piece of that line, even inside its
                // box: on a slanted strip the box of a line holds the words, marks and letter groups of
                // the line that its chains left apart. (The rows beside a long line say little on a slant,
                // so only a fragment within the chosen line's reach is compared with them.)
                const RowBand local = rowsNearColumnsOf(chosen, q, charHeight);
                const Run run = fitRun(chosen, charHeight);
                const bool within
                    = q->box.left >= chosen->box.left - charHeight && q->box.right <= chosen->box.right + charHeight;
                const bool alongTheLine = (within && local.top >= local.bottom
                                              && 2 * sharedRows(q, local) > std::min(pieceHeight(q), local.height()))
                    || followsTheRun(q, chosen, run, charHeight);
                const int32_t columns = sharedColumns(q, chosen);
                // A fragment whose letters meet the chosen line's end to end joins where their run meets,
                // whatever the boxes say: the few columns they share on a curl leave the box tests to
                // decide, and a later, smaller pick would take the chosen line into the fragment. Its
                // letters are measured by the line's upper-quartile height, as the peak height is a cut
                // piece's where the wide-component cut left many.
                const bool endToEnd = columns > 0 && meetEndToEnd(chosen, q, letterHeight)
                    && 2 * (std::max(q->box.top, chosen->box.top) - std::min(q->box.bottom, chosen->box.bottom) + 1)
                        <= imageHeight;
                // A line beside the chosen one continues it only where the chosen line's run of rows
                // leads, within its letters' reach too: on a slanted strip the two boxes share rows
                // across a line pitch.
                const int32_t drift = columns == 0 ? offTheRun(q, chosen, run, charHeight) : 0;
                if (alongTheLine || endToEnd) {
                    stays = false;
                } else if (drift > charHeight) {
                    stays = true;
                } else if (!stays && columns > 0) {
                    const bool inside = BoxContains(chosen->box, q->box);
                    stays = inside
                        || (10 * rows < 9 * lower && 10 * columns > std::min(9 * pieceWidth(q), pieceWidth(chosen)));
                }
                const int32_t gap = std::max(q->box.left, chosen->box.left) - std::min(q->box.right, chosen->box.right);
                if (!stays && !(q->box.left > chosen->box.right || 10 * gap <= 21 * f))
                    stays = true;
                const bool single = q->firstChild != nullptr && q->firstChild->next == nullptr;
                if (!stays && single && q->box.bottom < 10 && q->box.top >= imageHeight - 10
                    && 10 * pieceHeight(q) > 12 * f)
                    stays = true;
                // A second look takes only a line whose letters follow the grown line's run: by its box
                // or its rows beside, a line grown across a slanted strip reaches the lines above and
                // below it.
                if (!stays && !first && !followsTheRun(q, chosen, run, charHeight))
                    stays = true;
                if (!stays) {
                    const bool clear = q->box.top < imageHeight - 10 && q->box.bottom > 10;
                    bool absorb = clear || (o == 0 && q->box.left >= chosen->box.right);
                    if (!absorb) {
                        if (o != 0 || LineCharsOffCentre(grouping, q) == 1)
                            q->attr = 0;
                        else
                            absorb = true;
                    }
                    if (absorb) {
                        if (next == chosen)
                            next = chosen->next;
                        absorbLine(pool, q, chosen);
                        grew = true;
                    }
                }
                q = next;
            }
        }
        previousWidth = pieceWidth(chosen);
    }
}

namespace {

// What the Arabic choice keeps of a line.
struct ArabicCandidate {
    PageNode* line = nullptr;
    int32_t row = 0;
    int32_t width = 0;
    bool marginFlag = false;
    int32_t marginCount = 0;
    LineShapeStats stats;
};

int32_t componentsMean(const PageNodePool& pool, int32_t imageHeight)
{
    int64_t tallSum = 0, allSum = 0;
    int32_t tallCount = 0, allCount = 0;
    for (const PageNode* g = GetFirstGroup(pool); g != nullptr; g = g->next) {
        for (const PageNode* l = g->firstChild; l != nullptr; l = l->next) {
            for (const PageNode* c = l->firstChild; c != nullptr; c = c->next) {
                allSum += pieceHeight(c);
                ++allCount;
                if (6 * pieceHeight(c) > imageHeight && 2 * pieceWidth(c) < 3 * pieceHeight(c)) {
                    tallSum += pieceHeight(c);
                    ++tallCount;
                }
            }
        }
    }
    if (tallCount > 0)
        return static_cast<int32_t>(tallSum / tallCount);
    return allCount > 0 ? static_cast<int32_t>(allSum / allCount) : 0;
}

// The line's reference row: the centre row of its component nearest its centre column, averaged
// with its text-tall neighbours'.
int32_t referenceRow(const PageNode* line, int32_t e, int32_t rowBase)
{
    const int32_t centre = centreColumn(line);
    const PageNode* nearest = line->firstChild;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (std::abs(c->box.left - centre) < std::abs(nearest->box.left - centre))
            nearest = c;
    }
    int32_t t = centreRow(nearest) - rowBase;
    if (nearest->next != nullptr && 10 * pieceHeight(nearest->next) > e)
        t = (t + centreRow(nearest->next) - rowBase) / 2;
    if (nearest->prev != nullptr && 10 * pieceHeight(nearest->prev) > e)
        t = (t + centreRow(nearest->prev) - rowBase) / 2;
    return t;
}

// A shadow binarized black: a piece more than twice the character size high and four times wide. It
// holds no letter, so it neither starts a line nor carries it to the picture's edge.
bool isShadow(const PageNode* c, int32_t e)
{
    return pieceHeight(c) > 2 * e && pieceWidth(c) > 4 * e;
}

// The right end of the line's letters (of its box when it holds nothing but shadows).
int32_t lettersRight(const PageNode* line, int32_t e)
{
    int32_t right = -1;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (!isShadow(c, e))
            right = std::max<int32_t>(right, c->box.right);
    }
    return right >= 0 ? right : line->box.right;
}

// The centre row of the line's first character in reading order: its rightmost piece of at least
// half the character size (its rightmost piece when none is that high), shadows left out.
int32_t startRow(const PageNode* line, int32_t e, int32_t rowBase)
{
    const PageNode* first = nullptr;
    const PageNode* rightmost = nullptr;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (isShadow(c, e))
            continue;
        if (rightmost == nullptr || c->box.right > rightmost->box.right)
            rightmost = c;
        if (2 * pieceHeight(c) >= e && (first == nullptr || c->box.right > first->box.right))
            first = c;
    }
    if (rightmost == nullptr)
        rightmost = line->firstChild;
    return centreRow(first != nullptr ? first : rightmost) - rowBase;
}

using Pieces = std::vector<const PageNode*>;

Pieces piecesOf(const PageNode* line)
{
    Pieces pieces;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
        pieces.push_back(c);
    return pieces;
}

// A letter: a piece of at least half the character size that is no shadow.
bool isLetter(const PageNode* c, int32_t e)
{
    return 2 * pieceHeight(c) >= e && !isShadow(c, e);
}

int32_t letterCount(const Pieces& pieces, int32_t e)
{
    return static_cast<int32_t>(
        std::count_if(pieces.begin(), pieces.end(), [e](const PageNode* c) { return isLetter(c, e); }));
}

// The columns the letters take (all the pieces take, when none is a letter): a dot or mark a line
// took from its neighbour's end says nothing of where it lies.
struct Span {
    int32_t left = INT32_MAX;
    int32_t right = INT32_MIN;
    int32_t width() const { return right >= left ? right - left + 1 : 0; }
};

Span lettersSpan(const Pieces& pieces, int32_t e)
{
    Span letters, all;
    for (const PageNode* c : pieces) {
        Span& s = isLetter(c, e) ? letters : all;
        s.left = std::min<int32_t>(s.left, c->box.left);
        s.right = std::max<int32_t>(s.right, c->box.right);
    }
    if (letters.width() > 0)
        return letters;
    all.left = std::min(all.left, letters.left);
    all.right = std::max(all.right, letters.right);
    return all;
}

// The mean centre row and column of the letters within two character sizes of the column; false when
// none lies there.
bool lettersNear(const Pieces& pieces, int32_t column, int32_t e, double& row, double& centre)
{
    double n = 0, rows = 0, columns = 0;
    for (const PageNode* c : pieces) {
        if (!isLetter(c, e) || c->box.right < column - 2 * e || c->box.left > column + 2 * e)
            continue;
        n += 1;
        rows += centreRow(c);
        columns += centreColumn(c);
    }
    if (n == 0)
        return false;
    row = rows / n;
    centre = columns / n;
    return true;
}

// The straight run of the letters' centres; not valid with fewer than three letters.
Run runOfLetters(const Pieces& pieces, int32_t e)
{
    return leastSquaresRun([&](const auto& add) {
        for (const PageNode* c : pieces) {
            if (isLetter(c, e))
                add(c);
        }
    });
}

// How many rows the letters of the narrower of two parts lying side by side (left, right) stand off
// the rows the wider one's letters lead to at their seam: the wider one's run carried across the seam
// from its letters there. Negative when either part has no letters at the seam, or when the wider
// one's own letters there leave its run (it then holds another line's letters at the seam, and the
// step says nothing).
double seamStep(const Pieces& left, const Pieces& right, int32_t e, double pageSlope)
{
    const Span leftSpan = lettersSpan(left, e);
    const Span rightSpan = lettersSpan(right, e);
    const int32_t seam = (leftSpan.right + rightSpan.left) / 2;
    const bool leftWider = leftSpan.width() >= rightSpan.width();
    const Pieces& wide = leftWider ? left : right;
    const Pieces& narrow = leftWider ? right : left;
    double wideRow = 0, wideColumn = 0, narrowRow = 0, narrowColumn = 0;
    if (!lettersNear(wide, seam, e, wideRow, wideColumn) || !lettersNear(narrow, seam, e, narrowRow, narrowColumn))
        return -1;
    const Run run = runOfLetters(wide, e);
    if (run.valid && 2 * std::abs(wideRow - run.rowAt(static_cast<int32_t>(wideColumn))) > e)
        return -1;
    // A run over fewer than four character sizes says little of the slant: the page's says more.
    const bool ownSlope = run.valid && (leftWider ? leftSpan : rightSpan).width() >= 4 * e;
    const double expected = wideRow + (ownSlope ? run.slope : pageSlope) * (narrowColumn - wideColumn);
    return std::abs(narrowRow - expected);
}

// Whether the fragment continues the kept line side by side: their letters sharing at most a
// character size of columns and at most two sizes apart, and the fragment's letters at the seam
// within three quarters of a size of the rows the kept line leads to there. (A curled page bends the
// line, so a fragment may lie off the straight run by more than the slant says.)
bool continuesLine(const PageNode* fragment, const PageNode* kept, int32_t e, double pageSlope)
{
    const Pieces f = piecesOf(fragment);
    const Pieces k = piecesOf(kept);
    const Span fs = lettersSpan(f, e);
    const Span ks = lettersSpan(k, e);
    if (std::min(fs.right, ks.right) - std::max(fs.left, ks.left) + 1 > e)
        return false;
    const bool left = fs.left + fs.right < ks.left + ks.right;
    const int32_t gap = left ? ks.left - fs.right : fs.left - ks.right;
    if (gap > 2 * e)
        return false;
    const double step = left ? seamStep(f, k, e, pageSlope) : seamStep(k, f, e, pageSlope);
    return step >= 0 && 4 * step <= 3 * e;
}

// Whether the fragment fills a gap between the kept line's letters: none of them shares more than a
// quarter of a character size of its letters' columns, letters of the kept line lie within two sizes
// on both sides, and its letters at both seams lie within three quarters of a size of the rows the
// kept line leads to there. (The chains left a word apart in a gap of a slanted line.)
bool fillsAGap(const PageNode* fragment, const PageNode* kept, int32_t e, double pageSlope)
{
    const Pieces f = piecesOf(fragment);
    if (letterCount(f, e) == 0)
        return false;
    const Span fs = lettersSpan(f, e);
    Pieces before, after;
    for (const PageNode* c = kept->firstChild; c != nullptr; c = c->next) {
        if (isLetter(c, e)
            && 4 * (std::min<int32_t>(c->box.right, fs.right) - std::max<int32_t>(c->box.left, fs.left) + 1) > e)
            return false;
        (2 * centreColumn(c) < fs.left + fs.right ? before : after).push_back(c);
    }
    if (letterCount(before, e) == 0 || letterCount(after, e) == 0 || fs.left - lettersSpan(before, e).right > 2 * e
        || lettersSpan(after, e).left - fs.right > 2 * e)
        return false;
    const double stepBefore = seamStep(before, f, e, pageSlope);
    const double stepAfter = seamStep(f, after, e, pageSlope);
    return stepBefore >= 0 && stepAfter >= 0 && 4 * stepBefore <= 3 * e && 4 * stepAfter <= 3 * e;
}

// Splits a line in two where, at a gap between its pieces, the letters on one side stand more than a
// character size off the rows the other side leads to: the chains joined the end of one line to the
// start of another there (a neighbour's words to the pen's, on a slant). Both parts hold two letters at
// least; the split is made at the largest such step.
void splitLinesAtSteps(PageNodePool& pool, int32_t e, double pageSlope)
{
    for (PageNode* g = GetFirstGroup(pool); g != nullptr; g = g->next) {
        for (PageNode* line = g->firstChild; line != nullptr; line = line->next) {
            Pieces pieces = piecesOf(line);
            std::stable_sort(pieces.begin(), pieces.end(),
                [](const PageNode* a, const PageNode* b) { return a->box.left < b->box.left; });
            size_t best = 0;
            double bestStep = e;
            int32_t leftEnd = INT32_MIN;
            for (size_t i = 1; i < pieces.size(); ++i) {
                leftEnd = std::max<int32_t>(leftEnd, pieces[i - 1]->box.right);
                if (4 * (leftEnd - pieces[i]->box.left) > e)
                    continue;
                const Pieces left(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(i));
                const Pieces right(pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.end());
                if (letterCount(left, e) < 2 || letterCount(right, e) < 2)
                    continue;
                const double step = seamStep(left, right, e, pageSlope);
                if (step > bestStep) {
                    bestStep = step;
                    best = i;
                }
            }
            if (best == 0)
                continue;
            PageNode* part = InsertGroupLineNode(pool, g, line, line->next, line->box, 0);
            if (part == nullptr)
                return;
            // The letters right of the cut go, and the dots and marks nearer them than the letters left
            // of it; moved from the last child back, so the part keeps the line's order.
            const Pieces before(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(best));
            const Pieces after(pieces.begin() + static_cast<std::ptrdiff_t>(best), pieces.end());
            const int32_t middle = (lettersSpan(before, e).right + lettersSpan(after, e).left) / 2;
            std::vector<PageNode*> moved;
            for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
                const bool right = std::find(after.begin(), after.end(), c) != after.end();
                if (isLetter(c, e) ? right : centreColumn(c) > middle)
                    moved.push_back(c);
            }
            for (auto it = moved.rbegin(); it != moved.rend(); ++it)
                MoveGroupNodeToFront(pool, line, *it, part);
            RecomputeGroupBox(pool, line);
            RecomputeGroupBox(pool, part);
            line = part;
        }
    }
}

// Whether a letter of the pieces sharing the mark's columns lies within half a character size above or
// below it: the letter the mark belongs to.
bool besideALetter(const PageNode* mark, const Pieces& pieces, int32_t e)
{
    for (const PageNode* c : pieces) {
        if (!isLetter(c, e) || c->box.right < mark->box.left - 2 || c->box.left > mark->box.right + 2)
            continue;
        const int32_t apart = std::max({c->box.bottom - mark->box.top, mark->box.bottom - c->box.top, 0});
        if (2 * apart <= e)
            return true;
    }
    return false;
}

// Unlinks the dots and marks (no letters) of the kept line that lie more than five quarters of a
// character size off its letters' run, beyond either end of its letters or, within them, beside no
// letter of its own: a neighbour's dots, or the cut end of a neighbour's letter at the picture's edge,
// which the chains joined to the line. The line's own dots lie on its rows or by their letters. True
// when any went.
bool dropStrayMarks(PageNodePool& pool, PageNode* line, int32_t e, double pageSlope)
{
    const Pieces pieces = piecesOf(line);
    if (letterCount(pieces, e) < 3)
        return false;
    const Span span = lettersSpan(pieces, e);
    const Run run = runOfLetters(pieces, e);
    double rows = 0, columns = 0, n = 0;
    for (const PageNode* c : pieces) {
        if (isLetter(c, e)) {
            rows += centreRow(c);
            columns += centreColumn(c);
            n += 1;
        }
    }
    const double slope = span.width() >= 4 * e ? run.slope : pageSlope;
    bool dropped = false;
    for (const PageNode* c : pieces) {
        if (isLetter(c, e))
            continue;
        const double expected = rows / n + slope * (centreColumn(c) - columns / n);
        if (4 * std::abs(centreRow(c) - expected) <= 5 * e)
            continue;
        const bool within = c->box.right >= span.left && c->box.left <= span.right;
        if (within && besideALetter(c, pieces, e))
            continue;
        UnlinkGroupNode(pool, const_cast<PageNode*>(c));
        dropped = true;
    }
    if (dropped)
        RecomputeGroupBox(pool, line);
    return dropped;
}

void mergeLinesOnOneRow(PageNodePool& pool)
{
    for (PageNode* g = GetFirstGroup(pool); g != nullptr; g = g->next) {
        for (PageNode* first = g->firstChild; first != nullptr && first->next != nullptr;) {
            PageNode* second = first->next;
            const int32_t gap
                = std::max(first->box.left, second->box.left) - std::min(first->box.right, second->box.right);
            const int32_t d = std::abs(centreRow(first) - centreRow(second));
            if (gap > 0 && (10 * d) / gap <= 2) {
                while (PageNode* c = second->firstChild)
                    MoveGroupNodeToFront(pool, second, c, first);
                FreeGroupSubtree(pool, second);
            } else {
                first = second;
            }
        }
    }
}

} // namespace

bool TestLineDescends(const PageNode* line, const PageNode* other, int32_t& endRow, const LineShapeStats& stats)
{
    if (stats.peak() <= 20 || stats.leftLowPieces() + stats.rightLowPieces() > 5
        || 2 * pieceWidth(other) < pieceWidth(line))
        return false;
    const int32_t count = stats.pieceCount();
    const int32_t k = std::max(count <= 10 ? 1 : count / 10, 1);
    std::vector<const PageNode*> pieces;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
        pieces.push_back(c);
    if (pieces.size() < static_cast<size_t>(k))
        return false;
    int64_t first = 0, last = 0;
    for (int32_t i = 0; i < k; ++i) {
        first += centreRow(pieces[static_cast<size_t>(i)]);
        last += centreRow(pieces[pieces.size() - 1 - static_cast<size_t>(i)]);
    }
    first /= k;
    last /= k;
    if (2 * (first - last) < stats.peak())
        return false;
    endRow = static_cast<int32_t>(last);
    return true;
}

int RegroupArabicLines(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    const int32_t imageWidth = grouping.width();
    const int32_t imageHeight = grouping.height();
    const int32_t e = componentsMean(pool, imageHeight);
    int32_t lowestBottom = imageHeight, highestTop = 0;
    const PageNode* lastGroup = GetFirstGroup(pool);
    while (lastGroup != nullptr && lastGroup->next != nullptr)
        lastGroup = lastGroup->next;
    if (lastGroup != nullptr) {
        for (const PageNode* l = lastGroup->firstChild; l != nullptr; l = l->next) {
            lowestBottom = std::min<int32_t>(lowestBottom, l->box.bottom);
            highestTop = std::max<int32_t>(highestTop, l->box.top);
        }
    }
    const bool rowMerge = (grouping.selection() & 0x4000) != 0;
    if (rowMerge)
        mergeLinesOnOneRow(pool);
    const int32_t e8 = std::max(e / 8, 3);
    if (PageNode* first = GetFirstGroup(pool))
        SortGroupChildrenByLeft(pool, first, true);
    if ((grouping.selection() & 0x8000) != 0)
        return 1;
    // The slant of the page: the run of the line with the most letters, for fragments too short to
    // say theirs.
    double pageSlope = 0;
    int32_t mostLetters = 0;
    for (const PageNode* g = GetFirstGroup(pool); g != nullptr; g = g->next) {
        for (const PageNode* line = g->firstChild; line != nullptr; line = line->next) {
            const Pieces pieces = piecesOf(line);
            const Run run = runOfLetters(pieces, e);
            if (run.valid && letterCount(pieces, e) > mostLetters) {
                mostLetters = letterCount(pieces, e);
                pageSlope = run.slope;
            }
        }
    }
    splitLinesAtSteps(pool, e, pageSlope);
    if (PageNode* first = GetFirstGroup(pool))
        SortGroupChildrenByLeft(pool, first, true);
    const int32_t rowBase = rowMerge ? lowestBottom : 0;
    const int32_t mid = rowMerge ? std::max(highestTop - lowestBottom + 1, 1) / 2 : imageHeight / 2;

    ArabicCandidate chosen;
    std::vector<PageNode*> passedOver;
    auto describe = [&](PageNode* line) {
        ArabicCandidate c;
        c.line = line;
        c.width = pieceWidth(line);
        c.row = referenceRow(line, e, rowBase);
        ComputeLineShapeStats(grouping, line, c.stats);
        const int32_t s0 = c.stats.values[0];
        const int32_t lim = s0 <= 27 ? 4 * s0 / 10 : 10;
        int32_t j = 0, i = 0;
        for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
            j += p->box.bottom <= line->box.bottom + 2 ? 1 : 0;
            i += p->box.top >= line->box.top - 2 ? 1 : 0;
        }
        const bool lowEdge = line->box.bottom < 11;
        const bool highEdge = line->box.top >= imageHeight - 10;
        c.marginFlag = (lowEdge && j > lim) || (highEdge && i > lim);
        c.marginCount = lowEdge ? j : highEdge ? i : 0;
        return c;
    };
    for (PageNode* g = GetFirstGroup(pool); g != nullptr; g = g->next) {
        for (PageNode* line = g->firstChild; line != nullptr;) {
            PageNode* next = line->next;
            if (line->firstChild == nullptr || 2 * pieceHeight(line) < e) {
                FreeGroupSubtree(pool, line);
                line = next;
                continue;
            }
            ArabicCandidate candidate = describe(line);
            if (chosen.line == nullptr) {
                chosen = candidate;
                line = next;
                continue;
            }
            const auto& k = chosen.stats.values;
            const auto& l = candidate.stats.values;
            const int32_t wL = candidate.width;
            const int32_t wC = chosen.width;
            // The pen is set down at the start of its line: a first character nearer the middle by
            // more than half the character size decides, whatever the rows at the lines' centres, which a
            // slant moves far apart.
            const int32_t startOff = std::abs(startRow(line, e, rowBase) - mid);
            const int32_t chosenStartOff = std::abs(startRow(chosen.line, e, rowBase) - mid);
            // The start is also where along the strip the line begins: a line that ends more than four
            // characters short of another's right end, at a row no nearer the middle by half a character
            // (where a letter of it may sit on the middle row by chance), is the left part of a line
            // split at a word gap, not the start of the pen's line.
            const int32_t right = lettersRight(line, e);
            const int32_t chosenRight = lettersRight(chosen.line, e);
            const bool startsFurtherRight = right > chosenRight + 4 * e && 2 * startOff <= 2 * chosenStartOff + e;
            const bool chosenStartsFurtherRight = chosenRight > right + 4 * e && 2 * chosenStartOff <= 2 * startOff + e;
            const bool startDecides = 2 * startOff + e < 2 * chosenStartOff || 2 * chosenStartOff + e < 2 * startOff
                || startsFurtherRight || chosenStartsFurtherRight;
            const bool startsNearer
                = startDecides && (startsFurtherRight || (!chosenStartsFurtherRight && startOff < chosenStartOff));
            const bool strong
                = 4 * l[3] > 3 * e || 4 * l[5] > 3 * e || 4 * l[6] > 3 * e || (6 * k[3] < imageHeight && k[3] < l[3]);
            // The first line is kept without the size tests: a line is freed for its size only when its
            // letters run clearly smaller than the kept line's, or the first line of the picture would
            // win whenever the letters run small beside the tall strokes that e measures. No line that
            // starts nearer the middle is freed for its size or width: on a slanted strip the pen's
            // line may hold only a few words while its neighbours run across the picture. Nor is a
            // line lying wholly right of the kept one, nearer the start of the reading, freed for its
            // width: the comparison below lets it replace the kept line.
            const int32_t peakL = std::max({l[3], l[5], l[6]});
            const int32_t peakK = std::max({k[3], k[5], k[6]});
            bool drop = (!strong && !startsNearer && 4 * peakL < 3 * peakK)
                || (!startsNearer && line->box.left <= chosen.line->box.right && imageWidth >= 2 * wL && wL < wC
                    && pieceHeight(line) <= 250 && l[0] <= 9 && (4 * wL < 3 * wC || k[3] >= l[3])
                    && (k[7] > 19 || imageHeight >= 4 * l[3] || 2 * l[3] >= imageHeight));
            bool replace = false;
            if (!drop) {
                int32_t endRow = 0;
                if (TestLineDescends(line, chosen.line, endRow, candidate.stats))
                    candidate.row = endRow - rowBase;
                if (!startsNearer && 4 * peakL < 3 * peakK && k[0] >= 3 && k[3] > l[3] && 4 * l[3] < 3 * e
                    && ((2 * l[5] < e && 4 * l[1] > l[0]) || (2 * l[6] < e && 4 * l[2] > l[0])))
                    drop = true;
            }
            if (!drop && startDecides) {
                replace = startsNearer;
            } else if (!drop) {
                const int32_t p = std::abs(candidate.row - mid);
                const int32_t o = std::abs(chosen.row - mid);
                const PageBox& lb = line->box;
                const PageBox& kb = chosen.line->box;
                if (o - 3 * e8 <= p && p < o + e8 && wL <= wC && 10 * wL >= 8 * wC) {
                    replace = lb.right > kb.right + 2 * e
                        || (candidate.marginCount < chosen.marginCount && (chosen.marginFlag || chosen.marginCount > 5))
                        || lb.bottom > kb.bottom;
                } else {
                    replace
                        = (p < o - 2 * e8
                              && (2 * wL >= wC || (chosen.marginFlag && candidate.marginCount < chosen.marginCount)))
                        || (p <= o + 2 * e8 && 10 * wL >= 9 * wC && lb.right > kb.right + 2 * e) || lb.left > kb.right;
                }
            }
            if (replace) {
                passedOver.push_back(chosen.line);
                chosen = candidate;
            } else {
                passedOver.push_back(line);
            }
            line = next;
        }
    }
    // The pen's line may reach the choice in fragments, split at word gaps: those that continue the
    // kept line side by side along its rows join it, the others go.
    for (bool joined = chosen.line != nullptr; joined;) {
        joined = false;
        for (PageNode*& q : passedOver) {
            if (q == nullptr
                || !(continuesLine(q, chosen.line, e, pageSlope) || fillsAGap(q, chosen.line, e, pageSlope)))
                continue;
            while (PageNode* c = q->firstChild)
                MoveGroupNodeToFront(pool, q, c, chosen.line);
            FreeGroupSubtree(pool, q);
            q = nullptr;
            SortGroupChildrenByLeftThenRight(pool, chosen.line, true);
            RecomputeGroupBox(pool, chosen.line);
            ComputeLineShapeStats(grouping, chosen.line, chosen.stats);
            joined = true;
        }
    }
    for (PageNode* q : passedOver) {
        if (q != nullptr)
            FreeGroupSubtree(pool, q);
    }
    if (chosen.line != nullptr && dropStrayMarks(pool, chosen.line, e, pageSlope))
        ComputeLineShapeStats(grouping, chosen.line, chosen.stats);
    for (PageNode* g = GetFirstGroup(pool); g != nullptr;) {
        PageNode* next = g->next;
        if (g->firstChild == nullptr)
            FreeGroupTopNode(pool, g);
        g = next;
    }
    if (PageNode* first = firstGroupLine(pool); first != nullptr && chosen.line != nullptr) {
        first->measure = chosen.stats.values[0];
        first->flags = chosen.stats.values[7];
    }
    return 1;
}

void DropArabicStrayComponents(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    PageNode* group = GetFirstGroup(pool);
    if (group == nullptr)
        return;
    const int32_t imageWidth = grouping.width();
    const int32_t imageHeight = grouping.height();
    for (PageNode* q = group->firstChild; q != nullptr; q = q->next) {
        const int32_t a = q->flags != 0 ? static_cast<int32_t>(q->flags & 0xFFFF) : EstimateLineCharHeight(q);
        if (imageHeight >= 5 * a && pieceHeight(q) <= 2 * a)
            continue;
        const bool roomy = imageHeight >= 3 * a;
        const int32_t k1 = roomy ? 18 : 15;
        const int32_t k2 = roomy ? 15 : 13;
        const int32_t bigGap = a <= 20 ? 9999 : 3 * a / 2;
        const int32_t gap2 = a <= 20 ? 9999 : 2 * a;
        const int32_t lo = std::min<int32_t>(q->box.left + 2 * a, q->box.right);
        const int32_t hi = std::max<int32_t>(q->box.right - 2 * a, q->box.left);
        int32_t g0 = 0;
        auto alike = [a](const PageNode* r, const PageNode* other) {
            return 5 * pieceHeight(other) <= 4 * a
                || (2 * std::abs(r->box.top - other->box.top) <= a
                    && 2 * std::abs(r->box.bottom - other->box.bottom) <= a);
        };
        for (PageNode* r = q->firstChild; r != nullptr;) {
            PageNode* next = r->next;
            const PageNode* prev = r->prev;
            const int32_t u = pieceHeight(r);
            const int32_t w = pieceWidth(r);
            const int32_t l = r->box.left;
            const int32_t rr = r->box.right;
            bool remove = u > 3 * a && 2 * w < u && u >= pieceHeight(q) - 10 && (l < lo || rr > hi);
            if (!remove && u >= 10 * w) {
                if (10 * u > k1 * a) {
                    remove = true;
                } else if (10 * u > k2 * a) {
                    if (prev != nullptr)
                        remove = !(next != nullptr && next->next != nullptr)
                            && !(l - prev->box.right <= a && alike(r, prev));
                    else if (next != nullptr)
                        remove = !(next->box.left - rr <= a && alike(r, next));
                }
            }
            if (!remove) {
                const int32_t gap = prev != nullptr ? l - prev->box.right : 0;
                if (5 * l > imageWidth && gap > bigGap && 2 * rr < imageWidth)
                    g0 = std::max(g0, gap);
                const bool apart = prev != nullptr && 10 * gap >= 12 * g0
                    && ((gap > bigGap && 5 * l > 4 * imageWidth) || (3 * l > 2 * imageWidth && gap > gap2));
                if (!apart) {
                    if (l > 0) {
                        const bool touches
                            = rr == imageWidth - 1 || r->box.bottom == 0 || r->box.top == imageHeight - 1;
                        remove = touches && 10 * u > k1 * a;
                    } else {
                        remove = 10 * u > k1 * a || (next != nullptr && 13 * w < 10 * a && next->box.left - rr > 3);
                    }
                }
            }
            if (remove)
                UnlinkGroupNode(pool, r);
            r = next;
        }
    }
    RecomputeGroupBoxesAndDropEmpty(pool, group);
    if (group->firstChild == nullptr)
        FreeGroupTopNode(pool, group);
}
