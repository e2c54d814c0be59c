/*
 * Narrows a projected vector to a short list of codes, from coarse to fine. The nearest centres
 * name candidate classes, a PrototypeList gathers their prototypes, and MatchPrototypes or
 * appendMeasured sets the distances. KeepBestPrototypes keeps the closest, which
 * BuildCandidateList turns into codes. The remaining functions adjust that list in place;
 * SetRejected reads the first distance, so it must run after the changes to it.
 */
#include "ocr/cjk/common/CjkPrototypeMatch.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kNoLimit = 1000000000;

} // namespace

int FindNearestCentres(const CjkRecognitionData& data, const CjkProjected& vector, NearestCentres& nearest)
{
    nearest = NearestCentres {};
    uint32_t limit = kNoLimit;
    for (int j = 0; j < kCjkCentres; ++j) {
        const int16_t* centre = data.centre(j);
        uint32_t sum = 0;
        for (int i = 0; i < kCjkProjected && sum < limit; ++i)
            sum += static_cast<uint32_t>(std::abs(int32_t {vector[static_cast<size_t>(i)]} - int32_t {centre[i]}));
        // This also keeps place inside the arrays once four are held. A sum equal to the fourth
        // stays out, so the centre met first wins.
        if (nearest.count == kCjkNearestCentres && sum >= nearest.distance[kCjkNearestCentres - 1])
            continue;
        int place = nearest.count;
        while (place > 0 && nearest.distance[static_cast<size_t>(place - 1)] > sum)
            --place;
        // With 10, 20, 30, 40 held and a sum of 25, place is 2; 30 moves down over 40, leaving 10,
        // 20, 25, 30.
        const int last = std::min(nearest.count, kCjkNearestCentres - 1);
        for (int i = last; i > place; --i) {
            nearest.centre[static_cast<size_t>(i)] = nearest.centre[static_cast<size_t>(i - 1)];
            nearest.distance[static_cast<size_t>(i)] = nearest.distance[static_cast<size_t>(i - 1)];
        }
        nearest.centre[static_cast<size_t>(place)] = static_cast<int16_t>(j);
        nearest.distance[static_cast<size_t>(place)] = sum;
        nearest.count = std::min(nearest.count + 1, kCjkNearestCentres);
        limit = nearest.distance[static_cast<size_t>(nearest.count - 1)];
    }
    return nearest.centre[0];
}

std::vector<uint16_t> CandidateClasses(const CjkRecognitionData& data, const NearestCentres& nearest)
{
    if (nearest.count == 0)
        return {};
    const std::span<const uint16_t> best = data.classesOfCentre(nearest.centre[0]);
    // For a second distance of 1000, a first of 926 is close (237,056 against 237,000) and 925 is
    // not (236,800).
    const bool close = nearest.count > 1 && 256ull * nearest.distance[0] >= 237ull * nearest.distance[1];
    if (!close)
        return std::vector<uint16_t>(best.begin(), best.end());
    // Flags merge the classes that several centres share. The index stays in range because
    // ReadCjkRecognitionData refuses class numbers at or past the class count.
    std::vector<bool> taken(data.classCount(), false);
    for (int i = 0; i < nearest.count; ++i)
        for (uint16_t cls : data.classesOfCentre(nearest.centre[static_cast<size_t>(i)]))
            taken[cls] = true;
    std::vector<uint16_t> classes;
    for (size_t cls = 0; cls < taken.size(); ++cls)
        if (taken[cls])
            classes.push_back(static_cast<uint16_t>(cls));
    return classes;
}

PrototypeList::PrototypeList(const CjkRecognitionData& data)
    : m_data(data)
{
}

void PrototypeList::admitClass(uint16_t cls)
{
    if (cls >= m_data.classCount())
        return;
    const size_t capacity = m_data.prototypeCount();
    for (uint32_t p = m_data.classStarts[cls]; p < m_data.classStarts[cls + 1u] && m_entries.size() < capacity; ++p)
        m_entries.push_back(PrototypeEntry {.prototype = static_cast<uint16_t>(p), .distance = 0});
}

void PrototypeList::appendMeasured(uint16_t cls, const CjkProjected& vector, uint32_t numerator, uint32_t denominator)
{
    // Only this call's entries are scaled, so classes can carry different factors. The denominator
    // must not be 0, and the division rounds down: 1001 x 9 / 10 gives 900. A later
    // MatchPrototypes over them replaces these distances.
    const size_t first = m_entries.size();
    admitClass(cls);
    for (size_t i = first; i < m_entries.size(); ++i) {
        const uint64_t distance = uint64_t {PrototypeDistance(m_data, vector, m_entries[i].prototype)} * numerator;
        m_entries[i].distance = saturated16(distance / denominator);
    }
}

