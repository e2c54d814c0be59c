#pragma once

// Words of a Western European line that no check of the language accepts are tried with the
// misreadings a classifier typically makes: one letter for another ("ì" for "i", "o" for "ö"), two
// cells for one letter ("rn" for "m", "cl" for "d"), one cell for two letters ("m" for "rn", "U"
// for "li"), two or three cells for two letters ("nun" for "mm", "it" for "ll"). The first spelling
// the language knows is written back into the cells: letters change, cells merge or a cell is cut
// in two. Words are UTF-16 as read, capitals kept; the word test folds them.

#include "ocr/alpha/frame1/WordRepairEdits.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

struct FirstFrameLinePass;

// 1 when the Latin-1 code separates words, 0 when it belongs to one: letters, digits, 0xC0-0xFF,
// "(", "/" and "\" belong, and in French and Italian (variants 2 and 5) an apostrophe between two
// letters; a missing neighbour is 0.
int IsWordSeparator(uint16_t variant, uint16_t previous, uint16_t code, uint16_t next);

// German "fiir" or "Fiir" read for "für" (the two "i" cells one "ü"): 1 when handled, with that
// one candidate; else 0.
int RepairGermanFiir(uint16_t variant, std::u16string_view word, WordCandidateList& list);
// The repairs of a word (SearchWordRepairs over the module's misreadings, ocr/alpha/common/
// WordRepairs.h): -1 without a word test, for a word over 40 letters or when no repair is found; 0
// when the word is valid as read (stored as its own candidate); 1 when one repair of cost 0 is found;
// 2 otherwise.
int RepairWord(uint16_t variant, std::u16string_view word, WordRepairSearch& search, WordCandidateList& list);
// The dictionary pass over the line's words: each word the language does not know takes the best
// repair found, its cells changed by the repair's edits. The module runs it on classes after the
// context passes (RepairMisreadWords) and again on codes in the word passes after the conversion.
void ApplyDictionaryRepairs(FirstFrameLinePass& pass, CellLetters held);
