#include "ocr/lines/PageSkew.h"

#include "ocr/lines/ComponentLabelling.h"
#include "ocr/lines/ComponentTable.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <vector>

namespace {

// Fewer baseline points than this say nothing about a page's lines.
constexpr size_t kLeastPoints = 12;
// The line finder thins a page to this many components; the measure needs no more.
constexpr size_t kMostComponents = 12000;

struct BaselinePoint {
    int32_t x;
    int32_t bottom; // rows from the top
};

// The bottoms of components about the page's character height: letters without descenders sit
// on the baseline, so their bottoms fall on one row per line once the angle is right.
std::vector<BaselinePoint> baselinePoints(const ComponentTable& table)
{
    std::vector<BaselinePoint> points;
    const int32_t h = table.charHeight;
    const int32_t w = table.charWidth;
    for (const ComponentRecord& record : table.records) {
        const CompRect& box = record.box;
        if (2 * box.height() < h || 2 * box.height() > 3 * h || box.width() > 3 * std::max(w, h))
            continue;
        points.push_back({box.centreColumn(), box.bottom});
    }
    return points;
}

// How sharply the points' rows gather along lines at the angle: the sum of the squared counts of
// rows, each point shifted back along the line to column 0.
int64_t rowSharpness(
    const std::vector<BaselinePoint>& points, double slope, int32_t reach, std::vector<int32_t>& counts)
{
    counts.assign(counts.size(), 0);
    for (const BaselinePoint& p : points) {
        const auto row = static_cast<int32_t>(std::lround(p.bottom + p.x * slope)) + reach;
        if (row >= 0 && static_cast<size_t>(row) < counts.size())
            ++counts[static_cast<size_t>(row)];
    }
    int64_t sum = 0;
    for (const int32_t count : counts)
        sum += int64_t {count} * count;
    return sum;
}

} // namespace

int32_t MeasurePageSkew(const BitmapPTR& page, int32_t mostTenths)
{
    if (CheckLinePageHeader(page) != 0 || mostTenths <= 0)
        return 0;
    try {
        ComponentTable table;
        if (!BuildLabelMap(table, page) || LabelComponents(table) != 1)
            return 0;
        ThinComponents(table, kMostComponents);
        SizeEstimateCounts sizes;
        if (table.records.empty() || !EstimatePageCharSize(table, &sizes))
            return 0;
        const std::vector<BaselinePoint> points = baselinePoints(table);
        if (points.size() < kLeastPoints)
            return 0;
        const double most = mostTenths * std::numbers::pi / 1800.0;
        const auto reach = static_cast<int32_t>(std::ceil(table.width * std::tan(most))) + 1;
        std::vector<int32_t> counts(static_cast<size_t>(table.height + 2 * reach + 1));
        int32_t best = 0;
        int64_t bestSharpness = rowSharpness(points, 0.0, reach, counts);
        // Out from level both ways, so that a tie keeps the smaller turn.
        for (int32_t tenths = 1; tenths <= mostTenths; ++tenths) {
            for (const int32_t signed_ : {tenths, -tenths}) {
                const double slope = std::tan(signed_ * std::numbers::pi / 1800.0);
                const int64_t sharpness = rowSharpness(points, slope, reach, counts);
                if (sharpness > bestSharpness) {
                    bestSharpness = sharpness;
                    best = signed_;
                }
            }
        }
        return best;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
