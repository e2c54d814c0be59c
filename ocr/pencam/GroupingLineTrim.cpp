/*
 * Decides piece by piece which parts of a text line are strays and takes them out. An entry point
 * runs a walk on each line of the first group; the walk visits the pieces in list order, compares
 * sizes and gaps with the character height a and marks what goes. Marked pieces are unlinked after
 * the walk, and the boxes are rebuilt once the lines are done, so the tests see the line's box
 * from before the trim. Gaps run from the last kept piece's right edge, so the pieces must be
 * sorted by column.
 */
#include "ocr/pencam/GroupingLineTrim.h"

#include "ocr/image/GroupTree.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingMeasures.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kNoGap = 9999;

bool rowsOverlapByLessThanHalf(const PageNode* p, const PageNode* q)
{
    // Zero or negative when the rows do not meet, which also counts as too little. Two pieces 20
    // high on rows 10 to 29 and 25 to 44 share 5 rows, and 10 < 20 holds.
    const int32_t shared = std::min(p->box.top, q->box.top) - std::max(p->box.bottom, q->box.bottom) + 1;
    return 2 * shared < std::min(pieceHeight(p), pieceHeight(q));
}

// The pieces of a line with the removals of a walk; removed pieces go back to the pool at the end.
class PieceWalk {
public:
    // Takes a snapshot of the pieces; removals are only marks, so the list and the indexes stay
    // valid during the walk.
    explicit PieceWalk(PageNode* line)
    {
        for (PageNode* p = line->firstChild; p != nullptr; p = p->next)
            m_pieces.push_back(p);
        m_removed.assign(m_pieces.size(), false);
    }

    size_t size() const { return m_pieces.size(); }
    PageNode* at(size_t i) const { return m_pieces[i]; }
    PageNode* next(size_t i) const { return i + 1 < m_pieces.size() ? m_pieces[i + 1] : nullptr; }
    bool isLast(size_t i) const { return i + 1 == m_pieces.size(); }
    void remove(size_t i) { m_removed[i] = true; }
    void removeFrom(size_t first)
    {
        for (size_t i = first; i < m_pieces.size(); ++i)
            m_removed[i] = true;
    }
    void removeUpTo(size_t last)
    {
        for (size_t i = 0; i <= last; ++i)
            m_removed[i] = true;
    }
    // The last piece before i that is still kept, or none.
    PageNode* keptBefore(size_t i) const
    {
        // Skipping marked pieces makes a gap run across whatever was removed between two kept
        // ones.
        while (i-- > 0) {
            if (!m_removed[i])
                return m_pieces[i];
        }
        return nullptr;
    }
    // Must come last: the unlinked nodes belong to the pool again while m_pieces still points to
    // them.
    void apply(PageNodePool& pool) const
    {
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            if (m_removed[i])
                UnlinkGroupNode(pool, m_pieces[i]);
        }
    }

private:
    std::vector<PageNode*> m_pieces;
    std::vector<bool> m_removed;
};

// A thin stroke at an end of the line that stands apart from its neighbour there: more than a
// columns away, or beside a text-high neighbour whose top or bottom lies more than a / 2 away.
bool standsApart(const PageNode* p, const PageNode* neighbour, int32_t gap, int32_t a)
{
    if (neighbour == nullptr)
        return false;
    return gap > a
        || (10 * pieceHeight(neighbour) > 8 * a
            && (2 * std::abs(p->box.top - neighbour->box.top) > a
                || 2 * std::abs(p->box.bottom - neighbour->box.bottom) > a));
}

void finishFirstGroup(PageNodePool& pool)
{
    PageNode* group = GetFirstGroup(pool);
    if (group == nullptr)
        return;
    // Must precede the test below: lines emptied by a walk are dropped here, and only then is it
    // known whether the group has one left.
    RecomputeGroupBoxesAndDropEmpty(pool, group);
    if (group->firstChild == nullptr)
        FreeGroupTopNode(pool, group);
}

