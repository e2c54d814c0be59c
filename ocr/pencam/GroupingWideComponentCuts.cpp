/*
 * Cuts pieces that are too wide for one character into several, using the ink of the 1-bit
 * picture. The two entry points walk the groups and lines, sort each line by left edge, estimate a
 * character width and pick the pieces that hold at least two. CutPieceAtColumns then measures ink
 * per column, marks candidate columns as weak or strong, thins the marks out and inserts a new
 * node for each part before the piece. Only strong marks become cuts, so weak runs have to be
 * resolved before the spacing is applied.
 */
#include "ocr/pencam/GroupingWideComponentCuts.h"

#include "ocr/image/CRotateImage.h"
#include "ocr/image/GroupTree.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingMeasures.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t kRotatedGroup = 1001;
constexpr uint8_t kWeak = 1;
constexpr uint8_t kStrong = 2;

bool insidePicture(const PageBox& b, int32_t width, int32_t height)
{
    return b.left >= 0 && b.bottom >= 0 && b.right < width && b.top < height;
}

// The nearest whole number of characters of width cw in a piece w wide.
int32_t characterCount(int32_t w, int32_t cw)
{
    // Tenths of a character are rounded to the nearest whole: at cw = 20, a width of 50 gives (25
    // + 5) / 10 = 3 and 49 gives (24 + 5) / 10 = 2. A width of zero or less gives 0, which also
    // avoids the division.
    return cw > 0 ? (10 * w / cw + 5) / 10 : 0;
}

// The gaps to the neighbours in the line, 0 when they touch, overlap or are missing.
int32_t smallerGap(const PageNode* p)
{
    const int32_t left = p->prev != nullptr ? std::max(p->box.left - p->prev->box.right, 0) : 0;
    const int32_t right = p->next != nullptr ? std::max(p->next->box.left - p->box.right, 0) : 0;
    return std::min(left, right);
}

// Turns each run of adjacent marks that begins with a weak one into a strong mark at its column of
// least ink, the leftmost on a tie. Strong marks inside the run stay. A run beginning with a
// strong mark is passed over, and its weak marks are ignored by the later steps.
void resolveWeakRuns(std::vector<uint8_t>& marks, const std::vector<int32_t>& ink)
{
    const auto width = static_cast<int32_t>(marks.size());
    for (int32_t i = 0; i < width;) {
        if (marks[static_cast<size_t>(i)] != kWeak || (i > 0 && marks[static_cast<size_t>(i - 1)] != 0)) {
            ++i;
            continue;
        }
        int32_t least = i;
        int32_t end = i;
        for (; end < width && marks[static_cast<size_t>(end)] != 0; ++end) {
            if (ink[static_cast<size_t>(end)] < ink[static_cast<size_t>(least)])
                least = end;
        }
        for (int32_t j = i; j < end; ++j) {
            if (marks[static_cast<size_t>(j)] == kWeak)
                marks[static_cast<size_t>(j)] = 0;
        }
        // Column 0 is the piece's own left edge, where a cut would separate nothing.
        if (least != 0)
            marks[static_cast<size_t>(least)] = kStrong;
        i = end;
    }
}

// Strong marks closer than 2cw / 3 to the cut before compete with it: the one with less ink stays.
void spaceCuts(std::vector<uint8_t>& marks, const std::vector<int32_t>& ink, int32_t cw)
{
    int32_t previous = 0; // the left edge counts as the first cut
    bool previousIsMark = false;
    for (int32_t j = 0; j < static_cast<int32_t>(marks.size()); ++j) {
        if (marks[static_cast<size_t>(j)] != kStrong)
            continue;
        // At cw = 30 a cut needs 20 columns from the one before. Distances are measured from the
        // last cut kept, not from marks already dropped.
        if (3 * (j - previous) >= 2 * cw) {
            previous = j;
            previousIsMark = true;
            continue;
        }
        if (ink[static_cast<size_t>(j)] < ink[static_cast<size_t>(previous)]) {
            // When the rival is the left edge there is no mark to clear.
            if (previousIsMark)
                marks[static_cast<size_t>(previous)] = 0;
            previous = j;
            previousIsMark = true;
        } else {
            marks[static_cast<size_t>(j)] = 0;
        }
    }
}

