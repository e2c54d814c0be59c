#pragma once

// The median of timings: one slow run on a busy machine moves it less than it moves the mean.

#include <algorithm>
#include <vector>

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}
