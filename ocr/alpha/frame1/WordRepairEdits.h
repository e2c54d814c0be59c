#pragma once

// The frame's word repairs, for every module with its own misreading rows: the search over a word
// (the common search of ocr/alpha/common/WordRepairs.h, with the module's word test and look-up
// budget), whether the cells' ink agrees with a multi-letter edit, and the application of a
// repair's edits to the cells of the word: letters change, pieces merge into one cell, a cell is
// cut in two or three, three cells become two.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/common/WordRepairs.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct FirstFrameLinePass;
struct ClassTables;
struct ModuleConstants;

// What the line's cells hold: classes until the line's last stage, codes after it.
enum class CellLetters { Classes, Codes };

// The value a letter has in the cells, and the letter of a cell's value.
struct LetterForm {
    const ClassTables& tables;
    const ModuleConstants& module;
    bool codes;

    uint16_t valueOf(char16_t letter) const;
    char16_t letterOf(uint16_t value) const;
};

// The repairs of a word: -1 without a word test, for a word longer than longestWord or when no
// repair is found; 0 when the word is valid as read (stored as its own candidate); 1 when one
// repair of cost 0 is found; 2 otherwise.
int RepairMisreadWord(const MisreadingRows& rows, std::u16string_view word, WordRepairSearch& search,
    WordCandidateList& list, size_t longestWord);

// True when the cell's candidates hold the class, behind the first, at a distance that the word's
// length trusts: the longer the word, the more a spelling it makes valid is trusted.
bool IsCloseCandidate(const CellCandidateBlock& block, uint16_t cls, size_t letters);

// Merged cells must read as the letter at least as well as they read on average apart; a cell cut
// in two must give two pieces that each read as their letter, and a cell read clearly is not cut;
// cells that keep their number must each hold the new letter among their own close readings.
bool MisreadingInkAgrees(const FirstFrameLinePass& pass, LetterForm form, const std::vector<LineNode*>& cells,
    size_t position, int16_t kind, std::u16string_view letters);

// Writes the candidate's edits into the word's cells, in position order, each with the candidate's
// letters where its replacement stands; stops when the word's cells run out or a cell cannot be
// had (the edits made stay).
void ApplyWordRepair(
    FirstFrameLinePass& pass, LetterForm form, std::vector<LineNode*> cells, const WordCandidate& candidate);

// The kept cell takes the union of both boxes and the ink of both; the other leaves the line.
void MergeCells(FirstFrameLinePass& pass, LineNode* kept, LineNode* gone);
