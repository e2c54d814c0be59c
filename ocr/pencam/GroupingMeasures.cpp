/*
 * Turns the boxes of a line's pieces into the numbers the grouping decides by: character heights,
 * typical height and centre row, the Hindi headline height and a set of shape values. The height
 * estimates share one path: choose plausible pieces, count their heights in a histogram, in some
 * cases cut off its low end, and take the fullest bin of the fullest five-bin window. The
 * estimates with a filter first take a mean and then count only heights near it. Headline
 * measuring also reads the bitmap's pixels. The tree is only read.
 */
#include "ocr/pencam/GroupingMeasures.h"

#include "ocr/image/CHDBitmap.h"
#include "ocr/image/GroupTree.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kHistogramBins = 500;
constexpr int32_t kPeakWindow = 5;

// Heights 0-499 counted in 16-bit bins, with the lowest and highest counted height.
struct HeightHistogram {
    std::array<uint16_t, kHistogramBins> bins {};
    int32_t lowest = kHistogramBins;
    int32_t highest = -1;
    int32_t total = 0;

    void add(int32_t height)
    {
        // Heights of 500 and more are left out, not clamped, so one huge piece cannot stretch the
        // range.
        if (height < 0 || height >= kHistogramBins)
            return;
        ++bins[static_cast<size_t>(height)];
        lowest = std::min(lowest, height);
        highest = std::max(highest, height);
        ++total;
    }
    bool empty() const { return highest < 0; }

    // Raises the lowest bin to the first height, walking down from the highest, that more than
    // `needed` pieces reach; it stays when none does.
    void raiseLowestTo(int32_t needed)
    {
        // With 8 pieces of height 30, 5 of 28 and 20 of 12, and needed = 10, the count is 8 at 30
        // and 13 at 28, so lowest becomes 28 and the small pieces drop out.
        int32_t atLeast = 0;
        for (int32_t height = highest; height >= lowest; --height) {
            atLeast += bins[static_cast<size_t>(height)];
            if (atLeast > needed) {
                lowest = height;
                return;
            }
        }
    }

    // Must not run on an empty histogram, where lowest lies past the last bin. The result is one
    // above the fullest height: with 5 pieces of 28 and 8 of 30 the offset is 2 and the estimate
    // 28 + 2 + 1 = 31.
    int32_t peakEstimate() const
    {
        return lowest + HistogramPeakInWindow(&bins[static_cast<size_t>(lowest)], highest - lowest + 1, kPeakWindow)
            + 1;
    }
};

bool isWideOrFlat(const PageNode* piece)
{
    return pieceWidth(piece) >= 2 * pieceHeight(piece);
}

// The mean height of the text-sized pieces (narrower than twice their height, more than 10 high or
// wide) that pass the filter; 10 when there are none.
template <typename Accept> int32_t meanTextHeight(const PageNode* line, Accept accept)
{
    int64_t sum = 0;
    int32_t count = 0;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (!accept(p) || isWideOrFlat(p) || (pieceHeight(p) <= 10 && pieceWidth(p) <= 10))
            continue;
        sum += pieceHeight(p);
        ++count;
    }
    return count == 0 ? 10 : static_cast<int32_t>(sum / count);
}

// Passes heights above half the mean and below three times it: 11 to 59 for a mean of 20.
bool inBand(const PageNode* p, int32_t mean)
{
    const int32_t h = pieceHeight(p);
    return h < 3 * mean && 2 * h > mean && !isWideOrFlat(p);
}

// Pieces whose right edge lies beyond the left margin and whose left edge lies before the right one.
bool insideSideMargins(const PageNode* p, int32_t imageWidth)
{
    // From width 620 on the left margin is fixed at 30, while the right one stays a twentieth of
    // the width. At width 1000 a piece must end past column 30 and start before column 950.
    const int32_t margin = imageWidth <= 619 ? imageWidth / 20 : 30;
    return p->box.right > margin && p->box.left < imageWidth - imageWidth / 20;
}

} // namespace

PageNode* firstGroupLine(const PageNodePool& pool)
{
    const PageNode* group = GetFirstGroup(pool);
    return group == nullptr ? nullptr : group->firstChild;
}

