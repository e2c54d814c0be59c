#pragma once

// The fit of a module's distance calibration (ocr/alpha/frame2/DistanceCalibration.h) on its
// training samples: the median distance of a sample's own class and the median of the nearest
// other class, both after the shift by 6, are mapped onto the targets the record names. Every
// 'stride'-th sample is measured against every class. Deterministic: the same data and samples give
// the same values.

#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/frame2/DistanceCalibration.h"
#include "tools/classifier_training/SampleSet.h"

#include <string>

struct DistanceTargets {
    double right = 0; // where the median own-class distance goes
    double nearestWrong = 0; // where the median nearest other class goes
};

// The fit; the identity when the samples show no spread between right and wrong.
DistanceCalibration FitDistanceCalibration(
    const ClassifierData& data, int shift, const SampleSet& samples, size_t stride, DistanceTargets targets);

// The header the engine compiles the calibration from, under the constant's name; false when it
// cannot be written.
bool WriteDistanceCalibration(const DistanceCalibration& calibration, const char* name, const std::string& path);
