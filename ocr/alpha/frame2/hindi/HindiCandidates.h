#pragma once

// The moves of a Hindi cell's candidate record (at most kHindiCandidates classes with their
// distances, best first) that the look-alike, sequence and glyph passes make, under the names those
// passes use: the common moves (CandidateMoves.h) on the module's capacity, and the search for the
// first candidate whose class fits the cell's shape bits by the module's own fit test.

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/hindi/HindiClassFlags.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"

#include <cstdint>

namespace hindi {

// Moves the candidate at the index, class and distance, to the front; those before it move back.
inline void MoveCandidateToFront(CellCandidateBlock& record, int index)
{
    ::PromoteCandidate(record, index);
}

// 1 when the class is now first: it was, or it was a later candidate and moved to the front.
inline int PromoteCandidate(CellCandidateBlock& record, uint16_t cls)
{
    return (record.count > 0 && record.candidates[0] == cls) || PromoteIfPresent(record, cls) == 1 ? 1 : 0;
}

// As PromoteCandidate, but a later class moves only when its distance x 10 is below the best x
// factor (factor + 1 when the best is below 1400).
inline int PromoteCandidateIfClose(CellCandidateBlock& record, uint16_t cls, int factor)
{
    return (record.count > 0 && record.candidates[0] == cls) || PromoteIfClose(record, cls, factor) == 1 ? 1 : 0;
}

// The class first whether it was a candidate or not: an absent one comes in front at the former
// best distance, the tenth candidate dropping out. Always 1.
inline int PromoteOrInsertCandidate(CellCandidateBlock& record, uint16_t cls)
{
    return ::PromoteOrInsertCandidate(record, cls, kHindiCandidates);
}

// Puts the class first at distance 1, a reading the rules are sure of: a candidate moves to the
// front, and an absent class takes the last candidate's place (a record without candidates gets it
// as its one).
void PutClassFirst(CellCandidateBlock& record, uint16_t cls);

// The first index from start whose class fits the cell's bits, count when none does.
int FindFittingCandidate(const uint16_t* classes, int count, uint16_t flags, int start);
// The distance of the first fitting candidate, twice the best when none fits.
uint32_t FittingCandidateDistance(const CellCandidateBlock& record, uint16_t flags);

} // namespace hindi
