/*
 * Compares the boxes of a line's pieces and finds where a label's ink lies inside a box. Rows
 * count upward, so a box's top is its larger row, and the edge rows and columns belong to the box.
 * Nothing is kept between calls: results leave through the return value, the node's box, the
 * caller's running best or the caller's array.
 */
#include "ocr/alpha/frame2/hindi/HindiBoxMeasures.h"

#include <algorithm>
#include <cstdlib>

const LineNode* FindLargeNodeStartingInside(const LineNode* n, int32_t size)
{
    // Widened before the product, so it is computed in 64 bits. The division drops the remainder:
    // size 20 gives 133, so an area of 133 is passed over and 134 qualifies.
    const auto third = static_cast<int64_t>(size) * size / 3;
    for (const LineNode* c = n->next; c != nullptr; c = c->next) {
        const auto area = static_cast<int64_t>(c->box.top - c->box.bottom) * (c->box.right - c->box.left);
        if (area <= third || c->box.top <= n->box.bottom || c->box.bottom >= n->box.top)
            continue;
        // The first node to pass the filter settles the answer; later nodes are not tried even
        // when this one starts outside n's columns.
        return c->box.left > n->box.left && c->box.left <= n->box.right ? c : nullptr;
    }
    return nullptr;
}

bool MeasureAttachOverlap(const LineNode* f, const LineNode* c, int32_t s, int32_t minimum, int32_t& best)
{
    const int32_t q = s / 3;
    const DevanagariFields& d = c->devanagari;
    auto shared = [&](int32_t left, int32_t right) {
        // Ranges that meet in a single column give 0, and disjoint ranges give a negative value.
        return std::min<int32_t>(f->box.right, right) - std::max<int32_t>(f->box.left, left);
    };
    int32_t overlap = shared(c->box.left, c->box.right);
    if (d.bodyZone) {
        const ZoneBox& body = *d.bodyZone;
        const bool small = f->box.width() < q && f->box.height() < q;
        const bool atBodyBottom = std::abs((f->box.top + f->box.bottom) / 2 - body.lower) <= q;
        const bool sticksOut = f->box.left < c->box.left || c->box.right < f->box.right;
        if (small && atBodyBottom && sticksOut)
            overlap = 0;
        else if (std::abs(f->box.bottom - body.lower) <= q)
            overlap = shared(body.left, body.right);
    }
    if (overlap <= minimum)
        return false;
    const bool lowerMark = d.pieceKind == 9 || d.pieceKind == 10 || d.lowerZone.has_value();
    const bool upperMark = d.pieceKind == 8 || d.pieceKind == 10 || d.upperZone.has_value();
    bool accepted = false;
    // With s = 30, q is 10: a fragment below c may be up to 10 rows away, but only 5 when c has a
    // lower mark. Above c the limit is again 10 rows, or 3 with an upper mark whatever s is.
    if (f->box.top < c->box.bottom)
        accepted = c->box.bottom <= f->box.top + q && (!lowerMark || c->box.bottom - f->box.top < s / 5);
    else if (c->box.top < f->box.bottom)
        accepted = f->box.bottom <= c->box.top + q && (!upperMark || f->box.bottom - c->box.top < 4);
    else
        accepted = true;
    if (!accepted || overlap <= best)
        return false;
    // Passing the same best for successive candidates leaves the widest overlap in it; on a tie
    // the earlier candidate stands.
    best = overlap;
    return true;
}

bool ShrinkBoxToLabel(const LabelMap& labels, LineNode* node)
{
    const LineBox box = node->box;
    const int32_t label = node->labelId;
    auto columnHolds = [&](int32_t x) {
        for (int32_t y = box.bottom; y <= box.top; ++y) {
            if (labels.at(x, y) == label)
                return true;
        }
        return false;
    };
    auto rowHolds = [&](int32_t y) {
        for (int32_t x = box.left; x <= box.right; ++x) {
            if (labels.at(x, y) == label)
                return true;
        }
        return false;
    };
    int32_t left = box.left;
    while (left <= box.right && !columnHolds(left))
        ++left;
    if (left > box.right)
        return false;
    int32_t right = box.right;
    // The search from the left has proved that the label occurs in the box, so this loop and the
    // two after it must meet it and need no bounds test. That search therefore has to come first.
    while (!columnHolds(right))
        --right;
    int32_t top = box.top;
    while (!rowHolds(top))
        --top;
    int32_t bottom = box.bottom;
    while (!rowHolds(bottom))
        ++bottom;
    node->box = {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
    return true;
}

void ProfileColumnsOfLabel(
    const LabelMap& labels, const LineNode* node, const LineBox& box, ColumnRunFrom from, int16_t* out)
{
    const int32_t w = box.width();
    const int32_t label = node->labelId;
    const int32_t step = from == ColumnRunFrom::Bottom ? 1 : -1;
    const int32_t start = from == ColumnRunFrom::Bottom ? box.bottom : box.top;
    const int32_t stop = from == ColumnRunFrom::Bottom ? box.top + 1 : box.bottom - 1;
    for (int32_t j = 0; j < w; ++j) {
        const int32_t x = box.left + j;
        int32_t y = start;
        while (y != stop && labels.at(x, y) != label)
            y += step;
        if (y == stop) {
            out[j] = -1;
            out[w + j] = -1;
            continue;
        }
        const int32_t first = y;
        while (y + step != stop && labels.at(x, y + step) == label)
            y += step;
        // The run's ends are sorted because the scan may go either way. With ink in rows 12 to 14
        // and 17 to 18, a scan from the bottom stores 14 and 12, one from the top 18 and 17.
        out[j] = static_cast<int16_t>(std::max(first, y));
        out[w + j] = static_cast<int16_t>(std::min(first, y));
    }
}
