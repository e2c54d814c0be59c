/*
 * Walks the line's cells twice, first for the range of rows and then to count edges, and last
 * picks the fullest row. The totals add to what hist holds, so it should come in fresh.
 */
#include "ocr/alpha/common/EdgeHistogram.h"

#include <new>

bool BuildEdgeHistogram(const LineNode* textLine, int32_t h, bool tops, bool withFirst, EdgeHistogram& hist)
{
    int32_t lo = INT16_MAX;
    int32_t hi = INT16_MIN;
    auto edge = [tops](const LineNode* c) -> int32_t { return tops ? c->box.top : c->box.bottom; };
    auto takes = [h](const LineNode* c) { return c->spaceFlag == 0 && 2 * c->box.height() > h; };
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (takes(c) || (withFirst && c == textLine->firstChild)) {
            lo = std::min(lo, edge(c));
            hi = std::max(hi, edge(c));
        }
    }
    // The start values cross, so this means that no cell was taken.
    if (lo > hi)
        return true;
    hist.lo = lo;
    try {
        hist.counts.assign(static_cast<size_t>(hi - lo + 1), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        // A first child taken only for withFirst widens the range but is not counted.
        if (takes(c)) {
            ++hist.counts[static_cast<size_t>(edge(c) - lo)];
            ++hist.n;
        }
    }
    for (int32_t r = 0; r < hist.rows(); ++r) {
        // Strictly greater, so the lowest row wins a tie.
        if (hist.at(r) > hist.peakCount) {
            hist.peakCount = hist.at(r);
            hist.peak = r;
        }
    }
    return true;
}
