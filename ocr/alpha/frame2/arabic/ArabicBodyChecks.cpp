#include "ocr/alpha/frame2/arabic/ArabicBodyChecks.h"

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/arabic/ArabicLineChildren.h"
#include "ocr/alpha/frame2/arabic/ArabicMarkAttachment.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The measures a piece's checks share: md, the smallest size e, the band Bq..Tq round the
// baseline where a letter's body lies, and the tall letters' height Ht.
struct PieceBand {
    int32_t md;
    int32_t e;
    int32_t top;
    int32_t bottom;
    int32_t tall;
};

PieceBand bandOf(const LineNode* textLine, const LineNode* p, int32_t stroke, int32_t tallHeight, int32_t md)
{
    // Three rows is noise beside marks of seven and more, but a whole dot where the marks are
    // smaller (small print): there the smallest size is half a mark, so a dot of the marks' mean
    // size stays.
    const int32_t e = 4 * md <= 29 ? std::min(3, std::max(1, (md + 1) / 2)) : std::min(4 * md / 10, 7);
    const int32_t mb = p->arabic.meanBaseline;
    return {md, e, std::min<int32_t>(textLine->box.top, mb + tallHeight - stroke), std::max(0, mb - 25 * md / 10),
        tallHeight};
}

bool between(int32_t v, int32_t low, int32_t high)
{
    return v >= low && v <= high;
}

bool pieceStays(const LineNode* p, const PieceBand& b)
{
    const int32_t w = ArabicWidth(p), h = ArabicHeight(p), m15 = 15 * b.md / 10;
    // An upright stroke narrower than the smallest size is no noise when it rises half as high as
    // the tall letters: an alef or a one drawn by a pen one or two columns wide, as at 20 px.
    const bool upright = 2 * h >= b.tall;
    if ((w < b.e && !upright) || h < b.e || (w == b.e && h == b.e))
        return false;
    if (p->box.bottom > b.top) // above the band: an upright sign, no wider than two marks
        return h >= m15 && 13 * w <= 10 * h && w <= 2 * m15 && h <= 2 * m15;
    if (p->box.top >= b.bottom)
        return true;
    return between(w, m15, 2 * m15) && between(h, m15, 2 * m15);
}

bool isTwin(const LineNode* p, const LineNode* m, int32_t md)
{
    return ArabicHeight(p) < 2 * md && std::abs(ArabicWidth(p) - ArabicWidth(m)) <= 1
        && std::abs(ArabicHeight(p) - ArabicHeight(m)) < 2;
}

bool overlapsColumns(const LineNode* a, const LineNode* b)
{
    return a->box.left <= b->box.right && a->box.right >= b->box.left;
}

// Whether a mark below its piece is too far under it: prior is the mark before it in the chain, or
// the piece.
bool belowFails(const LineNode* p, const LineNode* m, const LineNode* prior, int32_t md)
{
    const int32_t under = std::min<int32_t>(p->arabic.meanBaseline, p->box.bottom) - m->box.top;
    if (10 * under > 18 * md)
        return !isTwin(p, m, md);
    const int32_t centre = (p->box.left + p->box.right) / 2;
    const bool reachesCentre = m->box.left <= centre + 2 && m->box.right >= centre - 2;
    const bool descender = p->arabic.extentCode == 1 || p->arabic.extentCode == 3;
    // The dots under a final yeh hang below its bowl by up to one and a half of their height, and
    // one of a pair may stand off the centre when the other is beside it, on either side, no
    // farther than a dot's width (Kufi spaces its pairs wider than half a dot).
    const auto besideBelow = [&](const LineNode* o) {
        return o != nullptr && o != p && o->arabic.markSide == 1
            && std::max(o->box.left - m->box.right, m->box.left - o->box.right) <= md;
    };
    if (descender && 10 * ArabicWidth(m) < 15 * ArabicHeight(m)
        && (10 * (p->box.bottom - m->box.top) > 15 * md || (!reachesCentre && p->box.bottom - m->box.top > 2)))
        return !besideBelow(prior) && !besideBelow(m->arabic.nextMark);
    return 10 * under > 15 * md && !overlapsColumns(m, p);
}