uint32_t PrototypeDistance(const CjkRecognitionData& data, const CjkProjected& vector, uint32_t prototype)
{
    const uint8_t* bytes = data.prototype(prototype);
    uint32_t sum = 0;
    // A prototype byte is an index into the values table, not a value. The final shift divides by
    // 64, so a sum of 6,463 gives 100; centre distances are not shifted and lie on another scale.
    for (size_t i = 0; i < kCjkProjected; ++i)
        sum += static_cast<uint32_t>(std::abs(int32_t {vector[i]} - int32_t {data.values[bytes[i]]}));
    return sum >> 6;
}

void MatchPrototypes(const CjkRecognitionData& data, const CjkProjected& vector, const RangePenalties& penalties,
    std::span<PrototypeEntry> entries)
{
    for (PrototypeEntry& entry : entries) {
        uint64_t distance = PrototypeDistance(data, vector, entry.prototype);
        // Default penalties make both ranges empty. The 64-bit sum lets 65,530 + 20 saturate
        // instead of wrapping to 14.
        if (entry.prototype >= penalties.level2First && entry.prototype < penalties.extendedFirst)
            distance += penalties.level2;
        else if (entry.prototype >= penalties.extendedFirst && entry.prototype < penalties.symbolsFirst)
            distance += penalties.extended;
        entry.distance = saturated16(distance);
    }
}

std::vector<PrototypeEntry> KeepBestPrototypes(std::span<const PrototypeEntry> entries, size_t count)
{
    std::vector<PrototypeEntry> best;
    best.reserve(count + 1);
    for (const PrototypeEntry& entry : entries) {
        // With count 3 and 10, 20, 20 held, another 20 lands at the end and is skipped, while 15
        // goes in second and pushes the last 20 out.
        const auto place = std::upper_bound(best.begin(), best.end(), entry.distance,
            [](uint16_t distance, const PrototypeEntry& held) { return distance < held.distance; });
        if (best.size() == count && place == best.end())
            continue;
        best.insert(place, entry);
        if (best.size() > count)
            best.pop_back();
    }
    return best;
}

void BuildCandidateList(const CjkRecognitionData& data, std::span<const PrototypeEntry> best, CandidateList& list)
{
    // Needs entries in ascending distance, as a code keeps the distance of its first appearance.
    // Codes already in the list stay and count towards the ten.
    for (const PrototypeEntry& entry : best) {
        if (list.count >= kCjkMaxCandidates)
            break;
        const uint16_t code = data.prototypeCodes[entry.prototype];
        if (std::find(list.codes, list.codes + list.count, code) != list.codes + list.count)
            continue;
        list.codes[list.count] = code;
        list.aux[list.count] = 0;
        list.dist[list.count] = entry.distance;
        ++list.count;
    }
}

void PromoteCandidate(CandidateList& list, uint16_t code, size_t k)
{
    const auto lessFour
        = [](uint16_t distance) { return distance >= 4 ? static_cast<uint16_t>(distance - 4) : uint16_t {0}; };
    const size_t count = std::min<size_t>(list.count, kCjkMaxCandidates);
    if (k >= kCjkMaxCandidates || k > count)
        return;
    const auto found = std::find(list.codes, list.codes + count, code);
    if (found != list.codes + count) {
        const auto i = static_cast<size_t>(found - list.codes);
        if (i <= k)
            return;
        const uint16_t distance = list.dist[i];
        for (size_t m = i; m > k; --m) {
            list.codes[m] = list.codes[m - 1];
            list.dist[m] = list.dist[m - 1];
        }
        list.codes[k] = code;
        // Place 1 now holds the old first distance. Moving the third of 100, 120, 150 to place 0
        // gives 96, 100, 120; moving it to place 1 gives 100, 150, 120, so distances may stop
        // ascending.
        list.dist[k] = k == 0 ? lessFour(list.dist[1]) : distance;
        return;
    }
    const size_t last = std::min(count, kCjkMaxCandidates - 1);
    for (size_t m = last; m > k; --m) {
        list.codes[m] = list.codes[m - 1];
        list.aux[m] = list.aux[m - 1];
        list.dist[m] = list.dist[m - 1];
    }
    list.count = static_cast<uint16_t>(std::min(count + 1, kCjkMaxCandidates));
    list.codes[k] = code;
    list.aux[k] = 0;
    if (k + 1 < list.count)
        list.dist[k] = lessFour(list.dist[k + 1]);
}

void ShiftCandidateDistances(CandidateList& list, int32_t delta)
{
    for (size_t i = 0; i < std::min<size_t>(list.count, kCjkMaxCandidates); ++i) {
        const int64_t value = int64_t {list.dist[i]} + delta;
        // Exactly 0 stays: 5 shifted by -5 gives 0, by -6 gives 1.
        list.dist[i] = value < 0 ? uint16_t {1} : saturated16(static_cast<uint64_t>(value));
    }
}

void SetRejected(CandidateList& list, uint16_t limit)
{
    // A distance equal to the limit passes. The count is tested first, so an empty list's distance
    // is not read.
    list.reject = list.count == 0 || list.dist[0] > limit ? 1 : 0;
}
