#pragma once

// Japanese readings of words from the kana-kanji file "cxkkc.dat" in the resources folder. Plain
// functions over zero-terminated UTF-16 buffers; no Qt.
//
// File layout (little-endian): six signed 32-bit byte offsets O0..O5; section k, bytes O(k-1) to
// O(k), holds the words of exactly k UTF-16 units (k = 1..5) as records of the k units and a signed
// 32-bit offset of the word's reading entry, sorted by the units compared as unsigned values. A
// reading entry is a count byte N and N code bytes, b standing for the kana U+3041 + (b & 0x7F),
// the high bit ending a reading; the preferred reading comes first. Reading offsets are 64 or more,
// so a segment's offset below 64 can name a position in the word instead.
//
// The file is outside input: the header is checked when the file is mapped (section offsets in
// order and inside the file), and a record's entry when it is found (at 64 or more, its count and
// codes inside the file); a file that does not fit is not available, a record that does is not
// found.
//
// A reading text is at most kKanaReadingMaxUnits units, a final "|" and a terminator, so reading
// buffers hold kKanaReadingBufferUnits units. Every function is thread-safe. The readings keep the
// file mapped from one word to the next and map it anew when it was replaced, removed or rewritten
// to another size or modification time; its header is checked for every word.

#include <cstdint>
#include <optional>

inline constexpr int kKanaReadingMaxUnits = 1024;
inline constexpr int kKanaReadingBufferUnits = kKanaReadingMaxUnits + 2;
inline constexpr int kKanaKanjiMaxWordUnits = 5;
inline constexpr int kKanaMaxSegments = 64;
inline constexpr char kKanaKanjiFileName[] = "cxkkc.dat";
inline constexpr char16_t kKanaReadingSeparator = u'|';

// A mapped kana-kanji file whose header has been checked.
struct KanaKanjiFile {
    const std::uint8_t* data = nullptr;
    std::int32_t size = 0;
    std::int32_t sectionEnds[kKanaKanjiMaxWordUnits + 1] = {}; // O0..O5
};

enum class KanaReadingMode { all, first };

// 1 when BuildKanaReading answered 1; 0xFFFF for a missing word or buffer, or when it answered 0.
int KanaReadingOfWord(const char* folderPath, const char16_t* word, char16_t* reading);
// Writes the reading text of the word into the buffer (kKanaReadingBufferUnits units): all readings
// of a word the file holds, each followed by "|"; else the first readings of its segments (a
// character without a match copied) and one "|"; katakana turned into hiragana. 0 for a missing or
// empty word or buffer; else 1, with an empty text when the file is not available. folderPath ends
// in "/".
int BuildKanaReading(const char16_t* word, char16_t* reading, const char* folderPath);

// 1 and the entry's offset when the whole word (1 to 5 units) is in the file; else 0.
int FindKanaKanjiWord(const char16_t* word, std::int32_t* readingOffset, const KanaKanjiFile& file);
// The length of the longest prefix (up to 5 units) of the text that the file holds, with its
// entry's offset; 0 when none.
int MatchKanaKanjiPrefix(const char16_t* text, std::int32_t* readingOffset, const KanaKanjiFile& file);
// Appends to the reading text of *length units: for an offset of 63 or less the word's unit at that
// position; otherwise the entry's readings (all, each followed by "|", or the first). Nothing that
// would take the text past kKanaReadingMaxUnits is appended; *length follows what was.
void AppendKanaReading(const char16_t* word, char16_t* reading, std::int32_t offsetOrPosition, int* length,
    KanaReadingMode mode, const KanaKanjiFile& file);

// Row (0 あ .. 10 ん) * 256 + column of a hiragana or katakana in the syllabary, small and voiced
// forms with their plain kana (ヴ as う, ヵ as か, ヶ as け); 0xFFFF for anything else.
char16_t KanaGojuonPosition(char16_t unit);

// Maps folderPath + "cxkkc.dat" and checks its header; none when it is missing or does not fit.
std::optional<KanaKanjiFile> MapKanaKanjiFile(const char* folderPath);
// Checks a region as MapKanaKanjiFile checks a mapping; the region must outlive the answer.
std::optional<KanaKanjiFile> KanaKanjiFileOfData(const std::uint8_t* data, std::int32_t size);
void UnmapKanaKanjiFile(KanaKanjiFile& file);

int KanaTextLength(const char16_t* text);
// Appends source to the zero-terminated target.
void KanaTextAppend(char16_t* target, const char16_t* source);
// Copies n units and a terminator.
void KanaTextCopy(char16_t* target, const char16_t* source, int n);
// The difference of the first unequal units (as unsigned values), 0 for equal texts.
int KanaTextCompare(const char16_t* a, const char16_t* b);
