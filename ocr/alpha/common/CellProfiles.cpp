/*
 * Reads ink counts and extents out of cell bitmaps, builds new bitmaps by cropping or merging, and
 * measures the white between two neighbouring cells. All of it takes a zero byte as ink and row 0
 * as the bottom row. Boxes include both edges, so a bitmap that changes size needs its box changed
 * with it. The new bitmaps are new[] arrays the caller must release.
 */
#include "ocr/alpha/common/CellProfiles.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr int32_t kNoEdge = INT32_MIN; // a row the cell has no outline in (column 0 is a real column)

bool black(const uint8_t* bitmap, int32_t w, int32_t x, int32_t y)
{
    return bitmap[y * w + x] == 0;
}

} // namespace

std::vector<int32_t> RowInkProfile(const uint8_t* bitmap, int32_t w, int32_t h)
{
    std::vector<int32_t> out(static_cast<size_t>(h), 0);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x)
            out[static_cast<size_t>(y)] += black(bitmap, w, x, y) ? 1 : 0;
    }
    return out;
}

std::vector<int32_t> ColumnInkProfile(const uint8_t* bitmap, int32_t w, int32_t h)
{
    std::vector<int32_t> out(static_cast<size_t>(w), 0);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x)
            out[static_cast<size_t>(x)] += black(bitmap, w, x, y) ? 1 : 0;
    }
    return out;
}

namespace {

// For each row (or column), the span from its first to its last black pixel; 0 for a blank one.
std::vector<int32_t> InkExtents(const uint8_t* bitmap, int32_t w, int32_t h, bool ofRows)
{
    const int32_t lines = ofRows ? h : w;
    const int32_t along = ofRows ? w : h;
    std::vector<int32_t> out(static_cast<size_t>(lines), 0);
    for (int32_t line = 0; line < lines; ++line) {
        int32_t first = -1;
        for (int32_t at = 0; at < along; ++at) {
            if (ofRows ? black(bitmap, w, at, line) : black(bitmap, w, line, at)) {
                first = first < 0 ? at : first;
                // Rewritten at each black pixel, so the last one decides and white inside the span
                // counts: ink at 2, 3 and 7 gives 6.
                out[static_cast<size_t>(line)] = at - first + 1;
            }
        }
    }
    return out;
}

} // namespace

std::vector<int32_t> RowExtents(const uint8_t* bitmap, int32_t w, int32_t h)
{
    return InkExtents(bitmap, w, h, true);
}

std::vector<int32_t> ColumnExtents(const uint8_t* bitmap, int32_t w, int32_t h)
{
    return InkExtents(bitmap, w, h, false);
}

uint8_t* CropCellPart(const uint8_t* bitmap, LineBox& box, int32_t w, int32_t h, int32_t first, int32_t last)
{
    if (first < 0 || last >= w || first > last || h <= 0)
        return nullptr;
    int32_t low = -1;
    int32_t high = -1;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = first; x <= last; ++x) {
            if (black(bitmap, w, x, y)) {
                low = low < 0 ? y : low;
                high = y;
                break;
            }
        }
    }
    // A range of columns without ink keeps its full height, so the part never has zero rows.
    if (low < 0) {
        low = 0;
        high = h - 1;
    }
    const int32_t nw = last - first + 1;
    auto* part = new (std::nothrow) uint8_t[static_cast<size_t>(nw) * static_cast<size_t>(high - low + 1)];
    if (part == nullptr)
        return nullptr;
    for (int32_t y = low; y <= high; ++y)
        std::copy_n(bitmap + y * w + first, nw, part + (y - low) * nw);
    // The box changes only after the allocation has succeeded, so a failed crop leaves it as it
    // was. With bottom 10 and ink in rows 2 to 8, the box becomes 12 to 18.
    const int16_t bottom = box.bottom;
    box.bottom = static_cast<int16_t>(bottom + low);
    box.top = static_cast<int16_t>(bottom + high);
    return part;
}

uint8_t* BuildMergedCellBitmap(LineBox& box, const LineNode* a, const LineNode* b)
{
    // The union box is written before the allocation, so the caller's box has changed even when no
    // bitmap comes back. Top takes the maximum because rows count upwards.
    box.left = std::min(a->box.left, b->box.left);
    box.right = std::max(a->box.right, b->box.right);
    box.top = std::max(a->box.top, b->box.top);
    box.bottom = std::min(a->box.bottom, b->box.bottom);
    const int32_t w = box.width();
    const int32_t h = box.height();
    auto* bitmap = new (std::nothrow) uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h)];
    if (bitmap == nullptr)
        return nullptr;
    std::fill_n(bitmap, static_cast<size_t>(w) * static_cast<size_t>(h), uint8_t {255});
    auto place = [&](const LineNode* c, bool whole) {
        const int32_t cw = c->box.width();
        for (int32_t y = 0; y < c->box.height(); ++y) {
            for (int32_t x = 0; x < cw; ++x) {
                const uint8_t v = c->cellBitmap[y * cw + x];
                if (whole || v == 0)
                    bitmap[(y + c->box.bottom - box.bottom) * w + x + c->box.left - box.left] = v;
            }
        }
    };
    // The order matters: a is copied with its white pixels, which would erase ink of b if b were
    // placed first.
    place(a, true);
    place(b, false);
    return bitmap;
}

CellGap MeasureCellGap(const LineNode* left, const LineNode* right, int32_t n)
{
    // 2n stands for no facing rows and also caps both results, since they are only ever lowered
    // from it.
    CellGap out {2 * n, 2 * n};
    if (n <= 0)
        return out;
    std::vector<int32_t> rightA(static_cast<size_t>(n), kNoEdge);
    std::vector<int32_t> leftB(static_cast<size_t>(n), kNoEdge);
    auto outline = [&](const LineNode* c, std::vector<int32_t>& edge, bool rightmost) {
        const int32_t w = c->box.width();
        for (int32_t y = 0; y < c->box.height(); ++y) {
            const int32_t row = c->box.bottom + y;
            if (row < 0 || row >= n)
                continue;
            // A row inside the box but without ink gets an edge just beyond the cell's far side,
            // so the cell's whole width counts as white there. Rows outside the box keep kNoEdge
            // and are skipped.
            int32_t at = rightmost ? c->box.left - 1 : c->box.right + 1;
            for (int32_t x = 0; x < w; ++x) {
                if (c->cellBitmap[y * w + x] == 0) {
                    at = c->box.left + x;
                    // The left outline ends at the first ink; the right outline must scan on,
                    // since its last ink is the edge wanted.
                    if (!rightmost)
                        break;
                }
            }
            edge[static_cast<size_t>(row)] = at;
        }
    };
    outline(left, rightA, true);
    outline(right, leftB, false);
    // The tolerance grows with the line: 45 rows allow a row offset of up to 4. It catches strokes
    // that come close diagonally without sharing a row.
    const int32_t reach = n / 15 + 1;
    for (int32_t y = 0; y < n; ++y) {
        if (leftB[static_cast<size_t>(y)] == kNoEdge)
            continue;
        for (int32_t k = -reach; k <= reach; ++k) {
            if (y + k < 0 || y + k >= n || rightA[static_cast<size_t>(y + k)] == kNoEdge)
                continue;
            // White columns between the two edges: edges at 10 and 14 give 3, touching columns
            // give 0, and overlapping outlines go negative.
            const int32_t gap = leftB[static_cast<size_t>(y)] - rightA[static_cast<size_t>(y + k)] - 1;
            out.gap = std::min(out.gap, gap);
            if (k == 0)
                out.sameRow = std::min(out.sameRow, gap);
        }
    }
    return out;
}
