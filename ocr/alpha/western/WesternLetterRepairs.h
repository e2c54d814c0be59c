#pragma once

// Words of a Western European line that no check of the language accepts are tried with the
// misreadings a classifier typically makes: one letter for another ("ì" for "i", "o" for "ö"), two
// cells for one letter ("rn" for "m", "cl" for "d"), one cell for two letters ("m" for "rn", "U"
// for "li"), two or three cells for two letters ("nun" for "mm"). The first spelling the language
// knows is written back into the cells: letters change, cells merge or a cell is cut in two.
// Words are UTF-16 as read, capitals kept; the word test folds them.

#include "ocr/alpha/common/WordCandidates.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

struct LinePass;

// Edit kinds: the tens are the letters written, the units the letters read.
enum WordEditKind : int16_t {
    kEditOneForOne = 11,
    kEditTwoForOne = 12,
    kEditThreeForOne = 13,
    kEditOneForTwo = 21,
    kEditTwoForTwo = 22,
    kEditThreeForTwo = 23,
};
inline constexpr int EditReadLength(int16_t kind)
{
    return kind % 10;
}
inline constexpr int EditWrittenLength(int16_t kind)
{
    return kind / 10;
}

// 1 when the Latin-1 code separates words, 0 when it belongs to one: letters, digits, 0xC0-0xFF,
// "(", "/" and "\" belong, and in French and Italian (variants 2 and 5) an apostrophe between two
// letters; a missing neighbour is 0.
int IsWordSeparator(uint16_t variant, uint16_t previous, uint16_t code, uint16_t next);

// What a repair search asks: the language's word test; whether a one-for-one repair may put a
// letter at a position of the word; and whether the ink of the letters a multi-letter edit reads at
// a position agrees with the letters it writes there (asked once its spelling is a word). Empty
// checks allow everything. Each word test spends one of the look-ups; the search stops when none
// is left.
struct WordRepairSearch {
    std::function<bool(std::u16string_view)> isWord;
    std::function<bool(size_t position, char16_t letter)> mayRead;
    std::function<bool(size_t position, int16_t kind, std::u16string_view letters)> inkAgrees;
    int lookups = 4000;
};

// German "fiir" or "Fiir" read for "für" (the two "i" cells one "ü"): 1 when handled, with that
// one candidate; else 0.
int RepairGermanFiir(uint16_t variant, std::u16string_view word, WordCandidateList& list);
// The repairs of a word of 2 to 40 letters: 1 when one multi-letter repair alone makes it a word
// (that candidate, cost 0, stored); else 0, with the substitutions (cost 3 each), alone or with one
// multi-letter repair, that make it a word in the list.
int GenerateWordRepairs(std::u16string_view word, WordRepairSearch& search, WordCandidateList& list);
// -1 without a word test, for a word over 40 letters or when no repair is found; 0 when the word is
// valid as read (stored as its own candidate); 1 when one repair of cost 0 is found; 2 otherwise.
int RepairWord(uint16_t variant, std::u16string_view word, WordRepairSearch& search, WordCandidateList& list);
// What the line's cells hold: classes until the line's last stage, Latin-1 codes after it.
enum class CellLetters { Classes, Codes };
// The dictionary pass over the line's words: each word the language does not know takes the best
// repair found, its cells changed by the repair's edits. The module runs it on classes after the
// context passes (RepairMisreadWords) and again on codes in the word passes after the conversion.
void ApplyDictionaryRepairs(LinePass& pass, CellLetters held);
