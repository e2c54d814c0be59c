#pragma once

// The 241 classes of the Arabic classifier, each with two UTF-16 codes: the presentation code a
// cell is read as (Latin letters, digits and signs, the Presentation Forms-B letters in their
// isolated, final, initial and medial forms, the lam-alef ligatures, the Arabic-Indic digits, six
// harakat and four Arabic signs) and the base code the line's records carry. And the joining forms
// of the letters: which form a letter takes at each place of a joined piece.

#include <array>
#include <cstdint>
#include <optional>

inline constexpr int32_t kArabicClassCount = 241;
// The answer for a code no class has; callers test it, no table is indexed by it.
inline constexpr uint16_t kNoArabicClass = UINT16_MAX;

// First classes of the groups.
inline constexpr uint16_t kArabicFirstLetterClass = 96; // U+FE80, hamza isolated
inline constexpr uint16_t kArabicFirstLamAlefClass = 213; // U+FEF5
inline constexpr uint16_t kArabicFirstDigitClass = 221; // U+0660
inline constexpr uint16_t kArabicFirstHarakaClass = 231;
inline constexpr uint16_t kArabicFirstSignClass = 237; // U+060C
inline constexpr char16_t kFirstPresentationForm = 0xFE80;
inline constexpr char16_t kLastPresentationForm = 0xFEFC;

// The joining form of a cell: 0 alone, 1 joined on its left only (the first letter of a joined
// piece, the initial form), 2 joined on both sides (medial), 3 joined on its right only (final).
enum ArabicForm : uint8_t { kArabicIsolated = 0, kArabicInitial = 1, kArabicMedial = 2, kArabicFinal = 3 };

struct ArabicClassCodes {
    char16_t presentation;
    char16_t base;
};

const std::array<ArabicClassCodes, kArabicClassCount>& ArabicClassTable();

// The class read as this presentation code, or kNoArabicClass.
uint16_t CodeToArabicClass(char16_t presentationCode);
// The base code of a class; 0 for a value that is no class.
char16_t ArabicBaseCode(uint16_t cls);

// The code a line's record carries for a node's first candidate: a class's base code, but a fatha
// or fathatan lying below its letter is a kasra or kasratan; a value of 241 or more already is a
// code (a ligature's, put there by a later reading) and stays as it is.
char16_t ArabicRecordCode(uint16_t firstCandidate, bool below);

// The form of a class: the letters' and lam-alefs' own, isolated for every other class.
ArabicForm ArabicFormOfClass(uint16_t cls);
// The presentation code of a base letter (U+0621-U+064A) in a form, or 0 when the letter has no
// such form (a letter that joins on its right only has no initial or medial form).
char16_t ArabicPresentationCode(char16_t base, ArabicForm form);
// True for a letter that joins the letter after it (on its left), false for one that joins on its
// right only (alef, dal, reh, waw ...) or not at all (hamza), and for any other code.
bool ArabicJoinsOnLeft(char16_t base);
// True for a letter with any joining form.
bool IsArabicLetter(char16_t base);
// True for a letter whose body rises well above the others (alef, lam, kaf, tah, zah, the
// lam-alefs).
bool ArabicLetterIsTall(char16_t base);
// The dots of a letter above and below its body; none for the letters whose marks are no dots
// (the hamzas, the madda, kaf's mark) and for any other code.
struct ArabicDots {
    int32_t above;
    int32_t below;
    bool operator==(const ArabicDots&) const = default;
};
std::optional<ArabicDots> ArabicLetterDots(char16_t base);
// The lam-alef ligature of an alef (U+0622, U+0623, U+0625, U+0627) in the isolated or final form,
// or 0 for another letter.
char16_t LamAlefPresentationCode(char16_t alef, ArabicForm form);
