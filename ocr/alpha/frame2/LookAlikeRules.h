#pragma once

// The per-class look-alike rules of the Hindi and Thai passes: for a cell whose first class is a bar
// ("|", "1", "l", "I" or the script's own bar), a ring ("o", "O", "0" or the script's zero), "s"/"S"
// against the avagraha, or one of a few Latin signs that are broken or merged glyphs ("j", "\", "^",
// "[", "]", "=", "7", "Z", "9"), the neighbours and the cell's own ink decide which candidate goes
// first, or the cell is joined with its next cell into one character. Both modules number the Latin
// letters, digits and ASCII signs alike (LatinSingleCodes.h); what is their own comes as parameters.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <functional>
#include <span>

// The module's own classes and tests; a class the script lacks is 0xFFFF.
struct LookAlikeScript {
    uint16_t bar; // the script's vertical bar (danda)
    uint16_t zero; // the script's zero
    uint16_t avagraha; // the script's sign drawn as "S"
    bool (*isLetter)(uint16_t cls); // a class of the script
    bool (*isDigit)(uint16_t cls); // a digit of the script
    uint8_t (*kindOf)(uint16_t cls); // the category byte: bit 0 a letter, bit 3 a digit
    int32_t candidateCapacity; // the candidates a cell keeps
};

// The pass's view of the cell.
struct LookAlikeContext {
    uint8_t mask = 0; // the letters (1) or digits (8) its neighbours agree on, 0 none
    uint16_t shapeFlags = 0; // the cell's shape bits, 0 when never measured
    uint8_t previousKind = 0; // kinds of the letter cells either side (0 none)
    uint8_t nextKind = 0;
    int32_t H = 0; // the typical glyph height and width
    int32_t W = 0;
    bool italic = false;
    // Joins the cell with its next cell when the joined cell reads as one of the classes (force: keep
    // the reading whatever its distance); true when the cell now stands for both.
    std::function<bool(LineNode* cell, std::span<const uint16_t> classes, bool force)> join;
};

// Applies the rule of the cell's first class, if it has one.
void ApplyLookAlikeRules(LineNode* cell, const LookAlikeScript& script, const LookAlikeContext& context);

// The "7"/"1" measure: true when a "7" reads better as "1" by its top bar, which is no wider than its
// stem, on a straight stem. Needs "1" among the first five candidates, close enough.
bool SevenReadsAsOne(const LineNode* cell, bool italic);
