#include "ocr/pencam/GroupingLineMerging.h"

#include "ocr/image/GroupTree.h"
#include "ocr/pencam/ArabicLineJoinTests.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingCheckedMerging.h"
#include "ocr/pencam/GroupingLineBuilding.h"
#include "ocr/pencam/GroupingMeasures.h"
#include "ocr/pencam/GroupingPairGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kNeverMerged = 9999;

} // namespace

const PageNode* NormalNeighbour(const PageNode* p, const PageNode* q, int32_t a)
{
    const PageNode* found = nullptr;
    for (const PageNode* n = q; n != nullptr && n->box.right >= p->box.left - 2 * a; n = n->prev) {
        if (3 * pieceHeight(n) > 2 * a) {
            found = n;
            break;
        }
    }
    for (const PageNode* n = q->next; n != nullptr && n->box.left <= p->box.right + 2 * a; n = n->next) {
        if (3 * pieceHeight(n) > 2 * a) {
            if (found == nullptr || std::abs(pieceHeight(n) - a) < std::abs(pieceHeight(found) - a))
                found = n;
            break;
        }
    }
    return found;
}

namespace {

// A piece of o lower than 1.2a from 3a columns before p to 3a columns after it whose rows, widened
// by 5, hold the union of p and q.
bool textSizedPieceHolds(const PageNode* o, const PageNode* p, const PageNode* q, int32_t a)
{
    for (const PageNode* n = o->firstChild; n != nullptr && n->box.left <= p->box.right + 3 * a; n = n->next) {
        if (n->box.right >= p->box.left - 3 * a && 10 * pieceHeight(n) < 12 * a && unionWithin(p, q, n, 5))
            return true;
    }
    return false;
}

// Japanese: a piece at most 9 by 9 beside a piece more than 15 high, close enough for a dot or a
// small kana part (above the tall piece only when square and within half its height).
bool smallBesideTall(const PageNode* p, const PageNode* q, int32_t g)
{
    const PageNode* small = isSmall(p) ? p : isSmall(q) ? q : nullptr;
    const PageNode* tall = small == p ? q : p;
    if (small == nullptr || pieceHeight(tall) <= 15)
        return false;
    if (small->box.top <= tall->box.top)
        return g < 7;
    return g < std::min(pieceHeight(tall) / 2, 15) && std::abs(pieceWidth(small) - pieceHeight(small)) <= 3;
}

// Two flat pieces (strokes of one kana) of the one-piece line and the other, the second wider but
// less than twice as wide, their union wider than 1.2 times its height.
bool flatPair(const PageNode* p, const PageNode* q, int32_t u)
{
    const int32_t wP = pieceWidth(p), wQ = pieceWidth(q);
    const int32_t w = std::max(p->box.right, q->box.right) - std::min(p->box.left, q->box.left) + 1;
    return 3 * pieceHeight(p) < wP && 3 * pieceHeight(q) < wQ && wQ > wP && wQ < 2 * wP && 10 * w > 12 * u;
}

// Whether p, overlapping q in columns, sits on o's rows; skip tells the caller to pass q over.
// Japanese lines (pieces: their smaller piece count) have rules of their own for small and flat
// pieces.
bool overlappingPieceFits(
    const PageNode* o, const PageNode* p, const PageNode* q, int32_t a, bool japanese, int32_t pieces, bool& skip)
{
    skip = false;
    const int32_t hP = pieceHeight(p), wP = pieceWidth(p), hQ = pieceHeight(q), wQ = pieceWidth(q);
    const int32_t top = std::max(p->box.top, q->box.top);
    const int32_t bottom = std::min(p->box.bottom, q->box.bottom);
    const int32_t u = top - bottom + 1;
    const int32_t g = verticalGap(p->box, q->box);
    if (10 * u < 13 * a) {
        const bool near = japanese
            ? g <= 5 || (10 * g < 3 * u && smallBesideTall(p, q, g))
            : g < 6 || (10 * g < 3 * u && ((isSmall(p) && isNarrow(q)) || (isSmall(q) && isNarrow(p))));
        // Japanese: a stroke a little apart from its partner (the lower stroke of a kana) still fits
        // when the pair lies within the rows of a text-sized piece beside it.
        return near || (japanese && hP < a && textSizedPieceHolds(o, p, q, a));
    }
    if (japanese && pieces == 1 && flatPair(p, q, u))
        return true;
    if (const PageNode* n = NormalNeighbour(p, q, a)) {
        if (hP <= 14 && wP <= 14 && hQ <= 14 && wQ <= 14 && unionWithin(p, q, n, 5))
            return true;
        // Only the side where the pair reaches beyond q is compared: q's own edge lines up with its
        // neighbour's on a tilted line as well, whatever p is.
        if ((q->box.top < p->box.top && std::abs(top - n->box.top) < 8)
            || (p->box.bottom < q->box.bottom && std::abs(bottom - n->box.bottom) <= 7)) {
            if (10 * u > 12 * a && g > 10 && 2 * a < 3 * hQ) {
                skip = true;
                return false;
            }
            return true;
        }
        if (top <= n->box.top && bottom >= n->box.bottom && u < a && pieceHeight(n) < a + 3)
            return true;
    }
    if (hP < a && textSizedPieceHolds(o, p, q, a))
        return true;
    if (japanese)
        return 10 * u < 18 * a && 10 * g < 3 * u && smallBesideTall(p, q, g);
    if (10 * u < 14 * a && 10 * g < 3 * u) {
        return (isSmall(p) && isNarrow(q) && 3 * (p->box.bottom - q->box.top) < hQ)
            || (isSmall(q) && isNarrow(p) && 3 * (q->box.bottom - p->box.top) < hP);
    }
    return false;
}

// Whether p, sharing no column with o's pieces, lies on the rows of o's text-sized pieces beside it.
bool besidePieceFits(const PageNode* o, const PageNode* p, int32_t a)
{
    if (nearestPieceBesideSharesRows(o, p, a, 15))
        return true;
    return 2 * pieceHeight(p) < a && nearbyPieceSharesRows(o, p, a, 15);
}

// A line's first piece, and the last piece higher than two thirds of its typical height walking
// back from its end (its first piece when none is).
const PageNode* lastTextPiece(const PageNode* line, int32_t typical)
{
    for (const PageNode* p = lastPiece(line); p != nullptr; p = p->prev) {
        if (3 * pieceHeight(p) > 2 * typical)
            return p;
    }
    return line->firstChild;
}

// A small raised mark (a tone mark or vowel sign) just after the reference piece.
bool isRaisedMarkAfter(
    const PageNode* mark, const PageNode* reference, const PageNode* before, int32_t typical, int32_t largest)
{
    const int32_t h = pieceHeight(mark), w = pieceWidth(mark);
    return mark->box.left - before->box.right < largest && 10 * h < 6 * typical && h >= 11 && 10 * w < 6 * typical
        && 10 * h > 7 * w && mark->box.bottom > centreRow(reference)
        && 10 * (mark->box.bottom - reference->box.top) < 2 * typical;
}

enum class PairVerdict { None, Candidate, Merge };

// Two lines apart in columns, the gap between them under 3.5 times the larger typical height.
PairVerdict sideBySide(
    const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, int32_t tA, int32_t tB, int32_t gap)
{
    const bool aLeft = a->box.left <= b->box.left;
    const PageNode* left = aLeft ? a : b;
    const PageNode* right = aLeft ? b : a;
    const int32_t tL = aLeft ? tA : tB;
    const int32_t tR = aLeft ? tB : tA;
    const int32_t m = std::min(tA, tB), mx = std::max(tA, tB);
    const PageNode* lp = lastTextPiece(left, tL);
    const PageNode* r1 = right->firstChild;
    if (lp == nullptr || r1 == nullptr)
        return PairVerdict::None;
    const int32_t reach = r1->box.left - lp->box.right;
    const int32_t overlap = rowOverlap(lp->box, r1->box);
    const int32_t lower = std::min(pieceHeight(lp), pieceHeight(r1));
    if (10 * gap < 12 * m) {
        if (m < 21 || reach >= 5 * mx)
            return PairVerdict::None;
        const int32_t needed = 2 * pieceHeight(r1) <= tR ? 0 : 6 * lower / 10;
        return overlap > needed ? PairVerdict::Merge : PairVerdict::None;
    }
    if (10 * gap >= 15 * mx)
        return PairVerdict::None;
    if (reach < 3 * mx && 10 * overlap > 3 * lower)
        return PairVerdict::Candidate;
    if (!grouping.isLanguage(GroupingLanguage::Thai) && !grouping.isLanguage(GroupingLanguage::Hindi))
        return PairVerdict::None;
    const PageNode* leftLast = lastPiece(left);
    if (isRaisedMarkAfter(r1, lp, leftLast, tL, mx))
        return PairVerdict::Candidate;
    const PageNode* rightText = right->firstChild;
    return isRaisedMarkAfter(leftLast, rightText, leftLast, tR, mx) && r1->box.left - leftLast->box.right < mx
        ? PairVerdict::Candidate
        : PairVerdict::None;
}

// A line of one small piece (an i dot, an accent, a tone mark) just off the other line. On a
// slanted line the box is set by the far end, so a mark a few rows from the letter under it can
// still lie outside the box; measured over the mark's own columns, the gap is the one the
// same-line test's near-pair rule judges.
bool isMarkOffSlantedLine(const PageNode* markLine, const PageNode* other, int32_t otherHeight)
{
    const PageNode* mark = markLine->firstChild;
    if (mark == nullptr || mark->next != nullptr || 2 * pieceHeight(mark) >= otherHeight
        || 2 * pieceWidth(mark) >= otherHeight)
        return false;
    for (const PageNode* q = other->firstChild; q != nullptr && q->box.left <= mark->box.right; q = q->next) {
        if (sharesColumns(mark->box, q->box) && verticalGap(mark->box, q->box) < 6)
            return true;
    }
    return false;
}

// The cheap test on the two line boxes; a is the line being grown.
PairVerdict pairVerdict(const CGroupingGlimmet& grouping, const PageNode* group, const PageNode* a, const PageNode* b,
    const LineMeasure& ma, const LineMeasure& mb)
{
    const bool columns = sharesColumns(a->box, b->box);
    const bool rows = sharesRows(a->box, b->box);
    if (columns && rows)
        return PairVerdict::Candidate;
    const bool japanese = grouping.isLanguage(GroupingLanguage::Japanese);
    const bool arabic = grouping.isLanguage(GroupingLanguage::Arabic);
    const bool thai = grouping.isLanguage(GroupingLanguage::Thai);
    const bool hindi = grouping.isLanguage(GroupingLanguage::Hindi);
    const int32_t tA = ma.typicalHeight, tB = mb.typicalHeight;
    const bool aAbove = ma.meanCentre > mb.meanCentre;
    const int32_t minTop = std::min(a->box.top, b->box.top);
    const int32_t maxBottom = std::max(a->box.bottom, b->box.bottom);
    if (japanese && columns && minTop + 5 >= maxBottom && tA <= 14 && ma.count == 1 && aAbove)
        return pieceWidth(a->firstChild) > 3 * pieceHeight(a->firstChild) ? PairVerdict::Candidate : PairVerdict::None;
    if (!columns) {
        const int32_t gap = std::max(a->box.left, b->box.left) - std::min(a->box.right, b->box.right);
        if (10 * gap >= 35 * std::max(tA, tB))
            return PairVerdict::None;
        if (!arabic)
            return sideBySide(grouping, a, b, tA, tB, gap);
        bool near = false, join = false;
        ArabicSideBySideJoinTest(grouping, a, b, tA, tB, ma.count, mb.count, near, join);
        return join ? PairVerdict::Merge : near ? PairVerdict::Candidate : PairVerdict::None;
    }
    if ((hindi || arabic) && std::min(ma.count, mb.count) == 1)
        return PairVerdict::Candidate;
    const int32_t vgap = maxBottom - minTop;
    bool candidate = false;
    if (thai)
        candidate = aAbove ? 100 * vgap < 35 * tB && 10 * tA <= 12 * tB : 10 * vgap < 2 * tB && 10 * tA <= 8 * tB;
    if (hindi) {
        const auto gh = static_cast<int32_t>(group->flags);
        candidate = aAbove && 10 * vgap < gh && 10 * tB < 6 * gh;
    }
    if (!candidate && !hindi && !arabic)
        candidate = isMarkOffSlantedLine(a, b, tB) || isMarkOffSlantedLine(b, a, tA);
    return candidate ? PairVerdict::Candidate : PairVerdict::None;
}

} // namespace

