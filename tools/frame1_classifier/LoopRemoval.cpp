/*
 * Works on a cell of ink and paper pixels, where a loop is a small patch of paper enclosed by ink.
 * RemoveStrokeLoops labels the ink and the paper of the untouched input, picks the holes that pass
 * its size and ring tests, and edits a copy, either erasing around each hole or inking it. Box
 * touched gathers the changed pixels on the way; it tells whether anything happened and where
 * dropCrumbs looks for leftovers. Only then is the remaining ink's box measured and copied to out,
 * so crumbs cannot widen it.
 */
#include "tools/frame1_classifier/LoopRemoval.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr uint8_t kInk = 0;
constexpr uint8_t kPaper = 255;

// Inclusive bounds that start out inverted, so the first add sets all four sides. A negative right
// means nothing was added, and width and height mean something only after an add.
struct Box {
    int32_t left = INT32_MAX;
    int32_t bottom = INT32_MAX;
    int32_t right = -1;
    int32_t top = -1;

    void add(int32_t x, int32_t y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    int32_t width() const { return right - left + 1; }
    int32_t height() const { return top - bottom + 1; }
};

struct Region {
    Box box;
    std::vector<int32_t> pixels; // indices into the cell
    bool touchesEdge = false;
};

// The regions of pixels equal to value, 4-connected for paper and 8-connected for ink, so that
// a hole is paper the ink closes in on every side.
std::vector<Region> regionsOf(const GlyphCell& cell, uint8_t value)
{
    const int32_t w = cell.width;
    const int32_t h = cell.height;
    std::vector<int32_t> label(static_cast<size_t>(w * h), -1);
    std::vector<Region> regions;
    std::vector<int32_t> stack;
    const bool eight = value == kInk;
    for (int32_t start = 0; start < w * h; ++start) {
        if (cell.pixels[static_cast<size_t>(start)] != value || label[static_cast<size_t>(start)] >= 0)
            continue;
        Region region;
        const auto id = static_cast<int32_t>(regions.size());
        label[static_cast<size_t>(start)] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const int32_t p = stack.back();
            stack.pop_back();
            const int32_t x = p % w;
            const int32_t y = p / w;
            region.pixels.push_back(p);
            region.box.add(x, y);
            region.touchesEdge = region.touchesEdge || x == 0 || y == 0 || x == w - 1 || y == h - 1;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t nx = x + dx;
                    const int32_t ny = y + dy;
                    if ((dx == 0 && dy == 0) || (!eight && dx != 0 && dy != 0) || nx < 0 || ny < 0 || nx >= w
                        || ny >= h)
                        continue;
                    const int32_t q = ny * w + nx;
                    if (cell.pixels[static_cast<size_t>(q)] == value && label[static_cast<size_t>(q)] < 0) {
                        // Labelled when pushed, not when popped, so a pixel with several
                        // neighbours in the region enters the stack and the pixel list once.
                        label[static_cast<size_t>(q)] = id;
                        stack.push_back(q);
                    }
                }
            }
        }
        regions.push_back(std::move(region));
    }
    return regions;
}

// The median length of the horizontal ink runs: the stroke width.
int32_t strokeWidth(const GlyphCell& cell)
{
    std::vector<int32_t> runs;
    for (int32_t y = 0; y < cell.height; ++y) {
        int32_t run = 0;
        // Goes one step past the last column so that a run reaching the right edge is closed and
        // counted too.
        for (int32_t x = 0; x <= cell.width; ++x) {
            if (x < cell.width && cell.pixels[static_cast<size_t>(y * cell.width + x)] == kInk) {
                ++run;
            } else if (run > 0) {
                runs.push_back(run);
                run = 0;
            }
        }
    }
    if (runs.empty())
        return 1;
    // With an even count this takes the upper of the two middle runs: 2, 3, 4 and 9 give 4. The
    // median keeps long horizontal bars from setting the width.
    std::nth_element(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2), runs.end());
    return runs[runs.size() / 2];
}

// Compares boxes only: the first ink region whose box lies strictly outside the hole's on all four
// sides, or null. The pointer leads into ink, which must outlive it.
const Region* inkAround(const std::vector<Region>& ink, const Box& hole)
{
    for (const Region& r : ink) {
        if (r.box.left < hole.left && r.box.right > hole.right && r.box.bottom < hole.bottom && r.box.top > hole.top)
            return &r;
    }
    return nullptr;
}

