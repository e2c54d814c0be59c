// The builder's fit of a module's distance calibration: on a classifier of two classes along one
// axis, the median distance of the samples' own class and of the other class land on the targets.

#include "tools/frame1_classifier/DistanceFit.h"

#include "ocr/alpha/common/CharFeatures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Projected value 0 is 64 x the first feature; every other one is 0. Class 0's prototype lies at
// 0, class 1's at 64 x 100, so a sample of first feature f is f from class 0 and |100 - f| from
// class 1 after the shift by 6.
ClassifierData twoClassesOnOneAxis()
{
    ClassifierData data;
    data.classCount = 2;
    data.weights.assign(static_cast<size_t>(kProjectedLength) * kFeatureLength, 0);
    data.weights[0] = 64 << 7;
    data.means.assign(kProjectedLength, 0);
    for (int i = 0; i < 256; ++i)
        data.dequantisation[static_cast<size_t>(i)] = static_cast<int16_t>(64 * i);
    data.prototypeCounts = {1, 1};
    data.firstPrototype = {0, 1};
    data.prototypes.assign(2 * kProjectedLength, 0);
    data.prototypes[kProjectedLength] = 100;
    return data;
}

SampleSet samplesOfClassZero(std::initializer_list<uint8_t> firstFeatures)
{
    SampleSet samples;
    samples.length = kFeatureLength;
    for (const uint8_t f : firstFeatures) {
        std::vector<uint8_t> features(kFeatureLength, 0);
        features[0] = f;
        samples.add(0, features);
    }
    return samples;
}

TEST(DistanceFit, MediansLandOnTheTargetsAndTheMapKeepsOrder)
{
    const ClassifierData data = twoClassesOnOneAxis();
    // Own distances 5, 10, 20 (median 10); the other class's 95, 90, 80 (median 90).
    const DistanceCalibration fit
        = FitDistanceCalibration(data, 7, samplesOfClassZero({5, 10, 20}), 1, DistanceTargets {850, 2100});
    EXPECT_NEAR(CalibratedDistance(fit, 10), 850, 1);
    EXPECT_NEAR(CalibratedDistance(fit, 90), 2100, 1);
    EXPECT_LT(CalibratedDistance(fit, 20), CalibratedDistance(fit, 80));
    // A ratio between raw distances becomes its power between mapped ones.
    EXPECT_NEAR(CalibratedRatio(fit, 9.0), 2100.0 / 850, 0.01);
    EXPECT_EQ(CalibratedDistance(fit, 1'000'000), UINT16_MAX);
}

TEST(DistanceFit, NoSpreadBetweenRightAndWrongLeavesDistancesAsTheyAre)
{
    const ClassifierData data = twoClassesOnOneAxis();
    // Every sample halfway: its own class is as far as the other.
    const DistanceCalibration fit
        = FitDistanceCalibration(data, 7, samplesOfClassZero({50, 50}), 1, DistanceTargets {850, 2100});
    EXPECT_EQ(fit.scale, 1.0);
    EXPECT_EQ(fit.power, 1.0);
    EXPECT_EQ(CalibratedDistance(fit, 1234), 1234U);
}

} // namespace