namespace {

bool sameLine(const PageNode* a, const PageNode* b, int32_t heightA, int32_t heightB, int32_t countA, int32_t countB,
    bool japanese)
{
    const PageNode* s = countA < countB ? a : b;
    const PageNode* o = s == a ? b : a;
    const int32_t ref = std::max(heightA, heightB);
    const int32_t n = std::min(countA, countB);
    int32_t fits = 0;
    for (const PageNode* p = s->firstChild; p != nullptr; p = p->next) {
        bool overlapped = false, fit = false;
        for (const PageNode* q = o->firstChild; q != nullptr && q->box.left <= p->box.right && !fit; q = q->next) {
            if (!sharesColumns(p->box, q->box))
                continue;
            overlapped = true;
            bool skip = false;
            fit = overlappingPieceFits(o, p, q, ref, japanese, n, skip);
        }
        if (fit || (!overlapped && besidePieceFits(o, p, ref)))
            ++fits;
    }
    return n < 2 * fits;
}

} // namespace

bool TestSameLine(
    const PageNode* a, const PageNode* b, int32_t heightA, int32_t heightB, int32_t countA, int32_t countB)
{
    return sameLine(a, b, heightA, heightB, countA, countB, false);
}

bool TestSameLineJapanese(
    const PageNode* a, const PageNode* b, int32_t heightA, int32_t heightB, int32_t countA, int32_t countB)
{
    return sameLine(a, b, heightA, heightB, countA, countB, true);
}

