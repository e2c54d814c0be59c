/*
 * Joins letter pieces that the cutting left apart, picks out quote marks, and draws each piece's
 * cell bitmap. MergeArabicPieces walks the text line's children with a window of up to three
 * pieces, asks the verdict functions what the window holds, and hands the joins to
 * MergeTwoArabicPieces, which MarkArabicQuotes uses too. The node list and the label map are
 * shared state: a join removes nodes and may relabel ink, so pointers to absorbed pieces must not
 * be used after it. BuildArabicCellBitmaps belongs last, because it replaces each piece's box,
 * which the merging tests measure, with a cell that may be wider.
 */
#include "ocr/alpha/frame2/arabic/ArabicBodyMerges.h"

#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicLineChildren.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Whether the larger of a and b is less than (at most) hundredths / 100 times the smaller.
bool ratioBelow(int32_t a, int32_t b, int32_t hundredths)
{
    // Integer arithmetic keeps the limit exact: with 150, sizes 10 and 14 pass (1400 < 1500),
    // while 10 and 15 do not. ratioAtMost lets 10 and 15 through.
    return 100 * std::max(a, b) < hundredths * std::min(a, b);
}

bool ratioAtMost(int32_t a, int32_t b, int32_t hundredths)
{
    return 100 * std::max(a, b) <= hundredths * std::min(a, b);
}

// A looped piece, unmarked by markSide, whose height less the pen is at most 10/13 of its width:
// with a pen of 3 and a height of 16 it must be at least 17 columns wide.
bool flatLoop(const LineNode* p, int32_t stroke)
{
    return p->arabic.loopFlag != 0 && 13 * (ArabicHeight(p) - stroke) <= 10 * ArabicWidth(p) && p->arabic.markSide == 0;
}

// The gap before a piece: to the nearest piece before it, 0 without one.
int32_t gapBefore(const LineNode* p)
{
    const LineNode* before = PreviousArabicPiece(p);
    return before != nullptr ? p->box.left - before->box.right : 0;
}

// A narrow upright piece on the baseline, without a loop or marks below: a tooth.
bool isTooth(const LineNode* p)
{
    return p->arabic.extentCode == 0 && ArabicWidth(p) <= ArabicHeight(p) && p->arabic.loopFlag == 0;
}

// What to do with the window: hold asks for one more piece, drop gives the window up and goes on
// after its last piece, and restart gives up the first piece alone and tries the second as a new
// first. Restart therefore needs a window of at least two.
enum class Verdict { hold, drop, restart, mergeFirstTwo, mergeFirstTwoAsThree, mergeFirstLast, mergeLastTwo };

// The window after a final letter whose tail dips and comes back (noon, yeh).
Verdict afterDescender(const std::vector<LineNode*>& w, int32_t stroke)
{
    const LineNode* p1 = w[0];
    const LineNode* p2 = w.size() > 1 ? w[1] : nullptr;
    if (p2 == nullptr)
        return Verdict::hold;
    // A flat loop of about the first piece's width completes the letter at once. A bare tooth
    // proves nothing yet, so a third piece is awaited.
    if (w.size() == 2) {
        if ((p2->arabic.extentCode == 0 || p2->arabic.extentCode == 2) && flatLoop(p2, stroke)
            && ratioBelow(ArabicWidth(p1), ArabicWidth(p2), 150) && p2->arabic.markCount < 2)
            return Verdict::mergeFirstTwo;
        if (isTooth(p2) && p2->arabic.markSide == 0)
            return Verdict::hold;
        return Verdict::drop;
    }
    const LineNode* p3 = w[2];
    const int32_t w2 = ArabicWidth(p2), w3 = ArabicWidth(p3), h2 = ArabicHeight(p2), h3 = ArabicHeight(p3);
    if (p3->arabic.extentCode == 0 && p3->arabic.loopFlag == 0) {
        if (h3 < w3 || !ratioAtMost(h2, h3, 180) || !ratioAtMost(w2, w3, 190) || p3->arabic.markSide != 0)
            return Verdict::restart;
        // The first piece must be clearly wider than the last tooth and the middle one near it:
        // with a last tooth of 10 columns, the first needs 16 or more and the gap after it must
        // stay under 20.
        if (10 * ArabicWidth(p1) <= 15 * w3 || p2->box.left - p1->box.right >= 2 * w3)
            return Verdict::restart;
        return Verdict::mergeFirstLast;
    }
    if (p3->arabic.loopFlag != 0) {
        // A narrow unmarked tooth leading into a flat loop belongs to the loop, not to the tail
        // before it, so the last two join and the first stays alone. With a tooth of 5 columns the
        // loop may be 11 to 39 wide.
        const bool bowl = 10 * w3 >= 13 * (h3 - stroke) && p3->arabic.markSide == 0 && h3 >= h2
            && p3->arabic.markCount < 2 && 2 * w2 < w3 && w3 < 8 * w2 && p2->arabic.markCount == 0;
        return bowl ? Verdict::mergeLastTwo : Verdict::restart;
    }
    return Verdict::restart;
}

