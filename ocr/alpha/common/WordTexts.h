#pragma once

// The words of a line as the word passes look them up: runs of cells between spaces, each cell
// written as the UTF-16 unit of its first candidate, a small letter where the module's code page
// folds it, at most the module's number of letters. The passes differ in what ends a word: any symbol (the look-ups of
// the splitting and correction passes), or only the word breakers (the merge passes, for which "." or "-" may be a
// piece of a letter).

#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/common/WordRules.h"

#include <string>

struct WordText {
    LineNode* first = nullptr; // the word's first cell, none when no word was left
    LineNode* nextStart = nullptr; // where the next word is searched from
    LineNode* end = nullptr; // the space or sign that ended the word, none at the line's end
    std::u16string text;
};

// What a word pass reads of the line's words.
struct WordReader {
    const ClassTables& tables;
    const WordRules& rules;

    uint16_t firstClass(const LineNode* cell) const;
    bool isSymbol(const LineNode* cell) const;
    // ! @ # $ % & * = + ; " ?: the symbols that end a word in the merge passes.
    bool isWordBreaker(const LineNode* cell) const;
    // The word letter of the cell's first candidate, or of the given class (WordLetterOfCode).
    char16_t letterOf(const LineNode* cell) const;
    char16_t letterOfClass(uint16_t cls) const;

    // The word from start on, ended by a space or a word breaker.
    WordText mergeWordFrom(LineNode* start) const;
    // The word around the cell without it (and without its next cell when skipNext): position is
    // where the cell stood in the text.
    std::u16string wordWithout(const LineNode* cell, bool skipNext, int& position) const;
    // The word around the cell, ended by spaces and symbols, with the cell's letter written once for
    // each piece of a split (slots): position is the slot's, letters the count without the copies.
    std::u16string wordWithSlot(const LineNode* cell, int& position, int& letters, int slots = 2) const;
};

// The word that starts at the cell or after the spaces and symbols that follow it, ended by a space or
// a symbol; a "/" with a letter after it stays in the word when slashJoins is set. The text keeps the
// module's number of letters and the walk goes on past them; nextStart is the cell behind the one that
// ended the word. The splitting and correction passes walk a line word by word with it.
WordText ExtractWordAt(const WordReader& reader, LineNode* start, bool slashJoins);

// The UTF-16 unit a code of the module stands for (a code-page byte converted, a unit as it is), and
// the letter it stands for in the module's words: a code-page byte folded to its small letter first.
char16_t UnitOfCode(const ClassTables& tables, uint16_t code);
char16_t WordLetterOfCode(const ClassTables& tables, uint16_t code);

// A small letter followed by a capital across at least 4/5 of the word-space gap (2/3 in italic
// lines) is two words run together: the letters are UTF-16 units, the gap in columns.
bool BreaksAtCaseChange(char16_t letter, char16_t next, double gap, double spaceThreshold, bool italic);
