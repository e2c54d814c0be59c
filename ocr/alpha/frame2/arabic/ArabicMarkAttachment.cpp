#include "ocr/alpha/frame2/arabic/ArabicMarkAttachment.h"

#include "ocr/alpha/frame2/arabic/ArabicLineChildren.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Whether a mark's bottom row suits the piece p before it: a piece joined on its left keeps its
// marks near its foot, an isolated one in a band round its baseline above its foot.
bool bottomFits(const LineNode* m, const LineNode* p, int32_t d, int32_t e)
{
    const int32_t b = m->box.bottom, mb = p->arabic.meanBaseline;
    if (p->arabic.form == 1)
        return std::abs(b - p->box.bottom) <= d;
    if (p->arabic.form == 0)
        return b >= mb - e && b <= mb + d && b > p->box.bottom + e;
    return false;
}

bool inBand(const LineNode* m, const LineNode* f, int32_t d, int32_t e)
{
    return m->box.bottom >= f->arabic.meanBaseline - e && m->box.bottom <= f->arabic.meanBaseline + d;
}

// A small piece becomes p's mark when it sits by p's foot and p holds no mark yet, or one below.
bool takeSmallPiece(LineNode* s, LineNode* p, int32_t markSize, int32_t d, int32_t e)
{
    if (p == nullptr || !bottomFits(s, p, d, e) || 10 * (s->box.left - p->box.right) >= 5 * markSize)
        return false;
    const LineNode* first = p->arabic.nextMark;
    if (p->arabic.markCount > 1 || (p->arabic.markCount == 1 && first->box.bottom >= p->arabic.meanBaseline))
        return false;
    s->arabic.role = 0;
    AppendArabicMark(p, s);
    return true;
}

// A lone tall letter between a lone piece above its baseline and one reaching below: a hamza over
// and one under, or a madda, drawn apart. Answers the piece after which the walk goes on.
LineNode* takeNeighbours(LineNode* q)
{
    LineNode* p3 = PreviousArabicPiece(q);
    LineNode* p4 = NextArabicPiece(q);
    if (p3 == nullptr || p4 == nullptr || p3->arabic.form != 0 || p4->arabic.form != 0
        || p3->arabic.meanBaseline >= p3->box.bottom || p4->box.bottom >= p4->arabic.meanBaseline
        || p3->box.right - q->box.left < ArabicWidth(p3) / 2 || q->box.right - p4->box.left < ArabicWidth(p4) / 2)
        return q;
    p3->arabic.role = p4->arabic.role = 0;
    q->arabic.nextMark = p3;
    p3->arabic.nextMark = p4;
    p4->arabic.nextMark = nullptr;
    p3->arabic.markSide = 0;
    p4->arabic.markSide = 1;
    q->arabic.markCount = 2;
    return p4;
}

// Whether the mark leans to the piece f after it rather than to p before it.
bool leansToNext(const LineNode* m, const LineNode* p, const LineNode* f)
{
    const int32_t w = ArabicWidth(m);
    if (m->box.right >= f->box.left) {
        for (const LineNode* n = m->next; n != nullptr; n = n->next) {
            if (!IsArabicMark(n))
                continue;
            if (n->box.left >= f->box.left && n->box.left <= f->box.right && n->box.left - m->box.right <= w
                && n->box.bottom - m->box.bottom < w)
                return true;
            break;
        }
    }
    return p->box.right - m->box.left + 1 < w / 2 || (m->box.left < f->box.left && m->box.right > f->box.right)
        || (p->arabic.form == 3 && p->arabic.extentCode == 1 && m->box.bottom > p->box.top
            && m->box.right >= p->box.right);
}

