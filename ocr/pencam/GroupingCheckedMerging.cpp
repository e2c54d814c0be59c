/*
 * Decides whether two neighbouring lines of pieces are really one text line, measures how far
 * apart lines lie, and moves pieces from one line to the other. The Thai and Hindi tests let each
 * piece of the smaller line vote by pair rules, and the checked merges apply their own rules to
 * pick the pieces that move. Tests and measures read the tree, while the merges change it and may
 * free a line. Several loops stop at the first piece too far right, so a line's pieces must be
 * sorted by left edge. Ratios are kept in integers: 10 * u < 12 * a means u is below 1.2 a.
 */
#include "ocr/pencam/GroupingCheckedMerging.h"

#include "ocr/image/GroupTree.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingComponentFilters.h"
#include "ocr/pencam/GroupingMeasures.h"
#include "ocr/pencam/GroupingPairGeometry.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// The group's estimated character height (0 before a pass has set it).
int32_t groupCharHeight(const PageNode* line)
{
    return line != nullptr && line->parent != nullptr ? static_cast<int32_t>(line->parent->flags) : 0;
}

// A piece at most 9 by 9 beside a piece more than 15 high, close enough for a dot or a small mark
// (above the tall piece only when square and within half its height).
bool smallBesideTall(const PageNode* p, const PageNode* q, int32_t g)
{
    // When both pieces are small, p is taken as the small one and q then fails the height test, so
    // two marks don't pass here.
    const PageNode* small = isSmall(p) ? p : isSmall(q) ? q : nullptr;
    const PageNode* tall = small == p ? q : p;
    if (small == nullptr || pieceHeight(tall) <= 15)
        return false;
    if (small->box.top <= tall->box.top)
        return g < 7;
    // For a mark above the tall piece the gap limit grows with that piece: 24 rows high allows a
    // gap below 12, and from 30 rows on the limit stays at 15.
    return g < std::min(pieceHeight(tall) / 2, 15) && std::abs(pieceWidth(small) - pieceHeight(small)) < 4;
}

// Two flat strokes, the second wider but less than twice as wide, their union wider than 1.2 times
// its height.
bool flatPair(const PageNode* p, const PageNode* q, int32_t u)
{
    const int32_t wP = pieceWidth(p), wQ = pieceWidth(q);
    const int32_t w = std::max(p->box.right, q->box.right) - std::min(p->box.left, q->box.left) + 1;
    // The order of the arguments matters, since q must be the wider: p of 30 by 8 and q of 40 by
    // 10 can pass, but swapped they fail.
    return 3 * pieceHeight(p) < wP && 3 * pieceHeight(q) < wQ && wQ > wP && wQ < 2 * wP && 10 * w > 12 * u;
}

struct PairContext {
    const CGroupingGlimmet& grouping;
    const PageNode* other; // the line with more pieces
    int32_t a; // reference height
    int32_t e; // the group's character height (a when unknown)
    // Goes down during the vote as very wide pieces are passed over, so a rule that reads it sees
    // the count as it stands at the current piece.
    int32_t n; // pieces of the smaller line that count
};

// The neighbour rules the Thai and Hindi tests share with the general one: the pair lies on the rows
// of a text-high piece of the other line near them.
bool neighbourRulesFit(const PairContext& c, const PageNode* p, const PageNode* q)
{
    const int32_t a = c.a;
    const int32_t hP = pieceHeight(p), wP = pieceWidth(p), hQ = pieceHeight(q), wQ = pieceWidth(q);
    const int32_t top = std::max(p->box.top, q->box.top);
    const int32_t bottom = std::min(p->box.bottom, q->box.bottom);
    const int32_t u = top - bottom + 1;
    const int32_t g = verticalGap(p->box, q->box);
    if (const PageNode* nb = NormalNeighbour(p, q, a)) {
        if (hP <= 14 && wP <= 14 && hQ <= 14 && wQ <= 14 && unionWithin(p, q, nb, 5))
            return true;
        if (c.n == 1 && flatPair(p, q, u))
            return true;
        // Holds when p extends q upward or downward and the end it adds lies within 7 rows of the
        // same edge of the neighbour, as a part completing a letter would.
        const bool aligned = (q->box.top < p->box.top && std::abs(top - nb->box.top) < 8)
            || (p->box.bottom < q->box.bottom && std::abs(bottom - nb->box.bottom) <= 7);
        // An aligned pair is settled here and the later rules aren't tried. With a = 30 it is
        // refused when the union exceeds 36 rows, the gap exceeds 10 and q is higher than 20,
        // since q is then big enough to stand alone.
        if (aligned)
            return !(10 * u > 12 * a && g > 10 && 2 * a < 3 * hQ);
        if (top <= nb->box.top && bottom >= nb->box.bottom && u < a && pieceHeight(nb) < a + 3)
            return true;
    }
    // A p lower than the reference height gets a second chance against every piece of the other
    // line within 3a columns, not just the chosen neighbour; the loop's early stop relies on the
    // left order.
    if (hP < a) {
        for (const PageNode* n = c.other->firstChild; n != nullptr && n->box.left <= p->box.right + 3 * a;
             n = n->next) {
            if (n->box.right >= p->box.left - 3 * a && 10 * pieceHeight(n) < 24 * a && unionWithin(p, q, n, 5))
                return true;
        }
    }
    return false;
}

