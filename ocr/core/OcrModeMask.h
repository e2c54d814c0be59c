#pragma once

// The 32-bit recognition mode handed to every recognition entry point, and the language numbers
// inside it. Bits 23-31 are not used.

#include <cstdint>

using OcrModeMask = uint32_t;

namespace OcrModeBits {
inline constexpr OcrModeMask LanguageMask = 0x7F; // bits 0-6: the OcrLanguageCode
inline constexpr OcrModeMask OtherChineseSet = 0x80; // code 1 read as GB, code 2 as Big5
inline constexpr OcrModeMask ClassOwnIdeographs = 0x100; // CJK: the language's own ideograph class
inline constexpr OcrModeMask ClassBit9 = 0x200; // CJK: class 0x40; alphabetic: class value 1
inline constexpr OcrModeMask ClassBit10 = 0x400; // CJK: class 0x80; alphabetic: class value 2
inline constexpr OcrModeMask ClassBit11 = 0x800; // alphabetic: class value 4
inline constexpr OcrModeMask Horizontal = 0x1000;
inline constexpr OcrModeMask Vertical = 0x2000;
inline constexpr OcrModeMask RotationMask = 0xC000; // bits 14-15: line rotation code 0-3
inline constexpr int RotationShift = 14;
inline constexpr OcrModeMask CjkVariantA = 0x10000;
inline constexpr OcrModeMask CjkVariantB = 0x20000;
inline constexpr OcrModeMask SecondAlphabeticReading = 0x40000; // codes 1-4 only
inline constexpr OcrModeMask JoinLines = 0x80000;
inline constexpr OcrModeMask ImageSourceMask = 0x300000; // 0 ordinary, 1 pen-camera calibration, 2 snapshot
inline constexpr OcrModeMask VerticalPenQuarterTurn = 0x400000; // set: 90 degrees, clear: 270
} // namespace OcrModeBits

enum OcrLanguageCode : uint16_t {
    OcrLanguageNone = 0,
    OcrChineseBig5 = 1,
    OcrChineseGb = 2,
    OcrJapanese = 3,
    OcrKorean = 4,
    OcrEnglish = 5,
    OcrFrench = 6,
    OcrGerman = 7,
    OcrDutch = 8,
    OcrItalian = 9,
    OcrSpanish = 10,
    OcrSwedish = 11,
    OcrPortuguese = 12,
    OcrNorwegian = 13,
    OcrDanish = 14,
    OcrFinnish = 15,
    OcrTurkish = 16,
    OcrRussian = 17,
    OcrPolish = 18,
    OcrHungarian = 19,
    OcrSlovenian = 20,
    OcrRomanian = 21,
    OcrCzech = 22,
    OcrSlovak = 23,
    OcrCroatian = 24,
    OcrGreek = 25,
    OcrEnglishAlnum = 26,
    OcrIndonesian = 27,
    OcrArabic = 28,
    OcrEnglishAlnumFirstPass = 29, // letters and digits, first classification only
    OcrVietnamese = 30,
    OcrMalay = 31,
    OcrThai = 32,
    OcrHindi = 33,
};

inline constexpr uint16_t languageOfMask(OcrModeMask mask)
{
    return static_cast<uint16_t>(mask & OcrModeBits::LanguageMask);
}

inline constexpr int rotationOfMask(OcrModeMask mask)
{
    return static_cast<int>((mask & OcrModeBits::RotationMask) >> OcrModeBits::RotationShift);
}

inline constexpr OcrModeMask withRotation(OcrModeMask mask, int rotation)
{
    return (mask & ~OcrModeBits::RotationMask)
        | ((static_cast<OcrModeMask>(rotation) << OcrModeBits::RotationShift) & OcrModeBits::RotationMask);
}

// Codes 1-4: the line goes to a CJK recogniser.
inline constexpr bool isCjkLanguage(uint16_t code)
{
    return code >= OcrChineseBig5 && code <= OcrKorean;
}
