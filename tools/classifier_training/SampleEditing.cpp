/*
 * Compares each point's distance to the nearest centre of its own class with that to the nearest
 * of the others, then decides class by class whether the outliers go. The distances are judged in
 * parallel into one shared array; the per-class counts need all of it, so they start only after
 * the threads are joined.
 */
#include "tools/classifier_training/SampleEditing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

// Every point is measured against every centre of a large classifier (hundreds of thousands by
// thousands), so the centres are rounded to the points' integers and the points split among a few
// threads; each point's answer is its own, so the split changes nothing.
constexpr size_t kThreads = 4;

uint32_t integerDistance(std::span<const int16_t> point, const int32_t* centre)
{
    uint32_t d = 0;
    for (size_t j = 0; j < point.size(); ++j)
        d += static_cast<uint32_t>(std::abs(point[j] - centre[j]));
    return d;
}

} // namespace

std::vector<bool> PointsNearTheirOwnCentres(std::span<const TrainingPoint> points,
    std::span<const uint16_t> pointClasses, std::span<const Centre> centres, std::span<const uint16_t> centreClasses,
    int32_t classCount)
{
    std::vector<bool> kept(points.size(), true);
    if (points.empty() || centres.empty())
        return kept;
    const size_t length = points.front().size();
    std::vector<int32_t> rounded;
    rounded.reserve(centres.size() * length);
    for (const Centre& c : centres) {
        for (const double v : c)
            rounded.push_back(static_cast<int32_t>(std::lround(v)));
    }
    // Bytes rather than a vector of bool: threads write neighbouring elements at the same time,
    // and packed bits would share storage.
    std::vector<uint8_t> apart(points.size(), 1);
    auto measure = [&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i) {
            uint32_t own = UINT32_MAX;
            uint32_t other = UINT32_MAX;
            for (size_t c = 0; c < centreClasses.size(); ++c) {
                const uint32_t d = integerDistance(points[i], rounded.data() + c * length);
                uint32_t& nearest = centreClasses[c] == pointClasses[i] ? own : other;
                nearest = std::min(nearest, d);
            }
            // Whole-number form of other >= 0.9 x own: with own 100 a point passes at other 90 and
            // fails at 89. The 64-bit products leave room for UINT32_MAX, which remains when a
            // side has no centre.
            apart[i] = 10 * static_cast<uint64_t>(other) >= 9 * static_cast<uint64_t>(own) ? 1 : 0;
        }
    };
    std::vector<std::thread> threads;
    // Rounded up so that at most kThreads shares cover the points: 10 points split into 3, 3, 3
    // and 1.
    const size_t share = (points.size() + kThreads - 1) / kThreads;
    for (size_t first = 0; first < points.size(); first += share)
        threads.emplace_back(measure, first, std::min(points.size(), first + share));
    for (std::thread& t : threads)
        t.join();
    std::vector<size_t> total(static_cast<size_t>(classCount), 0);
    std::vector<size_t> near(static_cast<size_t>(classCount), 0);
    for (size_t i = 0; i < points.size(); ++i) {
        ++total[pointClasses[i]];
        near[pointClasses[i]] += apart[i];
    }
    for (size_t i = 0; i < points.size(); ++i) {
        const uint16_t cls = pointClasses[i];
        // With 2 of 5 points near, 4 < 5 keeps the whole class; with 2 of 4, the two outliers go.
        kept[i] = apart[i] != 0 || 2 * near[cls] < total[cls];
    }
    return kept;
}
