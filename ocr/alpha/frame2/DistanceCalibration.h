#pragma once

// A module's map from the classifier's distance (the L1 distance shifted right by 6) to the
// distance its passes weigh: d' = scale x d^power, fitted by the classifier builder on the training
// faces so that a right reading lands below the passes' acceptance thresholds and the nearest wrong
// class beyond them. Monotone: the order of a cell's candidates is kept, and a ratio r between two
// raw distances becomes r^power between the mapped ones.

#include <algorithm>
#include <cmath>
#include <cstdint>

struct DistanceCalibration {
    double scale = 1.0;
    double power = 1.0;
};

// Held to the 16 bits a cell's candidate distance is stored in.
inline uint32_t CalibratedDistance(const DistanceCalibration& calibration, uint32_t distance)
{
    const double mapped = calibration.scale * std::pow(static_cast<double>(distance), calibration.power);
    return static_cast<uint32_t>(std::lround(std::min(mapped, double {UINT16_MAX})));
}

// The ratio between mapped distances that a ratio between raw ones becomes.
inline double CalibratedRatio(const DistanceCalibration& calibration, double ratio)
{
    return std::pow(ratio, calibration.power);
}
