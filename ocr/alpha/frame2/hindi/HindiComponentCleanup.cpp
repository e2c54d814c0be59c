#include "ocr/alpha/frame2/hindi/HindiComponentCleanup.h"

#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// The run of a row profile along the bottom: its first and last + 1 rows and the first inked row
// above the gap over it (the profile's length where there is none).
struct BottomRun {
    int32_t first;
    int32_t end;
    int32_t next;
};

BottomRun bottomRun(const int32_t* rows, int32_t d)
{
    BottomRun run {0, 0, 0};
    while (run.first < d && rows[run.first] == 0)
        ++run.first;
    run.end = run.first;
    while (run.end < d && rows[run.end] != 0)
        ++run.end;
    run.next = run.end;
    while (run.next < d && rows[run.next] == 0)
        ++run.next;
    return run;
}

// The run along the top: its highest row, the blank row under it and the first inked row under
// that gap; row 0 is never looked at.
struct TopRun {
    int32_t top;
    int32_t blank;
    int32_t below;
};

TopRun topRun(const int32_t* rows, int32_t d)
{
    TopRun run {d - 1, 0, 0};
    while (run.top >= 1 && rows[run.top] == 0)
        --run.top;
    run.blank = run.top;
    while (run.blank >= 1 && rows[run.blank] != 0)
        --run.blank;
    run.below = run.blank;
    while (run.below >= 1 && rows[run.below] == 0)
        --run.below;
    return run;
}

// A wide flat sign (a dash, the lower stroke of a sign) at the top of the bottom run that stands
// clear between two neighbours coming down close to it is text, not a piece of the line below.
bool isFlatSignBetweenNeighbours(const LineNode* node, int32_t typicalHeight)
{
    const LineNode* previous = node->previous;
    const LineNode* next = node->next;
    return node->box.width() > 5 * node->box.height() && previous != nullptr && next != nullptr
        && node->box.left > previous->box.right && next->box.left > node->box.right
        && 4 * (previous->box.bottom - node->box.top) < typicalHeight
        && 4 * (next->box.bottom - node->box.top) < typicalHeight;
}

} // namespace

bool RemoveAdjacentLineFragments(LineWorkArea& area, LineNode* textLine, int32_t minimumGap, int32_t typicalHeight)
{
    if (textLine == nullptr || textLine->firstChild == nullptr)
        return false;
    const LineBox line = textLine->box;
    const int32_t d = line.height();
    const int32_t w = line.width();
    const int32_t bands = w / 128 > 1 ? w / 128 : 2;
    const int32_t u = 4 * d / 10;
    const int32_t v = d / 8;
    const std::unique_ptr<int32_t[]> rows(new (std::nothrow) int32_t[static_cast<size_t>(d)]);
    if (rows == nullptr)
        return false;
    LineNode* walk = textLine->firstChild;
    for (int32_t band = 0; band < bands && walk != nullptr; ++band) {
        const int32_t end = line.left + w * (band + 1) / bands;
        std::fill(rows.get(), rows.get() + d, 0);
        LineNode* beyond = walk;
        for (; beyond != nullptr && beyond->box.right <= end; beyond = beyond->next) {
            const LineBox& b = beyond->box;
            if (beyond->spaceFlag != 0 || b.width() * b.height() < 7 || b.top < b.bottom)
                continue;
            for (int32_t y = std::max<int32_t>(b.bottom - line.bottom, 0); y <= std::min(b.top - line.bottom, d - 1);
                 ++y)
                rows[static_cast<size_t>(y)] += b.width();
        }
        const BottomRun low = bottomRun(rows.get(), d);
        const TopRun high = topRun(rows.get(), d);
        const bool bottomFragment = low.end - low.first < u && low.next - low.end > minimumGap / 2 && low.first < v
            && low.end - low.first < d - low.next;
        const bool topFragment = !bottomFragment && high.top - high.blank < u && d - high.top < v
            && high.top - high.blank < high.below && high.blank - high.below > minimumGap;
        for (LineNode* node = walk; node != beyond;) {
            LineNode* next = node->next;
            const int32_t upper = node->box.top - line.bottom;
            const bool remove = bottomFragment
                ? upper <= low.end - 2 || (upper <= low.end && !isFlatSignBetweenNeighbours(node, typicalHeight))
                : topFragment && upper >= high.blank;
            if (remove)
                RemoveCharNode(area, node);
            node = next;
        }
        walk = beyond;
    }
    return true;
}