// Slides a window over the bins and returns the fullest bin of the window with the largest sum.
// The result is an index from bins, so callers add the height that their first bin stands for.
uint16_t HistogramPeakInWindow(const uint16_t* bins, int32_t count, int32_t window)
{
    auto firstLargest = [bins](int32_t from, int32_t to, int32_t keep) {
        // The first of equal bins wins, and a range of zeros gives back keep.
        int32_t best = keep;
        uint16_t value = 0;
        for (int32_t i = from; i < to; ++i) {
            if (bins[i] > value) {
                value = bins[i];
                best = i;
            }
        }
        return best;
    };
    if (count < window)
        return static_cast<uint16_t>(firstLargest(0, count, 0));
    int32_t answer = 0;
    int32_t windowPeak = 0;
    uint16_t bestSum = 0;
    for (int32_t start = 0; start + window <= count; ++start) {
        uint16_t sum = 0;
        for (int32_t i = start; i < start + window; ++i)
            sum = static_cast<uint16_t>(sum + bins[i]);
        windowPeak = firstLargest(start, start + window, windowPeak);
        // With >= the later of equal windows wins, which favours the greater height: with 9 bins
        // and a window of 5, counts of 3 at bins 0 and 8 alone give 8.
        if (sum >= bestSum) {
            bestSum = sum;
            answer = windowPeak;
        }
    }
    return static_cast<uint16_t>(answer);
}

uint16_t EstimateLineCharHeight(const PageNode* line)
{
    HeightHistogram histogram;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        const int32_t h = pieceHeight(p);
        // Keeps bars and thin strokes out of the estimate: a piece 30 high must be 11 to 59 wide.
        if (!isWideOrFlat(p) && h < 3 * pieceWidth(p))
            histogram.add(h);
    }
    return histogram.empty() ? 1 : static_cast<uint16_t>(histogram.peakEstimate());
}

uint16_t EstimateLineCharHeightFiltered(const PageNode* line)
{
    const int32_t mean = meanTextHeight(line, [](const PageNode*) { return true; });
    HeightHistogram histogram;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (inBand(p, mean))
            histogram.add(pieceHeight(p));
    }
    return static_cast<uint16_t>(histogram.empty() ? pieceHeight(line) : histogram.peakEstimate());
}

uint16_t EstimateCharHeight(const PageNodePool& pool)
{
    const PageNode* line = firstGroupLine(pool);
    if (line == nullptr)
        return 0;
    HeightHistogram histogram;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (!isWideOrFlat(p))
            histogram.add(pieceHeight(p));
    }
    if (histogram.empty())
        return static_cast<uint16_t>(pieceHeight(line));
    // Drops small marks from a line with many pieces; a line with 10 or fewer counted keeps its
    // full range.
    histogram.raiseLowestTo(10);
    return static_cast<uint16_t>(histogram.peakEstimate());
}

uint16_t EstimateCharHeightThai(const CGroupingGlimmet& grouping, const PageNodePool& pool)
{
    const PageNode* line = firstGroupLine(pool);
    if (line == nullptr)
        return 0;
    const int32_t w = grouping.width();
    const int32_t mean = meanTextHeight(line, [w](const PageNode* p) { return insideSideMargins(p, w); });
    HeightHistogram histogram;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (insideSideMargins(p, w) && inBand(p, mean))
            histogram.add(pieceHeight(p));
    }
    if (histogram.empty())
        return static_cast<uint16_t>(pieceHeight(line));
    // Raises lowest to about the median height: with 9 pieces needed is 4, so the fifth tallest
    // sets it.
    histogram.raiseLowestTo(histogram.total / 2);
    return static_cast<uint16_t>(histogram.peakEstimate());
}

int32_t EstimateCharHeightHindi(const CGroupingGlimmet& grouping, const PageNodePool& pool)
{
    const PageNode* line = firstGroupLine(pool);
    if (line == nullptr)
        return 10;
    const int32_t w = grouping.width();
    const int32_t lastRow = grouping.height() - 1;
    // Widths under ten heights pass, because a Devanagari word joined by its headline can be one
    // wide piece.
    auto tallEnough = [w](const PageNode* p) {
        return insideSideMargins(p, w) && pieceHeight(p) >= 11 && pieceWidth(p) < 10 * pieceHeight(p);
    };
    auto inside = [lastRow](const PageNode* p) { return p->box.bottom != 0 && p->box.top != lastRow; };
    int64_t insideSum = 0, allSum = 0;
    int32_t insideCount = 0, allCount = 0;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (!tallEnough(p))
            continue;
        allSum += pieceHeight(p);
        ++allCount;
        if (inside(p)) {
            insideSum += pieceHeight(p);
            ++insideCount;
        }
    }
    // Pieces on the picture's lowest or highest row may be cut off, so they enter the mean only
    // when there are no others; with no piece at all it is 10.
    const int32_t mean = insideCount > 0 ? static_cast<int32_t>(insideSum / insideCount)
        : allCount > 0                   ? static_cast<int32_t>(allSum / allCount)
                                         : 10;
    HeightHistogram histogram;
    // The second round, which admits pieces on the border rows, runs only when the first counted
    // nothing, so no piece is counted twice.
    for (bool rowTest : {true, false}) {
        for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
            const int32_t h = pieceHeight(p);
            if (tallEnough(p) && 2 * h > mean && h < 3 * mean && (!rowTest || inside(p)))
                histogram.add(h);
        }
        if (!histogram.empty())
            break;
    }
    int32_t estimate = pieceHeight(line);
    if (!histogram.empty()) {
        histogram.raiseLowestTo(histogram.total / 2);
        estimate = histogram.peakEstimate();
    }
    return std::max(estimate, 10);
}

