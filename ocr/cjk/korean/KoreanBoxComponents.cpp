/*
 * Scans a one-bit bitmap row by row from the box's lower edge to its upper, cuts each row into
 * runs of black pixels and links a run to those it touches in the row before. A union-find over
 * component numbers settles runs that prove to belong together. parent and boxes grow in step, so
 * one number indexes both, and only numbers that are still their own root are returned.
 */
#include "ocr/cjk/korean/KoreanBoxComponents.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace {

struct Run {
    int32_t left;
    int32_t right;
    // The number when the run was stored; a later merge may have given it another root, so it is
    // read through rootOf.
    size_t component;
};

size_t rootOf(std::vector<size_t>& parent, size_t c)
{
    while (parent[c] != c) {
        // Skips to the grandparent on the way up, which shortens later climbs without changing any
        // root.
        parent[c] = parent[parent[c]];
        c = parent[c];
    }
    return c;
}

} // namespace

std::vector<PageBox> FindBoxComponents(const BitmapPTR& page, PageBox box)
{
    if (page.header == nullptr || page.bits == nullptr)
        return {};
    const int32_t width = page.header->width;
    const int32_t height = std::abs(page.header->height);
    // Rows are padded to four bytes: 33 pixels take (33 + 31) / 32 * 4 = 8 bytes.
    const int64_t stride = (int64_t {width} + 31) / 32 * 4;
    const int32_t left = std::max<int32_t>(box.left, 0);
    const int32_t right = std::min<int32_t>(box.right, width - 1);
    const int32_t bottom = std::max<int32_t>(std::min(box.bottom, box.top), 0);
    const int32_t top = std::min<int32_t>(std::max(box.bottom, box.top), height - 1);
    std::vector<PageBox> boxes;
    std::vector<size_t> parent;
    std::vector<Run> previous;
    for (int32_t row = bottom; row <= top; ++row) {
        const uint8_t* bits = page.bits + row * stride;
        const auto black = [&](int32_t column) { return (bits[column / 8] & (0x80 >> (column % 8))) == 0; };
        std::vector<Run> current;
        for (int32_t column = left; column <= right; ++column) {
            if (!black(column))
                continue;
            const int32_t start = column;
            while (column + 1 <= right && black(column + 1))
                ++column;
            Run run {start, column, 0};
            bool joined = false;
            for (const Run& above : previous) {
                // Diagonal contact counts: a run above that ends at column 5 joins one starting at
                // 6, but not one starting at 7.
                if (above.left > run.right + 1 || above.right + 1 < run.left)
                    continue;
                const size_t root = rootOf(parent, above.component);
                if (!joined) {
                    run.component = root;
                    joined = true;
                } else if (root != rootOf(parent, run.component)) {
                    // The lower number survives, so a root is the first number its component was
                    // given and the output keeps that order.
                    const size_t keep = std::min(root, rootOf(parent, run.component));
                    const size_t gone = std::max(root, rootOf(parent, run.component));
                    parent[gone] = keep;
                    PageBox& kept = boxes[keep];
                    const PageBox& merged = boxes[gone];
                    kept.left = std::min(kept.left, merged.left);
                    kept.right = std::max(kept.right, merged.right);
                    kept.bottom = std::min(kept.bottom, merged.bottom);
                    kept.top = std::max(kept.top, merged.top);
                    run.component = keep;
                }
            }
            if (!joined) {
                run.component = boxes.size();
                parent.push_back(run.component);
                boxes.push_back(PageBox {static_cast<int16_t>(run.left), static_cast<int16_t>(row),
                    static_cast<int16_t>(run.right), static_cast<int16_t>(row)});
            }
            // Looked up after the push_back, which may move the boxes. The bottom needs no update,
            // as rows only rise.
            PageBox& grown = boxes[rootOf(parent, run.component)];
            grown.left = std::min<int16_t>(grown.left, static_cast<int16_t>(run.left));
            grown.right = std::max<int16_t>(grown.right, static_cast<int16_t>(run.right));
            grown.top = std::max<int16_t>(grown.top, static_cast<int16_t>(row));
            current.push_back(run);
        }
        previous = std::move(current);
    }
    std::vector<PageBox> out;
    for (size_t c = 0; c < boxes.size(); ++c)
        if (rootOf(parent, c) == c)
            out.push_back(boxes[c]);
    return out;
}
