#pragma once

// The discriminant axes turned into the engines' integer projection: 16-bit weights in units of
// 1/128 (the engines shift a projected sum right by 7; a set whose engine shifts by another amount
// scales its weights to it) and a 32-bit mean per axis, subtracted from the projected value.

#include "tools/classifier_training/SampleSet.h"

#include <Eigen/Dense>

#include <cstdint>
#include <vector>

// One in the weights' fixed point at the engines' usual shift by 7.
inline constexpr double kWeightOne = 128.0;

struct IntegerProjection {
    std::vector<int16_t> weights; // one row of samples.length weights per axis
    std::vector<int32_t> means; // per axis: the mean feature vector's projection
};

// The axes (one a column) at the scale: each weight round(128 x scale x component), held to 16
// bits, and each mean computed from the rounded weights, so that the engine's centred value of the
// mean feature vector is 0.
// With a shift other than 7 the weights are in units of 1 / 2^shift.
IntegerProjection ScaleProjection(const Eigen::MatrixXd& axes, double scale, const SampleSet& samples, int shift = 7);

// The largest scale at which no axis's sum over features of 255 leaves 31 bits, whatever the weights
// that ScaleProjection holds to 16 bits.
double LargestSumSafeScale(const Eigen::MatrixXd& axes, int shift = 7);

// The largest scale at which no weight passes 32,000, no axis's sum over features of 255 leaves 31
// bits, and no sample's projected value, centred on the mean, passes projectedRange. Without
// samples only the first two bounds hold.
double LargestSafeScale(const Eigen::MatrixXd& axes, const SampleSet& samples, double projectedRange, int shift = 7);