Verdict pairVerdict(const LineNode* p1, const LineNode* p2, int32_t stroke)
{
    if (p2->arabic.extentCode != 0 && p2->arabic.extentCode != 2)
        return Verdict::drop;
    const int32_t w1 = ArabicWidth(p1), w2 = ArabicWidth(p2), h1 = ArabicHeight(p1), h2 = ArabicHeight(p2);
    if (flatLoop(p2, stroke) && h1 <= h2 && 2 * w1 < w2 && w2 < 8 * w1 && p2->arabic.markCount < 2
        && p1->arabic.markCount == 0)
        return Verdict::mergeFirstTwo;
    // One tooth beside a second piece of clearly different width, with rowsFlag set and no
    // columnsFlag; the caller then records the result as three pieces although two were joined.
    if (p2->arabic.columnsFlag == 0 && h2 - 1 <= w2 && !ratioBelow(w1, w2, 150) && p2->arabic.rowsFlag != 0
        && ratioAtMost(h1, h2, 160))
        return Verdict::mergeFirstTwoAsThree;
    // The second tooth may be wider than the first without limit, but if narrower, by no more than
    // 1.75 times. The gap between them may exceed the gap before the first by 10 columns at most.
    if (p2->arabic.extentCode == 0 && isTooth(p2) && p2->arabic.markSide == 0) {
        if ((w2 < w1 && !ratioAtMost(w1, w2, 175)) || !ratioAtMost(h1, h2, 150))
            return Verdict::restart;
        return p2->box.left - 10 - p1->box.right <= gapBefore(p1) ? Verdict::hold : Verdict::restart;
    }
    return Verdict::drop;
}

bool dipsAndComesBack(const LineNode* p)
{
    return p->arabic.descenderShape == 1 && p->arabic.markCount == 0;
}

Verdict windowVerdict(const std::vector<LineNode*>& w, int32_t stroke)
{
    // A tail that dips and comes back has rules of its own for every window size, so it is tested
    // before the size is looked at.
    const LineNode* p1 = w[0];
    if (dipsAndComesBack(p1))
        return afterDescender(w, stroke);
    if (w.size() == 1) {
        const bool hold
            = isTooth(p1) && p1->arabic.rowsFlag == 0 && p1->arabic.markSide == 0 && p1->arabic.markCount == 0;
        return hold ? Verdict::hold : Verdict::drop;
    }
    if (w.size() == 2)
        return pairVerdict(p1, w[1], stroke);
    // A window gets to three pieces here only through two holds, so the first two are already
    // known to be bare teeth of similar height.
    const LineNode* p2 = w[1];
    const LineNode* p3 = w[2];
    const int32_t w1 = ArabicWidth(p1), w2 = ArabicWidth(p2), w3 = ArabicWidth(p3);
    if (isTooth(p3)) {
        // Three teeth in a row, evenly spaced: a seen or sheen cut at its teeth. Two teeth may
        // differ by a pen's width and a half, at least 6 columns: the cuts fall on either side of
        // the joins between them, which grow with the print.
        const int32_t gap = gapBefore(p1);
        // A pen of 3 gives 5, raised to 6, so widths may differ by up to 5 columns; a pen of 5
        // gives 8, so by up to 7.
        const int32_t unevenness = std::max(6, 3 * stroke / 2 + 1);
        const bool teeth = p3->arabic.markSide == 0 && p3->arabic.markCount < 2 && w1 <= 2 * w3 && w3 <= 2 * w1
            && p2->box.left - 10 - p1->box.right <= gap && (std::abs(w3 - w2) < unevenness || ratioAtMost(w2, w3, 165))
            && ratioAtMost(ArabicHeight(p2), ArabicHeight(p3), 190) && p3->box.left - 4 - p2->box.right <= gap;
        return teeth && 10 * ArabicHeight(p1) < 15 * ArabicHeight(p3) ? Verdict::mergeFirstLast : Verdict::restart;
    }
    if (flatLoop(p3, stroke)) {
        const bool bowl = ArabicHeight(p2) <= ArabicHeight(p3) && p3->arabic.markCount < 2 && 2 * w2 < w3 && w3 < 8 * w2
            && p2->arabic.markCount == 0;
        return bowl ? Verdict::mergeLastTwo : Verdict::restart;
    }
    return Verdict::drop;
}

