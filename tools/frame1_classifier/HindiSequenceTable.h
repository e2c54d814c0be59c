#pragma once

// The Hindi module's table of composed classes (classes 162-2526), made from the clusters of
// hunspell-hi's words: the sections of lengths 2 to 7 in their sizes, each sorted in ascending code
// order, with the half forms (a consonant, the virama and U+200D), the consonants with a visible
// virama and the half forms before the left-side vowel sign that every line needs, and the most
// frequent clusters of the words after them. Deterministic: the same word list gives the same rows.

#include <string>
#include <vector>

// The 2,365 sequences in class order; empty when the word list cannot be read.
std::vector<std::u16string> BuildHindiSequenceTable(const std::string& wordListPath);

// The header the engine compiles the table from; false when it cannot be written.
bool WriteHindiSequenceRows(const std::vector<std::u16string>& table, const std::string& path);
