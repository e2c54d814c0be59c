/*
 * Decides from boxes and piece shapes alone whether two lines of a picture should become one,
 * without changing either. One test looks at the seam between lines lying side by side. The other
 * first puts the main line in front, then runs through box tests from strict to loose, and last
 * matches the pieces of the second line one by one against those of the first. The walks along
 * pieces stop at the first one out of reach, so they count on the pieces standing in column order.
 */
#include "ocr/pencam/ArabicLineJoinTests.h"

#include "ocr/layout/BoxGeometry.h"
#include "ocr/pencam/ArabicLineGeometry.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingPairGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace arabic_lines;

namespace {

// One less than the number of shared rows, as the boxes include both edges: 0 means a single
// shared row, and a negative value means they are apart.
int32_t rowOverlap(const PageNode* a, const PageNode* b)
{
    return std::min(a->box.top, b->box.top) - std::max(a->box.bottom, b->box.bottom);
}

// Shared rows or columns counted inclusively; 0 when apart.
int32_t sharedRows(const PageNode* a, const PageNode* b)
{
    return std::max(rowOverlap(a, b) + 1, 0);
}

// Walks s back over small characters (3 x height <= the limit).
const PageNode* backOverSmall(const PageNode* s, int32_t limit)
{
    // Stops at the line's first piece even when that is small, so the result is not null. With a
    // limit of 60, pieces up to 20 high are passed over.
    while (s->prev != nullptr && 3 * pieceHeight(s) <= limit)
        s = s->prev;
    return s;
}

int64_t lineArea(const PageNode* n)
{
    // Widened before multiplying, so that the product of two large sides does not overflow.
    return static_cast<int64_t>(pieceWidth(n)) * pieceHeight(n);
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
        // Ends with p on the first piece that starts right of q, or null. One fitting piece among
        // those sharing q's columns is enough.
        for (; p != nullptr && p->box.left <= q->box.right; p = p->next) {
            if (!BoxesOverlapX(p->box, q->box))
                continue;
            comparedAny = true;
            if (comparePair(q, p))
                return true;
        }
        // A failed comparison is final. Only a q with no piece in its columns may look to the
        // right, and only when the next piece there is lower than one and a half m.
        if (comparedAny || p == nullptr || 2 * pieceHeight(p) >= 3 * m_m)
            return false;
        return matchesRightOf(q, p);
    }

private:
    bool comparePair(const PageNode* q, const PageNode* p) const
    {
        // The rows both pieces cover together, with the space between them.
        const PairBox pair {std::max(q->box.top, p->box.top), std::min(q->box.bottom, p->box.bottom)};
        const int32_t span = pair.top - pair.bottom + 1;
        const int32_t gap = std::max(q->box.bottom, p->box.bottom) - std::min(q->box.top, p->box.top);
        // Together they would be too high for one line: with m = 20, a span of 26 rows is refused.
        if (10 * span >= 13 * m_m)
            return false;
        // Pieces sharing rows have a gap of zero or less and pass here too.
        if (gap < 6)
            return true;
        auto small = [](const PageNode* n) { return pieceHeight(n) <= 10 && pieceWidth(n) <= 9; };
        auto narrow = [](const PageNode* n) { return pieceWidth(n) < pieceHeight(n); };
        // A dot beside an upright stroke may stand further off, up to three tenths of the span:
        // under 9 rows in a span of 30.
        if (((small(q) && narrow(p)) || (small(p) && narrow(q))) && 10 * gap < 3 * span)
            return true;
        const PageNode* ref = reference(q, p);
        auto within = [](const PairBox& box, const PageNode* n, int32_t slack) {
            return box.top < n->box.top + slack && box.bottom > n->box.bottom - slack;
        };
        // Two tiny pieces say little by themselves, so they count only when they lie within the
        // rows of a taller neighbour, widened by 5.
        const bool tinyPair
            = pieceHeight(q) <= 14 && pieceWidth(q) <= 14 && pieceHeight(p) <= 14 && pieceWidth(p) <= 14;
        if (ref != nullptr && tinyPair && within(pair, ref, 5))
            return true;
        // Both edges must be more than 7 rows off; agreeing at either the top or the bottom is
        // enough to be near.
        const bool farFromRef
            = ref != nullptr && std::abs(pair.top - ref->box.top) > 7 && std::abs(pair.bottom - ref->box.bottom) > 7;
        // A pair well inside the reference's rows is far from both its edges and still belongs,
        // provided the reference is itself about one character high.
        if (farFromRef && ref->box.bottom < pair.bottom && pair.top < ref->box.top && span < m_m
            && pieceHeight(ref) < m_m + 3)
            return true;
        if ((ref == nullptr || farFromRef) && pieceHeight(q) < m_m && withinLowComponent(q, p, pair))
            return true;
        // The pair lines up with the reference at one edge, so a gap of up to half of m is
        // allowed, unless a tall p would make the pair more than 1.2 m high.
        if (ref != nullptr && !farFromRef && m_m >= 2 * gap
            && !(10 * span > 12 * m_m && gap > 6 && 3 * pieceHeight(p) > 2 * m_m)) {
            if (gap < 7)
                return true;
            // p must fill half the span or be a small mark: with m = 30 and a span of 32, it must
            // be at least 16 or at most 10 high.
            const bool pFits = 2 * pieceHeight(p) >= span || m_m >= 3 * pieceHeight(p);
            // A q of at most 14 by 14 with a gap of 11 or more passes only when it lies below p.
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
        // The search starts beside p, so p is not its own reference, and it ends once a piece lies
        // more than 2 m outside q's columns.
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
        // On a tie the earlier one wins.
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
        // Sharing rows with the first piece to the right is enough at whatever distance; the limit
        // of 2 m holds only for the walk below.
        if (BoxesOverlapY(p->box, q->box))
            return true;
        const bool smallQ = pieceWidth(q) <= 9 && pieceHeight(q) < 10;
        for (const PageNode* n = p; n != nullptr && n->box.left <= q->box.right + 2 * m_m; n = n->next) {
            // A piece reaching lower than q is passed over when it is lower in height than q or at
            // most half as wide.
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

    // Borrowed, so the line must outlive the matcher and keep its pieces while it is in use.
    const PageNode* m_a;
    // The larger character height of the two lines, the scale for the matcher's relative limits.
    int32_t m_m;
};

// The reference piece of step b of the pair test, or none.
const PageNode* pairReference(const PageNode* a, const PageNode* b, const PageNode* widest, int32_t m)
{
    // The middle column of a decides which of its pieces b is held against.
    const int32_t c = (a->box.left + a->box.right) / 2;
    if (b->box.left < c && c < b->box.right) {
        // Distances to the middle fall and then rise along the line, and d holds the previous one.
        // For 40, 12, 25 the third piece is taken, the first that is further off than the one
        // before.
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
    // When b lies mostly left of the middle it is held against a's first piece, otherwise against
    // the wide piece the caller found. None is returned when b lies wholly above that piece.
    const PageNode* r = (b->box.right - c) < (c - b->box.left) ? a->firstChild : widest;
    return b->box.bottom >= r->box.top ? nullptr : r;
}

} // namespace

// The early returns leave near and join as the caller passed them, and near is written only when
// the two character heights are alike.
void ArabicSideBySideJoinTest(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t /*countA*/, int32_t /*countB*/, bool& near, bool& join)
{
    const bool aLeft = a->box.left < b->box.left;
    const PageNode* left = aLeft ? a : b;
    const PageNode* right = aLeft ? b : a;
    if (left->firstChild == nullptr || right->firstChild == nullptr)
        return;
    const PageNode* s = lastPiece(left);
    for (const PageNode* n = s; n != nullptr; n = n->prev) {
        if (2 * pieceHeight(n) >= heightA) {
            s = n;
            break;
        }
    }
    // Falls back to the right line's first piece, so p3 is not null even when nothing shares rows
    // with s.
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
    // Alike means less than a fifth apart: 23 and 20 pass, 24 and 20 do not.
    if (10 * mx < 12 * mn) {
        if (mn <= 20)
            return;
        // Far to the right of the picture a wide gap is not bridged: beyond four fifths of the
        // width a gap over 1.5 heights is enough to refuse, beyond three quarters it takes more
        // than two.
        if (15 * mx < 10 * gap && ((4 * right->box.left > 3 * w && gap > 2 * mx) || 5 * right->box.left > 4 * w))
            return;
        // p3 was chosen for the old s and is kept, so after this step the two need not share rows,
        // which near then tests.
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
        // Closeness alone does not join: the joined box must also fit in half the picture's
        // height, and one run must pass through the letters of both lines.
        join = (seamNear || (near && p3->box.left - s->box.right < 3 * mx)) && 2 * joinedHeight <= grouping.height()
            && runsMeet(left, right, mn, true);
        return;
    }
    if (10 * gap >= 15 * mx)
        return;
    s = backOverSmall(s, a2);
    // An upright stroke at the seam gives weak evidence, so the gap may then be no wider than the
    // smaller character height.
    const bool thin = pieceHeight(s) > 5 * pieceWidth(s) || pieceHeight(p3) > 5 * pieceWidth(p3);
    // Compared with ten times the overlap: for pieces 30 and 40 high d is 80, so an overlap of 8
    // is enough.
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
    // The distance is still taken between s and p3, even when another pair supplied the overlap.
    join = p3->box.left - s->box.right < 3 * mx && (!thin || mn >= gap) && 10 * e >= d;
}

int ArabicLinePairJoinTest(const CGroupingGlimmet& /*grouping*/, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t countA, int32_t countB)
{
    // Makes a the main line, since its pieces serve as the measure and b's are matched against
    // them. They stay unswapped when a is both wider and larger in area, when b has at most 25
    // pieces, no more than a, and under two thirds of its width, or when b has more than 25 and a
    // at least five more.
    if ((countB > 25 || countA < countB || 3 * pieceWidth(b) >= 2 * pieceWidth(a))
        && (countB < 26 || countA < countB + 5) && (pieceWidth(b) >= pieceWidth(a) || lineArea(b) >= lineArea(a))) {
        std::swap(a, b);
        std::swap(heightA, heightB);
        std::swap(countA, countB);
    }
    if (a->firstChild == nullptr || b->firstChild == nullptr)
        return 0;
    // When u equals minH the rows of one box lie within the other's; when v equals g the same
    // holds for the columns.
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
    // One box lies within the other, with character heights between 1.2 and 1.5 times apart, such
    // as 30 and 24. The row tests around j, half a character above the lower bottom, then decide.
    if (u == minH && v == g && 3 * s >= 2 * m && !similar
        && ((j - 3 < lowerTop && higherBottom < j + 3) || (m < 2 * u && lowerTop < j)))
        return 1;
    if (u == minH && 3 * s >= m && v >= 1 && v < g && !similar && 5 * u < 2 * g)
        return 1;
    // From here on a joined box of more than one and a half character heights is refused: with m =
    // 20, 31 rows from the lower bottom to the higher top is too many. The two joins above come
    // before this limit.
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
        // Keeps the wide piece that starts furthest right, leaving out the last piece of the line.
        if (c->next != nullptr && (widest == nullptr || c->box.left > widest->box.left))
            widest = c;
    }
    if (firstWide == nullptr)
        firstWide = a->firstChild;
    bool compared = false;
    bool toStepF = false;
    // One piece's centre lies below the other's bottom, so a itself climbs or falls. Its whole box
    // then says little, and b is compared with a piece of a in its own part of the line.
    if (widest != nullptr && (centreRow(widest) < firstWide->box.bottom || centreRow(firstWide) < widest->box.bottom)) {
        const PageNode* r = pairReference(a, b, widest, m);
        // b has no rows in common with that piece, so the shared rows of the boxes mislead and the
        // overlap tests are skipped.
        if (r == nullptr || r->box.bottom >= b->box.top) {
            toStepF = true;
        } else {
            if (10 * u >= 5 * minH && (16 * s >= 10 * m || 16 * minH >= 10 * maxH) && g < 2 * v)
                return 1;
            // Having a reference that did not settle the matter rules out the two looser tests
            // below, but not the one for half the rows.
            compared = true;
        }
    }
    if (!toStepF) {
        // Half the lower box's rows and one shared column are enough when either the character
        // heights or the box heights are within 1.3 times of each other, such as 26 and 20.
        if (10 * u >= 5 * minH) {
            if (13 * s >= 10 * m ? v >= 1 : v >= 1 && 13 * minH >= 10 * maxH)
                return 1;
        }
        // With four fifths of the rows shared, the character heights may be 1.5 times apart, or
        // more if the box heights stay within 1.7 times.
        if (!compared && 10 * u >= 8 * minH) {
            if (15 * s < 10 * m ? v >= 1 && 17 * minH >= 10 * maxH : v >= 1)
                return 1;
        }
        if (!compared && v >= 1) {
            const int32_t hb = pieceHeight(b);
            // A b whose top lies below a's needs only a third of its rows shared, or more than 2
            // rows when it is under 6 high.
            if ((hb < 6 ? 2 : hb / 3) < u && 3 * s >= m && b->box.top < a->box.top) {
                if (2 * v < g ? n > 1 : n >= 2 && hb < 2 * u)
                    return 1;
            }
        }
    }
    // Lines meeting end to end share at most one column, so more than half the smaller character
    // height in shared rows decides. Very small characters need three pieces in each line as
    // support.
    if (s < 2 * u && v <= 1 && (s > 15 || n > 2))
        return 1;
    const ComponentMatcher matcher(a, m);
    int32_t matched = 0;
    for (const PageNode* q = b->firstChild; q != nullptr; q = q->next) {
        if (matcher.matches(q))
            ++matched;
    }
    // Measured against the smaller piece count of the two lines: with n = 5, three matched pieces
    // join them and two do not.
    return 2 * matched >= n ? 1 : 0;
}
