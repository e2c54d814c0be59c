#pragma once

// The word look-ups of the Russian and Greek modules and the small word operations their passes
// share: the lengths each look-up accepts, the code pages' small letters, the Greek comparison, the
// word a line's cells spell, and the maps between each script's letters and their Latin look-alikes.
// Texts are UTF-16 as the cells read them; a look-up writes them into the module's code page.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/common/WordDictionary.h"

#include <cstdint>
#include <string>
#include <string_view>

struct ClassTables;
struct ModuleConstants;

// kWordFound, kWordNotFound, or kWordNoAnswer without a dictionary, for a length outside the
// look-up's range or a length without words. The Russian look-ups take 2..21 letters (the word
// checks and corrections) and 2..25 (the recognition passes), the Greek ones 2..30.
int LookupRussianWord(const WordDictionary& words, std::u16string_view word);
int LookupRussianWordLong(const WordDictionary& words, std::u16string_view word);
int LookupGreekWord(const WordDictionary& words, std::u16string_view word);
int LookupGreekWordFolded(const WordDictionary& words, std::u16string_view word);
// The same on the modules' mapped dictionaries (none mapped: kWordNoAnswer).
int LookupRussianWord(std::u16string_view word);
int LookupRussianWordLong(std::u16string_view word);
int LookupGreekWord(std::u16string_view word);
int LookupGreekWordFolded(std::u16string_view word);

// Windows-1251's small letter of a byte: A-Z and А-Я (0xC0-0xDF) add 0x20, Ё (0xA8) is ё (0xB8).
uint8_t LowerRussianChar(uint8_t c);
// Windows-1253's: A-Z and Α-Ϋ (0xC1-0xDB) add 0x20; the accented capitals keep their case.
uint8_t LowerGreekChar(uint8_t c);
// 1 when the query sorts after the entry over n bytes, -1 before, 0 equal (and for n <= 0), both
// folded by LowerGreekChar.
int CompareGreekWord(const uint8_t* query, const uint8_t* entry, int16_t n);

// One word of a line's cells from start on, passing over spaces and cells of non-word classes (the
// ASCII punctuation, « », and in Russian №): the cells' letters in small letters, at most
// `letters` of them (22 Russian, 21 Greek; later cells are consumed unread); a "/" between two word
// cells belongs to the word when allowSlash. first is the word's first cell, next the cell after
// the cell that ended it (none at the list's end); none and an empty text when no word is left.
// Always 1.
int NextLineWord(const ModuleConstants& module, const ClassTables& tables, LineNode* start, LineNode*& first,
    LineNode*& next, std::u16string& text, bool allowSlash);
int NextRussianWord(LineNode* start, LineNode*& first, LineNode*& next, std::u16string& text, bool allowSlash);
int NextGreekWord(LineNode* start, LineNode*& first, LineNode*& next, std::u16string& text, bool allowSlash);

// The look-alike maps, letter for letter; a letter without look-alike stays.
std::u16string ToCyrillicLookAlikes(std::u16string_view text);
std::u16string ToLatinLookAlikes(std::u16string_view text);
std::u16string ToGreekLookAlikes(std::u16string_view text);
// Greek to Latin, then, left to right on the output, an "I" or "T" after a small Latin letter is
// "l" or "r", and an "r" between capitals is "T".
std::u16string GreekToLatinLookAlikes(std::u16string_view text);
// The maps of one letter, and whether a letter has a look-alike in the other script.
char16_t CyrillicLookAlike(char16_t c);
char16_t LatinLookAlikeOfCyrillic(char16_t c);
char16_t GreekLookAlike(char16_t c);
char16_t LatinLookAlikeOfGreek(char16_t c);
bool HasRussianScriptTwin(char16_t c);
bool HasGreekScriptTwin(char16_t c);
// The same maps over the module's classes: the class of the class's look-alike, or the class
// itself when it has none (or its look-alike is no class of the module).
uint16_t CyrillicLookAlikeClass(const ClassTables& tables, uint16_t cls);
uint16_t LatinLookAlikeClassOfCyrillic(const ClassTables& tables, uint16_t cls);
uint16_t GreekLookAlikeClass(const ClassTables& tables, uint16_t cls);
uint16_t LatinLookAlikeClassOfGreek(const ClassTables& tables, uint16_t cls);
