#pragma once

// The class sets that the context passes, the letter-shape rules and the dictionary correction
// read, one bit per set and class, built for a line from the shared classes and the module's
// ContextRules; and each letter's case counterpart, paired the way the module folds its words
// (Turkish I with ı and İ with i).

#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/frame1/ModuleConstants.h"

#include <cstdint>
#include <vector>

enum ContextClass : uint16_t {
    kPunctuationRule = 0x001, // "." "," "-" "/" "(" ";" have a rule of their own; the others pass
    kLetterDigitLookAlike = 0x002, // l for 1, O for 0, Z for 2 ...
    kSeparator = 0x004, // gives no neighbour kind
    kUncertainKind = 0x008, // its kind says little about its neighbours'
    kConsonantOrCapital = 0x010,
    kBarOrRing = 0x020, // makes a neighbour digit-like for an accented "6"
    kSizeLookAlike = 0x040, // small and capital differ by size only
    kSameShapeCasePair = 0x080,
    kJoiningSymbol = 0x100, // may stand for a letter between two words
    kSixLookAlike = 0x200,
    kCaseByNeighboursUpper = 0x400,
    kCaseByNeighboursLower = 0x800,
};

struct ContextClasses {
    std::vector<uint16_t> sets; // ContextClass bits by class
    std::vector<uint16_t> counterparts; // the other case of a letter, kNoClass for none

    ContextClasses(const ClassTables& tables, const ModuleConstants& module);

    bool in(uint16_t cls, ContextClass set) const { return cls < sets.size() && (sets[cls] & set) != 0; }
    uint16_t counterpart(uint16_t cls) const { return cls < counterparts.size() ? counterparts[cls] : kNoClass; }
};
