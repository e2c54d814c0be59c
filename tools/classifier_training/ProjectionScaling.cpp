/*
 * Turns real-valued axes into fixed-point weights and finds how large the scale may be for the
 * integer arithmetic to hold. A scale from either bound function is valid in ScaleProjection only
 * with the same axes and shift, because the shift sets the size of the weights.
 */
#include "tools/classifier_training/ProjectionScaling.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLargestWeight = 32000.0; // below the 16-bit bound, with room for rounding
constexpr double kLargestSum = 2.0e9; // below the 31-bit bound of a weighted sum
constexpr double kLargestFeature = 255.0;

} // namespace

IntegerProjection ScaleProjection(const Eigen::MatrixXd& axes, double scale, const SampleSet& samples, int shift)
{
    const double one = std::ldexp(1.0, shift);
    const auto length = static_cast<size_t>(samples.length);
    const auto axisCount = static_cast<size_t>(axes.cols());
    IntegerProjection projection;
    projection.weights.assign(axisCount * length, 0);
    projection.means.assign(axisCount, 0);
    const std::vector<double> featureMean = FeatureMeans(samples);
    for (size_t i = 0; i < axisCount; ++i) {
        double mean = 0.0;
        for (size_t j = 0; j < length; ++j) {
            // At shift 7 and scale 10, a component of 0.05 becomes 128 x 10 x 0.05 = 64.
            const double w
                = std::clamp(std::round(one * scale * axes(static_cast<Eigen::Index>(j), static_cast<Eigen::Index>(i))),
                    -32767.0, 32767.0);
            projection.weights[i * length + j] = static_cast<int16_t>(w);
            mean += w * featureMean[j];
        }
        // The weights carry the factor 2^shift; dividing it out puts the mean in the units of the
        // shifted sum.
        projection.means[i] = static_cast<int32_t>(std::lround(mean / one));
    }
    return projection;
}

double LargestSumSafeScale(const Eigen::MatrixXd& axes, int shift)
{
    const double one = std::ldexp(1.0, shift);
    double scale = 1e9;
    // An axis whose absolute components sum to 2 allows, at shift 7, 2e9 / (255 x 128 x 2), about
    // 30,637; the axis with the greatest sum decides.
    for (Eigen::Index i = 0; i < axes.cols(); ++i)
        scale = std::min(scale, kLargestSum / (kLargestFeature * one * axes.col(i).cwiseAbs().sum()));
    return scale;
}

double LargestSafeScale(const Eigen::MatrixXd& axes, const SampleSet& samples, double projectedRange, int shift)
{
    const double one = std::ldexp(1.0, shift);
    double scale = LargestSumSafeScale(axes, shift);
    const std::vector<double> featureMean = FeatureMeans(samples);
    for (Eigen::Index i = 0; i < axes.cols(); ++i) {
        const double largestWeight = axes.col(i).cwiseAbs().maxCoeff();
        scale = std::min(scale, kLargestWeight / (one * largestWeight));
        double extreme = 0.0;
        for (size_t s = 0; s < samples.size(); ++s) {
            const std::span<const uint8_t> features = samples.featuresOf(s);
            double y = 0.0;
            for (size_t j = 0; j < features.size(); ++j)
                y += axes(static_cast<Eigen::Index>(j), i) * (features[j] - featureMean[j]);
            extreme = std::max(extreme, std::abs(y));
        }
        // extreme is measured at scale 1 and grows in proportion to the scale, with the shift
        // cancelling out: an extreme of 4 and a range of 1000 allow 250. An extreme of 0 sets no
        // bound.
        if (extreme > 0.0)
            scale = std::min(scale, projectedRange / extreme);
    }
    return scale;
}