// Thai: whether p (of the smaller line) sits on the row of q (of the other line), which shares
// columns with it.
bool thaiPairFits(const PairContext& c, const PageNode* p, const PageNode* q)
{
    const int32_t a = c.a, e = c.e;
    const int32_t hP = pieceHeight(p), wP = pieceWidth(p), hQ = pieceHeight(q), wQ = pieceWidth(q);
    const int32_t u = unionHeight(p->box, q->box);
    const int32_t g = verticalGap(p->box, q->box);
    // A tiny piece measures at most a tenth of the character height each way, capped at 4: e = 35
    // gives 3, and 50 or more gives 4.
    const int32_t tinyLimit = e >= 50 ? 4 : std::min(e / 10, 4);
    const bool tiny = wP <= tinyLimit && hP <= tinyLimit;
    const int32_t maxH = std::max(hP, hQ);
    // The union height, in tenths of a, from which the stricter rules apply; it depends on the
    // taller piece. With a = 30 and a taller piece of 40 rows, f is 18, so a union of 54 rows or
    // more goes to the strict branch.
    const int32_t f = maxH >= 2 * a ? 10 : 10 * maxH >= 15 * a ? 16 : 2 * maxH < a ? 12 : 18;
    if (10 * u >= a * f) {
        const PageNode* lo = p->box.top < q->box.top ? p : q;
        const PageNode* up = lo == p ? q : p;
        const int32_t hLo = pieceHeight(lo), hUp = pieceHeight(up);
        // Holds for pieces of similar height and also for an upper piece much taller than the
        // lower one: with a = 30, an upper of 40 over a lower of 10 passes by the second half.
        const bool alike = (a < 2 * hLo && 12 * hLo >= 10 * hUp) || (a < 2 * hUp && 8 * hUp >= 10 * hLo);
        if (10 * u < 24 * a && alike) {
            // The gap decides with a narrow band of doubt. With a = 40 a gap up to 11 passes, 12
            // and 13 pass unless p is tiny or has the lower top, and 14 fails.
            if (100 * g < 33 * a)
                return !(100 * g >= 30 * a && (tiny || p->box.top < q->box.top));
            return false;
        }
        // Takes a taller union, below 2.85 a, when few pieces count and q is wide and high. The
        // neighbours must confirm that the lower piece has a descender or the upper one an
        // ascender, which would explain the extra height.
        if (c.n <= 3 && 100 * u < 285 * a && 10 * wQ > 13 * a && 16 * a < 10 * hQ && 10 * hQ < 24 * a
            && ((a < 2 * hLo && 9 * a >= 10 * hUp && HasDescenderNeighbour(c.grouping, lo, e))
                || (a < 2 * hUp && 7 * a >= 10 * hLo && HasAscenderNeighbour(c.grouping, up, e)))) {
            if (100 * g < 33 * a)
                return 100 * g < 30 * a || (10 * std::max(hP, wP) > e && p->box.top >= q->box.top);
            return false;
        }
        return neighbourRulesFit(c, p, q);
    }
    if (g < 6 || (10 * g < 3 * u && smallBesideTall(p, q, g)))
        return true;
    // Two pieces both below 0.8 a may join across the same gap limits as above, with the same band
    // between 0.30 a and 0.33 a.
    if (10 * hP < 8 * a && 10 * hQ < 8 * a && 100 * g < 33 * a
        && (100 * g < 30 * a || (!tiny && p->box.top >= q->box.top)))
        return true;
    return neighbourRulesFit(c, p, q);
}

