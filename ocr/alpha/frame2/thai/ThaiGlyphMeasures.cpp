/*
 * Measures the shape of a glyph's ink for code that tells similar Thai classes apart. A node's
 * bitmap is first split into labelled components, and the measures then read one component at a
 * time through its label. Edge profiles, pixel counts, crossings and ink runs are all taken along
 * one of four directions by a shared pixel accessor. The notch, extreme and sum helpers work on
 * the resulting number rows, while the hole search goes back to the bitmap and labels the
 * background instead.
 */
#include "ocr/alpha/frame2/thai/ThaiGlyphMeasures.h"

#include "ocr/alpha/frame2/CellRegionBits.h"

#include <algorithm>
#include <new>

namespace {

// Directions 0 and 2 run along columns, from the first row and from the last; 1 and 3 run along
// rows, from the left and from the right.
bool isColumnDirection(int direction)
{
    return direction == 0 || direction == 2;
}

// The component's pixel at step k along line `line`, lines and steps counted from the box's corner
// the direction starts at.
bool pixelAlong(const ThaiCellMask& mask, const BitmapInkComponent& c, int direction, int32_t line, int32_t k)
{
    // Only the step k turns round with the direction. Lines are counted from the left or from the
    // first row in all four, so index i of opposite profiles means the same column or row.
    switch (direction) {
    case 0:
        return mask.holds(c, c.left + line, c.firstRow + k);
    case 1:
        return mask.holds(c, c.left + k, c.firstRow + line);
    case 2:
        return mask.holds(c, c.left + line, c.lastRow - k);
    default:
        return mask.holds(c, c.right - k, c.firstRow + line);
    }
}

// The cell coordinate of step k along a line of the direction.
int32_t coordinateAlong(const BitmapInkComponent& c, int direction, int32_t k)
{
    switch (direction) {
    case 0:
        return c.firstRow + k;
    case 1:
        return c.left + k;
    case 2:
        return c.lastRow - k;
    default:
        return c.right - k;
    }
}

} // namespace

// Compares labels rather than ink, so a pixel of another component inside the same box counts as
// blank. Coordinates outside the cell are blank too.
bool ThaiCellMask::holds(const BitmapInkComponent& c, int32_t x, int32_t y) const
{
    return x >= 0 && y >= 0 && x < width && y < height
        && labels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] == c.label;
}

// The old mask is cleared first, so a failure leaves no stale components. A cell without ink can
// still answer true with an empty component list, which callers must expect before taking a
// component.
bool BuildThaiCellMask(const LineNode* node, ThaiCellMask& mask)
{
    mask = ThaiCellMask {};
    if (node == nullptr || node->cellBitmap == nullptr)
        return false;
    mask.width = node->box.width();
    mask.height = node->box.height();
    const std::vector<uint8_t> ink = CopyCellRegionBits(node, 0, 0, mask.width - 1, mask.height - 1, false);
    return !ink.empty()
        && LabelBitmapComponents(ink.data(), mask.width, mask.height, mask.components, mask.labels) >= 0;
}

// Each entry is the number of blank steps before the first ink seen from that side. In a box 12
// rows high, a column whose ink starts at step 3 gives 3; one without ink would give the full 12.
std::vector<int32_t> MeasureEdgeProfile(const ThaiCellMask& mask, const BitmapInkComponent& c, ThaiProfileSide side)
{
    // The sides map onto the run directions that start there: top 0, left 1, bottom 2, right 3.
    const int direction = side;
    const int32_t lines = isColumnDirection(direction) ? c.width() : c.height();
    const int32_t extent = isColumnDirection(direction) ? c.height() : c.width();
    std::vector<int32_t> p(static_cast<size_t>(lines), extent);
    for (int32_t line = 0; line < lines; ++line) {
        for (int32_t k = 0; k < extent; ++k) {
            if (pixelAlong(mask, c, direction, line, k)) {
                p[static_cast<size_t>(line)] = k;
                break;
            }
        }
    }
    return p;
}

// Mode 0 counts the separate ink runs in each column: ink, ink, blank, ink gives 2. Any other mode
// answers with pixel counts per row instead.
std::vector<int32_t> CountComponentCrossings(const ThaiCellMask& mask, const BitmapInkComponent& c, int mode)
{
    if (mode != 0)
        return CountComponentPixels(mask, c, 1);
    std::vector<int32_t> n(static_cast<size_t>(c.width()), 0);
    for (int32_t x = 0; x < c.width(); ++x) {
        bool inRun = false;
        for (int32_t y = 0; y < c.height(); ++y) {
            const bool ink = pixelAlong(mask, c, 0, x, y);
            if (ink && !inRun)
                ++n[static_cast<size_t>(x)];
            inRun = ink;
        }
    }
    return n;
}

