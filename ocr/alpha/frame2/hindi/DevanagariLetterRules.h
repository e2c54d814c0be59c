#pragma once

// The letter rules of the Devanagari glyph pass. Each looks at the cell's ink for the one stroke
// that tells a letter from its look-alike (the open foot of ga against pa, the loop of va against
// the bar of ca, the tail of i against the foot of dda, the notch of a doubled ta, the dot of an
// anusvara against a candrabindu's bowl, the hook of a reph), edits the first matching code of the
// working sequence when the ink says so and records its bit in the change word. The rules that
// settle a letter outright also put the edited reading's class first, inserting it when it is not
// a candidate.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/hindi/DevanagariInkBits.h"

#include <cstdint>

void ResolveGraOrPra(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes);
void ResolveGaOrPa(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes);
void ResolvePaMaYa(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes);
void ResolveVaCaBaKa(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes);
void ResolveDaOrTta(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes);
void ResolveIOrDdaNukta(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes);
void ResolveTaOrTaTa(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes);
void ResolveCandrabinduAfterSign(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes);
void ResolveRephAndAnusvara(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes);

// The position of the first code of the sequence that is one of the codes, or -1.
int FindFirstOf(const GlyphSequence& sequence, std::initializer_list<char16_t> codes);
