/*
 * Decides piece by piece what leaves the lines of the pool's first group, measuring height, width
 * and gaps against the line's character height and against the picture borders. Pieces are taken
 * in list order with the previous and next ones as left and right neighbours, so the lists must
 * already run from left to right. Unlinking happens during the walk; boxes and emptied nodes are
 * settled once afterwards.
 */
#include "ocr/pencam/ArabicStrayComponents.h"

#include "ocr/image/GroupTree.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingMeasures.h"

#include <algorithm>
#include <cstdlib>

void DropArabicStrayComponents(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    PageNode* group = GetFirstGroup(pool);
    if (group == nullptr)
        return;
    const int32_t imageWidth = grouping.width();
    const int32_t imageHeight = grouping.height();
    for (PageNode* q = group->firstChild; q != nullptr; q = q->next) {
        // The low 16 bits of the line's flags hold the character height when an earlier pass
        // recorded one; only a line with zero flags is measured here.
        const int32_t a = q->flags != 0 ? static_cast<int32_t>(q->flags & 0xFFFF) : EstimateLineCharHeight(q);
        // A low line in a tall picture is left untouched: with a = 20, a picture of 100 rows or
        // more and a line of at most 40.
        if (imageHeight >= 5 * a && pieceHeight(q) <= 2 * a)
            continue;
        const bool roomy = imageHeight >= 3 * a;
        // Height limits in tenths of a: 1.8 and 1.5 in a roomy picture, otherwise 1.5 and 1.3.
        const int32_t k1 = roomy ? 18 : 15;
        const int32_t k2 = roomy ? 15 : 13;
        const int32_t bigGap = a <= 20 ? 9999 : 3 * a / 2;
        const int32_t gap2 = a <= 20 ? 9999 : 2 * a;
        // Both end zones are 2 * a wide and clamped to the line's box, so on a line narrower than
        // that they cover its whole width.
        const int32_t lo = std::min<int32_t>(q->box.left + 2 * a, q->box.right);
        const int32_t hi = std::max<int32_t>(q->box.right - 2 * a, q->box.left);
        int32_t g0 = 0;
        auto alike = [a](const PageNode* r, const PageNode* other) {
            return 5 * pieceHeight(other) <= 4 * a
                || (2 * std::abs(r->box.top - other->box.top) <= a
                    && 2 * std::abs(r->box.bottom - other->box.bottom) <= a);
        };
        for (PageNode* r = q->firstChild; r != nullptr;) {
            // The successor is read before r can be unlinked, while prev comes from the live list
            // and is therefore the last piece kept.
            PageNode* next = r->next;
            const PageNode* prev = r->prev;
            const int32_t u = pieceHeight(r);
            const int32_t w = pieceWidth(r);
            const int32_t l = r->box.left;
            const int32_t rr = r->box.right;
            bool remove = u > 3 * a && 2 * w < u && u >= pieceHeight(q) - 10 && (l < lo || rr > hi);
            if (!remove && u >= 10 * w) {
                // With a = 30 in a roomy picture, a thin bar above 54 goes outright, and one of 46
                // to 54 is judged by its neighbours. A bar without neighbours passes this test.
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
                    // Rows count from the bottom, so bottom 0 and top imageHeight - 1 are the
                    // borders. A piece at column 0 can also go for being narrow and detached: with
                    // a = 26, under 20 wide and more than 3 columns from the next.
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