LineMeasure MeasureLine(const CGroupingGlimmet& grouping, const PageNode* line)
{
    LineMeasure measure;
    std::vector<int32_t> heights;
    int64_t centres = 0;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        centres += centreRow(p);
        heights.push_back(pieceHeight(p));
    }
    measure.count = static_cast<int32_t>(heights.size());
    if (heights.empty())
        return measure;
    measure.meanCentre = static_cast<int32_t>(centres / measure.count);
    if (grouping.isLanguage(GroupingLanguage::Thai)) {
        measure.typicalHeight = EstimateLineCharHeightFiltered(line);
    } else {
        std::sort(heights.begin(), heights.end(), std::greater<>());
        // A quarter of the way down from the tallest, so that dots and accents weigh little: of 8
        // pieces it is the third tallest.
        measure.typicalHeight = heights[heights.size() / 4];
    }
    return measure;
}

int32_t PieceDistance(const PageNode* a, const PageNode* b)
{
    // One row apart costs as much as five columns, so pieces side by side count as near: 40
    // columns, 3 rows and 2 in height give 40 + 15 + 2 = 57.
    return std::abs(centreColumn(a) - centreColumn(b)) + 5 * std::abs(centreRow(a) - centreRow(b))
        + std::abs(pieceHeight(a) - pieceHeight(b));
}

// The caller must pass a rectangle inside the picture and room in counts for one entry per row or
// column. Entry 0 is the bottom row or the left column.
void CountInk(const uint8_t* bits, int32_t imageWidth, const PageBox& rectangle, int32_t* counts, bool perRow)
{
    // Rows are padded to whole groups of 4 bytes: 32 pixels take 4 bytes, 33 take 8.
    const int64_t stride = ((imageWidth + 31) / 8) & ~3;
    const int32_t entries = perRow ? rectangle.top - rectangle.bottom + 1 : rectangle.right - rectangle.left + 1;
    std::fill(counts, counts + std::max(entries, 0), 0);
    for (int32_t row = rectangle.bottom; row <= rectangle.top; ++row) {
        const uint8_t* line = bits + row * stride;
        for (int32_t column = rectangle.left; column <= rectangle.right; ++column) {
            // A clear bit is ink, and the leftmost pixel of a byte is its highest bit.
            if ((line[column >> 3] & (0x80 >> (column & 7))) == 0)
                ++counts[perRow ? row - rectangle.bottom : column - rectangle.left];
        }
    }
}

int16_t MeasureHeadline(const CGroupingGlimmet& grouping, const PageNode* piece)
{
    const CHDBitmap* bitmap = grouping.bitmap();
    if (bitmap == nullptr || bitmap->bits() == nullptr || grouping.bitDepth() != 1)
        return 0;
    const PageBox box = piece->box;
    // Only the upper half is searched; index 0 is the centre row and the indexes grow toward the
    // top.
    const PageBox upper {box.left, box.top, box.right, static_cast<int16_t>(centreRow(piece))};
    const int32_t rows = upper.top - upper.bottom + 1;
    if (rows <= 0 || box.bottom < 0 || box.top >= grouping.height() || box.left < 0 || box.right >= grouping.width())
        return 0;
    std::vector<int32_t> counts(static_cast<size_t>(rows));
    CountInk(bitmap->bits(), grouping.width(), upper, counts.data(), true);
    int32_t e = 0;
    int32_t i = 0;
    for (int32_t r = 0; r < rows; ++r) {
        // With >= the topmost of equally full rows is taken.
        if (counts[static_cast<size_t>(r)] >= e) {
            e = counts[static_cast<size_t>(r)];
            i = r;
        }
    }
    int32_t f = e;
    for (int32_t r = 0; r < i; ++r)
        f = std::min(f, counts[static_cast<size_t>(r)]);
    // A headline covers more than 75 % of the width and has at least twice the ink of the emptiest
    // row below it. For width 40, e = 34 and f = 10 pass. A fullest row at index 0 has f = e and
    // fails.
    if (100 * e <= 75 * pieceWidth(piece) || e < 2 * f)
        return 0;
    // Climbs to the headline's upper edge while the next row has a quarter of its ink. Adding rows
    // then accounts for the lower half: 20 rows and index 15 give a height of 35.
    while (i + 1 < rows && 4 * counts[static_cast<size_t>(i + 1)] >= e)
        ++i;
    return static_cast<int16_t>(i + rows);
}

