#pragma once

// The letters of the eight index styles and the characters each letter stands for. Constant data
// built once on first use; any thread may read it.
//
// 0 Latin A-Z with accented forms folded in; 1 the 37 Zhuyin symbols; 2 Latin A-Z (small and
// capital); 3 the stroke counts 1-28 as units; 4 the 48 kana row heads; 5 the 19 Hangul initials
// (conjoining jamo); 6 the 44 Thai consonants; 7 Latin A-Z with Å, Ä and Ö as letters of their own.

#include <span>
#include <string>

inline constexpr int kIndexStyleCount = 8;

struct IndexLetterGroup {
    char16_t letter;
    std::u16string members;
};

// The groups of a style in table order; empty for a style outside 0-7.
std::span<const IndexLetterGroup> indexLetterGroups(int style);
// The letter whose members hold the unit in that style; 0xFFFF for none.
char16_t indexLetterOfMember(int style, char16_t unit);
