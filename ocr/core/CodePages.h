#pragma once

// Native codes to Unicode. The recognisers produce two-byte Big5, GB 2312, Shift-JIS or KS X 1001
// codes (the lead byte in the low half: Big5 A4 40 is 0x40A4) or 8-bit code-page codes; results
// leave the engine as Unicode through CodePageToUnicode. The CJK code table of the loaded language
// is mapped from the data folder into the engine state.

#include "ocr/core/ByteReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Every CJK conversion's answer for an invalid code or a table that is not mapped.
inline constexpr uint16_t kCodeTableReplacement = 0x25A1;

// The code-table file of language codes 1-4 and the size that holds every array of it; none for
// other codes.
struct CodeTableFile {
    const char* name;
    uint32_t bytes;
};
std::optional<CodeTableFile> CodeTableFileOf(uint16_t language);

// Maps the code table of language codes 1-4 ("tab_b5.dat", "tab_gb.dat", "tab_jp.dat",
// "tab_ks.dat"), unmapping a table of another current language first; a table still mapped
// answers 1, other codes need none and answer 1. 0 when the file cannot be mapped or is too short
// for its arrays (it is then not available).
int LoadCodeTable(uint16_t language);
void UnloadCodeTable();

// Codes up to 127 unchanged (Japanese 0x5C is U+00A5), 153 is U+2122, 169 and 174 unchanged; then
// 1 Big5, 2 GB, 3 Shift-JIS, 4 KS X 1001 through the table, 16 Windows-1254, 17 Windows-1251, 18-24
// Windows-1250, 25 Windows-1253 letters; every other language Windows-1252 (its signs 0x80-0x9F, the
// rest unchanged; an unassigned code gives 0). The selector picks the second
// Big5 array with 32 and the second GB array with 16.
uint16_t CodePageToUnicode(uint16_t code, uint16_t language, int32_t tableSelector);

// The same conversions over a code table the caller mapped (a CJK recogniser maps its own); an
// empty table converts as one that is not mapped.
uint16_t CodePageToUnicodeIn(ByteReader table, uint16_t code, uint16_t language, int32_t tableSelector);
uint16_t Big5ToUnicodeIn(ByteReader table, uint16_t code, int32_t tableSelector);
uint16_t GbToUnicodeIn(ByteReader table, uint16_t code, int32_t tableSelector);
uint16_t ShiftJisToUnicodeIn(ByteReader table, uint16_t code);
uint16_t KscToUnicodeIn(ByteReader table, uint16_t code);

uint16_t Big5ToUnicode(uint16_t code, int32_t tableSelector);
uint16_t GbToUnicode(uint16_t code, int32_t tableSelector);
uint16_t ShiftJisToUnicode(uint16_t code);
uint16_t KscToUnicode(uint16_t code);

// The code of a unit in the language's 8-bit code page: units below 128, 169 and 174 as they are,
// U+2122 153, then Windows-1251 for 17, Windows-1254 for 16, Windows-1250 for 18-24, the Greek
// letters of Windows-1253 for 25, Windows-1252 for the others (the CJK codes 1-4 included). None when
// the code page cannot write the unit, so that a caller never looks up an unrelated byte.
std::optional<uint8_t> UnicodeToCodePage(uint16_t unit, uint16_t language);
// A text in the language's 8-bit code page, unit by unit; none when a unit has no byte there.
std::optional<std::string> CodePageText(std::u16string_view text, uint16_t language);
// A byte of the language's 8-bit code page in UTF-16, as UnicodeToCodePage reads it back (the CJK
// codes' Latin words in Windows-1252); UnicodeText converts a text byte by byte.
char16_t CodePageUnit(uint8_t byte, uint16_t language);
std::u16string UnicodeText(std::string_view bytes, uint16_t language);

// The engine's 8-bit code pages: Windows-1252 (every Latin-1 language, the CJK codes' Latin words),
// 1250 (Central European, codes 18-24), 1251 (Russian, 17), 1253 (Greek, 25), 1254 (Turkish, 16).
enum class EightBitCodePage : uint8_t { Windows1250, Windows1251, Windows1252, Windows1253, Windows1254 };
EightBitCodePage EightBitCodePageOf(uint16_t language);
// The small letter of a byte of the code page (ocr/core/SmallLetterRows.h): a capital gives its
// small letter, every other byte itself; Turkish pairs I with dotless ı and İ with i. Every word
// look-up and the dictionary builder fold by these rows.
uint8_t SmallLetterOf(EightBitCodePage codePage, uint8_t byte);
// The word's bytes, each its small letter in the code page (of the language).
std::string SmallLetterWord(EightBitCodePage codePage, std::string_view word);
std::string SmallLetterWord(uint16_t language, std::string_view word);

// Letter classes and case mappings of an 8-bit character in the language's code page (Central
// European: codes 18-24). A-Z and a-z count in every language.
int IsCodePageUpper(uint8_t byte, uint16_t language);
int IsCodePageLower(uint8_t byte, uint16_t language);
uint8_t ToCodePageUpper(uint8_t byte, uint16_t language);
// The small-letter form of an 8-bit character in the language's code page: SmallLetterOf.
uint8_t CharClassOfCodePageChar(uint16_t language, uint8_t byte);

// The two Big5/GB conversion files, mapped whole; nothing in the engine reads them after mapping.
// The record is the caller's; a mapping is none when not mapped.
struct Big5GbTables {
    int32_t big5ToGbSize = 0;
    int32_t gbToBig5Size = 0;
    const uint8_t* big5ToGb = nullptr;
    const uint8_t* gbToBig5 = nullptr;
};

// Maps the data folder's "//BIG5-GB.DAT" and then "//GB-BIG5.DAT" where not yet mapped; 1 when both
// are mapped, 0 when one fails (a first mapping made stays).
int LoadBig5GbTables(Big5GbTables& tables);
void UnloadBig5GbTables(Big5GbTables& tables);