int16_t EstimateHeadlineHeight(const CGroupingGlimmet& grouping, const PageNodePool& pool)
{
    const int32_t a = std::max<int32_t>(EstimateCharHeight(pool), 20);
    HeightHistogram histogram;
    for (const PageNode* g = GetFirstGroup(pool); g != nullptr; g = g->next) {
        for (const PageNode* line = g->firstChild; line != nullptr; line = line->next) {
            for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
                const int32_t h = pieceHeight(p);
                if (2 * h > a && 2 * pieceWidth(p) > h && p->box.bottom != 0 && p->box.top != grouping.height() - 1) {
                    const int32_t headline = MeasureHeadline(grouping, p);
                    if (headline >= 1)
                        histogram.add(headline);
                }
            }
        }
    }
    return static_cast<int16_t>(histogram.empty() ? 0 : histogram.peakEstimate());
}

namespace {

constexpr int32_t kShapePieces = 300;
constexpr int32_t kShapeBins = 300;

struct ShapePiece {
    int32_t height;
    bool regular;
    bool low;
    bool atEdge;
    bool leftOfMid;
    bool rightOfMid;
};

// The peak estimate of heights 0-299 (1 when empty).
struct ShapeHistogram {
    std::array<uint16_t, kShapeBins> bins {};
    int32_t lowest = kShapeBins;
    int32_t highest = -1;
    int32_t total = 0;

    void add(int32_t height)
    {
        // Unlike in HeightHistogram, greater heights are counted in the last bin instead of being
        // left out.
        height = std::min(height, kShapeBins - 1);
        ++bins[static_cast<size_t>(height)];
        lowest = std::min(lowest, height);
        highest = std::max(highest, height);
        ++total;
    }
    uint16_t peak() const
    {
        if (highest < 0)
            return 1;
        return static_cast<uint16_t>(
            lowest + HistogramPeakInWindow(&bins[static_cast<size_t>(lowest)], highest - lowest + 1, kPeakWindow) + 1);
    }
};

// A Devanagari speck glued to its neighbour's edge (left edge on the previous piece's right edge or
// right edge on the next piece's left edge) is left out of a Hindi line's shape.
bool isGluedSpeck(const PageNode* p)
{
    if (pieceWidth(p) > 14 || pieceHeight(p) > 14)
        return false;
    return (p->prev != nullptr && p->box.left == p->prev->box.right)
        || (p->next != nullptr && p->box.right == p->next->box.left);
}

} // namespace