// Hindi: the near rules hold only when the piece with the higher top is not a small mark hanging
// below a tall piece of its own line that reaches above it (a matra of the line above).
bool hindiNearRulesApply(const PageNode* p, const PageNode* q, int32_t e)
{
    const PageNode* higher = p->box.top >= q->box.top ? p : q;
    const PageNode* lower = higher == p ? q : p;
    const PageNode* before = higher->prev;
    // Each alternative lifts the restriction, so the answer is false when all of them fail. With e
    // = 30, a 10 by 10 mark is held back when the piece before it is over 18 rows high and centred
    // above the mark's top, and the other piece's top lies under that piece's bottom.
    return 2 * std::max(pieceHeight(higher), pieceWidth(higher)) >= e || before == nullptr
        || 10 * pieceHeight(before) <= 6 * e || centreRow(before) <= higher->box.top
        || lower->box.top >= before->box.bottom;
}

bool hindiPairFits(const PairContext& c, const PageNode* p, const PageNode* q)
{
    // Hindi measures against c.a, which can differ from the group's height in c.e: a group height
    // of 20 with a larger line height of 24 gives c.a = 24 and c.e = 20.
    const int32_t e = c.a;
    const int32_t hP = pieceHeight(p), hQ = pieceHeight(q);
    const int32_t u = unionHeight(p->box, q->box);
    const int32_t g = verticalGap(p->box, q->box);
    const bool near = 10 * u < 16 * e;
    if (near && hindiNearRulesApply(p, q, e)) {
        if (g < 6 || (10 * g < 3 * u && smallBesideTall(p, q, g)))
            return true;
        if (10 * hP < 8 * e && 10 * hQ < 8 * e && 100 * g < 25 * e)
            return true;
    }
    const PageNode* upper = centreRow(p) >= centreRow(q) ? p : q;
    const PageNode* lowerPiece = upper == p ? q : p;
    const int32_t hUp = pieceHeight(upper), hLo = pieceHeight(lowerPiece);
    if (10 * u < 21 * e) {
        const PageNode* mark = hP <= hQ ? p : q;
        const PageNode* host = mark == p ? q : p;
        const int32_t hMark = pieceHeight(mark), hHost = pieceHeight(host);
        // A mark on a host: the mark is below 0.6 e and below two thirds of the host, and the host
        // is more than half of e. With e = 30, a mark of 12 rows beside a host of 20 qualifies.
        if (10 * hMark < 6 * e && 3 * hMark < 2 * hHost && 2 * hHost > e) {
            const bool apart = g > 0;
            // A low, separate piece on the picture's first or last row may be the cut-off rest of
            // another line, so it isn't accepted as a mark here; the rules below can still accept
            // it.
            const bool lowerOnBottomRow = apart && lowerPiece->box.bottom <= 0 && 2 * hLo < e && 10 * hUp >= 6 * e;
            const bool upperOnTopRow
                = apart && upper->box.top >= c.grouping.height() - 1 && 2 * hUp < e && 10 * hLo >= 6 * e;
            if (!lowerOnBottomRow && !upperOnTopRow)
                return true;
        }
    }
    if (10 * u < 23 * e) {
        // Nearly touching pieces, with a gap under a twentieth of e, may reach 2.3 e together when
        // the upper piece's neighbours show that it extends both above and below the plain text
        // rows.
        if (20 * g < e && HasAscenderNeighbour(c.grouping, upper, e) && HasDescenderNeighbour(c.grouping, upper, e))
            return true;
        // A small piece over a tall one passes when the measured headline value is within a tenth
        // of e of the tall piece's whole height.
        if (10 * hLo > 16 * e && 2 * hUp < e && 10 * pieceWidth(upper) < 8 * e
            && 10 * std::abs(MeasureHeadline(c.grouping, lowerPiece) - hLo) <= e)
            return true;
    }
    // Strong row overlap is enough whatever the union height: for heights 20 and 30, an overlap of
    // 11 rows passes and 10 does not.
    if (2 * rowOverlap(p->box, q->box) > std::min(hP, hQ))
        return true;
    return near && neighbourRulesFit(c, p, q);
}

