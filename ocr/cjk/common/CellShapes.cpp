/*
 * Measures the shape of an unpacked cell by scanning its bytes row after row or by labelling its
 * connected ink. The run and gap counts read the pixels directly and answer 0 for a cell without
 * pixels, while the component test labels first and then drops specks.
 */
#include "ocr/cjk/common/CellShapes.h"

#include <algorithm>
#include <cstdint>
#include <new>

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

} // namespace

int CountInkRuns(const CjkCellImage& cell, bool alongRow, int index)
{
    const int limit = alongRow ? cell.height : cell.width;
    if (cell.pixels == nullptr || index < 0 || index >= limit)
        return 0;
    const int length = alongRow ? cell.width : cell.height;
    int runs = 0;
    // Starting from blank makes ink at the very edge count as a run: 1 1 0 1 gives 2.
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
    std::vector<int32_t> labels;
    if (LabelBitmapComponents(cell.pixels, cell.width, cell.height, components, labels) < 0)
        throw std::bad_alloc();
    return components;
}

void RemoveSmallCellComponents(std::vector<CellComponent>& components, int size)
{
    std::erase_if(components, [size](const CellComponent& c) { return c.width() <= size && c.height() <= size; });
}

bool HasTallSecondComponent(const CjkCellImage& cell)
{
    std::vector<CellComponent> components = LabelCellComponents(cell);
    RemoveSmallCellComponents(components, 2);
    // The second component is the second in labelling order after the specks are gone, not the
    // second largest. One 2 wide and 5 tall passes; 2 by 4 does not.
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
        // A gap is taken over only when ink ends it, so blank columns of 2, 3 and 5 around two ink
        // columns give 3, and an all-blank cell gives 0.
        longest = std::max(longest, run);
        run = 0;
    }
    return longest;
}
