#include "ocr/cjk/common/CellShapes.h"

#include <algorithm>
#include <cstdint>

namespace {

bool inkAt(const CjkCellImage& cell, int row, int column)
{
    return cell.pixels[static_cast<size_t>(row) * static_cast<size_t>(cell.width) + static_cast<size_t>(column)] != 0;
}

bool columnBlank(const CjkCellImage& cell, int column)
{
    for (int row = 0; row < cell.height; ++row)
        if (inkAt(cell, row, column))
            return false;
    return true;
}

struct Run {
    int first;
    int last;
    size_t component;
};

} // namespace

int CountInkRuns(const CjkCellImage& cell, bool alongRow, int index)
{
    const int limit = alongRow ? cell.height : cell.width;
    if (cell.pixels == nullptr || index < 0 || index >= limit)
        return 0;
    const int length = alongRow ? cell.width : cell.height;
    int runs = 0;
    bool previous = false;
    for (int i = 0; i < length; ++i) {
        const bool ink = alongRow ? inkAt(cell, index, i) : inkAt(cell, i, index);
        if (ink && !previous)
            ++runs;
        previous = ink;
    }
    return runs;
}

std::vector<CellComponent> LabelCellComponents(const CjkCellImage& cell)
{
    std::vector<CellComponent> components;
    if (cell.pixels == nullptr || cell.width <= 0 || cell.height <= 0)
        return components;
    // Each component points at the one it was merged into; a root points at itself.
    std::vector<size_t> owner;
    const auto root = [&](size_t c) {
        while (owner[c] != c)
            c = owner[c];
        return c;
    };
    std::vector<Run> previousRuns;
    for (int row = 0; row < cell.height; ++row) {
        std::vector<Run> runs;
        for (int column = 0; column < cell.width;) {
            if (!inkAt(cell, row, column)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < cell.width && inkAt(cell, row, column))
                ++column;
            const int last = column - 1;
            size_t joined = SIZE_MAX;
            for (const Run& above : previousRuns) {
                if (above.last + 1 < first || above.first > last + 1)
                    continue;
                const size_t other = root(above.component);
                if (joined == SIZE_MAX) {
                    joined = other;
                } else if (other != joined) {
                    CellComponent& kept = components[joined];
                    const CellComponent& merged = components[other];
                    kept.left = std::min(kept.left, merged.left);
                    kept.right = std::max(kept.right, merged.right);
                    kept.firstRow = std::min(kept.firstRow, merged.firstRow);
                    kept.lastRow = std::max(kept.lastRow, merged.lastRow);
                    kept.pixels += merged.pixels;
                    owner[other] = joined;
                }
            }
            if (joined == SIZE_MAX) {
                joined = components.size();
                components.push_back(
                    CellComponent {.left = first, .right = last, .firstRow = row, .lastRow = row, .pixels = 0});
                owner.push_back(joined);
            }
            CellComponent& component = components[joined];
            component.left = std::min(component.left, first);
            component.right = std::max(component.right, last);
            component.lastRow = row;
            component.pixels += last - first + 1;
            runs.push_back(Run {.first = first, .last = last, .component = joined});
        }
        previousRuns = std::move(runs);
    }
    std::vector<CellComponent> roots;
    for (size_t c = 0; c < components.size(); ++c)
        if (owner[c] == c)
            roots.push_back(components[c]);
    return roots;
}

void RemoveSmallCellComponents(std::vector<CellComponent>& components, int size)
{
    std::erase_if(components, [size](const CellComponent& c) { return c.width() <= size && c.height() <= size; });
}

bool HasTallSecondComponent(const CjkCellImage& cell)
{
    std::vector<CellComponent> components = LabelCellComponents(cell);
    RemoveSmallCellComponents(components, 2);
    return components.size() == 2 && components[1].height() >= components[1].width() + 3;
}

int LongestInnerColumnGap(const CjkCellImage& cell)
{
    if (cell.pixels == nullptr)
        return 0;
    int longest = 0;
    int run = 0;
    for (int column = 0; column < cell.width; ++column) {
        if (columnBlank(cell, column)) {
            ++run;
            continue;
        }
        longest = std::max(longest, run);
        run = 0;
    }
    return longest;
}