bool aboveFails(const LineNode* p, const LineNode* m, const LineNode* prior, int32_t md)
{
    const int32_t over = m->box.bottom - p->box.top;
    if (10 * over > 12 * md && 10 * over <= 18 * md)
        return !overlapsColumns(m, p) && !between(m->box.bottom - prior->box.top, 0, md / 2);
    if (10 * over <= 18 * md)
        return false;
    const LineNode* before = m->previous;
    const bool spanned = before != nullptr && IsArabicMark(before) && before->box.left < m->box.left
        && before->box.right > m->box.right && before->box.bottom < m->box.bottom;
    const bool priorBelow = prior != p && prior->arabic.markSide == 1;
    // The foot of a heap: the next mark stands on it, as a sheen's top dot on the two under it
    // over a tooth lower than a beh's.
    const LineNode* next = m->arabic.nextMark;
    const bool heapFoot = next != nullptr && next->arabic.markSide == 0 && overlapsColumns(m, next)
        && between(next->box.bottom - m->box.top, 0, md - 1);
    return (m->box.bottom - prior->box.top >= md || priorBelow || p->arabic.markCount <= 1) && !isTwin(p, m, md)
        && !spanned && !heapFoot;
}

bool markFails(const LineNode* p, const LineNode* m, const LineNode* prior, const PieceBand& b)
{
    const int32_t w = ArabicWidth(m), h = ArabicHeight(m);
    if (w < b.e || h < b.e || (w == b.e && h == b.e))
        return true;
    const bool outside = m->box.bottom > b.top || m->box.top < b.bottom;
    const bool flatOverTall
        = p->arabic.extentCode == 2 && 10 * h < 4 * w && w / h <= 3 && m->box.bottom - p->box.top < h;
    if (outside && (10 * w > 25 * b.md || 10 * h > 25 * b.md) && !flatOverTall)
        return true;
    return m->arabic.markSide == 1 ? belowFails(p, m, prior, b.md) : aboveFails(p, m, prior, b.md);
}

void checkMarks(LineWorkArea& area, LineNode* p, const PieceBand& b)
{
    LineNode* prior = p;
    LineNode** link = &p->arabic.nextMark;
    while (*link != nullptr) {
        LineNode* m = *link;
        if (!markFails(p, m, prior, b)) {
            prior = m;
            link = &m->arabic.nextMark;
            continue;
        }
        *link = m->arabic.nextMark;
        --p->arabic.markCount;
        p->arabic.markSide = *link != nullptr ? (*link)->arabic.markSide : 0;
        RemoveComponentNode(area, m);
    }
}

} // namespace

LineNode* RemoveArabicPiece(LineWorkArea& area, LineNode* textLine, LineNode* q, bool& ok)
{
    ok = true;
    if (q->arabic.markCount == 1 && q->arabic.nextMark != nullptr) {
        LineNode* mark = q->arabic.nextMark;
        mark->arabic.role = 1;
        mark->arabic.meanBaseline = q->arabic.meanBaseline;
        mark->arabic.nextMark = nullptr;
    }
    const uint8_t form = q->arabic.form;
    LineNode* left = q->previous;
    LineNode* right = q->next;
    RemoveComponentNode(area, q);
    while (left != nullptr && !IsArabicPiece(left)) {
        LineNode* before = left->previous;
        if (IsArabicSpace(left))
            RemoveComponentNode(area, left);
        left = before;
    }
    while (right != nullptr && !IsArabicPiece(right)) {
        LineNode* after = right->next;
        if (IsArabicSpace(right))
            RemoveComponentNode(area, right);
        right = after;
    }
    // The neighbours joined to the removed letter join nothing on that side now.
    if (left != nullptr && form == 1)
        left->arabic.form = left->arabic.form == 3 ? 0 : 1;
    if (right != nullptr && form == 3)
        right->arabic.form = right->arabic.form == 1 ? 0 : 3;
    if (left != nullptr && right != nullptr) {
        const LineBox box {std::min(left->box.right, right->box.left), static_cast<int16_t>(textLine->box.top - 1),
            std::max(left->box.right, right->box.left), static_cast<int16_t>(textLine->box.bottom + 1)};
        LineNode* space = InsertComponentNode(area, textLine, right->previous, right, box, 0);
        if (space == nullptr) {
            ok = false;
            return nullptr;
        }
        space->arabic.role = 0;
        MakeSpaceNode(space);
    }
    return right;
}