// A piece sharing no column with the other line: it sits on the rows of the other line's text-high
// pieces beside it.
bool besidePieceFits(const PairContext& c, const PageNode* p)
{
    const int32_t a = c.a;
    if (nearestPieceBesideSharesRows(c.other, p, a, 24))
        return true;
    const int32_t hP = pieceHeight(p), wP = pieceWidth(p);
    // From 0.6 a upward the nearest piece alone decides; lower pieces go on to the wider searches.
    if (10 * hP >= 6 * a)
        return false;
    if (nearbyPieceSharesRows(c.other, p, a, 24))
        return true;
    // A stroke standing over a close neighbour (a vowel sign above its letter).
    if (hP > 10 && 10 * wP < 6 * a && 7 * wP < 10 * hP) {
        // The neighbour must be centred below the stroke's bottom, fewer than a columns away and
        // at most 0.2 a away in rows: with a = 30, a row gap up to 6.
        for (const PageNode* n = c.other->firstChild; n != nullptr; n = n->next) {
            const int32_t columnGap = std::max(n->box.left, p->box.left) - std::min(n->box.right, p->box.right);
            if (columnGap < a && centreRow(n) < p->box.bottom && 10 * verticalGap(n->box, p->box) <= 2 * a)
                return true;
        }
    }
    return false;
}

bool sameLineThaiHindi(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t countA, int32_t countB, bool hindi)
{
    // The line with fewer pieces votes; with equal counts it is b.
    const PageNode* s = countA < countB ? a : b;
    const PageNode* o = s == a ? b : a;
    const int32_t largest = std::max(heightA, heightB);
    const int32_t gh = groupCharHeight(a);
    int32_t ref = largest;
    // For Hindi a group height of 26 or more replaces the larger line height as the reference. The
    // lower bound of 1 below keeps the ratio tests from working with zero.
    if (hindi && gh >= 26)
        ref = gh;
    PairContext c {grouping, o, std::max(ref, 1), gh > 0 ? gh : largest, std::min(countA, countB)};
    int32_t fits = 0, smallPieces = 0, smallFits = 0;
    for (const PageNode* p = s->firstChild; p != nullptr; p = p->next) {
        // A piece wider than three reference heights has no vote and leaves the total, so it can't
        // outweigh ordinary pieces.
        if (pieceWidth(p) > 3 * c.a) {
            --c.n;
            continue;
        }
        const bool small = pieceWidth(p) <= 10 && pieceHeight(p) <= 10;
        smallPieces += small ? 1 : 0;
        bool overlapped = false, fit = false;
        for (const PageNode* q = o->firstChild; q != nullptr && q->box.left <= p->box.right && !fit; q = q->next) {
            if (!sharesColumns(p->box, q->box))
                continue;
            overlapped = true;
            fit = hindi ? hindiPairFits(c, p, q) : thaiPairFits(c, p, q);
        }
        // The search beside p is for pieces sharing no columns with the other line; one that
        // overlapped and failed the pair rules stays a vote against.
        if (!overlapped)
            fit = besidePieceFits(c, p);
        if (fit) {
            ++fits;
            smallFits += small ? 1 : 0;
        }
    }
    // A quarter of the votes is enough, counted with or without the small pieces. With 9 pieces, 5
    // of them small, and 2 fits, one of them small, the first test fails at 8 against 9, but the
    // second passes at 4 against 4.
    return (fits >= 1 && 4 * fits >= c.n) || (smallFits < fits && 4 * (fits - smallFits) >= c.n - smallPieces);
}

// Walks the piece's neighbours in its line, left then right within 2a columns, and answers 1 when a
// text-high neighbour stands clear of the piece's edge (bottom, or top when `tops`), 0 when a
// neighbour of the plain text height lines up with it, -1 when none decides.
int neighbourEdgeVerdict(const CGroupingGlimmet& grouping, const PageNode* piece, int32_t a, bool tops)
{
    const int32_t w = grouping.width();
    auto verdict = [&](const PageNode* n) {
        const int32_t h = pieceHeight(n);
        const int32_t clear = tops ? piece->box.top - n->box.top : n->box.bottom - piece->box.bottom;
        // With a = 30, a neighbour 24 to 71 rows high whose edge is at least 9 rows inside the
        // piece's edge shows that the piece extends beyond the text rows.
        if (8 * a <= 10 * h && 10 * h < 24 * a && 10 * clear >= 3 * a)
            return 1;
        const int32_t edge = tops ? n->box.top - piece->box.top : n->box.bottom - piece->box.bottom;
        // A neighbour within a tenth of a in both height and edge shows the opposite: at a = 30, a
        // height of 27 to 33 and edges at most 3 rows apart.
        if (10 * std::abs(h - a) <= a && 10 * std::abs(edge) <= a)
            return 0;
        return -1;
    };
    for (const PageNode* n = piece->prev; n != nullptr && n->box.right >= piece->box.left - 2 * a; n = n->prev) {
        // Stops at a piece set apart by more than a / 2 near the picture's side, since it may not
        // belong to the text. The zone is the left tenth here and the right fifth in the walk
        // below: columns under 40 and over 320 for a width of 400.
        if (10 * n->box.left < w && n->next != nullptr && 2 * (n->next->box.left - n->box.right) > a)
            break;
        if (const int v = verdict(n); v >= 0)
            return v;
    }
    for (const PageNode* n = piece->next; n != nullptr && n->box.left <= piece->box.right + 2 * a; n = n->next) {
        if (5 * n->box.left > 4 * w && n->prev != nullptr && 2 * (n->box.left - n->prev->box.right) > a)
            break;
        if (const int v = verdict(n); v >= 0)
            return v;
    }
    return -1;
}

