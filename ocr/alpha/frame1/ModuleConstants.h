#pragma once

// What makes one module of the first frame: its class vocabulary, the shape, group and look-alike
// lists of its letters, its dictionary names and its trained classifier data. The frame's code is
// the same for every module; a module is one constant record of this type.

#include <cstdint>
#include <span>

inline constexpr int kSharedClassCount = 94; // a-z, A-Z, 0-9 and 32 symbols, the same in every module

// The character-class selector's bits and the group masks of the shared classes.
inline constexpr uint16_t kSelectLetters = 0x1;
inline constexpr uint16_t kSelectDigits = 0x2;
inline constexpr uint16_t kSelectSymbols = 0x4;

// A module's national letters allowed under one variant: the letters (UTF-8) get the variant's mask
// 2 << variant; the module's other national classes get 0.
struct NationalVariantRow {
    int16_t variant;
    const char* letters;
};

struct ModuleConstants {
    const char* name;
    uint16_t languageCode; // the code page's language code (16 Windows-1254, 18 Windows-1250)
    int32_t classCount;
    // Codes of the national classes 94.. in the module's code page.
    std::span<const uint8_t> nationalCodes;
    // National letters of the upper-case kind; the others are lower case.
    const char* nationalUpper;
    // Letters of the national classes by shape bit (0x001 ... 0x040, UTF-8).
    const char* nationalSameInBothCases;
    const char* nationalBodyOnly;
    const char* nationalCapHeight;
    const char* nationalDescending;
    const char* nationalNarrow;
    // Variants whose selector gets the bit 2 << variant when letters are selected: 2..this.
    int16_t lastSelectorVariant;
    std::span<const NationalVariantRow> variantRows;
    // Look-alike groups of 2 to 4 members (UTF-8; "-_" names hyphen and underscore).
    std::span<const char* const> lookAlikeGroups;
    // National letters drawn with straight strokes, added to the shared slant reference classes.
    const char* nationalSlantReferences;
    // Dictionary file by variant (index 0 for a module without variants) and its mapping name.
    const char* (*dictionaryFile)(int16_t variant);
    const char* mappingName;
    // Value of a new node's context mark (the Central European context pass wants 1).
    uint8_t newNodeContextMark;
    // The module's trained classifier values, in the format of ClassifierData.h.
    std::span<const uint8_t> (*classifierData)();
};

extern const ModuleConstants kTurkishModule;
extern const ModuleConstants kCentralEuropeanModule;

// Every module of the frame, for the training-data builder.
std::span<const ModuleConstants* const> firstFrameModules();
