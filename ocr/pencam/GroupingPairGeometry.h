#pragma once

// How two boxes or pieces of the grouping tree lie to each other, as the line-merging tests compare
// them (rows count from the bottom: top >= bottom).

#include "ocr/core/PageNode.h"
#include "ocr/pencam/ComponentGeometry.h"

#include <algorithm>
#include <cstdint>

inline bool sharesColumns(const PageBox& a, const PageBox& b)
{
    return a.right >= b.left && b.right >= a.left;
}

inline bool sharesRows(const PageBox& a, const PageBox& b)
{
    return a.top >= b.bottom && b.top >= a.bottom;
}

// Rows two boxes share; zero or less when they are apart.
inline int32_t rowOverlap(const PageBox& a, const PageBox& b)
{
    return std::min(a.top, b.top) - std::max(a.bottom, b.bottom) + 1;
}

// Larger bottom minus smaller top: negative when the rows overlap.
inline int32_t verticalGap(const PageBox& a, const PageBox& b)
{
    return std::max(a.bottom, b.bottom) - std::min(a.top, b.top);
}

// The height of the rows two boxes cover together.
inline int32_t unionHeight(const PageBox& a, const PageBox& b)
{
    return std::max(a.top, b.top) - std::min(a.bottom, b.bottom) + 1;
}

// At most 9 by 9: a dot or a small mark.
inline bool isSmall(const PageNode* p)
{
    return pieceWidth(p) <= 9 && pieceHeight(p) <= 9;
}

// Less than about half as wide as high: a stem.
inline bool isNarrow(const PageNode* p)
{
    return 19 * pieceWidth(p) < 10 * pieceHeight(p);
}

inline const PageNode* lastPiece(const PageNode* line)
{
    const PageNode* p = line->firstChild;
    while (p != nullptr && p->next != nullptr)
        p = p->next;
    return p;
}

// Whether p lies on the rows of the line's pieces lower than `tallTenths` tenths of the letter size
// a: the nearest such piece on either side of p shares its rows.
inline bool nearestPieceBesideSharesRows(const PageNode* line, const PageNode* p, int32_t a, int32_t tallTenths)
{
    const PageNode* left = nullptr;
    const PageNode* right = nullptr;
    for (const PageNode* n = line->firstChild; n != nullptr; n = n->next) {
        if (10 * pieceHeight(n) >= tallTenths * a)
            continue;
        if (n->box.right < p->box.left && (left == nullptr || n->box.right > left->box.right))
            left = n;
        if (n->box.left > p->box.right && (right == nullptr || n->box.left < right->box.left))
            right = n;
    }
    return (left != nullptr && sharesRows(left->box, p->box)) || (right != nullptr && sharesRows(right->box, p->box));
}

// Whether one of those pieces within two letter sizes of p's columns shares its rows, or, p being
// small, stands just above or below it.
inline bool nearbyPieceSharesRows(const PageNode* line, const PageNode* p, int32_t a, int32_t tallTenths)
{
    for (const PageNode* n = line->firstChild; n != nullptr; n = n->next) {
        if (10 * pieceHeight(n) >= tallTenths * a || n->box.right < p->box.left - 2 * a
            || n->box.left > p->box.right + 2 * a)
            continue;
        if (sharesRows(n->box, p->box) || (isSmall(p) && verticalGap(n->box, p->box) <= 5))
            return true;
    }
    return false;
}

// The rows of the union of two pieces lie within the reference's rows widened by the margin.
inline bool unionWithin(const PageNode* p, const PageNode* q, const PageNode* reference, int32_t margin)
{
    return std::max(p->box.top, q->box.top) <= reference->box.top + margin
        && std::min(p->box.bottom, q->box.bottom) >= reference->box.bottom - margin;
}

// The normal-height neighbour of q (a piece of the other line) within 2a columns of p: the first
// piece higher than two thirds of a walking left from q, replaced by the first walking right when
// its height is nearer to a; none when neither exists.
const PageNode* NormalNeighbour(const PageNode* p, const PageNode* q, int32_t a);
