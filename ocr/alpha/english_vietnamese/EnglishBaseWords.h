#pragma once

// The letters-and-digits module's base-word dictionary, dicteng.dat: English base words, capitals
// kept, each with a 16-bit mask of the regular endings it takes, and the fifteen suffix rules and
// the stems of regular endings built on it. The file (little-endian, built by
// tools/build_word_dictionary.py englishbase) holds 30 int32 entries E[0..29]; its word area lies at
// byte 120, the words of n letters (2 to 25) from E[n-1] to E[n] in case-insensitive order; the mask
// section at 120 + E[29]: 30 int32 first indexes F[0..29], then at 120 bytes on one uint16 a word,
// that of the i-th word of n letters at index F[n-1] + i. Every offset is checked when the file is
// read: a file whose entries do not fit is no dictionary.
//
// The mapping is process-wide, as the module's (LoadEnglishBaseDictionary on its first init,
// UnloadEnglishBaseDictionary on its last release); the engine is not reentrant.

#include "ocr/alpha/common/WordCandidates.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Mask bits: the -s endings (1, or 4), the comparison endings -r, -er, -st, -est (2), the endings
// -d, -ed and -ing (4). A whole word is looked up with every bit.
inline constexpr uint16_t kEndingS = 1;
inline constexpr uint16_t kEndingComparison = 2;
inline constexpr uint16_t kEndingPast = 4;
inline constexpr uint16_t kAnyEnding = 0xFFFF;
// The rule code of the word itself: every mask bit in the high half, no rule.
inline constexpr uint32_t kWholeWordRule = 0xFFFF0000;
// The longest word a rule may make: longer results are no candidates.
inline constexpr size_t kLongestEnglishWord = 31;
// Words of this many letters or more are never checked.
inline constexpr size_t kTooLongToCheck = 30;

struct EnglishBaseWords {
    std::span<const uint8_t> words; // the word area
    std::array<uint32_t, 30> entries {};
    std::span<const uint8_t> masks; // one uint16 a word
    std::array<uint32_t, 30> firstMasks {};
};

// None when the bytes' entries, first indexes or masks do not fit them.
std::optional<EnglishBaseWords> ReadEnglishBaseWords(std::span<const uint8_t> bytes);

// 1 when the word is listed and its mask shares a bit with the given one; -1 when it is not listed,
// shares no bit, or only a capitalised spelling (May) matches it without case; -2 for a length
// outside 2..25 or one without words. Capitalised entries match only their own spelling, and the
// small-letter entry beside one is found all the same.
int LookupEnglishBaseWord(const EnglishBaseWords& dictionary, std::string_view word, uint16_t mask);
// The same on the loaded dicteng.dat; -2 when none is loaded.
int LookupEnglishBaseWord(std::string_view word, uint16_t mask);

// Maps dicteng.dat from the data folder (mapping "DE10b") unless it is mapped; false when it cannot
// be mapped or is no valid file (then nothing stays mapped).
bool LoadEnglishBaseDictionary();
bool UnloadEnglishBaseDictionary();
// The loaded dictionary, none without one.
const EnglishBaseWords* LoadedEnglishBaseWords();

// Rewrites the stem into its full word by the rule (1 "s", 2 "es", 3 drop + "ies", 4 "d", 5 "ed",
// 6 drop + "ied", 7 "r", 8 "er", 9 drop + "ier", 10 "st", 11 "est", 12 drop + "iest", 13 "ing",
// 14 drop + "ing", 15 the last letter again + "ing"; any other leaves it). False, the word
// unchanged, when the result would pass kLongestEnglishWord letters.
bool ApplyEnglishSuffixRule(std::string& word, uint32_t rule);

// A base word a suffix rule proposes: the stem, its rule code (the look-up mask in the high half,
// the rule that makes the full word again in the low half) and the edits that led to it.
struct StemCandidate {
    std::string stem;
    uint32_t ruleCode = 0;
    std::vector<WordEditOperation> edits;
};

inline constexpr uint16_t RuleMask(uint32_t ruleCode)
{
    return static_cast<uint16_t>(ruleCode >> 16);
}
inline constexpr uint32_t RuleNumber(uint32_t ruleCode)
{
    return ruleCode & 0xFFFF;
}

// 1 when a stem of one of the regular endings is listed with the ending's mask; else 0, with the
// stems tried, in the rules' order, in the list.
int FindEnglishStems(const EnglishBaseWords& dictionary, std::string_view word, std::vector<StemCandidate>& stems);

// A word whose ending was misread, as a base word of the dictionary makes it again: the full word
// and the edits that turn the recognised cells into it.
struct MisreadEnding {
    std::string word;
    std::vector<WordEditOperation> edits;
};

// Repairs misread letters of an ending: "c" read for "e" (-es, -ed, -er, -est), "h" for "fi" and
// "i" for the "i" of a "y" base (-ies, -ied, -ier, -iest), and -ing read "iog", "lng", "iny", "hng",
// "hny" or "mg". 1 when a repair gives a base word listed with the ending's mask (the repaired word
// and its edits in found); else 0, with the stems tried, their rule codes and edits, in the list.
int FindMisreadSuffixStems(
    const EnglishBaseWords& dictionary, std::string_view word, std::vector<StemCandidate>& stems, MisreadEnding& found);