void cutLinePieces(const CGroupingGlimmet& grouping, PageNodePool& pool, PageNode* line, bool rotated)
{
    int64_t narrowWidths = 0, narrowCount = 0, heights = 0, count = 0;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        heights += pieceHeight(p);
        ++count;
        // Pieces narrower than 1.5 times their height pass for single characters, and their mean
        // width is the yardstick. If there are none, the mean height stands in for it.
        if (10 * pieceWidth(p) < 15 * pieceHeight(p)) {
            narrowWidths += pieceWidth(p);
            ++narrowCount;
        }
    }
    if (count == 0)
        return;
    const auto meanHeight = static_cast<int32_t>(heights / count);
    const auto cw = static_cast<int32_t>(narrowCount > 0 ? narrowWidths / narrowCount : meanHeight);
    for (PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        const int32_t w = pieceWidth(p);
        const int32_t n = characterCount(w, cw);
        // A piece is left whole if the gaps on both sides are at least a quarter of its width. At
        // the ends of a line the missing gap counts as 0, so the test passes. Dividing w by n fits
        // the step to this piece: 100 wide with n = 3 gives 33.
        if (n >= 2 && 4 * smallerGap(p) < w)
            CutPieceAtColumns(grouping, pool, p, w / n, meanHeight, rotated);
    }
}

} // namespace

void MeasureInkExtents(int32_t imageWidth, const uint8_t* bits, const PageBox& rectangle, int32_t* values, bool perRow)
{
    // Rows are padded to 4 bytes: 32 pixels take 4 bytes and 33 take 8.
    const int64_t stride = ((imageWidth + 31) / 8) & ~3;
    // The leftmost pixel is the highest bit of its byte, and a cleared bit is black.
    auto black = [&](int32_t x, int32_t y) { return (bits[y * stride + (x >> 3)] & (0x80 >> (x & 7))) == 0; };
    const int32_t first = perRow ? rectangle.bottom : rectangle.left;
    const int32_t last = perRow ? rectangle.top : rectangle.right;
    const int32_t from = perRow ? rectangle.left : rectangle.bottom;
    const int32_t to = perRow ? rectangle.right : rectangle.top;
    for (int32_t i = first; i <= last; ++i) {
        int32_t low = -1, high = -1;
        for (int32_t k = from; k <= to; ++k) {
            if (perRow ? black(k, i) : black(i, k)) {
                low = low < 0 ? k : low;
                high = k;
            }
        }
        // A blank line gets the full span, so it never looks thin, and it makes a large jump next
        // to a short stroke.
        values[i - first] = low < 0 ? to - from + 1 : high - low + 1;
    }
}

bool IsBoxColumnWhite(const CHDBitmap& image, int32_t column, int32_t bottom, int32_t top)
{
    for (int32_t y = bottom; y <= top; ++y) {
        if (image.GetPixel(column, y) == 0)
            return false;
    }
    return true;
}

bool IsBoxRowWhite(const CHDBitmap& image, int32_t row, int32_t left, int32_t right)
{
    for (int32_t x = left; x <= right; ++x) {
        if (image.GetPixel(x, row) == 0)
            return false;
    }
    return true;
}

void ShrinkBoxToInk(const CHDBitmap& image, PageBox& box)
{
    // The scans use the starting box throughout, so the result for one edge does not depend on how
    // far another has moved. In a box with no black, each edge travels to the opposite edge's
    // starting position.
    const PageBox start = box;
    while (box.left < start.right && IsBoxColumnWhite(image, box.left, start.bottom, start.top))
        ++box.left;
    while (box.right > start.left && IsBoxColumnWhite(image, box.right, start.bottom, start.top))
        --box.right;
    while (box.bottom < start.top && IsBoxRowWhite(image, box.bottom, start.left, start.right))
        ++box.bottom;
    while (box.top > start.bottom && IsBoxRowWhite(image, box.top, start.left, start.right))
        --box.top;
}