void ComputeLineShapeStats(const CGroupingGlimmet& grouping, const PageNode* line, LineShapeStats& stats)
{
    stats = LineShapeStats {};
    const int32_t width = pieceWidth(line);
    // The thirds serve the centre rows at the two ends, mid the counts by halves. A piece that
    // reaches into both outer thirds counts as left; one that starts exactly on mid belongs to
    // neither half.
    const int32_t t1 = line->box.left + width / 3;
    const int32_t mid = line->box.left + (width & ~1) / 2;
    const int32_t t2 = line->box.right - width / 3;
    const bool hindi = grouping.isLanguage(GroupingLanguage::Hindi);
    const int32_t lastRow = grouping.height() - 1;

    std::vector<ShapePiece> pieces;
    int64_t leftSum = 0, rightSum = 0;
    int32_t leftCount = 0, rightCount = 0;
    for (const PageNode* p = line->firstChild; p != nullptr && pieces.size() < kShapePieces; p = p->next) {
        if (hindi && isGluedSpeck(p))
            continue;
        const int32_t h = pieceHeight(p);
        const int32_t w = pieceWidth(p);
        pieces.push_back({h, !(w > 2 * h) && !(10 * h > 25 * w), h <= 14, p->box.bottom == 0 || p->box.top == lastRow,
            p->box.left<mid, p->box.left> mid});
        if (p->box.left < t1) {
            leftSum += centreRow(p);
            ++leftCount;
        } else if (p->box.right > t2) {
            rightSum += centreRow(p);
            ++rightCount;
        }
    }
    const int32_t leftMean = leftCount > 0 ? static_cast<int32_t>(leftSum / leftCount) : 0;
    const int32_t rightMean = rightCount > 0 ? static_cast<int32_t>(rightSum / rightCount) : 0;
    int64_t leftDeviation = 0, rightDeviation = 0;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (p->box.left < t1)
            leftDeviation += std::abs(centreRow(p) - leftMean);
        else if (p->box.right > t2)
            rightDeviation += std::abs(centreRow(p) - rightMean);
    }
    if (leftCount > 0)
        leftDeviation /= leftCount;
    if (rightCount > 0)
        rightDeviation /= rightCount;
    // A second mean without outliers: centres 50, 50, 50, 50 and 100 have mean 60 and mean
    // deviation 16; 100 is 40 away, more than 32, so the result is 50.
    int64_t leftBase = 0, rightBase = 0;
    int32_t leftBaseCount = 0, rightBaseCount = 0;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        const int32_t c = centreRow(p);
        if (p->box.left < t1) {
            if (std::abs(c - leftMean) <= 2 * leftDeviation) {
                leftBase += c;
                ++leftBaseCount;
            }
        } else if (p->box.right > t2 && std::abs(c - rightMean) <= 2 * rightDeviation) {
            rightBase += c;
            ++rightBaseCount;
        }
    }
    // Slots: 0 collected pieces; 1 and 2 regular ones left and right; 3, 5 and 6 peak heights of
    // the line and its halves; 4 tallest regular piece at the left, at least 7; 7 largest peak; 8
    // to 10 pieces on the border rows, in all, left and right; 11 and 12 low regular ones left and
    // right; 13 and 14 mean centre rows of the outer thirds.
    auto& v = stats.values;
    v[13] = static_cast<uint16_t>(leftBaseCount > 0 ? leftBase / leftBaseCount : 0);
    v[14] = static_cast<uint16_t>(rightBaseCount > 0 ? rightBase / rightBaseCount : 0);

    // With fewer than 10 pieces the halves are not measured alone: their counts stay as reset and
    // their peaks copy the line's.
    const bool enough = pieces.size() >= 10;
    ShapeHistogram all, left, right;
    int32_t leftGreatest = 0;
    for (const ShapePiece& piece : pieces) {
        if (piece.atEdge) {
            ++v[8];
            v[9] = static_cast<uint16_t>(v[9] + (piece.leftOfMid ? 1 : 0));
            v[10] = static_cast<uint16_t>(v[10] + (piece.rightOfMid ? 1 : 0));
        }
        if (!piece.regular)
            continue;
        all.add(piece.height);
        if (piece.leftOfMid)
            leftGreatest = std::max(leftGreatest, piece.height);
        if (!enough)
            continue;
        if (piece.leftOfMid) {
            left.add(piece.height);
            ++v[1];
            v[11] = static_cast<uint16_t>(v[11] + (piece.low ? 1 : 0));
        } else if (piece.rightOfMid) {
            right.add(piece.height);
            ++v[2];
            v[12] = static_cast<uint16_t>(v[12] + (piece.low ? 1 : 0));
        }
    }
    v[0] = static_cast<uint16_t>(pieces.size());
    v[3] = all.peak();
    if (!enough) {
        v[5] = v[3];
        v[6] = v[3];
    } else {
        v[5] = left.peak();
        v[6] = right.peak();
        const int32_t h = grouping.height();
        // Keeps a lone tall piece at the right from ruling slot 7. In a picture 100 high, a right
        // peak of 80 beside a left peak of 40 becomes 1.
        if (right.total == 1 && left.total >= 4 && 4 * v[6] > 3 * h && 2 * v[5] < h)
            v[6] = 1;
    }
    v[4] = static_cast<uint16_t>(std::max(leftGreatest, 7));
    // Comes last because it needs the corrected right peak.
    v[7] = std::max({v[3], v[5], v[6]});
}