// Mode 0 gives one count per column, any other mode one per row.
std::vector<int32_t> CountComponentPixels(const ThaiCellMask& mask, const BitmapInkComponent& c, int mode)
{
    const int direction = mode == 0 ? 0 : 1;
    const int32_t lines = mode == 0 ? c.width() : c.height();
    const int32_t extent = mode == 0 ? c.height() : c.width();
    std::vector<int32_t> n(static_cast<size_t>(lines), 0);
    for (int32_t line = 0; line < lines; ++line) {
        for (int32_t k = 0; k < extent; ++k)
            n[static_cast<size_t>(line)] += pixelAlong(mask, c, direction, line, k) ? 1 : 0;
    }
    return n;
}

// Averages the horizontal runs that are no longer than the mean run, so long bars do not widen the
// estimate. Runs 2, 3, 3 and 12 have the mean 5; the first three sum to 8, and (16 + 3) / 6 gives
// 3.
int32_t EstimateThaiStrokeWidth(const ThaiCellMask& mask, const BitmapInkComponent& c)
{
    std::vector<int32_t> runs;
    for (int32_t y = 0; y < c.height(); ++y) {
        int32_t length = 0;
        // Goes one step past the last column so that a run touching the right edge is closed and
        // stored.
        for (int32_t x = 0; x <= c.width(); ++x) {
            if (x < c.width() && pixelAlong(mask, c, 1, y, x)) {
                ++length;
            } else if (length > 0) {
                runs.push_back(length);
                length = 0;
            }
        }
    }
    if (runs.empty())
        return 0;
    int64_t total = 0;
    for (const int32_t r : runs)
        total += r;
    int64_t thinTotal = 0;
    int64_t thin = 0;
    for (const int32_t r : runs) {
        // r <= mean, as products: the mean need not be whole.
        if (static_cast<int64_t>(r) * static_cast<int64_t>(runs.size()) <= total) {
            thinTotal += r;
            ++thin;
        }
    }
    // Rounds to the nearest whole number. The divisor cannot be 0, because the shortest run is
    // never above the mean.
    return static_cast<int32_t>((2 * thinTotal + thin) / (2 * thin));
}

// A layer or line out of range answers as an unfilled entry does, 0 in layer 0 and -1 deeper, so
// callers may ask without checking bounds.
int32_t ThaiComponentRuns::start(int32_t layer, int32_t line) const
{
    if (layer < 0 || layer >= layers || line < 0 || line >= lines)
        return layer == 0 ? 0 : -1;
    return smaller[static_cast<size_t>(layer) * static_cast<size_t>(lines) + static_cast<size_t>(line)];
}

int32_t ThaiComponentRuns::end(int32_t layer, int32_t line) const
{
    if (layer < 0 || layer >= layers || line < 0 || line >= lines)
        return layer == 0 ? 0 : -1;
    return larger[static_cast<size_t>(layer) * static_cast<size_t>(lines) + static_cast<size_t>(line)];
}

// Layer 0 holds the first run met on each line, layer 1 the second, up to n; later runs are
// ignored. Ends are cell coordinates, smaller first whatever the direction. For ink at rows 2-3
// and 7-8, direction 0 puts 2-3 in layer 0, while direction 2 puts 7-8 there.
ThaiComponentRuns FindComponentRuns(const ThaiCellMask& mask, const BitmapInkComponent& c, int direction, int32_t n)
{
    ThaiComponentRuns runs;
    runs.lines = isColumnDirection(direction) ? c.width() : c.height();
    runs.layers = std::max<int32_t>(n, 0);
    const int32_t extent = isColumnDirection(direction) ? c.height() : c.width();
    const auto size = static_cast<size_t>(runs.layers) * static_cast<size_t>(runs.lines);
    runs.smaller.assign(size, -1);
    runs.larger.assign(size, -1);
    // Layer 0 starts at 0 and not at -1, so a missing first run looks like a run at coordinate 0,
    // whereas deeper layers show a missing run by -1.
    std::fill_n(runs.smaller.begin(), std::min<size_t>(size, static_cast<size_t>(runs.lines)), 0);
    std::fill_n(runs.larger.begin(), std::min<size_t>(size, static_cast<size_t>(runs.lines)), 0);
    for (int32_t line = 0; line < runs.lines; ++line) {
        int32_t layer = 0;
        for (int32_t k = 0; k < extent && layer < runs.layers;) {
            if (!pixelAlong(mask, c, direction, line, k)) {
                ++k;
                continue;
            }
            const int32_t first = k;
            while (k < extent && pixelAlong(mask, c, direction, line, k))
                ++k;
            const int32_t a = coordinateAlong(c, direction, first);
            const int32_t b = coordinateAlong(c, direction, k - 1);
            // Layers lie one after another, each with one entry per line; start() and end() use
            // the same layout.
            const size_t at = static_cast<size_t>(layer) * static_cast<size_t>(runs.lines) + static_cast<size_t>(line);
            runs.smaller[at] = std::min(a, b);
            runs.larger[at] = std::max(a, b);
            ++layer;
        }
    }
    return runs;
}