bool ValidateArabicPieces(LineWorkArea& area, LineNode* textLine, int32_t stroke, int32_t tallHeight, int32_t markSize)
{
    for (LineNode* p = textLine->firstChild; p != nullptr;) {
        if (!IsArabicPiece(p)) {
            p = p->next;
            continue;
        }
        const PieceBand band = bandOf(textLine, p, stroke, tallHeight, markSize);
        if (!pieceStays(p, band)) {
            bool ok = true;
            p = RemoveArabicPiece(area, textLine, p, ok);
            if (!ok)
                return false;
            continue;
        }
        checkMarks(area, p, band);
        p = p->next;
    }
    return true;
}

bool DetachArabicTails(LineWorkArea& area, LineNode* textLine, const LabelMap& labels, int32_t markWidth)
{
    for (LineNode* z = textLine->firstChild; z != nullptr; z = z->next) {
        if (!IsArabicSpace(z) || z->box.left != z->box.right)
            continue;
        LineNode* p = PreviousArabicPiece(z);
        LineNode* n = NextArabicPiece(z);
        if (p == nullptr || n == nullptr || n->box.bottom >= p->box.bottom || p->arabic.form >= 2
            || p->box.right < n->box.left + markWidth / 3)
            continue;
        // The rows of n's ink under p.
        int32_t low = p->box.bottom, high = n->box.bottom;
        for (int32_t x = n->box.left; x < p->box.right; ++x) {
            for (int32_t y = n->box.bottom; y <= p->box.bottom; ++y) {
                if (x >= labels.width || labels.at(x, y) != n->labelId)
                    continue;
                if (y < p->box.bottom)
                    low = std::min(low, y);
                if (y > n->box.bottom)
                    high = std::max(high, y);
            }
        }
        if (n->box.left >= p->box.left) {
            const LineNode* mark = p->arabic.nextMark;
            const int32_t under = p->box.right - n->box.left;
            const bool byMark = p->arabic.markCount == 1 && mark != nullptr && mark->arabic.markSide == 1
                && ArabicWidth(mark) > under && mark->box.left < p->box.left && 2 * ArabicHeight(mark) > high - low + 1;
            const bool wide = p->arabic.markCount == 0 && 10 * (under + 1) > 7 * ArabicWidth(p);
            if (p->arabic.extentCode != 0 || !(byMark || wide))
                continue;
        }
        const LineBox box {n->box.left, static_cast<int16_t>(std::max(low, high)), p->box.right,
            static_cast<int16_t>(std::min(low, high))};
        LineNode* tail = InsertComponentNode(area, textLine, z->previous, z, box, 0);
        if (tail == nullptr)
            return false;
        tail->labelId = n->labelId;
        tail->arabic.role = 0;
        AppendArabicMark(p, tail);
        const int16_t left = std::min<int16_t>(static_cast<int16_t>(z->box.right + 1), n->box.right);
        const auto cut = static_cast<ptrdiff_t>(std::max(0, left - n->box.left));
        for (auto* rows : {&n->arabic.topProfile, &n->arabic.bottomProfile, &n->arabic.baselineRows})
            if (static_cast<ptrdiff_t>(rows->size()) >= cut)
                rows->erase(rows->begin(), rows->begin() + cut);
        n->box.left = left;
    }
    return true;
}
