#pragma once

// The Arabic affix-rule chain: the base form of a word the dictionary (ArabicWords.h) does not
// hold, found by eighteen rules in a fixed order, each of which removes, adds or replaces letters
// at the ends of the word (articles and prefixes, pronoun and plural endings, hamza and teh marbuta
// spellings, long vowels inside the word) and looks every candidate up. The first rule whose
// candidate is a dictionary word decides; the candidate stays in the caller's output. The prefix
// rules (1 and 6) take the stem they uncover as it stands when it is a word, before the other rules
// cut it further: a known word is its own base form. Words are zero-terminated UTF-16 in logical
// order; nothing here allocates.

#include "ocr/core/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The longest word the rules take. Together they remove at most a dozen letters (a waw, an alef with
// hamza and a waw, an article of three letters, an ending of four), so a longer word has no
// candidate the dictionary's 22 units could hold.
inline constexpr size_t kLongestAffixedArabicWord = 64;

// The number of the rule that found a base form (1, 6, 5, 23, 2, 3, 4, 7, 19, 20, 8, 10, 11, 15,
// 17, 18, 21 or 22, tried in that order), the base form in the output; 0 when none did, the output
// then undefined. The language code is not read. The output needs the word's length + 2 units:
// with less room, or for a word over 64 units (no candidate of which a dictionary word could be),
// the answer is 0 at once.
int16_t MatchArabicAffixRules(
    ByteReader dictionary, uint16_t language, const char16_t* word, std::span<char16_t> output);

// The endings rule 2 tries on the candidate the output holds: the candidate itself, with teh
// marbuta, with alef, and for one of 3 letters or more ending in waw, that waw made teh marbuta and
// then alef. 0 with the form found in the output, else -1.
int16_t TryArabicWordEndings(ByteReader dictionary, std::span<char16_t> output);