void trimLine(const CGroupingGlimmet& grouping, PageNodePool& pool, PageNode* line)
{
    const int32_t imgW = grouping.width(), imgH = grouping.height();
    const int32_t a = line->flags != 0 ? static_cast<int32_t>(line->flags) : EstimateLineCharHeight(line);
    if (imgH >= 5 * a && 2 * a >= pieceHeight(line))
        return;
    const bool big = imgH < 3 * a;
    // Limits in tenths of a row: with a = 20, e and f stand for heights of 26 and 30 in a picture
    // under 60 rows, else for 30 and 36.
    const int32_t e = big ? 13 * a : 15 * a;
    const int32_t f = big ? 15 * a : 18 * a;
    const bool japanese = grouping.isLanguage(GroupingLanguage::Japanese);
    PieceWalk walk(line);
    int32_t g = 0;
    for (size_t i = 0; i < walk.size(); ++i) {
        PageNode* p = walk.at(i);
        const int32_t w = pieceWidth(p), h = pieceHeight(p), pl = p->box.left, pr = p->box.right;
        const PageNode* s = walk.keptBefore(i);
        const PageNode* next = walk.next(i);
        const bool tall = 10 * h > f;
        bool bar = w > (big ? 3 : 4) * a && w >= 6 * h;
        if (!bar && h >= 6 * w) {
            const bool nearEnd = walk.isLast(i) || (s != nullptr && walk.next(i + 1) == nullptr);
            const bool apart = 10 * h > e
                && ((nearEnd && standsApart(p, s, s != nullptr ? pl - s->box.right : 0, a))
                    || (s == nullptr && next != nullptr && standsApart(p, next, next->box.left - pr, a)));
            bar = tall || apart;
        }
        if (bar) {
            walk.remove(i);
            continue;
        }
        const int32_t c = s != nullptr ? pl - s->box.right : 0;
        const bool wideGap = a >= 21 && 2 * c > 3 * a;
        // g is the record gap among pieces that start past the first fifth of the picture and end
        // before its middle. A gap at the far end must reach 1.2 times it, so a widely spaced line
        // is not taken for one that has ended: with g = 40 the gap must be 48.
        if (5 * pl > imgW && wideGap && 2 * pr < imgW && c > g)
            g = c;
        if (s != nullptr) {
            const bool farEnd = (wideGap && 5 * pl > 4 * imgW) || (a >= 21 && c > 2 * a && 3 * pl > 2 * imgW);
            if (farEnd && 10 * c >= 12 * g) {
                // In Japanese the rest of the line goes with this piece; in other languages the
                // piece stays and skips the border tests.
                if (japanese) {
                    walk.removeFrom(i);
                    break;
                }
                continue;
            }
        }
        const bool atEdge = pr == imgW - 1 || p->box.bottom == 0 || p->box.top == imgH - 1;
        // Column 0 has a stricter rule: a piece there also goes when it is narrower than a / 1.3
        // and more than 3 columns before the next. With a = 26 that means a width below 20.
        if ((tall && atEdge) || (pl == 0 && (tall || (13 * w < 10 * a && next != nullptr && next->box.left - pr > 3))))
            walk.remove(i);
    }
    walk.apply(pool);
}

