#pragma once

// Centres of projected samples under the L1 distance the engines match with: the coordinate-wise
// median and k-medians. A point is one projected sample, every point of a call of one length.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using TrainingPoint = std::span<const int16_t>;
using Centre = std::vector<double>;

// A small generator of our own: the standard distributions differ between libraries, and the
// builders must give the same bytes everywhere.
struct Lcg {
    uint64_t state;
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
};

// The L1 distance, truncated to an integer.
uint32_t L1Distance(TrainingPoint point, const Centre& centre);

// The coordinate-wise median (the L1 centre; of an even count the upper middle value); empty for no
// points. On points of one line it is the point of the median position.
Centre CoordinateMedian(std::span<const TrainingPoint> points);

// Up to count centres of the points (never more than there are points; none for no points): seeded
// with a point the generator picks and then, one by one, the point farthest from every centre so
// far; then 15 rounds of assigning each point to its nearest centre (the first of equals) and
// moving each centre that has members to their median.
std::vector<Centre> KMedians(std::span<const TrainingPoint> points, size_t count, Lcg& random);
