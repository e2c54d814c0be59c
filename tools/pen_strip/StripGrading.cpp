/*
 * Finds the connected black components of a 1-bit strip and judges by them whether the page tree's
 * first line is the line under the pen. Labelling runs in two passes over the pixels: the first
 * gives provisional labels and joins those that touch, the second turns them into numbered
 * components with boxes and pixel counts. Grading then counts, through the label picture and the
 * strip's owner picture, which line inked each component, and tests the component's box against
 * the pieces of the tree's line. The two pictures are read with one index, so the strip and the
 * 1-bit picture must have the same size.
 */
#include "tools/pen_strip/StripGrading.h"

#include <algorithm>
#include <array>

namespace {

// Follows parents up to the label that is its own parent, and points each visited label at its
// grandparent so later searches are shorter. With 5 under 3 and 3 under root 2, a search from 5
// sets parent[5] to 2 and returns 2.
int32_t findRoot(std::vector<int32_t>& parent, int32_t x)
{
    while (parent[static_cast<size_t>(x)] != x) {
        parent[static_cast<size_t>(x)] = parent[static_cast<size_t>(parent[static_cast<size_t>(x)])];
        x = parent[static_cast<size_t>(x)];
    }
    return x;
}

// Edges are inclusive, so equal boxes contain each other. Rows count from the bottom, which makes
// top the larger number.
bool contains(const PageBox& outer, const PageBox& inner)
{
    return outer.left <= inner.left && outer.right >= inner.right && outer.bottom <= inner.bottom
        && outer.top >= inner.top;
}

} // namespace

std::vector<PlainComponent> labelPlainComponents(const BitmapPTR& oneBit, std::vector<int32_t>* labels)
{
    const int32_t width = oneBit.header->width;
    const int32_t height = oneBit.header->height;
    const auto stride = static_cast<size_t>(dibStride(width, 1));
    std::vector<int32_t> label(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // Entry 0 stands for white, so the first black label is 1 and a label can index this table
    // directly.
    std::vector<int32_t> parent {0};
    auto at = [&](int32_t x, int32_t y) -> int32_t& {
        return label[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    for (int32_t y = 0; y < height; ++y) {
        // The bitmap stores its bottom row first, while y counts from the top.
        const uint8_t* row = oneBit.bits + static_cast<size_t>(height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            // A set bit is white. The leftmost pixel is the highest bit: column 10 is mask 0x20 of
            // byte 1.
            if ((row[x / 8] & (0x80 >> (x % 8))) != 0)
                continue;
            int32_t mine = 0;
            // Only the left pixel and the three above have labels by now. They are enough for
            // 8-connection, because the other four neighbours look back at this pixel in their
            // turn.
            const int32_t neighbours[4][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
            for (const auto& d : neighbours) {
                const int32_t nx = x + d[0], ny = y + d[1];
                if (nx < 0 || ny < 0 || nx >= width)
                    continue;
                const int32_t other = at(nx, ny);
                if (other == 0)
                    continue;
                if (mine == 0) {
                    mine = other;
                } else {
                    // The smaller root becomes the parent, so links only ever lead to smaller
                    // labels and cannot form a loop. Pixels keep their provisional labels until
                    // the second pass.
                    const int32_t a = findRoot(parent, mine), b = findRoot(parent, other);
                    if (a != b)
                        parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
                }
            }
            if (mine == 0) {
                mine = static_cast<int32_t>(parent.size());
                parent.push_back(mine);
            }
            at(x, y) = mine;
        }
    }
    // Maps each root to its component's position, -1 until its first pixel is met; scanning from
    // the top row fixes the order of the result.
    std::vector<int32_t> index(parent.size(), -1);
    std::vector<PlainComponent> components;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            int32_t& l = at(x, y);
            if (l == 0)
                continue;
            const int32_t root = findRoot(parent, l);
            int32_t& i = index[static_cast<size_t>(root)];
            const auto row = static_cast<int16_t>(height - 1 - y);
            const auto column = static_cast<int16_t>(x);
            if (i < 0) {
                i = static_cast<int32_t>(components.size());
                // The box starts as this one pixel, but the count starts at 0 because the pixel is
                // counted below.
                components.push_back({{column, row, column, row}, 0});
            }
            PlainComponent& c = components[static_cast<size_t>(i)];
            c.box.left = std::min(c.box.left, column);
            c.box.right = std::max(c.box.right, column);
            c.box.top = std::max(c.box.top, row);
            c.box.bottom = std::min(c.box.bottom, row);
            ++c.pixels;
            // The stored label becomes the component's position plus one, keeping 0 for white.
            l = i + 1;
        }
    }
    if (labels != nullptr)
        *labels = std::move(label);
    return components;
}

PenLineGrade gradePenLine(const PenStrip& strip, const BitmapPTR& oneBit, const PageNodePool& pool)
{
    PenLineGrade grade;
    std::vector<int32_t> labels;
    const std::vector<PlainComponent> components = labelPlainComponents(oneBit, &labels);
    // Pixel counts per component, indexed by the StripOwner values 0 to 2.
    std::vector<std::array<int32_t, 3>> owners(components.size(), {0, 0, 0});
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i] != 0)
            ++owners[static_cast<size_t>(labels[i] - 1)][strip.owner[i]];
    }
    const PageNode* group = pool.firstTop;
    const PageNode* line = group != nullptr ? group->firstChild : nullptr;
    grade.treeEmpty = line == nullptr;
    // A component cut into several pieces is held by them together: by the union of the pieces
    // that reach into its box.
    auto held = [line](const PageBox& box) {
        // Pieces spanning columns 10 to 20 and 21 to 30 together hold a component spanning 10 to
        // 30, though neither does alone. With no line in the tree nothing is held.
        bool any = false;
        PageBox cover {};
        for (const PageNode* p = line != nullptr ? line->firstChild : nullptr; p != nullptr; p = p->next) {
            const PageBox& b = p->box;
            if (b.left > box.right || b.right < box.left || b.bottom > box.top || b.top < box.bottom)
                continue;
            cover = any ? PageBox {std::min(cover.left, b.left), std::max(cover.top, b.top),
                        std::max(cover.right, b.right), std::min(cover.bottom, b.bottom)}
                        : b;
            any = true;
        }
        return any && contains(cover, box);
    };
    for (size_t i = 0; i < components.size(); ++i) {
        const PlainComponent& c = components[i];
        const auto& o = owners[i];
        if (c.pixels < kSpeckPixels || o[StripOwner::PenLine] + o[StripOwner::Neighbour] == 0)
            continue;
        // A tie between the two lines goes to the pen's line.
        if (o[StripOwner::PenLine] >= o[StripOwner::Neighbour]) {
            ++grade.penComponents;
            grade.penMissing += held(c.box) ? 0 : 1;
            grade.penHeld += held(c.box) ? 1 : 0;
        } else {
            grade.neighbourHeld += held(c.box) ? 1 : 0;
        }
    }
    // More than half is needed: of 7 pen components 4 suffice (8 > 7) and 3 do not. With no pen
    // components this is false.
    grade.chosen = 2 * grade.penHeld > grade.penComponents && grade.neighbourHeld < grade.penHeld;
    grade.grouped = !grade.treeEmpty && grade.penMissing == 0 && grade.neighbourHeld == 0 && grade.penComponents > 0;
    return grade;
}