// The reference height of a checked merge: the group's character height or the larger typical height
// of the two lines, by which is more trustworthy for their sizes.
int32_t checkedMergeReference(const CGroupingGlimmet& grouping, const PageNode* x, int32_t heightX, int32_t heightY,
    int32_t countX, int32_t countY, bool hindi)
{
    const int32_t gh = groupCharHeight(x);
    const int32_t m = std::max(heightX, heightY);
    // Without a group estimate the lines' own height is used, at least 1 so that it can serve as a
    // reference.
    if (gh <= 0)
        return std::max(m, 1);
    const int32_t h = grouping.height();
    // The count belongs to the line that supplied the larger height, because it tells how many
    // pieces back that height.
    const int32_t count = heightX >= heightY ? countX : countY;
    if (2 * gh > 3 * m)
        return gh;
    // A group height that is small for the picture gives way to m: below 60 for a picture 200 rows
    // high, and below 45 for one of 300, where the lower share applies.
    if (h * (h <= 200 ? 30 : 15) > 100 * gh)
        return m;
    if (10 * m > 14 * gh)
        return gh;
    if (hindi) {
        // At this point m is at most 1.4 gh, so Hindi takes m up to 0.8 gh and gh above that: with
        // gh = 50, m = 40 is kept and m = 41 gives 50.
        if (count > 5 || 10 * m <= 12 * gh)
            return 10 * m <= 8 * gh ? m : 10 * m < 15 * gh ? gh : m;
        return gh;
    }
    // More than five pieces make the line's own height count. With gh = 50 and m = 65, six pieces
    // give 65 and four give 50.
    if (count > 5)
        return m;
    return 12 * gh < 10 * m ? gh : m;
}

// The piece of the line overlapping p in the most columns (the nearer in rows among equals).
const PageNode* bestColumnPartner(const PageNode* line, const PageNode* p)
{
    const PageNode* best = nullptr;
    int32_t bestOverlap = 0, bestGap = INT_MAX;
    for (const PageNode* q = line->firstChild; q != nullptr; q = q->next) {
        const int32_t overlap = std::min(p->box.right, q->box.right) - std::max(p->box.left, q->box.left) + 1;
        if (overlap <= 0)
            continue;
        const int32_t gap = verticalGap(p->box, q->box);
        if (overlap > bestOverlap || (overlap == bestOverlap && gap < bestGap)) {
            best = q;
            bestOverlap = overlap;
            bestGap = gap;
        }
    }
    return best;
}

bool movesBeside(const PageNode* target, const PageNode* p, int32_t r, bool hindi)
{
    // Used for a piece with no column partner in the target. With r = 30 it looks 60 columns to
    // each side, or 150 for Hindi, and skips target pieces too tall to show the text rows.
    const int32_t reach = hindi ? 5 * r : 2 * r;
    for (const PageNode* n = target->firstChild; n != nullptr; n = n->next) {
        if (10 * pieceHeight(n) >= (hindi ? 21 : 24) * r)
            continue;
        if (n->box.right < p->box.left - reach || n->box.left > p->box.right + reach)
            continue;
        const int32_t gap = verticalGap(n->box, p->box);
        // The Hindi limit is one row wider: at r = 30 it accepts a gap of 9, the other one a gap
        // of 8.
        if (hindi ? 10 * (gap - 1) < 3 * r : 10 * gap < 3 * r)
            return true;
    }
    return false;
}

// p lies nearer than q to the rows of q's two neighbours in its line.
bool nearerToQsNeighbours(const PageNode* p, const PageNode* q)
{
    int32_t sum = 0, count = 0;
    for (const PageNode* n : {q->prev, q->next}) {
        if (n != nullptr) {
            sum += centreRow(n);
            ++count;
        }
    }
    // A q standing alone in its line gives no row to compare with, so it can't support a move.
    if (count == 0)
        return false;
    const int32_t reference = sum / count;
    return std::abs(centreRow(p) - reference) < std::abs(centreRow(q) - reference);
}

