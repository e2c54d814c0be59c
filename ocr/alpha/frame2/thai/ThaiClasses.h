#pragma once

// The Thai module's classes as the passes read them: the codes of a class and the class of codes,
// the request bits that allow a class, the kind of each class (small or capital Latin letter,
// digit, sign, Thai), the shape a class's glyph has between the line's levels and the test of a
// class against a cell's shape, and the fixed class sets of the passes.

#include "ocr/alpha/frame2/ConfusableGroups.h"
#include "ocr/alpha/frame2/ShapeBits.h"
#include "ocr/alpha/frame2/thai/ThaiClassCodes.h"

#include <array>
#include <cstdint>
#include <span>

// The kinds of ThaiClassKind.
enum ThaiKind : uint8_t {
    kThaiKindOther = 1,
    kThaiKindSmall = 3,
    kThaiKindCapital = 5,
    kThaiKindDigit = 8,
    kThaiKindSign = 16
};

// Shape bits of a class or a cell: the second frame's shape bits under the names the Thai passes read.
enum ThaiShapeBits : uint16_t {
    kThaiShapeCaseBySize = kShapeBitCaseBySize,
    kThaiShapeBody = kShapeBitBody,
    kThaiShapeAbove = kShapeBitAbove,
    kThaiShapeBelow = kShapeBitBelow,
    kThaiShapeSmall = kShapeBitSmall,
    kThaiShapeFlat = kShapeBitFlat,
    kThaiShapeNarrow = kShapeBitNarrow,
    kThaiShapeHigh = kShapeBitHigh,
    kThaiShapeLow = kShapeBitLow,
    kThaiShapeMiddle = kShapeBitMiddle,
    kThaiShapeSpans = kShapeBitSpans,
    kThaiShapeLowBody = kShapeBitLowBody,
};

// The codes of a class (one, or the two or three of a combined class), none for a class above 1108.
std::span<const char16_t> ThaiClassCodes(uint16_t cls);
// The same into a buffer: its length (0 for a class above 1108).
int ThaiClassToUnicode(uint16_t cls, std::array<char16_t, 4>& codes);
// Codes 0-159 by the ASCII table (255 for a code without class), the brackets and the Thai codes that
// stand alone their classes, any other code 0.
uint16_t ThaiUnicodeToClass(char16_t code);
// The class of one code (as ThaiUnicodeToClass), or of two or three codes by a search by halves in
// their block; -1 when none.
int32_t ThaiCodesToClass(const char16_t* codes, int n);

// The request bits of every class: 1 Latin letters and all Thai classes, 2 ASCII digits, 4 signs.
const std::array<uint16_t, kThaiClassCount>& ThaiClassMasks();
// The kind of every class.
const std::array<uint8_t, kThaiClassCount>& ThaiClassKind();

// A class's shape bits: the table's for a single-code class, the OR over its codes for a combined
// one (an upper mark adds 4, a lower one 8), 0 above 1108.
uint16_t ThaiClassShapeFlags(uint16_t cls);
// True for a combined class with a vowel sign or tone mark above or below its letter.
bool ThaiClassHasMark(uint16_t cls);
// 1 when the class's shape agrees with a cell's flags (always for flags 0); a cell in the body band
// fits no class with a mark.
int ClassFitsShapeFlags(uint16_t cls, uint16_t flags);
// The first index from start whose class fits the flags, count when none does.
int FindFittingCandidate(const uint16_t* classes, int count, uint16_t flags, int start);

// Glyphs with upright stems, which tell a slanted line (169 entries).
const std::array<uint8_t, kThaiSingleClasses>& ThaiUprightStrokeSet();
// 2 for the bare bars l I 1 |, 1 for the other narrow signs and round glyphs beside which word gaps
// look wide, 0 for every other class and above 168.
uint8_t ThaiNarrowSignValue(uint16_t cls);
bool IsThaiSignClass(uint16_t cls);
// 1 for the signs that end a word the dictionary reads (` ~ ! $ % ^ * = [ { ] } ; ' " , ? \ | and the
// corner brackets), 2 for "/", 0 for every other class and above 168.
uint8_t ThaiWordEndSignValue(uint16_t cls);
// Latin letters whose capital differs from the small letter by size alone (c k o p s v w x z);
// false above class 168.
bool IsCaseLookalikeLetter(uint16_t cls);
// Glyphs whose capital and small forms, or whose digit and letter, differ by size alone (c o s ...,
// 0 9, the dashes and dots, sara aa, lakkhangyao, the Thai zero); and glyphs that are a bare stroke
// (c l r v I L V 1 and the stroke-like signs). Both false above class 168.
bool IsSizeAmbiguousClass(uint16_t cls);
bool IsStrokeLikeClass(uint16_t cls);
// Glyphs whose size tells the line's levels (no case-by-size letter, no sign, not sara aa,
// lakkhangyao or the Thai zero); glyphs whose body tells at least the body band (all but the
// ascender-only strokes, the signs but "&", the brackets); glyphs that may be the right piece of a
// split glyph; glyphs that join their neighbours' ink readily; signs that break a word. All false
// above class 168.
bool IsThaiLevelReferenceClass(uint16_t cls);
bool IsThaiBodyReferenceClass(uint16_t cls);
bool IsThaiRightPieceClass(uint16_t cls);
bool IsThaiJoinFriendlyClass(uint16_t cls);
bool IsThaiWordBreakClass(uint16_t cls);
// 0 a small Latin letter, 1 a capital, 2 any other class.
uint8_t ThaiCaseOfClass(uint16_t cls);

// The verification pass's sets, all false above class 168: the signs that keep their reading among
// any neighbours (@ # & ( ) - _ + ; : ' , . / and the corner brackets); the ASCII signs and brackets
// but ` ~ ' |, which tell no neighbour kind; the bars and rings (l o I O Z 0 1 ` ~ ' | and the Thai
// zero); the letters and digits that look alike (b h j l o B I J O S Z 0 1 5 | and the Thai zero);
// the glyphs that may stand for a digit (l o I O 0 1 and the Thai zero).
bool IsThaiZoneExemptSign(uint16_t cls);
bool IsThaiNeighbourSign(uint16_t cls);
bool IsThaiBarOrRing(uint16_t cls);
bool IsThaiLetterDigitLookalike(uint16_t cls);
bool IsThaiDigitLookalike(uint16_t cls);
// Every Latin letter and ASCII digit but the small vowels a e i o u; false above class 168.
bool IsThaiPlainLetterOrDigit(uint16_t cls);
// A Latin letter, or a Thai consonant or vowel letter (not a digit or sign); a combined class above
// 168 is a letter.
bool IsThaiLetterClass(uint16_t cls);

// The look-alike lists of classes 0-168.
using ThaiConfusableGroups = std::array<ConfusableList, kThaiSingleClasses>;
void BuildThaiConfusableGroups(ThaiConfusableGroups& groups, std::span<uint8_t> counts);
int IsThaiConfusable(const ThaiConfusableGroups& groups, std::span<const uint8_t> counts, uint16_t a, uint16_t b);

inline constexpr uint16_t kThaiClassLakkhangyao = 154; // U+0E45
inline constexpr uint16_t kThaiClassSaraAa = 146; // U+0E32
inline constexpr uint16_t kThaiClassMaiYamok = 155; // U+0E46
inline constexpr uint16_t kThaiClassFullStop = 89;
inline constexpr uint16_t kThaiClassSlash = 91;
