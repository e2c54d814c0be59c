#pragma once

// The matching every CJK classifier shares: the coarse step through the 256 centres to the
// candidate classes, the fine step that measures each admitted prototype against the projected
// vector, the best prototypes, and the candidate list built from them. What a recogniser admits,
// its penalties and its rules on the list are its own.

#include "ocr/cjk/common/CjkCharFeatures.h"
#include "ocr/cjk/common/CjkRecognitionData.h"
#include "ocr/core/CandidateList.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr int kCjkNearestCentres = 4;
inline constexpr size_t kCjkBestPrototypes = 15;
inline constexpr size_t kCjkMaxCandidates = 10;

// The nearest centres of the last coarse step, ascending by distance.
struct NearestCentres {
    std::array<int16_t, kCjkNearestCentres> centre {-1, -1, -1, -1};
    std::array<uint32_t, kCjkNearestCentres> distance {};
    int count = 0;
};

// The sum of |vector - centre| over each centre, stopped once it cannot enter the best four.
// Answers the best centre.
int FindNearestCentres(const CjkRecognitionData& data, const CjkProjected& vector, NearestCentres& nearest);

// The classes the nearest centres name: when the best two lie close (256 x d0 >= 237 x d1) the
// union of the four lists in class order, otherwise the best centre's list as it stands.
std::vector<uint16_t> CandidateClasses(const CjkRecognitionData& data, const NearestCentres& nearest);

struct PrototypeEntry {
    uint16_t prototype;
    uint16_t distance;
};

// The prototypes a classification measures. It never holds more than the file has prototypes:
// appends past that are dropped.
class PrototypeList {
public:
    explicit PrototypeList(const CjkRecognitionData& data);

    // Appends every prototype of the class, distance 0 until measured.
    void admitClass(uint16_t cls);
    // Appends every prototype of the class with its plain distance x numerator / denominator.
    void appendMeasured(uint16_t cls, const CjkProjected& vector, uint32_t numerator, uint32_t denominator);
    std::span<PrototypeEntry> entries() { return m_entries; }
    std::span<const PrototypeEntry> entries() const { return m_entries; }

private:
    const CjkRecognitionData& m_data;
    std::vector<PrototypeEntry> m_entries;
};

// (The sum of |vector - value of each prototype byte|) >> 6.
uint32_t PrototypeDistance(const CjkRecognitionData& data, const CjkProjected& vector, uint32_t prototype);

// Penalties by prototype number: level 2 for [level2First, extendedFirst), extended for
// [extendedFirst, symbolsFirst).
struct RangePenalties {
    uint32_t level2First = 0;
    uint32_t extendedFirst = 0;
    uint32_t symbolsFirst = 0;
    uint16_t level2 = 0;
    uint16_t extended = 0;
};

// Measures every entry, penalties added; a distance past 65,535 stays 65,535.
void MatchPrototypes(const CjkRecognitionData& data, const CjkProjected& vector, const RangePenalties& penalties,
    std::span<PrototypeEntry> entries);

// The best count entries by distance, each after those of equal or smaller distance.
std::vector<PrototypeEntry> KeepBestPrototypes(std::span<const PrototypeEntry> entries, size_t count);

// Up to ten codes from the best prototypes, each code once with its first (smallest) distance.
void BuildCandidateList(const CjkRecognitionData& data, std::span<const PrototypeEntry> best, CandidateList& list);

// Puts the code at place k. A code further down moves up (the ones between move down one); at place
// 0 it takes the old first distance less 4. A missing code is inserted (a full list loses its
// tenth) and takes the distance of the entry after it less 4. Distances never fall below 0.
void PromoteCandidate(CandidateList& list, uint16_t code, size_t k);

// Adds delta to every candidate's distance: one that would fall below 0 becomes 1, one that would
// pass 65,535 stays 65,535.
void ShiftCandidateDistances(CandidateList& list, int32_t delta);

// Rejected when the first distance exceeds the limit; an empty list is rejected.
void SetRejected(CandidateList& list, uint16_t limit);

inline uint16_t saturated16(uint64_t value)
{
    return value > 0xFFFF ? uint16_t {0xFFFF} : static_cast<uint16_t>(value);
}
