#include "tools/classifier_training/DiscriminantAxes.h"
#include "tools/classifier_training/KMedians.h"
#include "tools/classifier_training/ProjectionScaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Two classes apart on feature 0 only; features 1 and 2 vary as much in either class.
TEST(DiscriminantAxesTest, TheFirstAxisPointsAlongTheFeatureThatSeparatesTheClasses)
{
    SampleSet samples;
    samples.length = 3;
    for (int i = 0; i < 40; ++i) {
        const int cls = i % 2;
        const std::vector<uint8_t> features {static_cast<uint8_t>((cls == 0 ? 10 : 60) + i % 5),
            static_cast<uint8_t>((i * 37) % 200), static_cast<uint8_t>((i * 11) % 150)};
        ASSERT_TRUE(samples.add(static_cast<uint16_t>(cls), features));
    }
    EXPECT_FALSE(samples.add(0, std::vector<uint8_t>(4, 0)));

    const Eigen::MatrixXd axes = DiscriminantAxes(samples, 2, 2);
    ASSERT_EQ(axes.rows(), 3);
    ASSERT_EQ(axes.cols(), 2);
    Eigen::Index largest = -1;
    axes.col(0).cwiseAbs().maxCoeff(&largest);
    EXPECT_EQ(largest, 0);
    EXPECT_GT(axes(0, 0), 0.0);
    EXPECT_GT(std::abs(axes(0, 0)), 10 * std::abs(axes(1, 0)));
}

// Samples and axes drawn from a fixed generator.
SampleSet randomSamples(int32_t length, int count, int spread, uint64_t seed)
{
    Lcg random {seed};
    SampleSet samples;
    samples.length = length;
    std::vector<uint8_t> features(static_cast<size_t>(length));
    for (int i = 0; i < count; ++i) {
        for (uint8_t& f : features)
            f = static_cast<uint8_t>(128 + static_cast<int>(random.next() % (2 * spread + 1)) - spread);
        samples.add(static_cast<uint16_t>(i % 3), features);
    }
    return samples;
}

// Whichever bound binds (one large component, many equal ones, widely spread samples), the
// scaled weights keep 16 bits, an axis's sum over bytes keeps 31, and the engine's centred value
// of every sample stays inside the range, give or take the rounding of the weights.
TEST(ProjectionScalingTest, TheSafeScaleKeepsEveryBound)
{
    struct Case {
        const char* name;
        int32_t length;
        int spread;
        double peak; // the first component of each axis, the others 0.01
        double range;
    };
    const Case cases[] = {
        {"one large component", 8, 2, 50.0, 30000.0},
        {"many equal components", 640, 2, 0.01, 1e9},
        {"spread samples", 16, 127, 1.0, 1000.0},
        {"constant samples", 4, 0, 1.0, 30000.0},
    };
    for (const Case& c : cases) {
        const SampleSet samples = randomSamples(c.length, 60, c.spread, 7);
        Eigen::MatrixXd axes = Eigen::MatrixXd::Constant(c.length, 2, 0.01);
        axes(0, 0) = c.peak;
        axes(1, 1) = -c.peak;
        const double scale = LargestSafeScale(axes, samples, c.range);
        ASSERT_TRUE(std::isfinite(scale) && scale > 0) << c.name;
        const IntegerProjection projection = ScaleProjection(axes, scale, samples);
        ASSERT_EQ(projection.weights.size(), static_cast<size_t>(2 * c.length)) << c.name;
        ASSERT_EQ(projection.means.size(), 2u) << c.name;
        const double slack = 0.5 * 255.0 * c.length / kWeightOne + 1.0;
        for (size_t axis = 0; axis < 2; ++axis) {
            int64_t byteSum = 0;
            for (size_t j = 0; j < static_cast<size_t>(c.length); ++j) {
                const int16_t w = projection.weights[axis * static_cast<size_t>(c.length) + j];
                EXPECT_LE(std::abs(w), 32000) << c.name;
                byteSum += 255 * std::abs(w);
            }
            EXPECT_LT(byteSum, int64_t {1} << 31) << c.name;
            for (size_t s = 0; s < samples.size(); ++s) {
                int64_t sum = 0;
                const std::span<const uint8_t> f = samples.featuresOf(s);
                for (size_t j = 0; j < f.size(); ++j)
                    sum += int64_t {projection.weights[axis * static_cast<size_t>(c.length) + j]} * f[j];
                const double centred = static_cast<double>(sum) / kWeightOne - projection.means[axis];
                EXPECT_LE(std::abs(centred), c.range + slack) << c.name << " sample " << s;
            }
        }
    }
}

} // namespace