// A small upright piece hanging clear of the baseline. Rows grow upward, so its bottom must lie
// more than mq rows above the mean baseline.
bool quoteLike(const LineNode* s, int32_t markWidth, int32_t markHeight, int32_t mq)
{
    return ArabicHeight(s) < 4 * markHeight && ArabicWidth(s) < ArabicHeight(s) && ArabicWidth(s) <= 2 * markWidth
        && s->box.bottom - s->arabic.meanBaseline > mq;
}

bool loneBare(const LineNode* p)
{
    return p != nullptr && IsArabicPiece(p) && p->arabic.form == 0 && p->arabic.markCount == 0;
}

} // namespace

// Absorbs r, and every piece and space between, into q. r must follow q among the same children:
// the walk stops at r, and without meeting it would swallow the rest of the line.
void MergeTwoArabicPieces(LineWorkArea& area, LabelMap& labels, LineNode* q, LineNode* r)
{
    ArabicComponentFields& f = q->arabic;
    q->box.left = std::min(q->box.left, r->box.left);
    q->box.right = std::max(q->box.right, r->box.right);
    // r's fields are read before the walk, which removes r.
    f.loopFlag = r->arabic.loopFlag;
    f.aspectClass = 0;
    // The merged piece loses its right join when r had none: 3 with 1 gives 0, and 2 with 1 gives
    // 1. In other cases q's form stands.
    if (r->arabic.form == 1 && (f.form == 2 || f.form == 3))
        f.form = f.form == 3 ? 0 : 1;
    for (LineNode* n = q->next; n != nullptr;) {
        LineNode* next = n->next;
        const bool last = n == r;
        if (IsArabicSpace(n)) {
            RemoveComponentNode(area, n);
        } else if (IsArabicPiece(n)) {
            q->box.top = std::max(q->box.top, n->box.top);
            q->box.bottom = std::min(q->box.bottom, n->box.bottom);
            ++f.pieceCount;
            LineNode** link = &f.nextMark;
            // Finds the end of q's mark chain, going no further than markCount links. The count
            // must be raised after this, or the walk would run on into the marks just added.
            for (int32_t i = 0; *link != nullptr && i < f.markCount; ++i)
                link = &(*link)->arabic.nextMark;
            *link = n->arabic.nextMark;
            f.markCount += n->arabic.markCount;
            // Pieces cut from one body share a label and need no repainting. Others take q's label
            // inside their own box, so that the merged piece can later be drawn by one label.
            if (n->labelId != q->labelId) {
                for (int32_t y = n->box.bottom; y <= n->box.top; ++y)
                    for (int32_t x = n->box.left; x <= n->box.right; ++x)
                        if (labels.at(x, y) == n->labelId)
                            labels.at(x, y) = q->labelId;
            }
            RemoveComponentNode(area, n);
        }
        if (last)
            break;
        n = next;
    }
}