// Sets the pixels within reach of the hole's to paper.
void eraseAround(const Region& hole, int32_t reach, GlyphCell& cell, Box& touched)
{
    for (const int32_t p : hole.pixels) {
        const int32_t x = p % cell.width;
        const int32_t y = p / cell.width;
        for (int32_t ny = std::max(0, y - reach); ny <= std::min(cell.height - 1, y + reach); ++ny) {
            for (int32_t nx = std::max(0, x - reach); nx <= std::min(cell.width - 1, x + reach); ++nx) {
                cell.pixels[static_cast<size_t>(ny * cell.width + nx)] = kPaper;
                touched.add(nx, ny);
            }
        }
    }
}

// Drops the small ink regions beside the changed box: what an erasure left of a ring, or a bit of
// hairline a filled loop stood beside.
void dropCrumbs(const Box& touched, int32_t stroke, GlyphCell& cell)
{
    // Regions are found afresh because the edits may have split the ink. With a stroke of 3, a
    // region of up to 18 pixels goes if its box meets or adjoins the touched box; larger ones
    // stay.
    for (const Region& r : regionsOf(cell, kInk)) {
        const bool nearErased = r.box.right >= touched.left - 1 && r.box.left <= touched.right + 1
            && r.box.top >= touched.bottom - 1 && r.box.bottom <= touched.top + 1;
        if (nearErased && static_cast<int32_t>(r.pixels.size()) <= 2 * stroke * stroke) {
            for (const int32_t p : r.pixels)
                cell.pixels[static_cast<size_t>(p)] = kPaper;
        }
    }
}

} // namespace

// Out must be a different object from cell, whose width is still read after out's has been set.
bool RemoveStrokeLoops(const GlyphCell& cell, int pixelSize, LoopRemoval how, GlyphCell& out)
{
    if (cell.width <= 0 || cell.height <= 0 || cell.pixels.size() != static_cast<size_t>(cell.width * cell.height))
        return false;
    // Integer division: a pixelSize of 40 allows holes up to 6 pixels each way, and one below 6
    // allows none.
    const int32_t largestLoop = pixelSize / 6;
    const int32_t stroke = strokeWidth(cell);
    // A ring is drawn thinner than the stems it closes on, so a stroke width less one takes it.
    const int32_t reach = std::max(1, stroke - 1);
    const std::vector<Region> ink = regionsOf(cell, kInk);
    // Edits go to this copy while holes and rings come from the input, so removing one loop does
    // not alter how the next is judged.
    GlyphCell changed = cell;
    Box touched;
    for (const Region& hole : regionsOf(cell, kPaper)) {
        if (hole.touchesEdge || hole.box.width() > largestLoop || hole.box.height() > largestLoop)
            continue;
        // A ring whose ink reaches no further than its own stroke around the hole is a mark of its own.
        const Region* ring = inkAround(ink, hole.box);
        // With a reach of 3 and a hole from column 10 to 14, ink staying within columns 6 to 18,
        // and likewise in height, is left alone. Going beyond on one side is enough to make it a
        // stroke's loop.
        if (ring == nullptr
            || (ring->box.left >= hole.box.left - reach - 1 && ring->box.right <= hole.box.right + reach + 1
                && ring->box.bottom >= hole.box.bottom - reach - 1 && ring->box.top <= hole.box.top + reach + 1))
            continue;
        if (how == LoopRemoval::Erase) {
            eraseAround(hole, reach, changed, touched);
            continue;
        }
        for (const int32_t p : hole.pixels) {
            changed.pixels[static_cast<size_t>(p)] = kInk;
            touched.add(p % cell.width, p / cell.width);
        }
    }
    // Still negative when no hole qualified.
    if (touched.right < 0)
        return false;
    dropCrumbs(touched, stroke, changed);
    Box inkBox;
    for (int32_t p = 0; p < cell.width * cell.height; ++p) {
        if (changed.pixels[static_cast<size_t>(p)] == kInk)
            inkBox.add(p % cell.width, p / cell.width);
    }
    // Erasing can take all the ink, and then there is no box to cut.
    if (inkBox.right < 0)
        return false;
    out.width = inkBox.width();
    out.height = inkBox.height();
    out.pixels.assign(static_cast<size_t>(out.width * out.height), kPaper);
    for (int32_t y = 0; y < out.height; ++y) {
        // Bottom is the smallest row index, so rows keep their order. In a cell 20 wide, with
        // bottom 3 and left 5, the first row is copied from index 65.
        const auto from = changed.pixels.begin() + (inkBox.bottom + y) * cell.width + inkBox.left;
        std::copy(from, from + out.width, out.pixels.begin() + y * out.width);
    }
    return true;
}
