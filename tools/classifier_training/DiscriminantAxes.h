#pragma once

// Linear discriminant analysis over plain samples: the axes along which the class means lie
// farthest apart measured in the spread within the classes.

#include "tools/classifier_training/SampleSet.h"

#include <Eigen/Dense>

#include <cstdint>

// The axisCount axes (one a column, samples.length rows) that best separate the classes
// 0..classCount-1, best first, scaled so that the spread within the classes is 1 along each. Each
// axis's largest component is positive, so that a rerun cannot flip it. A small ridge keeps the
// within-class matrix invertible when a feature never varies. Preconditions: at least one sample,
// class numbers below classCount, axisCount at most samples.length.
Eigen::MatrixXd DiscriminantAxes(const SampleSet& samples, int32_t classCount, int32_t axisCount);
