/*
 * Ranks repair candidates by insertion sort, once over the list by cost and once inside the new
 * record by edit position, within fixed arrays.
 */
#include "ocr/alpha/common/WordCandidates.h"

#include <algorithm>

void InsertWordCandidate(
    WordCandidateList& list, std::u16string_view word, int32_t cost, std::span<const WordEditOperation> edits)
{
    int32_t place = list.count;
    // With costs 3, 3, 6 stored, a new 3 stops at place 2, behind its equals.
    while (place > 0 && list.records[static_cast<size_t>(place - 1)].cost > cost)
        --place;
    if (place >= kWordCandidateCapacity)
        return;
    // A full list gives 19, so the shift overwrites the last record and stays inside the array.
    const int32_t last = std::min(list.count, kWordCandidateCapacity - 1);
    for (int32_t i = last; i > place; --i)
        list.records[static_cast<size_t>(i)] = std::move(list.records[static_cast<size_t>(i - 1)]);
    WordCandidate& record = list.records[static_cast<size_t>(place)];
    record.word.assign(word);
    record.cost = cost;
    record.editCount = 0;
    for (const WordEditOperation& edit : edits.first(std::min(edits.size(), record.edits.size()))) {
        auto at = static_cast<size_t>(record.editCount);
        while (at > 0 && record.edits[at - 1].position >= edit.position) {
            record.edits[at] = record.edits[at - 1];
            --at;
        }
        record.edits[at] = edit;
        ++record.editCount;
    }
    list.count = std::min(list.count + 1, kWordCandidateCapacity);
}
