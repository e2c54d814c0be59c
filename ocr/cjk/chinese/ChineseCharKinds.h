#pragma once

// What kind of character a recognised code is (stored form: lead byte in the low half). Each test
// answers whether the code is of its kind and, when it is, adds the kind's bit to the caller's
// kinds; a code of another kind leaves them as they were.

#include <cstdint>

namespace ChineseCharKind {
inline constexpr uint16_t Hanzi = 1;
inline constexpr uint16_t Upper = 2;
inline constexpr uint16_t Lower = 4;
inline constexpr uint16_t Digit = 8;
inline constexpr uint16_t AsciiPunctuation = 16;
inline constexpr uint16_t Symbol = 32;
} // namespace ChineseCharKind

bool LatinLetterClass(uint16_t code, uint16_t& kinds);
bool DigitClass(uint16_t code, uint16_t& kinds);
bool AsciiPunctuationClass(uint16_t code, uint16_t& kinds);
bool Big5HanziClass(uint16_t code, uint16_t& kinds);
bool GbHanziClass(uint16_t code, uint16_t& kinds);
bool Big5SymbolClass(uint16_t code, uint16_t& kinds);
bool GbSymbolClass(uint16_t code, uint16_t& kinds);

// Which lead bytes tell hanzi from symbols in ChineseKindsOf: Big5's, GB's, or either's (a code
// that is hanzi in one set and a symbol in the other counts both ways).
enum class ChineseCodeTable : uint8_t { Big5, Gb, Either };

// All the kind bits of a code: punctuation, letter case and digits for single-byte codes, hanzi
// and symbol by the table's lead bytes for double-byte ones; 0 for a code of no kind.
uint16_t ChineseKindsOf(uint16_t code, ChineseCodeTable table);

// A single-byte code that is neither a letter nor a digit.
bool IsSingleByteMark(uint16_t code);
// A digit, or the set's hanzi numerals 一 to 十 and ○.
bool IsNumeral(uint16_t code, bool simplified);
// The marks a digit may be read as: the full stop 。 and the circle ○ of the set (zero's twins).
bool IsDigitLike(uint16_t code, bool simplified);

// The letters whose two cases differ only in size: c i j k o p s u v w x z and their capitals.
// The other case of such a letter; the code itself for any other code.
uint16_t UpperOfLookAlike(uint16_t code);
uint16_t LowerOfLookAlike(uint16_t code);

// 2 for the thin marks "(", ")", "|" and the thin letters and digits, 1 for the wide letters
// (m, w, M, W), 0 for any other code: the word spacing leaves gaps beside thin characters out.
int ThinCharKind(uint16_t code);
