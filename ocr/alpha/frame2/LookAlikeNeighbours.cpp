#include "ocr/alpha/frame2/LookAlikeNeighbours.h"

namespace {

bool isSpace(const LineNode* n)
{
    return n == nullptr || n->spaceFlag != 0;
}

const LineNode* step(const LineNode* n, bool backward)
{
    return backward ? n->previous : n->next;
}

uint8_t nearestKind(const LineNode* n, bool backward, bool& skipped, const LookAlikeClassSets& sets)
{
    if (isSpace(n) || sets.tellsNoKind(FirstClass(n)))
        return 0;
    for (; sets.isBarOrRing(FirstClass(n)) || sets.isWeak(n); n = step(n, backward)) {
        skipped = true;
        if (isSpace(step(n, backward)))
            return 0;
    }
    return sets.tellsNoKind(FirstClass(n)) ? 0 : sets.kindOf(FirstClass(n));
}

// Over a run of bars and rings to the first other reading; a sign there, or the run's end, gives the
// kind of the run's first bar or ring that is no sign.
uint8_t looseKind(const LineNode* n, bool backward, const LookAlikeClassSets& sets)
{
    uint8_t remembered = 0;
    for (; !isSpace(n); n = step(n, backward)) {
        const uint16_t cls = FirstClass(n);
        if (sets.tellsNoKind(cls))
            return remembered;
        if (!sets.isBarOrRing(cls))
            return sets.kindOf(cls);
        if (remembered == 0 && sets.kindOf(cls) != sets.signKind)
            remembered = sets.kindOf(cls);
    }
    return remembered;
}

} // namespace

NeighbourKinds FindLookAlikeNeighbours(
    const LineNode* node, const LineNode* previous, const LineNode* next, const LookAlikeClassSets& sets)
{
    NeighbourKinds k;
    k.left = nearestKind(previous, true, k.skippedLeft, sets);
    k.right = nearestKind(next, false, k.skippedRight, sets);
    if (k.left != 0 || k.right != 0)
        return k;
    k.fellBack = true;
    k.left = looseKind(node->previous, true, sets);
    k.right = looseKind(node->next, false, sets);
    return k;
}
