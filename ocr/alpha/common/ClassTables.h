#pragma once

// The class tables of a recogniser module, built at its init: class to code and back, the shape
// attributes, the kinds (letter, case, digit, symbol), the slant reference classes and the
// look-alike groups.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// ClassShapeTable bits.
enum ClassShape : uint16_t {
    kShapeSameInBothCases = 0x001,
    kShapeBodyOnly = 0x002,
    kShapeCapHeight = 0x004,
    kShapeDescending = 0x008,
    kShapeSmallMark = 0x010,
    kShapeFlat = 0x020,
    kShapeNarrow = 0x040,
    kShapeHighMark = 0x080,
    kShapeLowMark = 0x100,
    kShapeMiddleMark = 0x200,
};

// ClassKindTable values (bits: 1 letter, 2 lower case, 4 upper case, 8 digit, 16 symbol).
enum ClassKind : uint8_t { kKindLower = 3, kKindUpper = 5, kKindDigit = 8, kKindSymbol = 16 };

inline constexpr uint16_t kNoClass = 255;

struct ClassTables {
    int32_t classCount = 0;
    uint16_t languageCode = 0;
    std::vector<uint16_t> classCodes; // ClassCodeTable
    std::array<uint16_t, 256> codeClasses {}; // CodeClassTable, kNoClass for a code without class
    std::vector<uint16_t> shapes; // ClassShapeTable
    std::vector<uint8_t> kinds; // ClassKindTable
    std::vector<uint8_t> slantReference;
    std::vector<uint8_t> partnerCounts; // LookAlikeGroups
    std::vector<std::array<uint16_t, 10>> partners;

    // The class of a character of the module's code page (an ASCII character or a Unicode letter).
    uint16_t classOf(char32_t character) const;
};

// Fills the look-alike partners: every member of a group has the others, in group order.
void BuildLookAlikeGroups(ClassTables& tables, std::span<const char* const> groups);
bool IsLookAlikePair(const ClassTables& tables, uint16_t a, uint16_t b);

// Decodes a UTF-8 text into characters (the module constants are written in UTF-8).
std::u32string decodeUtf8(const char* text);
