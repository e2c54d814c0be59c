/*
 * Finds connected ink in one pass over the rows, run by run instead of pixel by pixel. Each run
 * takes the label of a run it meets in the row above or starts a new one; when it meets several,
 * their labels are linked in a union-find table. After the scan the absorbed records are folded
 * into their roots and the label map is rewritten to root labels. LabelBitmapComponents guards the
 * input and turns an allocation failure into -1.
 */
#include "ocr/image/BitmapComponents.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace {

struct InkRun {
    int32_t first;
    int32_t last;
    int32_t label;
};

// Follows parent links to the label that is its own parent, halving the path on the way. With
// parent {0, 1, 1, 2}, label 3 is relinked to 1 and the answer is 1.
int32_t rootOf(std::vector<int32_t>& parent, int32_t label)
{
    while (parent[static_cast<size_t>(label)] != label) {
        parent[static_cast<size_t>(label)] = parent[static_cast<size_t>(parent[static_cast<size_t>(label)])];
        label = parent[static_cast<size_t>(label)];
    }
    return label;
}

int labelComponents(const uint8_t* bitmap, int32_t width, int32_t height, std::vector<BitmapInkComponent>& components,
    std::vector<int32_t>& labels, BitmapConnectivity connectivity)
{
    // Runs on neighbouring rows join when they share a column, and with eight neighbours also when
    // they touch at a corner.
    const int32_t corner = connectivity == BitmapConnectivity::Eight ? 1 : 0;
    labels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // parent[l] leads to the component that absorbed l; index 0 stands for no label.
    std::vector<int32_t> parent {0};
    std::vector<BitmapInkComponent> started {BitmapInkComponent {}};
    std::vector<InkRun> above;
    std::vector<InkRun> row;
    for (int32_t y = 0; y < height; ++y) {
        row.clear();
        const uint8_t* line = bitmap + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width;) {
            if (line[x] == 0) {
                ++x;
                continue;
            }
            InkRun run {x, x, 0};
            while (run.last + 1 < width && line[run.last + 1] != 0)
                ++run.last;
            for (const InkRun& a : above) {
                // With run [4, 6] and [1, 3] above, 4 > 3 + 1 fails for eight neighbours, so the
                // two join; for four, 4 > 3 holds and the pair is skipped.
                if (run.first > a.last + corner || a.first > run.last + corner)
                    continue;
                // The label above may have been absorbed earlier in this same row, so its root is
                // compared, not the stored label.
                const int32_t other = rootOf(parent, a.label);
                if (run.label == 0)
                    run.label = other;
                else if (other != run.label)
                    parent[static_cast<size_t>(other)] = run.label; // the first component joined keeps its label
            }
            if (run.label == 0) {
                // parent and started grow together, so one label indexes both; the new record's
                // ink is counted just below.
                run.label = static_cast<int32_t>(parent.size());
                parent.push_back(run.label);
                started.push_back(BitmapInkComponent {run.first, y, run.last, y, run.label, 0});
            }
            BitmapInkComponent& c = started[static_cast<size_t>(run.label)];
            c.left = std::min(c.left, run.first);
            c.right = std::max(c.right, run.last);
            c.lastRow = y;
            c.pixels += run.last - run.first + 1;
            const auto rowLabels = labels.begin() + static_cast<ptrdiff_t>(y) * width;
            std::fill(rowLabels + run.first, rowLabels + run.last + 1, run.label);
            row.push_back(run);
            x = run.last + 1;
        }
        above.swap(row);
    }
    // Each absorbed component's box and ink go to the one that kept its label.
    for (size_t l = started.size(); l-- > 1;) {
        // Ink is added straight to the root and a root is never folded itself, so no pixel counts
        // twice, whatever the order.
        const int32_t keeper = rootOf(parent, static_cast<int32_t>(l));
        if (keeper == static_cast<int32_t>(l))
            continue;
        BitmapInkComponent& k = started[static_cast<size_t>(keeper)];
        const BitmapInkComponent& c = started[l];
        k.left = std::min(k.left, c.left);
        k.right = std::max(k.right, c.right);
        k.firstRow = std::min(k.firstRow, c.firstRow);
        k.lastRow = std::max(k.lastRow, c.lastRow);
        k.pixels += c.pixels;
    }
    for (int32_t& l : labels)
        l = l != 0 ? rootOf(parent, l) : 0;
    components.clear();
    // Labels are not renumbered: if 2 was absorbed, the records carry 1 and 3, so a label is not
    // an index into components.
    for (size_t l = 1; l < started.size(); ++l) {
        if (parent[l] == static_cast<int32_t>(l))
            components.push_back(started[l]);
    }
    return static_cast<int>(components.size());
}

} // namespace

bool RunsOverlapOrTouch(int32_t a0, int32_t a1, int32_t b0, int32_t b1)
{
    return a0 <= b1 + 1 && b0 <= a1 + 1;
}

int LabelBitmapComponents(const uint8_t* bitmap, int32_t width, int32_t height,
    std::vector<BitmapInkComponent>& components, std::vector<int32_t>& labels, BitmapConnectivity connectivity)
{
    components.clear();
    labels.clear();
    if (bitmap == nullptr || width <= 0 || height <= 0)
        return 0;
    // The vectors throw when memory runs out; both lists are then emptied so that no half-filled
    // labels reach the caller.
    try {
        return labelComponents(bitmap, width, height, components, labels, connectivity);
    } catch (const std::bad_alloc&) {
        components.clear();
        labels.clear();
        return -1;
    }
}
