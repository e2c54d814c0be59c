#pragma once

// A component table laid out by hand for the row tests: boxes listed in the order the labelling
// would give them (top row first, then left to right), each with a band of its own box.

#include "ocr/lines/ComponentTable.h"

#include <algorithm>
#include <vector>

namespace rowtable {

inline CompRect box(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
}

inline ComponentRecord record(const CompRect& b)
{
    ComponentRecord r {};
    r.box = b;
    r.direction = 0;
    r.centreX = b.centreColumn();
    r.bandTop = b.top;
    r.bandBottom = b.bottom;
    return r;
}

// Letters 12 wide and h high standing on one baseline, 4 columns apart, from column left.
inline std::vector<CompRect> word(int left, int count, int bottom, int h = 20)
{
    std::vector<CompRect> out;
    for (int i = 0; i < count; ++i)
        out.push_back(box(left + 16 * i, bottom - h + 1, left + 16 * i + 11, bottom));
    return out;
}

inline std::vector<CompRect> joined(const std::vector<std::vector<CompRect>>& parts)
{
    std::vector<CompRect> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A table of the page size whose records are the boxes in raster order of their top-left corner.
inline ComponentTable table(std::vector<CompRect> boxes, int charHeight, int width = 600, int height = 300)
{
    std::stable_sort(boxes.begin(), boxes.end(),
        [](const CompRect& a, const CompRect& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
    ComponentTable t;
    t.width = width;
    t.height = height;
    t.charHeight = static_cast<int16_t>(charHeight);
    t.charWidth = static_cast<int16_t>(charHeight * 2 / 3);
    for (const CompRect& b : boxes) {
        t.records.push_back(record(b));
        t.maxHeight = std::max(t.maxHeight, b.height());
    }
    t.labels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kLabelBackground);
    for (const CompRect& b : boxes)
        for (int y = b.top; y <= b.bottom; ++y)
            for (int x = b.left; x <= b.right; ++x)
                t.labels[static_cast<size_t>(y * width + x)] = kLabelAccepted;
    return t;
}

// Makes a row of the given records (indices into the table's records), measured like a grown row.
inline int32_t addRow(
    ComponentTable& t, const std::vector<int32_t>& members, int16_t textHeight, int16_t ascent = 2, int16_t descent = 2)
{
    ComponentRow row;
    row.rect = t.records[static_cast<size_t>(members.front())].box;
    for (const int32_t m : members) {
        UnionCompRect(row.rect, t.records[static_cast<size_t>(m)].box, &row.rect);
        row.members.push_back(m);
        t.records[static_cast<size_t>(m)].row = static_cast<int32_t>(t.rows.size());
    }
    row.textHeight = textHeight;
    row.ascent = ascent;
    row.descent = descent;
    t.rows.push_back(row);
    return static_cast<int32_t>(t.rows.size() - 1);
}

// Each row's boxes as one box, in row order.
inline std::vector<CompRect> rowBoxes(const ComponentTable& t)
{
    std::vector<CompRect> out;
    for (const ComponentRow& row : t.rows)
        out.push_back(row.rect);
    return out;
}

} // namespace rowtable

inline bool operator==(const CompRect& a, const CompRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
