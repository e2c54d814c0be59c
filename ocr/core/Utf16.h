#pragma once

// The engine's small library for words: zero-terminated UTF-16 strings (16-bit units in the
// machine's order, no length prefix) and zero-terminated byte strings. Only ASCII letters are ever
// case-folded. Every routine that writes is given the room of its output and refuses (answers none
// or -1, writing nothing) what does not fit. Nothing here allocates.

#include <cstddef>
#include <cstdint>
#include <span>

// Units before the zero unit; 0 for none.
size_t Utf16Length(const char16_t* text);

// Copies the source with its zero unit; the destination, or none when either is none or the
// source does not fit.
char16_t* Utf16Copy(std::span<char16_t> destination, const char16_t* source);

// Copies n units, stopping after the source's zero unit when that comes first; adds no
// terminator. The destination, or none when either is none or n exceeds the room.
char16_t* Utf16CopyN(std::span<char16_t> destination, const char16_t* source, uint16_t n);

// Appends the source with its zero unit behind the destination's text; the destination, or none
// when either is none, the destination holds no terminator, or the result does not fit.
char16_t* Utf16Concat(std::span<char16_t> destination, const char16_t* source);

// Ordinal comparisons: -1 when a sorts first (a shorter prefix sorts first), 1 when b does, 0 equal.
int Utf16Compare(const char16_t* a, const char16_t* b);
// Folds A-Z to a-z and answers the signed difference of the first differing folded units.
int Utf16CompareNoCase(const char16_t* a, const char16_t* b);
// At most n units; a zero unit in a alone gives -1, in b alone 1, in both 0.
int Utf16CompareN(const char16_t* a, const char16_t* b, uint16_t n);
// As Utf16CompareN, but two ASCII letters are compared as capitals.
int Utf16CompareNoCaseN(const char16_t* a, const char16_t* b, uint16_t n);

// The first position where the whole pattern occurs; an empty pattern matches at the start; none
// when the pattern is longer than the text or nowhere found.
const char16_t* Utf16FindSubstring(const char16_t* text, const char16_t* pattern);
// The first unit of the text that also occurs in the zero-terminated set; none when there is none.
const char16_t* Utf16FindFirstOf(const char16_t* text, const char16_t* set);
char16_t* Utf16AsciiToLowerInPlace(char16_t* text);

int IsAsciiUpper(uint16_t unit);
int IsAsciiLower(uint16_t unit);
int IsAsciiLetter(uint16_t unit);
bool IsAsciiDigit(uint16_t unit);
uint16_t ToAsciiUpper(uint16_t unit);
uint16_t ToAsciiLower(uint16_t unit);

// Each private-use unit of the supplementary-character table becomes its code point, any other
// unit is widened unchanged. 0, or -1 (nothing written) when the output is shorter than the input.
int PrivateUseToCodePoints(std::span<const char16_t> units, std::span<char32_t> codePoints);
// The opposite: a listed code point becomes its unit, any other keeps its low 16 bits.
int CodePointsToPrivateUse(std::span<const char32_t> codePoints, std::span<char16_t> units);

// Code points below U+10000 as one unit, U+10000-U+10FFFF as a surrogate pair (high surrogate
// first), then two zero units. Answers the units written before the zeros, or -1 with nothing
// written when a value lies above U+10FFFF or the output (up to 2n + 2 units) does not fit.
int CodePointsToUtf16(std::span<const char32_t> codePoints, std::span<char16_t> units);

// A high surrogate followed by a low one forms one code point; any other unit is a code point of
// its own. Writes a zero code point after the output and answers the count, or -1 with nothing
// written when the output (count + 1) does not fit.
int Utf16ToCodePoints(std::span<const char16_t> units, std::span<char32_t> codePoints);

// Strict UTF-8 to UTF-16, up to the length or a zero byte, followed by a zero unit; a code point
// above U+FFFF becomes a surrogate pair, high surrogate first. Answers the units written before the
// zero unit, or -1 when the input is not UTF-8 (a stray or missing continuation byte, an overlong
// form, a lead byte of a 5- or 6-byte form, a surrogate, a value above U+10FFFF, a form cut off by
// the end of the input) or the output is full; the output then holds what came before the fault,
// zero-terminated. Length + 1 units are always room enough.
int Utf8ToUtf16(std::span<char16_t> units, const uint8_t* bytes, size_t length);

// Writes a code point below U+10000 as 1, 2 or 3 bytes of UTF-8 and answers the count; 0 with
// nothing written for a larger code point or an output too short.
int CodePointToUtf8(std::span<uint8_t> bytes, char32_t codePoint);

// Widens each byte of the zero-terminated string to one unit (bytes 128-255 become U+0080-U+00FF,
// never sign-extended) and ends with a zero unit. The units written before it, or -1 with nothing
// written when the output is too short or either is none.
int AsciiToUtf16(std::span<char16_t> output, const char* bytes);

// Byte strings; bytes 128-255 are never letters.
char* AsciiToLowerInPlace(char* text);
char* AsciiToUpperInPlace(char* text);
// Reverses a zero-terminated string in place; an empty constant string for none.
const char* ReverseBytesInPlace(char* text);
