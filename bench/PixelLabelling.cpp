/*
 * Gives each black pixel of a 1-bit page a provisional label and records in a parent forest which
 * labels turned out to touch. The counting functions then resolve labels through that forest and
 * measure each component's box. They need the labels and parents of the same page, so the
 * labelling must run first; the forest is not const because lookups shorten its paths.
 */
#include "bench/PixelLabelling.h"

#include <algorithm>

namespace {

int32_t rootOf(std::vector<int32_t>& parent, int32_t i)
{
    // Each step points a label at its grandparent and jumps there: with 3→2→1→0, label 3 is
    // relinked to 1, then 0 is reached.
    while (parent[static_cast<size_t>(i)] != i)
        i = parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
    return i;
}

} // namespace

size_t LabelPagePixels(const BitmapPTR& page, std::vector<int32_t>& labels, std::vector<int32_t>& parent)
{
    const int32_t width = page.header->width, height = page.header->height;
    const int64_t stride = dibStride(width, 1);
    labels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), -1);
    parent.clear();
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so y = 0 reads the last stored row.
        const uint8_t* bits = page.bits + (height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            if ((bits[x / 8] & (0x80 >> (x % 8))) != 0)
                continue;
            int32_t label = -1;
            const auto join = [&](int32_t nx, int32_t ny) {
                if (nx < 0 || ny < 0 || nx >= width)
                    return;
                const int32_t other
                    = labels[static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx)];
                if (other < 0)
                    return;
                if (label < 0) {
                    label = rootOf(parent, other);
                    return;
                }
                const int32_t a = rootOf(parent, label), b = rootOf(parent, other);
                // The smaller root wins, so a parent never exceeds its label.
                parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
                label = std::min(a, b);
            };
            join(x - 1, y);
            join(x - 1, y - 1);
            join(x, y - 1);
            join(x + 1, y - 1);
            if (label < 0) {
                label = static_cast<int32_t>(parent.size());
                parent.push_back(label);
            }
            // Pixels keep this label even if it is merged later: the right arm of a U stays 1
            // while parent[1] becomes 0.
            labels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = label;
        }
    }
    size_t components = 0;
    for (size_t i = 0; i < parent.size(); ++i)
        components += rootOf(parent, static_cast<int32_t>(i)) == static_cast<int32_t>(i) ? 1 : 0;
    return components;
}

size_t CountComponentsLargerThan(
    const BitmapPTR& page, std::vector<int32_t>& labels, std::vector<int32_t>& parent, int32_t smallest)
{
    return CountComponentsReaching(page, labels, parent, smallest + 1, smallest + 1);
}

size_t CountComponentsReaching(
    const BitmapPTR& page, std::vector<int32_t>& labels, std::vector<int32_t>& parent, int32_t width, int32_t height)
{
    const int32_t pageWidth = page.header->width;
    struct Extent {
        int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    };
    // Sized by provisional labels; only roots get filled, and the rest keep right = -1 and are
    // skipped below.
    std::vector<Extent> extents(parent.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i] < 0)
            continue;
        Extent& e = extents[static_cast<size_t>(rootOf(parent, labels[i]))];
        const int32_t x = static_cast<int32_t>(i % static_cast<size_t>(pageWidth));
        const int32_t y = static_cast<int32_t>(i / static_cast<size_t>(pageWidth));
        e = {std::min(e.left, x), std::min(e.top, y), std::max(e.right, x), std::max(e.bottom, y)};
    }
    size_t count = 0;
    // Edges are inclusive: columns 3 to 7 are 5 wide.
    for (const Extent& e : extents)
        count += e.right >= 0 && (e.right - e.left + 1 >= width || e.bottom - e.top + 1 >= height) ? 1 : 0;
    return count;
}
