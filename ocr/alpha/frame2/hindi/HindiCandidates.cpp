/*
 * Adapts the shared candidate moves to this module: one function forces a class to the front, and
 * the two searches hand the class fit test to the common search.
 */
#include "ocr/alpha/frame2/hindi/HindiCandidates.h"

#include "ocr/alpha/frame2/LevelShapeFlags.h"

namespace hindi {

void PutClassFirst(CellCandidateBlock& record, uint16_t cls)
{
    if (PromoteCandidate(record, cls) == 0) {
        if (record.count == 0)
            record.count = 1;
        // With candidates a, b, c and an absent x the result is x, a, b: c is lost, while a and b
        // keep their distances.
        record.candidates[record.count - 1] = cls;
        MoveCandidateToFront(record, record.count - 1);
    }
    record.distances[0] = 1;
}

int FindFittingCandidate(const uint16_t* classes, int count, uint16_t flags, int start)
{
    return FirstFittingClass(classes, count, flags, start, ClassFitsShapeFlags);
}

uint32_t FittingCandidateDistance(const CellCandidateBlock& record, uint16_t flags)
{
    return FirstFittingDistance(record, flags, ClassFitsShapeFlags);
}

} // namespace hindi
