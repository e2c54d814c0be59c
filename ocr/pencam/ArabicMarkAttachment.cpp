#include "ocr/pencam/ArabicMarkAttachment.h"

#include "ocr/image/GroupTree.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/pencam/ArabicLineGeometry.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingLineBuilding.h"
#include "ocr/pencam/GroupingMeasures.h"

#include <algorithm>

using namespace arabic_lines;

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
            JoinLines(pool, q, taken);
            moved = 1;
        }
        q = nextQ;
    }
    return moved;
}
