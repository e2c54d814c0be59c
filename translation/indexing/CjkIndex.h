#pragma once

// Index letters of single UTF-16 units: the Zhuyin initial, Pinyin letter and stroke count of a
// CJK ideograph, the Hangul reading and initial of a Hanja or Hangul unit, and the consonant of a
// Thai word. Plain functions over constant tables; reentrant. 0xFFFF stands for "no letter".

#include <array>
#include <cstdint>

inline constexpr char16_t kNoIndexLetter = 0xFFFF;

// The index styles whose letters come from the CJK tables.
inline constexpr int kCjkStyleZhuyin = 1;
inline constexpr int kCjkStylePinyin = 2;
inline constexpr int kCjkStyleStrokes = 3;

// The 37 Zhuyin symbols U+3105..U+3129, the Latin letters and digits, the 19 compatibility
// initials in syllable order and the 44 Thai consonants, each indexed as the tables index them.
inline constexpr char16_t kZhuyinFirst = 0x3105;
inline constexpr int kZhuyinCount = 37;
inline constexpr std::array<char16_t, 36> kLatinLetters
    = {u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o', u'p', u'q', u'r', u's',
        u't', u'u', u'v', u'w', u'x', u'y', u'z', u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9'};
inline constexpr std::array<char16_t, 19> kHangulCompatibilityInitials = {u'ㄱ', u'ㄲ', u'ㄴ', u'ㄷ', u'ㄸ', u'ㄹ',
    u'ㅁ', u'ㅂ', u'ㅃ', u'ㅅ', u'ㅆ', u'ㅇ', u'ㅈ', u'ㅉ', u'ㅊ', u'ㅋ', u'ㅌ', u'ㅍ', u'ㅎ'};
inline constexpr int kThaiConsonantCount = 44;

// The table index of the unit in style 1, 2 or 3 (a Zhuyin symbol is its own index in style 1);
// 255 for none, a null pointer and any other style.
std::uint8_t CjkTableIndex(const char16_t* unit, int style);
// The Zhuyin symbol, small Latin letter or stroke count of CjkTableIndex; 0xFFFF for none.
char16_t CjkIndexLetter(const char16_t* unit, int style);

// The Sino-Korean reading of a Hanja; a Hangul syllable, conjoining initial or compatibility jamo
// itself; 0 for anything else.
char16_t HangulOfChar(char16_t unit);
// 0-18, the initial consonant of the unit's Hangul; 0xFFFF for none.
char16_t HangulInitialIndex(char16_t unit);
// Mode 0: the compatibility initial; mode 1: the Hangul reading; 0xFFFF for none or another mode.
char16_t HangulIndexLetter(char16_t unit, int mode);

// The Thai consonant (0-43) that a word is filed under: its first unit, or its second after a
// leading vowel; 255 for none. The text is zero-terminated; a null pointer gives 255.
std::uint8_t ThaiIndexOfWord(const char16_t* text);
// The consonant of an index 0-43; 0xFFFF outside.
char16_t ThaiConsonantOfIndex(int index);
