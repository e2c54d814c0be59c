/*
 * Judges end cells by distance and by the module's view of them, with lower limits at the tail
 * than at the head, and removes them one at a time until one passes or the line is empty.
 */
#include "ocr/alpha/frame2/LineEnds.h"

namespace {

uint32_t endDistance(const LineNode* n)
{
    return n->result.count > 0 ? n->result.distances[0] : kNoCandidateDistance;
}

LineNode* lastChild(const LineNode* textLine)
{
    LineNode* c = textLine->firstChild;
    while (c != nullptr && c->next != nullptr)
        c = c->next;
    return c;
}

} // namespace

bool IsDoubtfulLineEnd(const LineNode* cell, bool tail, const LineEndCell& view)
{
    const uint32_t d = endDistance(cell);
    if (cell->spaceFlag != 0 || d > 3300)
        return true;
    if (!tail)
        return d >= 2501 && (view.unsure || view.sign);
    // An unsure reading at 2400 goes from the tail but would stay at the head.
    if ((d >= 2301 && view.unsure) || (d >= 2501 && view.sign))
        return true;
    return d >= 1901 && view.hyphen && (cell->previous == nullptr || cell->previous->spaceFlag != 0);
}

void TrimDoubtfulLineEnds(LineWorkArea& area, LineNode* textLine, const LineEndView& view)
{
    auto doubtful = [&](const LineNode* c, bool tail) { return IsDoubtfulLineEnd(c, tail, view(c)); };
    while (textLine->firstChild != nullptr && doubtful(textLine->firstChild, false))
        RemoveComponentNode(area, textLine->firstChild);
    // The tail is looked up afresh after each removal, because the removed node can't lead back to
    // its neighbour.
    for (LineNode* tail = lastChild(textLine); tail != nullptr && doubtful(tail, true); tail = lastChild(textLine))
        RemoveComponentNode(area, tail);
}
