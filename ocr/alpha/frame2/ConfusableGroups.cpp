/*
 * Turns groups of look-alike classes into one list per class and answers from these lists whether
 * two classes are confusable. The lists are usable only after the build has set the counts, which
 * tell how many entries are valid.
 */
#include "ocr/alpha/frame2/ConfusableGroups.h"

#include "ocr/alpha/common/CharClassifier.h"

#include <algorithm>

void BuildConfusableGroups(std::initializer_list<std::initializer_list<uint16_t>> groups,
    std::span<ConfusableList> lists, std::span<uint8_t> counts)
{
    std::fill(counts.begin(), counts.end(), uint8_t {0});
    for (const auto& group : groups) {
        for (const uint16_t member : group) {
            if (member >= counts.size() || member >= lists.size())
                continue;
            // Each group writes its members' lists from slot 0 again: {1, 2} followed by {2, 3}
            // leaves class 2 listing only 3 while 1 still lists 2, so the relation can be
            // one-sided.
            size_t slot = 0;
            for (const uint16_t other : group) {
                if (other != member && slot < kConfusableSlots)
                    lists[member][slot++] = other;
            }
            counts[member] = static_cast<uint8_t>(slot);
        }
    }
}

bool IsConfusable(std::span<const ConfusableList> lists, std::span<const uint8_t> counts, uint16_t a, uint16_t b)
{
    if (a >= lists.size() || b >= lists.size() || a >= counts.size())
        return false;
    const auto end = lists[a].begin() + std::min<size_t>(counts[a], kConfusableSlots);
    return std::find(lists[a].begin(), end, b) != end;
}

uint16_t CompetitorDistanceRatio(
    const CellCandidateBlock& record, std::span<const ConfusableList> lists, std::span<const uint8_t> counts)
{
    return CompetitorDistanceRatio(
        record, [&](uint16_t first, uint16_t other) { return IsConfusable(lists, counts, first, other); });
}