namespace {

enum class SameLineKind { General, Japanese, Arabic, Thai, Hindi };

SameLineKind sameLineKind(const CGroupingGlimmet& grouping)
{
    if (grouping.isLanguage(GroupingLanguage::Japanese))
        return SameLineKind::Japanese;
    if (grouping.isLanguage(GroupingLanguage::Arabic))
        return SameLineKind::Arabic;
    if (grouping.isLanguage(GroupingLanguage::Thai))
        return SameLineKind::Thai;
    if (grouping.isLanguage(GroupingLanguage::Hindi))
        return SameLineKind::Hindi;
    return SameLineKind::General;
}

bool sameLineOf(SameLineKind kind, const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b,
    const LineMeasure& ma, const LineMeasure& mb)
{
    switch (kind) {
    case SameLineKind::Japanese:
        return TestSameLineJapanese(a, b, ma.typicalHeight, mb.typicalHeight, ma.count, mb.count);
    case SameLineKind::Arabic:
        return ArabicLinePairJoinTest(grouping, a, b, ma.typicalHeight, mb.typicalHeight, ma.count, mb.count) == 1;
    case SameLineKind::Thai:
        return TestSameLineThai(grouping, a, b, ma.typicalHeight, mb.typicalHeight, ma.count, mb.count);
    case SameLineKind::Hindi:
        return TestSameLineHindi(grouping, a, b, ma.typicalHeight, mb.typicalHeight, ma.count, mb.count);
    case SameLineKind::General:
        break;
    }
    return TestSameLine(a, b, ma.typicalHeight, mb.typicalHeight, ma.count, mb.count);
}

// Thai and Hindi move only the pieces of the smaller line that sit on the other (0, 1 or 2 as
// MergeLinesChecked answers); y keeps the joined line.
int mergeCheckedOf(SameLineKind kind, const CGroupingGlimmet& grouping, PageNodePool& pool, PageNode* x,
    const LineMeasure& mx, PageNode* y, const LineMeasure& my)
{
    return kind == SameLineKind::Hindi
        ? MergeLinesCheckedHindi(grouping, pool, x, y, mx.typicalHeight, my.typicalHeight, mx.count, my.count)
        : MergeLinesChecked(grouping, pool, x, y, mx.typicalHeight, my.typicalHeight, mx.count, my.count);
}

enum class BetweenOutcome { None, OtherChanged, ScanEnds };

// Before two overlapping Thai or Hindi lines join, a line lying between them may take the smaller
// of them instead: its fitting pieces move there and the two stay apart.
BetweenOutcome offerToLineBetween(SameLineKind kind, const CGroupingGlimmet& grouping, PageNodePool& pool, PageNode* a,
    const LineMeasure& ma, PageNode* b, const LineMeasure& mb)
{
    int32_t columnGap = 0, rowGap = 0;
    const int32_t d = LinePairDistance(a, b, ma.typicalHeight, mb.typicalHeight, columnGap, rowGap);
    if (d <= 0)
        return BetweenOutcome::None;
    PageNode* k = FindLineBetween(grouping, a, b, ma.typicalHeight, mb.typicalHeight, ma.count, mb.count, d);
    if (k == nullptr)
        return BetweenOutcome::None;
    PageNode* x = mb.count < ma.count ? b : a;
    const LineMeasure& mx = x == a ? ma : mb;
    if (mergeCheckedOf(kind, grouping, pool, x, mx, k, MeasureLine(grouping, k)) == 0)
        return BetweenOutcome::None;
    return x == a ? BetweenOutcome::ScanEnds : BetweenOutcome::OtherChanged;
}

} // namespace

