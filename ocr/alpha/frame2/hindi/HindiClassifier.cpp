/*
 * Ranks Hindi classes by the L1 distance between a character's projected features and the stored
 * prototypes of each class. Short class lists are measured in full, while long ones go through
 * stages that add an eighth of the vector at a time and drop the far entries by a histogram.
 * Measured classes pass through one insertion routine, which keeps a sorted buffer with one entry
 * per class. The results replace the candidates in the shared context, so a caller must read them
 * before the next match. Distances are calibrated after ranking is complete, except in the ranking
 * that asks for raw ones.
 */
#include "ocr/alpha/frame2/hindi/HindiClassifier.h"
#include "ocr/alpha/frame2/hindi/HindiDistanceCalibration.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

namespace {

// Lists of at most this many classes are measured whole; the staged search goes on while at least
// this many entries are left.
constexpr int32_t kWholeListClasses = 128;
constexpr int32_t kStagedListEntries = 501;
// An eighth of the vector gives stages 0 to 7, one for each entry of kHindiStageLimits; a narrower
// stage would index past that array.
constexpr int32_t kStageWidth = kProjectedLength / 8;

// Prototype bytes are indexes into the dequantisation table, not values. The range excludes its
// end, so the sums of adjoining ranges add up to the distance over both, which the staged search
// depends on.
uint32_t partialDistance(
    const ClassifierContext& context, const int16_t* projected, const uint8_t* prototype, int32_t from, int32_t to)
{
    const auto& values = context.data->dequantisation;
    uint32_t d = 0;
    for (int32_t k = from; k < to; ++k)
        d += static_cast<uint32_t>(std::abs(int32_t {projected[k]} - int32_t {values[prototype[k]]}));
    return d;
}

const uint8_t* prototypeOf(const ClassifierData& data, uint16_t cls, uint16_t number)
{
    return data.prototypesOf(cls) + static_cast<size_t>(number) * kProjectedLength;
}

// The found candidates' distances as the passes weigh them; their order stays.
int calibrateFound(ClassifierContext& context, uint8_t found)
{
    // Calibration has to wait until the insertions are done, since they compare uncalibrated
    // distances and a mixed buffer would lose its order.
    for (uint8_t i = 0; i < found; ++i)
        context.candidates[i].distance = CalibratedDistance(kHindiDistanceCalibration, context.candidates[i].distance);
    context.candidateCount = found;
    return found;
}

} // namespace

bool WithinHindiDistanceRatio(uint32_t distance, uint32_t best, double ratio)
{
    return distance <= CalibratedRatio(kHindiDistanceCalibration, ratio) * best;
}

uint32_t HindiClassDistance(const ClassifierContext& context, const int16_t* projected, const uint8_t* prototypes,
    int32_t count, int32_t length)
{
    return count == 0 ? UINT32_MAX : PrototypeDistance(context, projected, prototypes, count, length);
}

// The limit must be at least 1, because a full buffer's last entry is read, and at most 255,
// because the count is a byte.
void InsertRankedDistinctCandidate(
    uint8_t& count, ClassDistance* buffer, uint16_t cls, uint32_t distance, int32_t limit)
{
    // This holds for a class already listed too: its entry is no farther than the last one, so the
    // new distance could not improve it.
    if (count >= limit && buffer[count - 1].distance <= distance)
        return;
    int at = 0;
    while (at < count && buffer[at].cls != cls)
        ++at;
    if (at < count) {
        if (buffer[at].distance <= distance)
            return;
        std::copy(buffer + at + 1, buffer + count, buffer + at); // its new place is found below
        --count;
    }
    int place = 0;
    // Equal distances go behind those already present, so the order in which classes are offered
    // decides ties.
    while (place < count && buffer[place].distance <= distance)
        ++place;
    // In a full buffer the last entry is overwritten: with limit 3 and distances 10, 20, 30,
    // inserting 15 gives 10, 15, 20.
    const int last = std::min<int>(count, limit - 1);
    for (int i = last; i > place; --i)
        buffer[i] = buffer[i - 1];
    buffer[place] = {cls, distance};
    if (count < limit)
        ++count;
}