LineNode* ownerOf(const LineNode* m, LineNode* p, LineNode* f, int32_t stroke, int32_t markSize, int32_t d, int32_t e)
{
    if (p == nullptr || f == nullptr)
        return p != nullptr ? p : f;
    if (!leansToNext(m, p, f))
        return p;
    // Clear of p and over the whole of f, as a sheen's dots over its middle tooth: f's, also where
    // the two stand no more than a pen apart and the distances below weigh them alike.
    if (m->box.left > p->box.right && m->box.left < f->box.left && m->box.right > f->box.right)
        return f;
    // In halves of a column: the mark's centre against f's left edge, moved out by the mark's width.
    const int32_t centre = m->box.left + m->box.right;
    const int32_t toNext = std::abs(centre - 2 * (f->box.left - std::min(stroke, ArabicWidth(m))));
    if (toNext >= std::abs(centre - 2 * p->box.right))
        return p;
    const bool fitsBoth = bottomFits(m, p, d, e) && m->box.left - p->box.right < markSize && inBand(m, f, d, e);
    return fitsBoth && f->box.bottom < m->box.top ? p : f;
}

} // namespace

void AppendArabicMark(LineNode* piece, LineNode* mark)
{
    LineNode** link = &piece->arabic.nextMark;
    for (int32_t i = 0; *link != nullptr && i < piece->arabic.markCount; ++i)
        link = &(*link)->arabic.nextMark;
    *link = mark;
    mark->arabic.nextMark = nullptr;
    ++piece->arabic.markCount;
    const int32_t base
        = piece->arabic.baselineRows.empty() ? piece->arabic.meanBaseline : piece->arabic.baselineRows[0];
    mark->arabic.markSide = mark->box.bottom < base ? 1 : 0;
}

void MoveArabicNodeBefore(LineNode* textLine, LineNode* node, LineNode* before)
{
    if (node == before)
        return;
    (node->previous != nullptr ? node->previous->next : textLine->firstChild) = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    LineNode* after = before != nullptr ? before->previous : textLine->firstChild;
    if (before == nullptr)
        while (after != nullptr && after->next != nullptr)
            after = after->next;
    node->previous = after;
    node->next = before;
    (after != nullptr ? after->next : textLine->firstChild) = node;
    if (before != nullptr)
        before->previous = node;
}

void OrderArabicMarks(LineNode* textLine)
{
    LineNode* first = textLine->firstChild;
    while (first != nullptr && !IsArabicPiece(first))
        first = first->next;
    if (first == nullptr)
        return;
    std::vector<LineNode*> marks;
    for (LineNode* n = first->next; n != nullptr; n = n->next)
        if (IsArabicMark(n) && n != textLine->firstChild)
            marks.push_back(n);
    LineNode* walk = first->next;
    for (LineNode* m : marks) {
        LineNode* at = walk;
        while (at != nullptr
            && (at == m
                || !((IsArabicPiece(at) && at->box.left > m->box.left)
                    || (IsArabicSpace(at) && at->box.right > m->box.right))))
            at = at->next;
        if (walk == m)
            walk = m->next;
        MoveArabicNodeBefore(textLine, m, at);
        if (at != nullptr)
            walk = at;
    }
}

void AttachArabicMarks(LineNode* textLine, int32_t stroke, int32_t markSize)
{
    const int32_t d = (13 * markSize + 5) / 10, e = 2 * d;
    LineNode* previous = nullptr;
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        if (IsArabicPiece(n)) {
            if (ArabicWidth(n) <= e && ArabicHeight(n) <= d) {
                if (!takeSmallPiece(n, previous, markSize, d, e))
                    previous = n;
                continue;
            }
            if (n->arabic.form == 0 && n->arabic.extentCode == 2) {
                LineNode* after = takeNeighbours(n);
                if (after != n) {
                    previous = n;
                    n = after;
                    continue;
                }
            }
            previous = n;
            continue;
        }
        if (!IsArabicMark(n))
            continue;
        LineNode* owner = ownerOf(n, previous, NextArabicPiece(n), stroke, markSize, d, e);
        if (owner != nullptr)
            AppendArabicMark(owner, n);
    }
}

