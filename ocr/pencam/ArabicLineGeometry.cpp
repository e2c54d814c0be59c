/*
 * Fits one straight run to the letters of two lines together and then checks it against each
 * line's letters near the gap.
 */
#include "ocr/pencam/ArabicLineGeometry.h"

#include <cstdlib>

namespace arabic_lines {

bool runsMeet(const PageNode* left, const PageNode* right, int32_t charHeight, bool growShort)
{
    const Run run = leastSquaresRun([&](const auto& add) {
        for (const PageNode* line : {left, right}) {
            for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
                if (2 * pieceHeight(p) >= charHeight)
                    add(p);
            }
        }
    });
    // Fewer than three letters in both lines together prove nothing, so they do not meet.
    if (!run.valid)
        return false;
    const int32_t from = left->box.right - 3 * charHeight;
    const int32_t to = right->box.left + 3 * charHeight;
    auto crosses = [&run](const PageNode* p) {
        const double row = run.rowAt(centreColumn(p));
        return row >= p->box.bottom && row <= p->box.top;
    };
    for (const PageNode* line : {left, right}) {
        int32_t near = 0, on = 0;
        const PageNode* atGap = nullptr;
        for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
            if (2 * pieceHeight(p) < charHeight || p->box.right < from || p->box.left > to)
                continue;
            ++near;
            on += crosses(p) ? 1 : 0;
            if (atGap == nullptr || (line == left ? p->box.right > atGap->box.right : p->box.left < atGap->box.left))
                atGap = p;
        }
        // A strict majority is required: two of four letters fail. The test for zero also ensures
        // that atGap is set below.
        if (near == 0 || 2 * on <= near)
            return false;
        // With a letter height of 20, a piece 12 high at the gap may be missed by 8 rows above or
        // below.
        const int32_t slack = growShort ? std::max(charHeight - pieceHeight(atGap), 0) : 0;
        const double rowAtGap = run.rowAt(centreColumn(atGap));
        if (rowAtGap < atGap->box.bottom - slack || rowAtGap > atGap->box.top + slack)
            return false;
    }
    return true;
}

} // namespace arabic_lines