int32_t PruneCandidatesByHistogram(
    HindiWorkEntry* list, int32_t length, uint32_t lowest, uint32_t highest, uint32_t mean, int32_t target)
{
    if (length <= kWholeListClasses)
        return length;
    // The mean must lie between lowest and highest, or these unsigned differences wrap. The nearer
    // extreme sets the scale, so a few far outliers do not make the bins too coarse.
    const uint32_t span = std::min(mean - lowest, highest - mean);
    const uint32_t q = (2 * span + 255) >> 8;
    // This happens when the nearer extreme is within 128 of the mean; the list then stays whole,
    // whatever the target.
    if (q <= 1)
        return length;
    int shift = 0;
    // Finds the smallest shift whose doubled bin width reaches q. A span of 1000 gives q = 8 and
    // shift 2, so bins are 4 wide and reach about 512 to either side of the mean; anything beyond
    // falls into the end bins.
    while ((2u << shift) < q)
        ++shift;
    const int32_t wanted = std::max(target, kWholeListClasses);
    std::unique_ptr<int32_t[]> bins(new (std::nothrow) int32_t[256]());
    if (bins == nullptr)
        return 0;
    auto binOf = [&](uint32_t d) {
        // Bin 128 holds the mean and the distances less than one bin width to either side of it,
        // as both differences round down to 0.
        const int64_t bin = d >= mean ? 128 + int64_t {(d - mean) >> shift} : 128 - int64_t {(mean - d) >> shift};
        return static_cast<size_t>(std::clamp<int64_t>(bin, 0, 255));
    };
    for (int32_t i = 0; i < length; ++i)
        ++bins[binOf(list[i].distance)];
    int32_t j = 0;
    int32_t running = 0;
    for (; j < 256; ++j) {
        running += bins[static_cast<size_t>(j)];
        if (running >= wanted)
            break;
    }
    // Turns the bin where the count was reached into its upper edge. With mean 5000 and shift 2,
    // bin 130 gives 5012 and bin 120 gives 4968. Signed 64-bit arithmetic lets the lower branch
    // pass below zero without wrapping.
    const int64_t limit
        = j >= 127 ? int64_t {mean} + (int64_t {j - 127} << shift) : int64_t {mean} - (int64_t {128 - j} << shift);
    int32_t kept = 0;
    for (int32_t i = 0; i < length; ++i) {
        // The list is compacted in place in its old order; the write position cannot overtake the
        // read position.
        if (int64_t {list[i].distance} < limit)
            list[kept++] = list[i];
    }
    return kept;
}

int MatchHindiCandidateClasses(
    ClassifierContext& context, const CharFeatureVector& features, const uint16_t* classes, int32_t count)
{
    const std::unique_ptr<int16_t[]> projected = ProjectFeatures(context, features);
    if (projected == nullptr)
        return -1;
    return MatchHindiProjected(context, projected.get(), classes, count);
}

