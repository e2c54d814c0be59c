/*
 * Clusters projected prototypes into centres and records which classes fall to each.
 * BuildCoarseCentres makes the centres and the first lists; WidenClassLists then spends spare
 * capacity on extra entries, using NearestCentre to count where samples land. Centres and lists
 * share one numbering, and the binary search of the second step relies on the sorted, repeat-free
 * lists of the first.
 */
#include "tools/classifier_training/CoarseCentres.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
            // The strict comparison keeps the first of equal centres, so a centre that repeats an
            // earlier one gets no point and its list stays empty.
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

size_t NearestCentre(TrainingPoint point, const std::vector<std::vector<int16_t>>& centres)
{
    size_t nearest = 0;
    int64_t best = INT64_MAX;
    for (size_t c = 0; c < centres.size(); ++c) {
        int64_t d = 0;
        // Stops adding once the partial sum reaches the best: such a centre can no longer win, so
        // leaving early does not change the result.
        for (size_t j = 0; j < point.size() && d < best; ++j)
            d += std::abs(int32_t {point[j]} - int32_t {centres[c][j]});
        if (d < best) {
            best = d;
            nearest = c;
        }
    }
    return nearest;
}

void WidenClassLists(
    CoarseCentres& coarse, std::span<const TrainingPoint> samples, std::span<const uint16_t> classes, size_t capacity)
{
    const size_t centreCount = coarse.centres.size();
    if (centreCount == 0 || classes.empty())
        return;
    // Classes are numbered from 0, so a highest number of 4 gives 5 rows; counts holds centreCount
    // cells per class, row after row.
    const size_t classCount = size_t {*std::max_element(classes.begin(), classes.end())} + 1;
    std::vector<uint32_t> counts(classCount * centreCount, 0);
    for (size_t i = 0; i < samples.size() && i < classes.size(); ++i)
        ++counts[classes[i] * centreCount + NearestCentre(samples[i], coarse.centres)];
    std::vector<std::vector<uint16_t>> ranked(classCount);
    for (size_t cls = 0; cls < classCount; ++cls) {
        for (size_t c = 0; c < centreCount; ++c) {
            if (counts[cls * centreCount + c] > 0)
                ranked[cls].push_back(static_cast<uint16_t>(c));
        }
        // Centres were pushed in ascending order and the sort is stable, so counts of 3, 7, 7 for
        // centres 0, 1, 2 rank them 1, 2, 0.
        std::stable_sort(ranked[cls].begin(), ranked[cls].end(),
            [&](uint16_t a, uint16_t b) { return counts[cls * centreCount + a] > counts[cls * centreCount + b]; });
    }
    size_t total = 0;
    for (const std::vector<uint16_t>& list : coarse.classes)
        total += list.size();
    for (size_t round = 0; total < capacity; ++round) {
        bool any = false;
        for (size_t cls = 0; cls < classCount && total < capacity; ++cls) {
            if (round >= ranked[cls].size())
                continue;
            any = true;
            std::vector<uint16_t>& list = coarse.classes[ranked[cls][round]];
            const auto at = std::lower_bound(list.begin(), list.end(), static_cast<uint16_t>(cls));
            // The class may already be listed here from the first step; its turn is then used up
            // without adding to total.
            if (at == list.end() || *at != cls) {
                list.insert(at, static_cast<uint16_t>(cls));
                ++total;
            }
        }
        if (!any)
            break;
    }
}
