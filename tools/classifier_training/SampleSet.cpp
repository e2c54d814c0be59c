/*
 * Appends samples to two parallel arrays and averages the features over them. The length check in
 * add keeps features at exactly size() times length, which featuresOf depends on to find a sample
 * by multiplication.
 */
#include "tools/classifier_training/SampleSet.h"

bool SampleSet::add(uint16_t cls, std::span<const uint8_t> values)
{
    if (values.size() != static_cast<size_t>(length))
        return false;
    classes.push_back(cls);
    features.insert(features.end(), values.begin(), values.end());
    return true;
}

std::vector<double> FeatureMeans(const SampleSet& samples)
{
    std::vector<double> means(static_cast<size_t>(samples.length), 0.0);
    // Returns before the division by the sample count.
    if (samples.size() == 0)
        return means;
    for (size_t i = 0; i < samples.size(); ++i) {
        const std::span<const uint8_t> features = samples.featuresOf(i);
        for (size_t j = 0; j < features.size(); ++j)
            means[j] += features[j];
    }
    for (double& m : means)
        m /= static_cast<double>(samples.size());
    return means;
}