int MergeLinesPass(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    PageNode* group = GetFirstGroup(pool);
    if (group == nullptr)
        return 0;
    const SameLineKind kind = sameLineKind(grouping);
    const bool checked = kind == SameLineKind::Thai || kind == SameLineKind::Hindi;
    int merged = 0;
    for (PageNode* a = group->firstChild; a != nullptr; a = a->next) {
        if (a->measure == kNeverMerged || a->firstChild == nullptr)
            continue;
        LineMeasure ma = MeasureLine(grouping, a);
        for (PageNode* b = group->firstChild; b != nullptr;) {
            PageNode* next = b->next;
            if (b == a || b->measure == kNeverMerged || b->firstChild == nullptr) {
                b = next;
                continue;
            }
            const LineMeasure mb = MeasureLine(grouping, b);
            const PairVerdict verdict = pairVerdict(grouping, group, a, b, ma, mb);
            bool join = verdict == PairVerdict::Merge;
            if (verdict == PairVerdict::Candidate) {
                join = sameLineOf(kind, grouping, a, b, ma, mb);
                if (join && checked && sharesColumns(a->box, b->box)) {
                    const BetweenOutcome between = offerToLineBetween(kind, grouping, pool, a, ma, b, mb);
                    if (between == BetweenOutcome::ScanEnds)
                        return 1; // a changed, perhaps freed: the caller runs the pass again
                    if (between == BetweenOutcome::OtherChanged) {
                        merged = 1;
                        join = false;
                    }
                }
            }
            if (join) {
                const bool moved
                    = checked ? mergeCheckedOf(kind, grouping, pool, b, mb, a, ma) != 0 : JoinLines(pool, b, a);
                if (moved) {
                    RecomputeGroupBox(pool, a);
                    ma = MeasureLine(grouping, a);
                    merged = 1;
                }
            }
            b = next;
        }
    }
    return merged;
}