int MatchHindiProjected(
    ClassifierContext& context, const int16_t* projectedValues, const uint16_t* classes, int32_t count)
{
    const ClassifierData& data = *context.data;
    const int16_t* projected = projectedValues;
    // Work-list failure leaves the found count as it was.
    uint8_t found = 0;
    ClassDistance* buffer = context.candidates.get();
    auto rank = [&](uint16_t cls, uint32_t distance) {
        // Dropping six bits before ranking makes close distances equal, and such ties go to the
        // class offered first.
        InsertRankedDistinctCandidate(found, buffer, cls, distance >> 6, context.candidateCapacity);
    };
    if (count <= kWholeListClasses) {
        for (int32_t i = 0; i < count; ++i) {
            const uint16_t cls = classes[i];
            for (uint16_t p = 0; p < data.prototypeCounts[cls]; ++p)
                rank(cls, partialDistance(context, projected, prototypeOf(data, cls, p), 0, kProjectedLength));
        }
        return calibrateFound(context, found);
    }
    std::vector<HindiWorkEntry> list;
    try {
        // Ten places per class exceed the nine prototypes a class may have, so the later additions
        // need no new memory outside this try block.
        list.reserve(static_cast<size_t>(count) * 10);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    uint32_t lowest = UINT32_MAX;
    uint32_t highest = 0;
    // 64 bits: thousands of prototypes' distances overflow a 32-bit sum.
    uint64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t cls = classes[i];
        for (uint16_t p = 0; p < data.prototypeCounts[cls]; ++p) {
            // Entries stand for prototypes, not classes, since the first values do not yet tell
            // which prototype of a class will end up nearest.
            const uint32_t d = partialDistance(context, projected, prototypeOf(data, cls, p), 0, kStageWidth);
            list.push_back({cls, p, d});
            lowest = std::min(lowest, d);
            highest = std::max(highest, d);
            sum += d;
        }
    }
    auto prune = [&](int32_t target) {
        if (list.empty())
            return;
        // The rounded-down mean of the current distances stays between lowest and highest, as the
        // histogram requires. All three must be taken afresh from the list before each call.
        const auto mean = static_cast<uint32_t>(sum / list.size());
        const int32_t kept
            = PruneCandidatesByHistogram(list.data(), static_cast<int32_t>(list.size()), lowest, highest, mean, target);
        // Bins that cannot be had leave the list as it was rather than empty.
        if (kept > 0)
            list.resize(static_cast<size_t>(kept));
    };
    if (static_cast<int32_t>(list.size()) > kHindiStageLimits[0])
        prune(kHindiStageLimits[0]);
    for (int32_t stage = 1; stage * kStageWidth < kProjectedLength && !list.empty(); ++stage) {
        const int32_t offset = stage * kStageWidth;
        const auto n = static_cast<int32_t>(list.size());
        // With the present limits the entry count of 501 is what decides. For example, 3000
        // entries cut to 512 get another stage, and if that leaves 256, the next pass finishes
        // them in full.
        if (n >= kStagedListEntries && n > kHindiStageLimits[static_cast<size_t>(stage)]) {
            lowest = UINT32_MAX;
            highest = 0;
            sum = 0;
            for (HindiWorkEntry& e : list) {
                // Adds the next eighth to the sum so far, so that at each pruning the distances of
                // all entries cover the same positions.
                e.distance += partialDistance(
                    context, projected, prototypeOf(data, e.cls, e.prototype), offset, offset + kStageWidth);
                lowest = std::min(lowest, e.distance);
                highest = std::max(highest, e.distance);
                sum += e.distance;
            }
            prune(kHindiStageLimits[static_cast<size_t>(stage)]);
            continue;
        }
        // The stored distance covers the values before the offset, so adding the remainder gives
        // the full distance without measuring anything twice.
        for (const HindiWorkEntry& e : list)
            rank(e.cls,
                e.distance
                    + partialDistance(
                        context, projected, prototypeOf(data, e.cls, e.prototype), offset, kProjectedLength));
        // Emptying the list ends the loop and keeps the entries from being ranked again below.
        list.clear();
    }
    // Entries that stayed through the last stage have been measured whole.
    for (const HindiWorkEntry& e : list)
        rank(e.cls, e.distance);
    return calibrateFound(context, found);
}

void BuildHindiConfusableGroups(HindiConfusableGroups& groups, std::span<uint8_t> counts)
{
    // Many pairs are 26 apart, joining a lower-case Latin class to the upper-case class at the
    // same place; others link letters with digits, signs or Devanagari classes. Class 84 stands in
    // two groups. Numbers must stay below 162, the size of the group array.
    BuildConfusableGroups(
        {
            {2, 28},
            {10, 36},
            {11, 34, 53, 84, 93, 150},
            {14, 40, 52, 152},
            {15, 41},
            {18, 44, 146},
            {20, 46},
            {21, 47},
            {22, 48},
            {23, 49},
            {25, 51},
            {74, 75},
            {84, 87, 91, 95},
        },
        groups, counts);
}

