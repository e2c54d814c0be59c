#pragma once

// The training samples of one classifier: each a class number and a feature vector of bytes (the
// engines' features are bytes), every vector of one length, stored one after the other.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct SampleSet {
    int32_t length = 0; // features per sample
    std::vector<uint16_t> classes;
    std::vector<uint8_t> features; // size() x length

    size_t size() const { return classes.size(); }
    std::span<const uint8_t> featuresOf(size_t sample) const
    {
        return std::span<const uint8_t>(features).subspan(
            sample * static_cast<size_t>(length), static_cast<size_t>(length));
    }
    // False, with nothing added, for a vector of another length.
    bool add(uint16_t cls, std::span<const uint8_t> values);
};

// The mean of each feature over all samples; zeros without samples.
std::vector<double> FeatureMeans(const SampleSet& samples);
