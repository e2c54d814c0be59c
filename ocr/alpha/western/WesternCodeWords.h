#pragma once

// The words of a Western European line once its cells carry Latin-1 codes, as the last word passes
// read them: a space cell reads 32, a word is a run of word characters, and which signs count as
// word characters differs by pass.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct FirstFrameLinePass;

namespace western_words {

inline constexpr char kSpace = ' ';
inline constexpr uint8_t kOpeningGuillemet = 0xAB;
inline constexpr uint8_t kClosingGuillemet = 0xBB;
// The closing single quote of Windows-1252, the apostrophe of typeset French and Italian: an elision
// prints it as often as the straight one.
inline constexpr uint8_t kTypographicApostrophe = 0x92;
inline constexpr std::u16string_view kApostrophes = u"'\x92";

inline bool IsApostrophe(uint16_t code)
{
    return code == '\'' || code == kTypographicApostrophe;
}

// The code of the cell's first candidate; 32 for a space cell or one without candidates.
uint8_t CodeOf(const LineNode* cell);
// "A"-"Z", "a"-"z", "0"-"9", 0xC0-0xFF, Œ and œ.
bool IsLetterCode(uint8_t code);
bool IsAsciiLetter(uint8_t code);
// The letters beyond ASCII: 0xC0-0xFF, and Œ and œ, which Windows-1252 places among its signs.
bool IsNationalLetterCode(uint8_t code);

struct CodeWord {
    std::vector<LineNode*> cells;
    std::u16string text; // one code a cell
    LineNode* ender = nullptr; // the separator that ended it; none at the line's end
};

// Whether the code belongs to a word, given its neighbours' codes (0 for none).
using WordCharTest = std::function<bool(uint8_t previous, uint8_t code, uint8_t next)>;
// Word characters: letters and the given signs.
WordCharTest LettersAnd(std::u16string_view signs);

// The line's words, left to right.
std::vector<CodeWord> LineWords(LineNode* textLine, const WordCharTest& isWordChar);

// 1 when the text is a word of the pass's language (the module's word test).
bool IsValid(const FirstFrameLinePass& pass, std::u16string_view text);

// The cell reads the code: the candidate that holds it moves to the front, or it takes the last
// place with distance 1 and moves there.
void WriteCode(LineNode* cell, uint8_t code);
// The empty columns between two cells, at least 0.
int32_t GapBetween(const LineNode* left, const LineNode* right);
// A space cell before the cell, from the given left edge to the cell's left edge - 1 with the
// cell's rows; false when the work area has no free cell.
bool InsertSpaceBefore(FirstFrameLinePass& pass, LineNode* cell, int32_t left);

} // namespace western_words