bool pieceMoves(
    const CGroupingGlimmet& grouping, const PageNode* p, const PageNode* q, int32_t r, int32_t gh, bool hindi)
{
    const int32_t h = grouping.height();
    const int32_t gQ = verticalGap(p->box, q->box);
    const int32_t hP = pieceHeight(p);
    const int32_t u = unionHeight(p->box, q->box);
    // A gap below 0.30 r makes p a candidate at once. Up to 0.33 r it still is one unless it is
    // tiny or has the lower top; otherwise the union must be low, or p must be of text height and
    // nearer to the rows of q's neighbours.
    bool mover = 100 * gQ < 30 * r;
    if (!mover) {
        const bool tiny = std::max(pieceWidth(p), hP) <= std::min(gh / 10, 4);
        if (100 * gQ >= 33 * r || tiny || p->box.top < q->box.top) {
            const int32_t tallest = hindi ? 21 : 24;
            mover = (hindi ? u < r : 10 * u < 12 * r)
                || (6 * r < 10 * hP && 10 * hP < tallest * r && nearerToQsNeighbours(p, q));
        } else {
            mover = true;
        }
    }
    if (!mover)
        return false;
    // The refusals below need a character height that is large for the picture, by the same shares
    // that checkedMergeReference uses: at least 30 for a picture 100 rows high.
    const bool largeText = h * (h <= 200 ? 30 : 15) <= 100 * gh;
    const bool belowCentre = p->box.top < centreRow(q);
    // When q has a descender, a piece below its centre may belong to the next line down, so it
    // stays where it is.
    if (belowCentre && largeText && HasDescenderNeighbour(grouping, q, gh))
        return false;
    if (hindi && belowCentre && largeText) {
        if (10 * pieceWidth(p) > 8 * gh && 10 * pieceWidth(q) > 8 * gh && p->box.bottom < q->box.bottom)
            return false;
    }
    // The mirror case for Hindi: a p wholly above q stays when it is wide, from 52 columns at gh =
    // 60, or when q already has an ascender.
    if (hindi && largeText && q->box.top < p->box.bottom
        && (100 * pieceWidth(p) > 85 * gh || HasAscenderNeighbour(grouping, q, gh)))
        return false;
    return true;
}

void exchangeContents(PageNodePool& pool, PageNode* x, PageNode* y)
{
    // The boxes still describe the old contents after the swap, so both are recomputed.
    std::swap(x->firstChild, y->firstChild);
    RecomputeGroupBox(pool, x);
    RecomputeGroupBox(pool, y);
}

int mergeChecked(const CGroupingGlimmet& grouping, PageNodePool& pool, PageNode* x, PageNode* y, int32_t heightX,
    int32_t heightY, int32_t countX, int32_t countY, bool hindi)
{
    // Pieces leave the line with fewer of them; with equal counts they leave x.
    PageNode* s = countY < countX ? y : x;
    PageNode* t = s == x ? y : x;
    const int32_t r = std::max(checkedMergeReference(grouping, x, heightX, heightY, countX, countY, hindi), 1);
    const int32_t gh = groupCharHeight(x) > 0 ? groupCharHeight(x) : r;
    // Movers are collected before any is moved, because moving changes the links this loop follows
    // and the target line in which partners are looked up.
    std::vector<PageNode*> movers;
    for (PageNode* p = s->firstChild; p != nullptr; p = p->next) {
        const PageNode* q = bestColumnPartner(t, p);
        if (q == nullptr ? movesBeside(t, p, r, hindi) : pieceMoves(grouping, p, q, r, gh, hindi))
            movers.push_back(p);
    }
    if (movers.empty())
        return 0;
    for (PageNode* p : movers)
        MoveGroupNodeToFront(pool, s, p, t);
    // Moved pieces arrive at the front, so the order is restored before the column merge and again
    // after it.
    SortGroupChildrenByLeftThenRight(pool, t, true);
    MergeLinePiecesByColumns(pool, t);
    SortGroupChildrenByLeftThenRight(pool, t, true);
    // Callers find the merged line in y whichever way the pieces went; if they moved from y into
    // x, the contents are exchanged and x keeps the leftovers.
    if (s == y) {
        exchangeContents(pool, x, y);
        SortGroupChildrenByLeftThenRight(pool, x, true);
        SortGroupChildrenByLeftThenRight(pool, y, true);
    }
    RecomputeGroupBox(pool, y);
    // An emptied x is freed, so after an answer of 1 the caller must drop its pointer to it. The
    // answer 2 means that both lines remain, and 0 that nothing moved.
    if (x->firstChild == nullptr) {
        FreeGroupSubtree(pool, x);
        return 1;
    }
    RecomputeGroupBox(pool, x);
    return 2;
}

} // namespace