// The Thai and Hindi walk; Hindi differs in its character height, its removal at once and its
// far-end test.
void trimLineThaiOrHindi(const CGroupingGlimmet& grouping, PageNodePool& pool, PageNode* line, bool hindi)
{
    const int32_t imgW = grouping.width(), imgH = grouping.height();
    int32_t a = 0;
    if (!hindi) {
        a = line->flags != 0 ? static_cast<int32_t>(line->flags) : EstimateLineCharHeightFiltered(line);
    } else {
        const auto groupHeight = static_cast<int32_t>(GetFirstGroup(pool)->flags);
        const int32_t filtered = EstimateLineCharHeightFiltered(line);
        // The first height that is large enough wins: the group's, the filtered estimate, then the
        // line's own. In Hindi a is therefore at least 20.
        a = groupHeight > 19    ? groupHeight
            : filtered > 19     ? filtered
            : line->flags >= 21 ? static_cast<int32_t>(line->flags)
                                : 20;
    }
    if (a <= 0 || !(imgH < 10 * a || pieceHeight(line) > 3 * a))
        return;
    const bool gaps = a >= 21;
    const int32_t limit25 = gaps ? 5 * a / 2 : kNoGap;
    PieceWalk walk(line);
    int32_t g = 0;
    for (size_t i = 0; i < walk.size(); ++i) {
        PageNode* p = walk.at(i);
        const int32_t w = pieceWidth(p), h = pieceHeight(p), pl = p->box.left, pr = p->box.right;
        const PageNode* s = walk.keptBefore(i);
        const PageNode* next = walk.next(i);
        const int32_t c = s != nullptr ? pl - s->box.right : 0;
        const bool rightFifth = 5 * pl > 4 * imgW, leftFifth = 5 * pl < imgW;
        const bool tall = 10 * h > 24 * a, veryTall = 10 * h > 30 * a;
        const bool thinStroke = h >= 6 * w;
        const bool shortStroke = thinStroke && 10 * h <= 18 * a;
        bool removeNow = false;
        if (hindi) {
            const bool inside = pl > line->box.left + 2 * a && pr < line->box.right - 2 * a;
            removeNow = !((h <= 3 * a || 2 * w >= h || h < pieceHeight(line) - 10 || inside)
                && (2 * h >= a || w <= 3 * a || w < 6 * h));
        } else {
            removeNow = (w > (imgH < 3 * a ? 3 : 4) * a && w >= 6 * h) || (thinStroke && !shortStroke)
                || (veryTall && rightFifth);
        }
        if (removeNow) {
            walk.remove(i);
            continue;
        }
        // Thin strokes up to 1.8 a high skip these end tests but still face the gap and border
        // tests below.
        if (!shortStroke) {
            const bool slender = 10 * h > 25 * a && 3 * w < h;
            const bool nextApart = next == nullptr || next->box.left - pr > 1;
            if (rightFifth && slender && s != nullptr && c > 1 && nextApart) {
                walk.remove(i);
                continue;
            }
            if (rightFifth && 3 * h > 2 * a && s != nullptr && c > a && 3 * pieceHeight(s) > 2 * a
                && rowsOverlapByLessThanHalf(p, s)) {
                // A piece of text height on other rows, past a gap wider than a, is taken as the
                // start of a different line, so everything after it goes too.
                walk.removeFrom(i);
                break;
            }
            if (veryTall && 5 * pr < imgW) {
                walk.remove(i);
                continue;
            }
            if (leftFifth && slender && (s == nullptr || c > 1) && nextApart) {
                walk.remove(i);
                continue;
            }
            if (leftFifth && 3 * h > 2 * a && next != nullptr && next->box.left - pr > a
                && 3 * pieceHeight(next) > 2 * a && rowsOverlapByLessThanHalf(p, next)) {
                // The mirror case at the left: all pieces so far go, and the next one finds no
                // kept piece before it.
                walk.removeUpTo(i);
                continue;
            }
        }
        if (5 * pl > imgW && 2 * c > a && 3 * pr < 2 * imgW && c > g)
            g = c;
        if (s != nullptr) {
            const bool twoFifthsApart
                = gaps && 2 * c > 3 * a && rightFifth && (!hindi || rowsOverlapByLessThanHalf(p, s));
            const bool farEnd = twoFifthsApart || (gaps && c > 2 * a && 3 * pl > 2 * imgW);
            // A gap of 2.5 a counts whatever g is. Only this piece is marked, but the next gap is
            // measured from the same kept piece, so it does not shrink.
            if (farEnd && (10 * c >= 12 * g || c >= limit25)) {
                walk.remove(i);
                continue;
            }
        }
        const bool atEdge = pr == imgW - 1 || p->box.bottom == 0 || p->box.top == imgH - 1;
        const bool keptAtLeft = walk.isLast(i) || 13 * w >= 10 * a || (next != nullptr && next->box.left - pr <= 3);
        if ((tall && atEdge) || (pl == 0 && (tall || !keptAtLeft)))
            walk.remove(i);
    }
    walk.apply(pool);
}

template <typename Trim> void trimFirstGroup(PageNodePool& pool, Trim trim)
{
    PageNode* group = GetFirstGroup(pool);
    if (group == nullptr)
        return;
    // next is read after the trim, so a trim may unlink pieces but must not free the line itself.
    for (PageNode* line = group->firstChild; line != nullptr; line = line->next)
        trim(line);
    finishFirstGroup(pool);
}

} // namespace

void TrimLineNoise(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    trimFirstGroup(pool, [&](PageNode* line) { trimLine(grouping, pool, line); });
}

void TrimLineNoiseThai(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    trimFirstGroup(pool, [&](PageNode* line) { trimLineThaiOrHindi(grouping, pool, line, false); });
}

void TrimLineNoiseHindi(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    trimFirstGroup(pool, [&](PageNode* line) { trimLineThaiOrHindi(grouping, pool, line, true); });
}
