// Whether a wide region rejected by the region filter is a line of text touching a rule line: its
// ink rises well above the rule over a long stretch of columns, or one column of it stands far
// taller than the rule's usual thickness.

#include "ocr/image/binarize/RegionStages.h"

#include <algorithm>
#include <functional>
#include <vector>

bool IsTextOnRule(const RegionImage& image, int32_t charSize, const RegionBounds& box, int32_t startX, int32_t startY)
{
    const GreyPlane& labels = image.labels;
    const int32_t darkest = image.dark + 1;
    const int32_t w = box.width();
    const int32_t h = box.height();

    // The height of the ink in each vertical slice; e is a tall one among them.
    const int32_t slices = std::max(4, w / h);
    std::vector<int32_t> extents(static_cast<size_t>(slices), 0);
    for (int32_t k = 0; k < slices; ++k) {
        int32_t lowest = box.lastRow + 1;
        int32_t highest = box.firstRow - 1;
        for (int32_t x = box.left + w * k / slices; x < box.left + w * (k + 1) / slices; ++x)
            for (int32_t y = box.firstRow; y <= box.lastRow; ++y)
                if (labels.at(x, y) <= darkest) {
                    lowest = std::min(lowest, y);
                    highest = std::max(highest, y);
                }
        extents[static_cast<size_t>(k)] = highest >= lowest ? highest - lowest + 1 : 0;
    }
    std::sort(extents.begin(), extents.end(), std::greater<>());
    const int32_t e = extents[static_cast<size_t>(3 * slices / 10)];
    if (3 * e < charSize)
        return false;

    // The region alone, in a copy of the box with a margin of one pixel.
    const int32_t copyWidth = w + 2;
    const int32_t copyHeight = h + 2;
    std::vector<uint8_t> copy(static_cast<size_t>(copyWidth) * static_cast<size_t>(copyHeight), 255);
    const GreyPlane plane {copy.data(), copyWidth, copyHeight, copyWidth};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            plane.at(x + 1, y + 1) = labels.at(box.left + x, box.firstRow + y);
    std::vector<RowExtent> rowExtents(static_cast<size_t>(copyHeight), RowExtent {copyWidth, -1});
    RegionWalker walker(plane, rowExtents.data());
    const auto mark = static_cast<uint8_t>(image.light - 3);
    walker.mark(
        startX - box.left + 1, startY - box.firstRow + 1, [darkest](uint8_t v) { return v <= darkest; }, mark);
    const auto marked = [&](int32_t x, int32_t y) { return plane.at(x + 1, y + 1) == mark; };

    // Per column: the first marked row from the bottom and the height of the ink run it starts.
    std::vector<int32_t> bottoms(static_cast<size_t>(w), -1);
    std::vector<int32_t> columnExtents(static_cast<size_t>(w), 0);
    for (int32_t x = 0; x < w; ++x) {
        int32_t b = -1;
        for (int32_t y = 0; y < h && b < 0; ++y)
            if (marked(x, y))
                b = y;
        int32_t t = h;
        if (b >= 0)
            for (int32_t y = b + 1; y < h; ++y)
                if (!marked(x, y) && plane.at(x + 1, y + 1) > darkest) {
                    t = y;
                    break;
                }
        bottoms[static_cast<size_t>(x)] = b;
        columnExtents[static_cast<size_t>(x)] = b >= 0 ? t - b : 0;
    }
    std::vector<int32_t> sorted = columnExtents;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    const int32_t q = sorted[static_cast<size_t>(std::min(8 * w / 10, w - 1))];

    // Long stretches of columns whose ink starts low: text standing on the rule.
    const int32_t r = h / 2 - e / 4;
    int32_t run = 0;
    for (int32_t x = 0; x < w; ++x) {
        if (bottoms[static_cast<size_t>(x)] < r) {
            ++run;
            continue;
        }
        if (3 * e < 2 * run)
            return true;
        run = 0;
    }
    if (3 * e >= 2 * run)
        return false;
    for (int32_t x = 0; x < w; ++x) {
        const int32_t b = bottoms[static_cast<size_t>(x)];
        if (b < 0)
            continue;
        int32_t u = b;
        for (int32_t y = h - 1; y > b; --y)
            if (marked(x, y)) {
                u = y;
                break;
            }
        if (u - b + 1 > 4 * q)
            return true;
    }
    return false;
}
