#pragma once

// The engine's sorted index of an imported StarDict dictionary: the ".idx" file converted once into
// fixed records grouped by word length and sorted, so that a word is found by binary search in a
// read-only mapping. File layout (32-bit little-endian integers):
//   0    "DE10"
//   4    168, the offset of the record area
//   8    40 group ends: entry L is the end of the records of words of L units, in bytes from the
//        record area
//   168  the records, grouped by length 1-40; a record of L units is the L UTF-16 units of the word,
//        the definition's offset and its size in the ".dict" file (2L + 8 bytes)
// Within a group the words sort by CompareSortedIndexWords. Words of more than 40 units are kept as
// their first 40 in the 40-unit group, sorted among the words sharing those by the rest; when there
// are any, the rest of every word of that group follows the records:
//   "DELW", the group's word count n, n + 1 ends of each word's rest in units from the start of
//   the units (the first 0), then the units (UTF-16LE); a word of exactly 40 units has no rest.
// A reader that knows only the records finds the long words by their first 40 units.
//
// The mapped index and ".dict" file are engine-wide state, read and changed only under the facade's
// lock like the rest of the engine state.

#include "ocr/words/WordGroups.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

inline constexpr size_t kSortedIndexLongestWord = 40;

struct StarDictIndexRecord {
    char16_t word[kSortedIndexLongestWord + 2] = {}; // zero-terminated
    uint32_t definitionOffset = 0;
    uint32_t definitionSize = 0;
    uint32_t unitCount = 0;
};

// The one case fold of the index, applied alike when it is sorted and when it is searched: ASCII
// capitals and the Latin-1 capitals U+00C0-U+00DE (but U+00D7) become small letters.
uint16_t FoldSortedIndexCapital(uint16_t unit);

// The order of a group: by unit count, then by the folded units, then by the units themselves
// (so DOG, Dog, dog). Below 0, 0 or above 0.
int CompareSortedIndexWords(const StarDictIndexRecord& a, const StarDictIndexRecord& b);

// 0 done; -1 the source cannot be read; -3 no memory or more records than the format can count;
// -2 the destination cannot be written. An entry whose word is not UTF-8, or is empty, is left
// out; an entry cut off by the end of the file ends the conversion. The index is written beside
// the destination and renamed onto it only when complete.
int ConvertStarDictIndex(const char* sourcePath, const char* destinationPath);

// 1 when the sorted index (whose header and group ends must fit it) and the ".dict" file are both
// mapped; 0 otherwise, with nothing of this call left mapped. Closes what was open first.
int OpenStarDictMapping(const char* indexPath, const char* dictPath);
void CloseStarDictMapping();
bool starDictIndexIsOpen();

// 0 found: the record of the word (the one written in the query's own case when the index has
// several that fold alike) gets the definition's offset and size, its word left unchanged; -1 not
// found; -2 no index mapped; -3 an empty word; -4 no words of that length. A query of more than 40
// units matches the words whose whole text folds like it; one of 40 matches every word that begins
// with those units.
int LookupStarDictWord(const char16_t* word, StarDictIndexRecord& record);

// Fills the records with every index word that folds like the query, up to their number: the one
// in the query's own case first, then the others in index order. The number of records filled (0
// when the word is absent); -2, -3, -4 as LookupStarDictWord. A record holds at most the first 40
// units of its word.
int LookupStarDictWordAll(const char16_t* word, std::span<StarDictIndexRecord> records);

// The records of words of `length` units (1-40) of a sorted index, each 2 x length + 8 bytes;
// none when the group is empty or its ends do not fit the file.
std::optional<WordGroup> starDictWordGroup(ByteReader index, size_t length);

// The query against the first units of a record's word under the index's fold, as the groups are
// sorted: below 0, 0 or above 0. Used for whole words and for prefixes alike.
int compareWithIndexWord(std::u16string_view query, ByteReader record);

// The definition at [offset, offset + size) of the mapped ".dict" file, zero bytes turned into line
// feeds; empty when the range lies outside the file.
std::string ReadStarDictDefinition(uint32_t offset, uint32_t size);

// Every occurrence of the pattern replaced; an empty pattern changes nothing.
std::string ReplaceAllSubstrings(std::string_view text, std::string_view pattern, std::string_view replacement);
// Removes tabs and line feeds in place.
void RemoveTabsAndLineFeeds(std::string& text);
// Rewrites the tags of the dictionary's XML-like definitions into paragraphs and drops the others.
std::string DictionaryMarkupToParagraphs(std::string_view text);