bool CutPieceAtColumns(const CGroupingGlimmet& grouping, PageNodePool& pool, PageNode* piece, int32_t cw,
    int32_t /*referenceHeight*/, bool rotated)
{
    const PageBox box = piece->box;
    const CHDBitmap* bitmap = grouping.bitmap();
    if (box.right < box.left || box.top < box.bottom || piece->parent == nullptr || bitmap == nullptr
        || bitmap->bits() == nullptr || grouping.bitDepth() != 1)
        return false;
    const int32_t width = box.right - box.left + 1;
    const int32_t h = box.top - box.bottom + 1;
    std::vector<int32_t> ink(static_cast<size_t>(width));
    std::vector<int32_t> extent(static_cast<size_t>(width));
    std::vector<uint8_t> marks(static_cast<size_t>(width), 0);
    PageBox measured = box;
    // In a rotated group the columns of the piece are rows of the stored picture, so the box is
    // mapped and measured per row.
    if (rotated)
        CRotateImage(grouping.bitmap()).MapRect(measured, 1);
    // The buffers hold one entry per column of the piece, so a mapped box of another length would
    // overrun them or leave them partly filled.
    const int32_t entries = rotated ? measured.top - measured.bottom + 1 : width;
    if (entries != width || !insidePicture(measured, grouping.width(), grouping.height()))
        return false;
    CountInk(bitmap->bits(), grouping.width(), measured, ink.data(), rotated);
    MeasureInkExtents(grouping.width(), bitmap->bits(), measured, extent.data(), rotated);

    // Nothing is marked within two thirds of a character of either end, which keeps slivers from
    // being cut off. The minimum of 1 also keeps the read of extent[k + 1] inside the buffer.
    const int32_t i0 = std::max(2 * cw / 3, 1);
    for (int32_t i = i0; i < width - i0; ++i) {
        const auto k = static_cast<size_t>(i);
        // At h = 40 a jump of more than 20 rows between neighbouring columns is strong. A weak
        // column needs an extent of at most 13, at most 10 black pixels and few holes between
        // them: ink 8 allows an extent up to 11.
        if (4 * std::abs(extent[k] - extent[k + 1]) > 2 * h)
            marks[k] = kStrong;
        else if (3 * extent[k] < h && 4 * ink[k] <= h && 2 * std::abs(extent[k] - ink[k]) < ink[k])
            marks[k] = kWeak;
    }
    resolveWeakRuns(marks, ink);
    spaceCuts(marks, ink, cw);

    PageNode* line = piece->parent;
    int32_t start = box.left;
    bool cut = false;
    for (int32_t j = 0; j < width; ++j) {
        if (marks[static_cast<size_t>(j)] != kStrong)
            continue;
        // The cut column belongs to both parts, as the right edge of this one and the left edge of
        // the next.
        PageBox part {static_cast<int16_t>(start), box.top, static_cast<int16_t>(box.left + j), box.bottom};
        if (!rotated)
            ShrinkBoxToInk(*bitmap, part);
        // The new node goes directly before the piece, so parts stay in left-to-right order and a
        // caller walking by next does not meet them again. If no node can be made, the piece keeps
        // everything from the last cut on.
        if (InsertGroupCharNode(pool, line, piece->prev, piece, part, 0) == nullptr)
            break;
        start = box.left + j;
        cut = true;
    }
    piece->box.left = static_cast<int16_t>(start);
    if (!rotated && cut)
        ShrinkBoxToInk(*bitmap, piece->box);
    return cut;
}

bool CutWidePieces(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    for (PageNode* group = pool.firstTop; group != nullptr; group = group->next) {
        const bool rotated = group->measure == kRotatedGroup;
        for (PageNode* line = group->firstChild; line != nullptr; line = line->next) {
            SortGroupChildrenByLeft(pool, line, true);
            cutLinePieces(grouping, pool, line, rotated);
        }
    }
    return true;
}

bool CutWidePiecesHindi(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    // The floor of 20 keeps cw at 14 or more, so a tiny height estimate cannot break pieces into
    // fragments.
    const int32_t e = std::max(EstimateCharHeightHindi(grouping, pool), 20);
    const int32_t cw = 7 * e / 10;
    for (PageNode* group = pool.firstTop; group != nullptr; group = group->next) {
        const bool rotated = group->measure == kRotatedGroup;
        for (PageNode* line = group->firstChild; line != nullptr; line = line->next) {
            SortGroupChildrenByLeft(pool, line, true);
            for (PageNode* p = line->firstChild; p != nullptr; p = p->next) {
                const int32_t w = pieceWidth(p), h = pieceHeight(p);
                const int32_t n = characterCount(w, cw);
                const bool onBorder = p->box.bottom == 0 || p->box.top == grouping.height() - 1;
                // A piece must be wider than high and taller than half the estimate. One touching
                // the first or last row of the picture has to be more than twice as wide as high.
                if (n >= 2 && w > h && 2 * h > e && (!onBorder || 10 * w > 20 * h))
                    CutPieceAtColumns(grouping, pool, p, w / n, e, rotated);
            }
        }
    }
    return true;
}
