#pragma once

// Which classes a Korean classification measures: by the cell's shape alone when the line marked
// one, else the nearest centre's list filtered by the admitted character classes.

#include "ocr/cjk/common/CjkPrototypeMatch.h"
#include "ocr/core/CjkCellImage.h"

#include <cstdint>

struct KoreanAdmitted {
    bool hangul; // and the extra group
    bool hanja;
    bool letters;
    bool digits;
    bool noCjk;
    uint16_t shape; // CjkCellShape bits

    bool veryTall() const
    {
        return (shape & CjkCellShape::Extreme) != 0 && (shape & CjkCellShape::Tall) != 0
            && (shape & CjkCellShape::Wide) == 0;
    }
};

KoreanAdmitted KoreanAdmittedOf(const CjkCellImage& cell);

// The class of a letter, digit or one of the 32 marks; -1 for another character.
int KoreanAsciiClass(uint16_t code);

// Appends the classes the shape flags name.
void SelectKoreanClassesByShape(const KoreanAdmitted& admitted, PrototypeList& list);

// Appends those of the centre's classes that are admitted.
void SelectKoreanCentreClasses(const KoreanAdmitted& admitted, std::span<const uint16_t> classes, PrototypeList& list);
