#pragma once

// The last correction pass of a Hindi line before its dictionary passes: for every cell whose
// reading holds a letter or sign that is told apart from a look-alike only by a small stroke, a
// loop, a dot below (nukta) or above (anusvara), the cell's own ink is looked at again and the
// reading edited when the ink says so; the edited reading's class is then put first when it is a
// candidate. Cells are never split or joined.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/hindi/DevanagariInkBits.h"

#include <cstdint>

// The rules a reading calls for, one bit each.
enum DevanagariRuleBits : uint16_t {
    kNuktaCheck = 0x001,
    kAnusvaraCheck = 0x002,
    kGraOrPraRule = 0x008,
    kGaOrPaRule = 0x010,
    kPaMaYaRule = 0x020,
    kVaCaBaKaRule = 0x040,
    kDaOrTtaRule = 0x080,
    kIOrDdaNuktaRule = 0x100,
    kTaOrTaTaRule = 0x200,
    kCandrabinduRule = 0x400,
};

uint16_t DevanagariFeatureMask(const GlyphSequence& sequence);

// The class of the cell's reading once the rules of the mask have edited it; -1 when no rule changed
// it, the edit has no class, or the cell's ink cannot be read. H is the line's typical glyph height.
int32_t ReviseDevanagariClass(LineNode* cell, const GlyphSequence& sequence, uint16_t mask, int32_t typicalHeight);

void ApplyDevanagariGlyphRules(LineNode* line, int32_t typicalHeight);
