#pragma once

// The numbering of the Hindi module's classes that stand for one code: Latin letters, ASCII digits
// and signs, the two single quotation marks, the Devanagari letters and signs, danda and double
// danda, and the Devanagari digits (classes 0-161); classes 162-2526 stand for composed sequences
// (HindiSequenceRows.h) and class 2527 for the visarga alone.

#include "ocr/alpha/frame2/LatinSingleCodes.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int32_t kHindiSingleClasses = 162;
inline constexpr int32_t kHindiClassCount = 2527; // the classes the classifier scores
inline constexpr uint16_t kHindiVisargaClass = 2527;
inline constexpr char16_t kVisarga = 0x0903;
inline constexpr char16_t kVirama = 0x094D;
inline constexpr char16_t kNukta = 0x093C;
inline constexpr char16_t kZeroWidthJoiner = 0x200D;
inline constexpr char16_t kZeroWidthNonJoiner = 0x200C;
inline constexpr char16_t kLeftVowelSign = 0x093F;

inline constexpr std::array<char16_t, kHindiSingleClasses> kHindiSingleCodes = [] {
    std::array<char16_t, kHindiSingleClasses> codes {};
    size_t n = startSingleCodes(codes, u"\u2018\u2019");
    for (char16_t c = 0x0905; c <= 0x0939; ++c)
        if (c != 0x0929 && c != 0x0931 && c != 0x0934)
            codes[n++] = c;
    for (const char16_t c : {char16_t {0x093D}, char16_t {0x0950}, char16_t {0x0960}, char16_t {0x0961},
             char16_t {0x0964}, char16_t {0x0965}})
        codes[n++] = c;
    for (char16_t c = 0x0966; c <= 0x096F; ++c)
        codes[n++] = c;
    return n == kHindiSingleClasses ? codes : std::array<char16_t, kHindiSingleClasses> {};
}();

static_assert(kHindiSingleCodes[0] == u'a' && kHindiSingleCodes[62] == u'`' && kHindiSingleCodes[93] == u'|'
        && kHindiSingleCodes[94] == 0x2018 && kHindiSingleCodes[96] == 0x0905 && kHindiSingleCodes[112] == 0x0915
        && kHindiSingleCodes[145] == 0x0939 && kHindiSingleCodes[150] == 0x0964 && kHindiSingleCodes[161] == 0x096F,
    "the single-code classes lie where the class numbering puts them");
