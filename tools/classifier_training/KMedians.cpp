/*
 * Picks starting centres far apart, then alternates between assigning points and moving centres to
 * medians. The generator is drawn from once per call, for the first seed, and the rest follows
 * from the order of the points, so equal input and generator state give equal centres.
 */
#include "tools/classifier_training/KMedians.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRounds = 15;

Centre asCentre(TrainingPoint point)
{
    return Centre(point.begin(), point.end());
}

} // namespace

uint32_t L1Distance(TrainingPoint point, const Centre& centre)
{
    double d = 0.0;
    for (size_t j = 0; j < point.size(); ++j)
        d += std::abs(point[j] - centre[j]);
    return static_cast<uint32_t>(d);
}

Centre CoordinateMedian(std::span<const TrainingPoint> points)
{
    if (points.empty())
        return {};
    const size_t length = points.front().size();
    Centre centre(length, 0.0);
    std::vector<int16_t> values;
    for (size_t j = 0; j < length; ++j) {
        values.clear();
        for (const TrainingPoint& p : points)
            values.push_back(p[j]);
        // nth_element puts the middle value in its sorted place, which is enough here: 9, 1, 5, 3
        // has size 4, so index 2 is read and gives 5.
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
        centre[j] = values[values.size() / 2];
    }
    return centre;
}

std::vector<Centre> KMedians(std::span<const TrainingPoint> points, size_t count, Lcg& random)
{
    std::vector<Centre> centres;
    if (points.empty() || count == 0)
        return centres;
    const size_t k = std::min(count, points.size());
    centres.push_back(asCentre(points[random.next() % points.size()]));
    // Each point's distance to its nearest centre so far, brought up to date as centres are added:
    // a large classifier seeds hundreds of centres over tens of thousands of points.
    std::vector<uint32_t> nearestSoFar(points.size(), UINT32_MAX);
    while (centres.size() < k) {
        size_t farthest = 0;
        uint32_t best = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            nearestSoFar[i] = std::min(nearestSoFar[i], L1Distance(points[i], centres.back()));
            // When each point already coincides with a centre, no distance beats 0 and point 0 is
            // added again, so the list still grows to k, with repeated centres.
            if (nearestSoFar[i] > best) {
                best = nearestSoFar[i];
                farthest = i;
            }
        }
        centres.push_back(asCentre(points[farthest]));
    }
    std::vector<size_t> assignment(points.size(), 0);
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < points.size(); ++i) {
            uint32_t nearest = UINT32_MAX;
            for (size_t c = 0; c < centres.size(); ++c) {
                const uint32_t d = L1Distance(points[i], centres[c]);
                if (d < nearest) {
                    nearest = d;
                    assignment[i] = c;
                }
            }
        }
        // Centres move only after the whole assignment is done, so no point is measured against a
        // half-updated set.
        for (size_t c = 0; c < centres.size(); ++c) {
            std::vector<TrainingPoint> members;
            for (size_t i = 0; i < points.size(); ++i) {
                if (assignment[i] == c)
                    members.push_back(points[i]);
            }
            // A centre without members stays where it is: the median of no points is an empty
            // vector, which L1Distance would read past its end in the next round.
            if (!members.empty())
                centres[c] = CoordinateMedian(members);
        }
    }
    return centres;
}