namespace {

// The last piece of the line (the first with `first`) higher than 0.6 of the height, or none.
const PageNode* textHighPiece(const PageNode* line, int32_t height, bool first)
{
    const PageNode* found = nullptr;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (10 * pieceHeight(p) > 6 * height) {
            found = p;
            if (first)
                break;
        }
    }
    return found;
}

bool isHindiFragmentPair(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, const LineMeasure& ma,
    const LineMeasure& mb)
{
    if (std::min(a->box.right, b->box.right) - std::max(a->box.left, b->box.left) > -2)
        return false;
    if (10 * rowOverlap(a->box, b->box) <= 8 * std::min(pieceHeight(a), pieceHeight(b)))
        return false;
    const bool aLeft = a->box.left < b->box.left;
    const PageNode* l = aLeft ? a : b;
    const PageNode* r = aLeft ? b : a;
    const LineMeasure& ml = aLeft ? ma : mb;
    const LineMeasure& mr = aLeft ? mb : ma;
    if (ml.typicalHeight >= 2 * mr.typicalHeight || ml.meanCentre >= mr.meanCentre || l->box.left <= 0
        || 4 * l->box.left >= grouping.width() || r->box.left - l->box.right >= 8 * mr.typicalHeight)
        return false;
    const PageNode* last = textHighPiece(l, ml.typicalHeight, false);
    const PageNode* first = textHighPiece(r, ml.typicalHeight, true);
    return last != nullptr && first != nullptr
        && 10 * rowOverlap(last->box, first->box) > 7 * std::min(pieceHeight(last), pieceHeight(first));
}

} // namespace

bool JoinHindiLineFragments(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    PageNode* group = GetFirstGroup(pool);
    if (group == nullptr)
        return false;
    const auto gh = static_cast<int32_t>(group->flags);
    bool joined = false;
    for (PageNode* a = group->firstChild; a != nullptr; a = a->next) {
        for (PageNode* b = group->firstChild; b != nullptr;) {
            PageNode* next = b->next;
            if (b == a || a->firstChild == nullptr || b->firstChild == nullptr) {
                b = next;
                continue;
            }
            const LineMeasure ma = MeasureLine(grouping, a);
            const LineMeasure mb = MeasureLine(grouping, b);
            if (2 * ma.typicalHeight >= gh && 2 * mb.typicalHeight >= gh
                && isHindiFragmentPair(grouping, a, b, ma, mb)) {
                while (b->firstChild != nullptr)
                    MoveGroupNodeToFront(pool, b, b->firstChild, a);
                FreeGroupSubtree(pool, b);
                SortGroupChildrenByLeft(pool, a, true);
                RecomputeGroupBox(pool, a);
                joined = true;
            }
            b = next;
        }
    }
    return joined;
}