bool TestSameLineThai(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t countA, int32_t countB)
{
    return sameLineThaiHindi(grouping, a, b, heightA, heightB, countA, countB, false);
}

bool TestSameLineHindi(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t countA, int32_t countB)
{
    return sameLineThaiHindi(grouping, a, b, heightA, heightB, countA, countB, true);
}

// Averages, over the pieces of x within y's columns, the row gap to the closest piece of y. True
// marks a doubtful mean, which LinePairDistance answers by measuring the other way round.
bool MeasureLineRowGap(const PageNode* x, const PageNode* y, int32_t a, int32_t& meanGap)
{
    int32_t measured = 0, small = 0, pieces = 0;
    int64_t sum = 0;
    for (const PageNode* p = x->firstChild; p != nullptr; p = p->next) {
        ++pieces;
        if (!sharesColumns(p->box, y->box))
            continue;
        const PageNode* closest = nullptr;
        int32_t gap = INT_MAX;
        auto consider = [&](const PageNode* q) {
            const int32_t g = verticalGap(p->box, q->box) - 1;
            if (g < gap) {
                gap = g;
                closest = q;
            }
        };
        for (const PageNode* q = y->firstChild; q != nullptr; q = q->next) {
            if (sharesColumns(p->box, q->box))
                consider(q);
        }
        if (closest != nullptr) {
            // A low piece may face a mark instead of the text, so the search widens by a columns
            // on both sides and a smaller gap replaces the first. The range is fixed beforehand
            // and doesn't grow with each find.
            if ((8 * pieceHeight(p) < 5 * a || 8 * pieceHeight(closest) < 5 * a) && gap > 0) {
                const int32_t from = std::min(p->box.left, closest->box.left) - a;
                const int32_t to = std::max(p->box.right, closest->box.right) + a;
                for (const PageNode* q = y->firstChild; q != nullptr; q = q->next) {
                    if (q->box.right >= from && q->box.left <= to)
                        consider(q);
                }
            }
        } else {
            // Between two pieces of y: the one on either side decides.
            const PageNode* left = nullptr;
            const PageNode* right = nullptr;
            for (const PageNode* q = y->firstChild; q != nullptr; q = q->next) {
                if (q->box.right < p->box.left && (left == nullptr || q->box.right > left->box.right))
                    left = q;
                if (q->box.left > p->box.right && (right == nullptr || q->box.left < right->box.left))
                    right = q;
            }
            if (left != nullptr)
                consider(left);
            if (right != nullptr)
                consider(right);
            if (closest == nullptr)
                continue;
        }
        ++measured;
        sum += gap;
        // The condition covers both comparisons, so a pair counts once even when both of its
        // pieces are below half of a.
        small += 2 * pieceHeight(p) < a || 2 * pieceHeight(closest) < a ? 1 : 0;
    }
    if (measured == 0) {
        meanGap = 0;
        return false;
    }
    meanGap = static_cast<int32_t>(sum / measured);
    // Doubtful means that at least half of the measured pairs involve a low piece, some pieces of
    // x went unmeasured and the mean is positive: for example 5 pieces, 4 measured, 2 of those
    // pairs small.
    return 2 * small >= measured && measured < pieces && meanGap > 0;
}

