#pragma once

// The candidates a CJK classifier answers for one character. The CJK recognisers copy it field by
// field into a character PageNode, whose candidate fields and status word have the same layout.

#include <cstddef>
#include <cstdint>

struct CandidateList {
    uint16_t count;
    uint16_t codes[10]; // native codes, lead byte in the low half
    uint16_t aux[10]; // a second value per candidate
    uint16_t dist[10]; // distances, lower is better
    int32_t reject;
};

static_assert(offsetof(CandidateList, codes) == 2 && offsetof(CandidateList, aux) == 22
    && offsetof(CandidateList, dist) == 42 && offsetof(CandidateList, reject) == 64);

// A list of one candidate: the code at the distance.
inline CandidateList SingleCandidate(uint16_t code, uint16_t distance)
{
    CandidateList list {};
    list.count = 1;
    list.codes[0] = code;
    list.dist[0] = distance;
    return list;
}
