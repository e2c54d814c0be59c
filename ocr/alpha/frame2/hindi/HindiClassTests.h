#pragma once

// The class ranges the Hindi passes test (Latin letters 0-51, ASCII digits 52-61, ASCII signs and
// the single quotation marks 62-95, Devanagari 96 and above, its digits 152-161), the class of a
// single code at compile time, and the classes whose glyphs tell where a line's levels lie.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/hindi/HindiClassCodes.h"

#include <cstdint>

inline constexpr uint16_t kNoHindiClass = 0xFFFF;

// A cell's reading: its first candidate, kNoHindiClass when it has none (a space).
inline uint16_t HindiBestClass(const LineNode* node)
{
    return node->result.count > 0 ? node->result.candidates[0] : kNoHindiClass;
}

// The class of a code that has a single-code class (0-161), kNoHindiClass for any other.
constexpr uint16_t HindiSingleClass(char16_t code)
{
    for (size_t i = 0; i < kHindiSingleCodes.size(); ++i) {
        if (kHindiSingleCodes[i] == code)
            return static_cast<uint16_t>(i);
    }
    return kNoHindiClass;
}

constexpr bool IsDevanagariClass(uint16_t cls)
{
    return cls >= 96;
}
constexpr bool IsAsciiDigitClass(uint16_t cls)
{
    return cls >= 52 && cls <= 61;
}
constexpr bool IsDevanagariDigitClass(uint16_t cls)
{
    return cls >= 152 && cls <= 161;
}
constexpr bool IsSignClass(uint16_t cls)
{
    return cls >= 62 && cls <= 95;
}
constexpr bool IsLatinLetterClass(uint16_t cls)
{
    return cls < 52;
}
// The small letter of a capital's class, the class itself for any other.
constexpr uint16_t SmallLetterClass(uint16_t cls)
{
    return cls >= 26 && cls < 52 ? static_cast<uint16_t>(cls - 26) : cls;
}
// A Latin letter or a Devanagari code (U+0900-U+097F).
constexpr bool IsLetterOrDevanagariCode(char16_t code)
{
    return (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= 0x0900 && code <= 0x097F);
}

// Glyphs whose box shows the line's levels: Latin letters and digits without a case twin of their
// size or a stroke that may stand higher or lower (a b d e g h k m n q u y, A B D E F G H K M N Q R T
// U Y, 2-6 8 9), the Devanagari letters of a full body (U+0905-U+0938 but the candra and short vowels
// U+090D-U+0910), om, the vocalic r and l, the dandas and the digits one to nine; and the composed
// classes but the bare half forms of ga, ca, na, pa, ba, ma and va and those that reach both above
// and below the body. False above class 2526.
bool IsLevelReferenceClass(uint16_t cls);

// The single-code classes whose glyph still shows the line's body when no level reference is near:
// the Latin letters but f i j l p t J L, the digits but 1 and 7, the ampersand, and the Devanagari
// level references (112 classes).
bool IsBodyReferenceClass(uint16_t cls);
