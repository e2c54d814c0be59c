#pragma once

// The kinds of the letters around a cell that the look-alike passes of the Hindi and Thai modules
// weigh its reading by: the nearest cell on either side that tells one, passing over the bars and
// rings that could be any kind and the readings too weak to tell; when neither side tells one, a
// looser walk over the bars and rings answers.

#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// What a module knows of its classes for the walk.
struct LookAlikeClassSets {
    uint8_t (*kindOf)(uint16_t cls); // the class's kind (category) byte, 0 for none
    bool (*tellsNoKind)(uint16_t cls); // a sign: it tells no neighbour kind
    bool (*isBarOrRing)(uint16_t cls); // a bar or ring, which any kind may draw
    bool (*isWeak)(const LineNode* cell); // a reading too weak to tell its kind
    uint8_t signKind; // the kind of a sign, which the looser walk does not remember
};

// The kinds beside node; previous is the cell visited before it (a pass may visit a node that is no
// longer its list neighbour), next its next cell. A space or the line's end tells none.
NeighbourKinds FindLookAlikeNeighbours(
    const LineNode* node, const LineNode* previous, const LineNode* next, const LookAlikeClassSets& sets);
