#include "tools/classifier_training/CoarseCentres.h"

#include <algorithm>
#include <cmath>

CoarseCentres BuildCoarseCentres(
    std::span<const TrainingPoint> points, std::span<const uint16_t> classes, size_t count, Lcg& random)
{
    CoarseCentres coarse;
    const std::vector<Centre> found = KMedians(points, count, random);
    coarse.classes.resize(found.size());
    for (const Centre& centre : found) {
        std::vector<int16_t> values;
        for (double v : centre)
            values.push_back(static_cast<int16_t>(std::lround(v)));
        coarse.centres.push_back(std::move(values));
    }
    for (size_t i = 0; i < points.size() && i < classes.size(); ++i) {
        size_t nearest = 0;
        uint32_t best = UINT32_MAX;
        for (size_t c = 0; c < found.size(); ++c) {
            const uint32_t d = L1Distance(points[i], found[c]);
            if (d < best) {
                best = d;
                nearest = c;
            }
        }
        coarse.classes[nearest].push_back(classes[i]);
    }
    for (std::vector<uint16_t>& list : coarse.classes) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return coarse;
}
