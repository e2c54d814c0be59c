#pragma once

// Which classes a cell of an Arabic line may be read as: a list chosen by the cell's group flags
// (its kind, its joining form, whether marks are attached to it, and its size against the line's
// glyph size), each class then kept when its character-class mask shares a bit with the caller's
// class byte (1 letters, Arabic digits, marks and punctuation; 2 digits; 4 signs).

#include <cstdint>
#include <span>
#include <vector>

enum ArabicGroupFlag : uint16_t {
    kArabicIsolatedUndotted = 0x1,
    kArabicInitialUndotted = 0x2,
    kArabicMedialUndotted = 0x4,
    kArabicFinalUndotted = 0x8,
    kArabicIsolatedDotted = 0x10,
    kArabicInitialDotted = 0x20,
    kArabicMedialDotted = 0x40,
    kArabicFinalDotted = 0x80,
    kArabicMarks = 0x100,
    kArabicSmallWide = 0x1000,
    kArabicSmallNarrow = 0x4000,
};

// Node kinds of the Arabic line: a letter piece or sign, and a mark.
inline constexpr int32_t kArabicPieceKind = 1;
inline constexpr int32_t kArabicMarkKind = 2;

// The group flags of a cell of a kind and form (0 isolated, 1 initial, 2 medial, 3 and above
// final) with markCount marks, measured against the line's glyph size; 0 for another kind.
uint16_t ArabicGroupFlags(int32_t kind, uint8_t form, int32_t markCount, int32_t width, int32_t height,
    int32_t glyphWidth, int32_t glyphHeight);

// 1 for the letters (classes 0-51 and 96-240), 2 for the digits 0-9, 4 for the signs; 0 for a
// value that is no class.
uint8_t ArabicClassMask(uint16_t cls);

// The classes of the first flag set, in the order 1, 2, 4 ... 0x80, 0x100, 0x4000, 0x1000, kept by
// the class byte (the marks whole); all 241 classes kept by it when no flag is set.
std::vector<uint16_t> SelectArabicClasses(uint16_t groupFlags, uint8_t classByte);