bool IsHindiLookAlike(const HindiConfusableGroups& groups, std::span<const uint8_t> counts, uint16_t a, uint16_t b)
{
    return IsConfusable(groups, counts, a, b);
}

namespace {

// Every listed class ranked by its prototypes' distance over the first `length` values, shifted
// right by `shift`.
int rankClasses(ClassifierContext& context, const int16_t* projected, const uint16_t* classes, int32_t count,
    int32_t length, int shift)
{
    const ClassifierData& data = *context.data;
    uint8_t found = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t cls = classes[i];
        const uint32_t d
            = HindiClassDistance(context, projected, data.prototypesOf(cls), data.prototypeCounts[cls], length);
        // A class without prototypes reports the largest value and is left out, rather than ranked
        // last.
        if (d != UINT32_MAX)
            InsertRankedDistinctCandidate(found, context.candidates.get(), cls, d >> shift, context.candidateCapacity);
    }
    // Unshifted distances are also left uncalibrated, so they are on another scale than the
    // results of the other matches and must not be compared with them.
    if (shift == 0) {
        context.candidateCount = found;
        return found;
    }
    return calibrateFound(context, found);
}

std::vector<uint16_t> everyClass(const ClassifierContext& context)
{
    std::vector<uint16_t> classes(static_cast<size_t>(context.data->classCount));
    for (size_t i = 0; i < classes.size(); ++i)
        classes[i] = static_cast<uint16_t>(i);
    return classes;
}

} // namespace

int RankAllHindiClasses(ClassifierContext& context, const CharFeatureVector& features)
{
    const std::unique_ptr<int16_t[]> projected = ProjectFeatures(context, features);
    if (projected == nullptr)
        return -1;
    const std::vector<uint16_t> classes = everyClass(context);
    return rankClasses(
        context, projected.get(), classes.data(), static_cast<int32_t>(classes.size()), kProjectedLength, 0);
}

int MatchHindiClassListWhole(
    ClassifierContext& context, const CharFeatureVector& features, const uint16_t* classes, int32_t count)
{
    const std::unique_ptr<int16_t[]> projected = ProjectFeatures(context, features);
    if (projected == nullptr)
        return -1;
    return rankClasses(context, projected.get(), classes, count, kProjectedLength, 6);
}

int MatchHindiTwoStage(ClassifierContext& context, const CharFeatureVector& features)
{
    constexpr int32_t kFirstStageValues = kProjectedLength / 2;
    constexpr int32_t kFirstStageClasses = 40;
    const std::unique_ptr<int16_t[]> projected = ProjectFeatures(context, features);
    if (projected == nullptr)
        return -1;
    const std::vector<uint16_t> classes = everyClass(context);
    // The first stage has its own buffer, so the context's candidates stay untouched until the
    // final ranking, and the 40 places do not depend on the context's capacity.
    std::unique_ptr<ClassDistance[]> kept(new (std::nothrow) ClassDistance[kFirstStageClasses]);
    if (kept == nullptr)
        return 0;
    uint8_t found = 0;
    const ClassifierData& data = *context.data;
    for (const uint16_t cls : classes) {
        const uint32_t d = HindiClassDistance(
            context, projected.get(), data.prototypesOf(cls), data.prototypeCounts[cls], kFirstStageValues);
        // Full precision is kept here, so that classes are not tied at the cut by the shift used
        // in the final ranking.
        if (d != UINT32_MAX)
            InsertRankedDistinctCandidate(found, kept.get(), cls, d, kFirstStageClasses);
    }
    std::vector<uint16_t> nearest(found);
    for (uint8_t i = 0; i < found; ++i)
        nearest[i] = kept[i].cls;
    // The kept classes are measured again from the first value. A class outside the nearest 40 on
    // the first half cannot return, however well its second half fits.
    return rankClasses(context, projected.get(), nearest.data(), found, kProjectedLength, 6);
}