void MergeArabicPieces(LineWorkArea& area, LineNode* textLine, LabelMap& labels, int32_t stroke)
{
    std::vector<LineNode*> w;
    bool afterSpace = false;
    for (LineNode* n = textLine->firstChild; n != nullptr;) {
        // A space empties the window, so no join made here crosses one.
        if (IsArabicSpace(n)) {
            w.clear();
            afterSpace = true;
        }
        if (!IsArabicPiece(n)) {
            n = n->next;
            continue;
        }
        // A word's last letter comes first after the space; only a final tail that dips and comes
        // back (a seen's, a noon's) starts a window there, its teeth following it.
        if (w.empty() && afterSpace) {
            afterSpace = false;
            if (!dipsAndComesBack(n)) {
                n = n->next;
                continue;
            }
        }
        // A piece that does not start to the right of the one before breaks the left-to-right
        // order that the gap tests rely on. It is passed over as well, not tried as a new first.
        if (!w.empty() && n->box.left <= w.back()->box.left) {
            w.clear();
            n = n->next;
            continue;
        }
        w.push_back(n);
        const Verdict v = windowVerdict(w, stroke);
        if (v == Verdict::hold && w.size() < 3) {
            n = n->next;
            continue;
        }
        if (v == Verdict::restart) {
            n = w[1];
            w.clear();
            continue;
        }
        LineNode* merged = nullptr;
        if (v == Verdict::mergeFirstTwo || v == Verdict::mergeFirstTwoAsThree || v == Verdict::mergeFirstLast) {
            merged = w[0];
            // Naming the third piece takes in the second too, since the merge absorbs what lies
            // between.
            MergeTwoArabicPieces(area, labels, w[0], v == Verdict::mergeFirstLast ? w[2] : w[1]);
            if (v == Verdict::mergeFirstTwoAsThree)
                merged->arabic.pieceCount = 3;
        } else if (v == Verdict::mergeLastTwo) {
            merged = w[1];
            MergeTwoArabicPieces(area, labels, w[1], w[2]);
        }
        w.clear();
        // The current piece may have been absorbed, so the walk goes on from the surviving one.
        n = merged != nullptr ? merged->next : n->next;
    }
}

void MarkArabicQuotes(
    LineWorkArea& area, LineNode* textLine, LabelMap& labels, int32_t stroke, int32_t markWidth, int32_t markHeight)
{
    // With a mark height of 6 and a pen of 4 this is min(9, 6) = 6, so a quote's bottom must be at
    // least 7 rows above the baseline.
    const int32_t mq = std::min(15 * markHeight / 10, 15 * stroke / 10);
    for (LineNode* s = textLine->firstChild; s != nullptr; s = s->next) {
        if (!loneBare(s))
            continue;
        if (quoteLike(s, markWidth, markHeight, mq)) {
            // The partner of a double quote is sought two nodes on, past the one node expected
            // between them.
            LineNode* r = s->next != nullptr ? s->next->next : nullptr;
            if (loneBare(r) && quoteLike(r, markWidth, markHeight, mq)
                && r->box.left - s->box.right < 2 * ArabicWidth(r)) {
                MergeTwoArabicPieces(area, labels, s, r);
                s->arabic.forcedClass = static_cast<int16_t>(CodeToArabicClass(u'"'));
            } else {
                s->arabic.forcedClass = static_cast<int16_t>(CodeToArabicClass(u'\''));
            }
            continue;
        }
        LineNode* n = s->next;
        if (n != nullptr && IsArabicSpace(n))
            n = n->next;
        if (!loneBare(n))
            continue;
        const int32_t hs = ArabicHeight(s), ws = ArabicWidth(s);
        // Two isolated halves of nearly equal size that touch or overlap become one piece. With a
        // pen of 4 their tops, and likewise their bottoms, may differ by one row at most.
        if (hs < 5 * markHeight && ws < 5 * markWidth && hs >= ws && n->box.left - s->box.right <= 1
            && 2 * std::abs(s->box.top - n->box.top) < stroke && ratioBelow(hs, ArabicHeight(n), 120)
            && ratioBelow(ws, ArabicWidth(n), 120) && 2 * std::abs(s->box.bottom - n->box.bottom) < stroke
            && s->arabic.rowsFlag == 0 && n->arabic.rowsFlag == 0)
            MergeTwoArabicPieces(area, labels, s, n);
    }
}

