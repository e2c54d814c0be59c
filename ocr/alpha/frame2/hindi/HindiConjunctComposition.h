#pragma once

// The joining of Devanagari pieces that belong to one character: a half form and the consonant
// after it, a consonant whose strokes do not touch (kha, ka, ja, la), the i sign written left of its
// consonant, a stem cut off under the headline, a double danda or double quotation mark printed as
// two strokes. A joined pair is read again as one cell and replaces the two nodes.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <span>

// Classes the joining rules know by number.
namespace hindi_conjunct_classes {
inline constexpr uint16_t kHalfGa = 834;
inline constexpr uint16_t kHalfPa = 1169;
inline constexpr uint16_t kHalfSha = 1413;
inline constexpr uint16_t kHalfSa = 1445;
inline constexpr uint16_t kRaVirama = 605;
inline constexpr uint16_t kRaHalfI = 2032;
inline constexpr uint16_t kPaTa = 1167;
inline constexpr uint16_t kNaVirama = 483;
inline constexpr uint16_t kNnnaVirama = 485;
inline constexpr uint16_t kRaI = 593;
inline constexpr uint16_t kTaForms[] = {408, 421, 1040, 1046, 1062, 1655};
inline constexpr uint16_t kBaHalfI = 1797;
} // namespace hindi_conjunct_classes

// The consonant family a joined reading belongs to, with how its two strokes must touch: 1 kha
// (within a stroke's thickness of the lowest shared body row), 2 ja, 3 la, 4 ka; 0 for none.
int HindiConsonantFamily(uint16_t cls);

// Whether a's cell has ink in the column just left of b (a's last column when b follows at once)
// in a row both boxes share; false when b does not start right of a's left column.
bool TestInkAtJoin(const LineNode* a, const LineNode* b);

// Whether the two bodies meet in ink: a's body right column and b's body left column (at most one
// column apart) both hold ink in a shared body row; in mode 1 only within a's stroke thickness of the
// lowest shared row. Columns and rows outside a node's cell read as background.
bool TestBodiesTouch(const LineNode* a, const LineNode* b, int mode);

// a's piece kind for a and its successor together: with an upper part, a lower part, both or neither.
void MergeZoneKinds(LineNode* a);

// Walks the line once, joining each node with its right neighbour while a rule says they belong
// together; W and H are the typical glyph width and height, bodyHeight the Devanagari stage's. 1
// when the walk finished, 0 when a joined cell could not be read (the joins made stay).
int ComposeHindiConjuncts(ClassifierContext& context, LineNode* textLine, LineWorkArea& area, int32_t W, int32_t H,
    int32_t bodyHeight, std::span<const uint16_t> masks, uint8_t classValue);
