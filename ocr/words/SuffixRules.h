#pragma once

// What every suffix rule function shares: the word with its small-letter form, candidates cut from
// it, and look-ups that write the first candidate found. Tables of endings and candidates are
// plain data run by runSuffixTable.

#include "ocr/words/WordDictionaries.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

class RuleWord {
public:
    // The small-letter form folds ASCII only for English and by the code page for the others.
    // Candidates are looked up in the lists, which outlive the rule word.
    RuleWord(uint16_t language, std::string_view word, const WordLists& lists = LoadedWordLists());

    uint16_t language() const { return m_language; }
    size_t size() const { return m_word.size(); }
    const std::string& word() const { return m_word; }
    const std::string& small() const { return m_small; }
    bool endsWith(std::string_view ending) const { return m_small.ends_with(ending); }
    bool endsWithAny(std::initializer_list<std::string_view> endings) const;
    bool beginsWith(std::string_view prefix) const { return m_small.starts_with(prefix); }
    // The small letter `k` places from the end (1 is the last); 0 outside the word.
    char fromEnd(size_t k) const { return k >= 1 && k <= m_small.size() ? m_small[m_small.size() - k] : '\0'; }

    // The word without its last k letters, then the appended small letters.
    std::string cut(size_t k, std::string_view append = {}) const;
    // Looks the candidate up with the mask; a hit is written to the output.
    bool found(const std::string& candidate, uint16_t mask, std::string& output) const;
    // found(cut(k, append)) for a word of at least `shortest` letters that is longer than k.
    bool tryCut(size_t k, std::string_view append, uint16_t mask, size_t shortest, std::string& output) const;

private:
    uint16_t m_language;
    const WordLists& m_lists;
    std::string m_word;
    std::string m_small;
};

// True when the rule function may run: its own code and a word of 2 to `longest` letters.
bool ruleApplies(uint16_t language, uint16_t own, std::string_view word, size_t longest = kLongestRuleWord);

// A cut of as many letters as the ending the word matched.
inline constexpr uint8_t kCutEnding = 0xFF;

// One candidate of a table row: the word less `cut` letters plus `append`, looked up with the mask
// when the word has at least `shortest` letters and more than it loses.
struct SuffixCandidate {
    uint8_t cut;
    std::string_view append;
    uint16_t mask;
    uint8_t shortest;
};

// A row: for every one of its endings the word ends in, its candidates are tried in order.
struct SuffixRow {
    std::initializer_list<std::string_view> endings;
    std::initializer_list<SuffixCandidate> candidates;
};

// Tries the candidates of every matching row, rows in order; 0 on the first found, else -1. With
// groupByMask, the candidates are tried by mask (in the order of the masks' first appearance in
// `maskOrder`), rows in order within a mask.
int runSuffixTable(const RuleWord& word, std::span<const SuffixRow> rows, std::string& output,
    std::span<const uint16_t> maskOrder = {});

// The first entry that ends the word is replaced by `replacement`; that candidate, looked up with
// any part of speech, answers 0 when found. -1 when no entry ends the word or the look-up fails.
int replaceFirstEnding(
    const RuleWord& word, std::span<const std::string_view> entries, std::string_view replacement, std::string& output);