// Labels the background of the rectangle and takes the first region that touches none of its edges
// and is at least minimum wide and high. The rectangle must therefore take in the stroke around
// the loop, or the hole reaches an edge and counts as open. The answer is in cell coordinates;
// hole is untouched when nothing is found.
bool FindEnclosedHole(const LineNode* node, const ThaiCellRect& rect, int32_t minimum, ThaiCellRect& hole)
{
    const std::vector<uint8_t> background
        = CopyCellRegionBits(node, rect.left, rect.top, rect.right, rect.bottom, true);
    if (background.empty())
        return false;
    const int32_t w = rect.right - rect.left + 1;
    const int32_t h = rect.bottom - rect.top + 1;
    std::vector<BitmapInkComponent> regions;
    std::vector<int32_t> labels;
    // Four neighbours: a loop closed by a diagonal step of its stroke is still closed.
    if (LabelBitmapComponents(background.data(), w, h, regions, labels, BitmapConnectivity::Four) <= 0)
        return false;
    for (const BitmapInkComponent& r : regions) {
        const bool inside = r.left > 0 && r.firstRow > 0 && r.right < w - 1 && r.lastRow < h - 1;
        if (inside && r.width() >= minimum && r.height() >= minimum) {
            hole = {rect.left + r.left, rect.top + r.firstRow, rect.left + r.right, rect.top + r.lastRow};
            return true;
        }
    }
    return false;
}

// Fills one-entry dips exactly 2 deep between equal neighbours: 5, 3, 5 becomes 5, 5, 5, while 5,
// 4, 5 stays. The range is clamped so that both neighbours exist, and the profile is changed in
// place.
void SmoothProfileDips(std::vector<int32_t>& p, int32_t first, int32_t end)
{
    const auto n = static_cast<int32_t>(p.size());
    for (int32_t i = std::max(first, 1); i < std::min(end, n - 1); ++i) {
        auto& v = p[static_cast<size_t>(i)];
        const int32_t before = p[static_cast<size_t>(i - 1)];
        if (before == p[static_cast<size_t>(i + 1)] && before - v == 2)
            v = before;
    }
}

// Looks for a rise followed by a fall and answers the last index before the fall if the recess is
// at least depth deeper than where the rise began. In 2, 2, 5, 5, 2 with from 0, to 4 and depth 3,
// the rise starts at 1 and the answer is 3. A notch index is at least 2, so 0 can mean none. The
// caller's profile is smoothed even when the range is empty.
int32_t FindNotchInProfile(std::vector<int32_t>& p, int32_t from, int32_t to, int32_t depth)
{
    SmoothProfileDips(p, from - 1, to + 1);
    if (from >= to)
        return 0;
    const auto n = static_cast<int32_t>(p.size());
    int32_t s = -1;
    for (int32_t i = std::max(from, 0); i < std::min(to, n - 1); ++i) {
        const int32_t here = p[static_cast<size_t>(i)];
        const int32_t next = p[static_cast<size_t>(i + 1)];
        if (s < 0) {
            if (here < next)
                s = i;
            continue;
        }
        // A recess that begins at the box's edge is the outline's own slope, never a notch.
        if (s == 0)
            continue;
        if (here > next) {
            if (here - p[static_cast<size_t>(s)] >= depth)
                return i;
            // Too shallow: forget this rise and wait for the next one.
            s = -1;
        }
    }
    return 0;
}

// Smoothing touches a profile of its own here. The index found counts from the component's first
// column or row, not the cell's.
int32_t FindProfileNotch(const ThaiCellMask& mask, const BitmapInkComponent& c, ThaiProfileSide side, int32_t from,
    int32_t to, int32_t depth)
{
    std::vector<int32_t> p = MeasureEdgeProfile(mask, c, side);
    return FindNotchInProfile(p, from, to, depth);
}

// The range is half-open and clamped to the profile; -1 means nothing was left of it. In 4, 7, 7,
// 2 FirstLargest gives index 1 and LastLargest 2.
int32_t FindProfileExtreme(std::span<const int32_t> p, int32_t from, int32_t end, ThaiExtreme which)
{
    const int32_t first = std::max(from, 0);
    const int32_t last = std::min(end, static_cast<int32_t>(p.size()));
    const bool largest = which == ThaiExtreme::FirstLargest || which == ThaiExtreme::LastLargest;
    const bool lastOnTie = which == ThaiExtreme::LastSmallest || which == ThaiExtreme::LastLargest;
    int32_t at = -1;
    for (int32_t i = first; i < last; ++i) {
        const int32_t v = p[static_cast<size_t>(i)];
        if (at < 0) {
            at = i;
            continue;
        }
        const int32_t best = p[static_cast<size_t>(at)];
        const bool better = largest ? v > best : v < best;
        if (better || (lastOnTie && v == best))
            at = i;
    }
    return at;
}

// Sums the half-open range clamped to the profile, giving 0 when it is empty.
int64_t SumProfile(std::span<const int32_t> p, int32_t from, int32_t end)
{
    int64_t sum = 0;
    for (int32_t i = std::max(from, 0); i < std::min(end, static_cast<int32_t>(p.size())); ++i)
        sum += p[static_cast<size_t>(i)];
    return sum;
}