void ReattachArabicMarks(LineNode* piece, std::vector<LineNode*> marks, uint8_t side)
{
    if (marks.size() > 5) {
        std::stable_sort(marks.begin(), marks.end(), [](const LineNode* a, const LineNode* b) {
            return ArabicWidth(a) * ArabicHeight(a) > ArabicWidth(b) * ArabicHeight(b);
        });
        marks.resize(5);
    }
    const int32_t before = piece->arabic.markCount;
    const bool hadAbove = before > 0 && piece->arabic.markSide != 1;
    for (LineNode* m : marks) {
        LineNode** link = &piece->arabic.nextMark;
        while (*link != nullptr)
            link = &(*link)->arabic.nextMark;
        *link = m;
        m->arabic.nextMark = nullptr;
        m->arabic.markSide = side;
        piece->arabic.markCount = std::min(piece->arabic.markCount + 1, 3);
    }
    if (side == 1 && piece->arabic.form == 3 && hadAbove && !marks.empty())
        piece->arabic.markSide = 2;
    else if (piece->arabic.markCount > before)
        piece->arabic.markSide = side;
}

void RegroupArabicMarks(LineNode* textLine)
{
    for (LineNode* p = textLine->firstChild; p != nullptr; p = p->next) {
        if (!IsArabicPiece(p))
            continue;
        ArabicComponentFields& f = p->arabic;
        f.topProfile = {};
        f.bottomProfile = {};
        f.baselineRows = {};
        std::vector<LineNode*> above, below;
        LineNode* m = f.nextMark;
        for (int32_t i = 0; m != nullptr && i < f.markCount; ++i) {
            LineNode* next = m->arabic.nextMark;
            m->arabic.nextMark = nullptr;
            std::vector<LineNode*>& side = m->arabic.markSide == 1 ? below : above;
            if (side.size() < 10)
                side.push_back(m);
            m = next;
        }
        f.nextMark = nullptr;
        f.markCount = 0;
        f.markSide = 0;
        ReattachArabicMarks(p, above, 0);
        ReattachArabicMarks(p, below, 1);
    }
}

int32_t ArabicMarkDots(const LineBox& mark, int32_t dot)
{
    if (dot <= 0)
        return 0;
    // A side counted in whole pixels may be one off the dot's size: at small sizes a dot two pixels
    // high is drawn one or three high, which the shares below would take for noise or a heap.
    const auto nearDot = [dot](int32_t side) { return std::abs(side - dot) <= 1; };
    if (nearDot(mark.width()) && nearDot(mark.height()))
        return 1;
    // In tenths of a dot: a dot is about as wide as high, a pair twice as wide, a heap of three
    // twice as wide and twice as high.
    const int32_t wide = 10 * mark.width() / dot;
    const int32_t high = 10 * mark.height() / dot;
    if (high < 7 || wide < 6)
        return 0;
    if (high <= 13)
        return wide <= 14 ? 1 : (wide <= 26 ? 2 : 0);
    return high <= 24 && wide >= 14 && wide <= 26 ? 3 : 0;
}

void CountArabicPieceDots(LineNode* textLine, int32_t markHeight)
{
    for (LineNode* p = textLine->firstChild; p != nullptr; p = p->next) {
        if (!IsArabicPiece(p))
            continue;
        ArabicComponentFields& f = p->arabic;
        f.dotsAbove = 0;
        f.dotsBelow = 0;
        const LineNode* m = f.nextMark;
        if (m != nullptr) {
            f.markLeft = m->box.left;
            f.markTop = m->box.top;
            f.markRight = m->box.right;
            f.markBottom = m->box.bottom;
        }
        for (int32_t i = 0; m != nullptr && i < f.markCount; ++i, m = m->arabic.nextMark) {
            const int32_t dots = ArabicMarkDots(m->box, markHeight);
            if (dots == 0) {
                f.dotsAbove = -1;
                f.dotsBelow = -1;
                break;
            }
            (m->arabic.markSide == 1 ? f.dotsBelow : f.dotsAbove) += static_cast<int8_t>(dots);
        }
    }
}

bool DropLooseArabicMarks(LineWorkArea& area, LineNode* textLine)
{
    for (LineNode* n = textLine->firstChild; n != nullptr;) {
        LineNode* next = n->next;
        if (IsArabicMark(n))
            RemoveComponentNode(area, n);
        else
            n->arabic.nextMark = nullptr; // the count stays: the cell holds the marks' ink
        n = next;
    }
    return textLine->firstChild != nullptr;
}