bool BuildArabicCellBitmaps(LineNode* textLine, const LabelMap& labels)
{
    int32_t limit = -1; // the previous joined letter's right edge
    for (LineNode* p = textLine->firstChild; p != nullptr; p = p->next) {
        if (!IsArabicPiece(p))
            continue;
        ArabicComponentFields& f = p->arabic;
        // The piece's own box is kept before the cell replaces it; the next letter's limit is
        // taken from ownRight, as box.right may by then include joining stroke.
        f.ownLeft = p->box.left;
        f.ownTop = p->box.top;
        f.ownRight = p->box.right;
        f.ownBottom = p->box.bottom;
        f.ownValue = p->creationValue;
        LineBox cell = p->box;
        LineNode* m = f.nextMark;
        for (int32_t i = 0; m != nullptr && i < f.markCount; ++i, m = m->arabic.nextMark) {
            cell.left = std::min(cell.left, m->box.left);
            cell.right = std::max(cell.right, m->box.right);
            cell.top = std::max(cell.top, m->box.top);
            cell.bottom = std::min(cell.bottom, m->box.bottom);
        }
        const int32_t larger = std::max(ArabicWidth(p), ArabicHeight(p));
        // The margin grows with the print: 4 up to a size of 44, 5 from 45, 8 at 72.
        const int32_t l = larger >= 36 ? larger / 9 : 4;
        const LineNode* next = NextArabicPiece(p);
        int32_t inkFrom = cell.left, inkTo = cell.right;
        // Where the letter joins, the cell takes in some of the joining stroke.
        if ((f.form == 1 || f.form == 2) && limit < cell.left) {
            // Neighbours cut from one body share a label, so columns alone keep their ink apart.
            // With left 50, margin 4 and limit 47 the cell starts at 48, not 46.
            cell.left = static_cast<int16_t>(std::max({cell.left - l, limit + 1, 0}));
            inkFrom = std::max<int32_t>(limit, cell.left);
        }
        if (f.form == 2 || f.form == 3) {
            const int32_t grow = f.form == 2 ? 1 : l;
            if (next == nullptr)
                cell.right = static_cast<int16_t>(std::min(cell.right + grow, labels.width - 1));
            else if (cell.right < next->box.left)
                cell.right = static_cast<int16_t>(std::min(cell.right + grow, next->box.left - 1));
            inkTo = next != nullptr ? std::min<int32_t>(cell.right, next->box.left - 1) : cell.right;
        }
        const int32_t w = cell.width(), h = cell.height();
        // Allocated before the old bitmap is freed, so on failure the piece keeps its former
        // bitmap and box; pieces before it are already converted.
        auto* bitmap = new (std::nothrow) uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h)];
        if (bitmap == nullptr)
            return false;
        std::fill(bitmap, bitmap + static_cast<ptrdiff_t>(w) * h, uint8_t {255});
        const auto paint = [&](int32_t label, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
            for (int32_t y = std::max<int32_t>(y0, cell.bottom); y <= std::min<int32_t>(y1, cell.top); ++y)
                for (int32_t x = std::max<int32_t>(x0, cell.left); x <= std::min<int32_t>(x1, cell.right); ++x)
                    if (labels.at(x, y) == label)
                        bitmap[static_cast<size_t>((y - cell.bottom) * w + (x - cell.left))] = 0;
        };
        paint(p->labelId, inkFrom, inkTo, cell.bottom, cell.top);
        m = f.nextMark;
        for (int32_t i = 0; m != nullptr && i < f.markCount; ++i, m = m->arabic.nextMark)
            paint(m->labelId, m->box.left, m->box.right, m->box.bottom, m->box.top);
        FreeCellBitmap(p);
        p->cellBitmap = bitmap;
        p->box = cell;
        if (f.form == 2 || f.form == 3)
            limit = f.ownRight;
    }
    return true;
}
