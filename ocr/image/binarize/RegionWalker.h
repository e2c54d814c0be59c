#pragma once

// Finds the 4-connected regions of a label image for the region stages of binarisation. A walk
// marks every pixel of one region with a mark value that is no longer a member, so that a region
// is walked once without a visited map; the stage then relabels the marked pixels, which it finds
// again through the per-row extents the walk recorded. The walk is a scan-line fill whose stack of
// spans lives in the walker and grows with the region.

#include "ocr/image/binarize/GreyPlane.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The first and last column a region holds in one row; an empty row holds first = width, last = -1.
struct RowExtent {
    int32_t first;
    int32_t last;
};

// What a walk found: bounding rows and columns, the pixel count, and the widest row extent.
struct RegionBounds {
    int32_t left;
    int32_t right;
    int32_t firstRow;
    int32_t lastRow;
    int64_t pixels;
    int32_t widestRow;

    int32_t width() const { return right - left + 1; }
    int32_t height() const { return lastRow - firstRow + 1; }
};

class RegionWalker {
public:
    // The extents hold one entry per row of the labels, all empty; the walker leaves them so.
    RegionWalker(GreyPlane labels, RowExtent* extents)
        : m_labels(labels)
        , m_extents(extents)
    {
    }

    // Marks the region of member pixels that holds (x, y); member(label) must be false for the mark.
    template <typename Member> RegionBounds mark(int32_t x, int32_t y, Member member, uint8_t markValue);

    // Calls visit(x, y, label) for every pixel of the walked region that still holds the mark, row by
    // row; visit may relabel the pixel it is given.
    template <typename Visit> void forEach(const RegionBounds& bounds, uint8_t markValue, Visit visit) const;
    // Empties the walked region's extents, ready for the next walk.
    void release(const RegionBounds& bounds)
    {
        for (int32_t y = bounds.firstRow; y <= bounds.lastRow; ++y)
            m_extents[y] = {m_labels.width, -1};
    }
    // Gives every pixel still holding the mark the label, then releases the region.
    void relabel(const RegionBounds& bounds, uint8_t markValue, uint8_t label)
    {
        forEach(bounds, markValue, [label](int32_t, int32_t, uint8_t& pixel) { pixel = label; });
        release(bounds);
    }

    // True when a pixel of the region holding the mark has a 4-neighbour outside it or lies on the
    // image border.
    bool isContour(int32_t x, int32_t y, uint8_t markValue) const
    {
        if (x == 0 || y == 0 || x == m_labels.width - 1 || y == m_labels.height - 1)
            return true;
        return m_labels.at(x - 1, y) != markValue || m_labels.at(x + 1, y) != markValue
            || m_labels.at(x, y - 1) != markValue || m_labels.at(x, y + 1) != markValue;
    }

    const RowExtent& extent(int32_t row) const { return m_extents[row]; }
    const GreyPlane& labels() const { return m_labels; }

private:
    struct Seed {
        int32_t x;
        int32_t y;
    };

    GreyPlane m_labels;
    RowExtent* m_extents;
    std::vector<Seed> m_stack;
};

template <typename Member> RegionBounds RegionWalker::mark(int32_t x, int32_t y, Member member, uint8_t markValue)
{
    RegionBounds bounds {.left = x, .right = x, .firstRow = y, .lastRow = y, .pixels = 0, .widestRow = 0};
    m_stack.clear();
    m_stack.push_back({x, y});
    while (!m_stack.empty()) {
        const Seed seed = m_stack.back();
        m_stack.pop_back();
        uint8_t* row = m_labels.row(seed.y);
        if (!member(row[seed.x]))
            continue;
        int32_t first = seed.x;
        int32_t last = seed.x;
        while (first > 0 && member(row[first - 1]))
            --first;
        while (last + 1 < m_labels.width && member(row[last + 1]))
            ++last;
        std::fill(row + first, row + last + 1, markValue);
        bounds.pixels += last - first + 1;
        RowExtent& extent = m_extents[seed.y];
        extent.first = std::min(extent.first, first);
        extent.last = std::max(extent.last, last);
        bounds.widestRow = std::max(bounds.widestRow, extent.last - extent.first + 1);
        bounds.left = std::min(bounds.left, first);
        bounds.right = std::max(bounds.right, last);
        bounds.firstRow = std::min(bounds.firstRow, seed.y);
        bounds.lastRow = std::max(bounds.lastRow, seed.y);
        for (const int32_t next : {seed.y - 1, seed.y + 1}) {
            if (next < 0 || next >= m_labels.height)
                continue;
            const uint8_t* nextRow = m_labels.row(next);
            bool inRun = false;
            for (int32_t column = first; column <= last; ++column) {
                const bool in = member(nextRow[column]);
                if (in && !inRun)
                    m_stack.push_back({column, next});
                inRun = in;
            }
        }
    }
    return bounds;
}

template <typename Visit> void RegionWalker::forEach(const RegionBounds& bounds, uint8_t markValue, Visit visit) const
{
    for (int32_t y = bounds.firstRow; y <= bounds.lastRow; ++y) {
        const RowExtent& extent = m_extents[y];
        uint8_t* row = m_labels.row(y);
        for (int32_t x = extent.first; x <= extent.last; ++x)
            if (row[x] == markValue)
                visit(x, y, row[x]);
    }
}