int32_t LinePairDistance(
    const PageNode* x, const PageNode* y, int32_t heightX, int32_t heightY, int32_t& columnGap, int32_t& rowGap)
{
    const int32_t t = std::max(heightX, heightY);
    // An empty line gives distance 0 with both gaps 0, so a caller that needs real distances must
    // rule out empty lines first.
    if (x->firstChild == nullptr || y->firstChild == nullptr) {
        columnGap = 0;
        rowGap = 0;
        return 0;
    }
    if (sharesColumns(x->box, y->box)) {
        const bool xNarrower = pieceWidth(x) <= pieceWidth(y);
        const PageNode* narrow = xNarrower ? x : y;
        const PageNode* wide = xNarrower ? y : x;
        int32_t gap = 0;
        // A doubtful mean is measured again from the wide line and the smaller value wins: 12 one
        // way and 7 the other give 7.
        if (MeasureLineRowGap(narrow, wide, t, gap)) {
            int32_t back = 0;
            MeasureLineRowGap(wide, narrow, t, back);
            gap = std::min(gap, back);
        }
        columnGap = 0;
        rowGap = gap;
        return gap;
    }
    const bool xLeft = x->box.left <= y->box.left;
    const PageNode* left = xLeft ? x : y;
    const PageNode* right = xLeft ? y : x;
    const int32_t tLeft = xLeft ? heightX : heightY;
    const int32_t tRight = xLeft ? heightY : heightX;
    const PageNode* last = lastPiece(left);
    const PageNode* first = right->firstChild;
    columnGap = first->box.left - last->box.right;
    int32_t overlap = std::min(last->box.top, first->box.top) - std::max(last->box.bottom, first->box.bottom);
    // The end pieces alone could be marks, so pieces above half their line's height and within 2t
    // columns of the facing ends also count, and the largest row overlap is kept.
    for (const PageNode* p = left->firstChild; p != nullptr; p = p->next) {
        if (p->box.right < last->box.right - 2 * t || 2 * pieceHeight(p) <= tLeft)
            continue;
        for (const PageNode* q = right->firstChild; q != nullptr && q->box.left <= first->box.left + 2 * t;
             q = q->next) {
            if (2 * pieceHeight(q) <= tRight)
                continue;
            overlap = std::max(overlap, std::min(p->box.top, q->box.top) - std::max(p->box.bottom, q->box.bottom));
        }
    }
    rowGap = -overlap;
    // Rows weigh four times as much as columns: a column gap of 40 with an overlap of 10 gives 0,
    // while rows 5 apart give 60. The result can be negative.
    return columnGap - 4 * overlap;
}

// Looks among the sibling lines for one nearer to the smaller of the two lines than the given
// distance, and returns the first in list order, not the nearest.
PageNode* FindLineBetween(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t countA, int32_t countB, int32_t distance)
{
    const PageNode* x = countB < countA ? b : a;
    const int32_t heightX = x == a ? heightA : heightB;
    for (PageNode* k = a->parent != nullptr ? a->parent->firstChild : nullptr; k != nullptr; k = k->next) {
        // These cheap box tests come first so that MeasureLine runs just for lines that could
        // qualify.
        if (k == a || k == b || k->firstChild == nullptr || !sharesColumns(k->box, x->box)
            || verticalGap(k->box, x->box) >= distance)
            continue;
        int32_t columnGap = 0, rowGap = 0;
        if (LinePairDistance(k, x, MeasureLine(grouping, k).typicalHeight, heightX, columnGap, rowGap) < distance)
            return k;
    }
    return nullptr;
}

int MergeLinesChecked(const CGroupingGlimmet& grouping, PageNodePool& pool, PageNode* x, PageNode* y, int32_t heightX,
    int32_t heightY, int32_t countX, int32_t countY)
{
    return mergeChecked(grouping, pool, x, y, heightX, heightY, countX, countY, false);
}

int MergeLinesCheckedHindi(const CGroupingGlimmet& grouping, PageNodePool& pool, PageNode* x, PageNode* y,
    int32_t heightX, int32_t heightY, int32_t countX, int32_t countY)
{
    return mergeChecked(grouping, pool, x, y, heightX, heightY, countX, countY, true);
}

bool HasDescenderNeighbour(const CGroupingGlimmet& grouping, const PageNode* piece, int32_t a)
{
    // A piece below 1.2 a is too low to extend beyond the text rows, so the neighbours aren't
    // consulted.
    if (a <= 0 || 10 * pieceHeight(piece) < 12 * a)
        return false;
    if (const int v = neighbourEdgeVerdict(grouping, piece, a, false); v >= 0)
        return v == 1;
    if (grouping.isLanguage(GroupingLanguage::Hindi)) {
        const int32_t d = MeasureHeadline(grouping, piece);
        // With no deciding neighbour, Hindi falls back on the headline measure, which must exceed
        // 1.2 a: at a = 30, at least 37.
        return d > 0 && 12 * a < 10 * d;
    }
    return false;
}

bool HasAscenderNeighbour(const CGroupingGlimmet& grouping, const PageNode* piece, int32_t a)
{
    if (a <= 0 || 10 * pieceHeight(piece) < 12 * a)
        return false;
    if (const int v = neighbourEdgeVerdict(grouping, piece, a, true); v >= 0)
        return v == 1;
    if (grouping.isLanguage(GroupingLanguage::Hindi)) {
        const int32_t d = MeasureHeadline(grouping, piece);
        // For an ascender the headline measure must differ from the piece's height by more than
        // 0.2 a: at a = 30, by at least 7 rows.
        return d > 0 && 2 * a < 10 * std::abs(d - pieceHeight(piece));
    }
    return false;
}
