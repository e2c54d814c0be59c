#pragma once

// Native codes to Unicode. The recognisers produce two-byte Big5, GB 2312, Shift-JIS or KS X 1001
// codes (the lead byte in the low half: Big5 A4 40 is 0x40A4) or 8-bit code-page codes; results
// leave the engine as Unicode through CodePageToUnicode. The CJK code table of the loaded language
// is mapped from the data folder into the engine state.

#include <cstdint>

// Every CJK conversion's answer for an invalid code or a table that is not mapped.
inline constexpr uint16_t kCodeTableReplacement = 0x25A1;

// Maps the code table of language codes 1-4 ("tab_b5.dat", "tab_gb.dat", "tab_jp.dat",
// "tab_ks.dat"), unmapping a table of another current language first; a table still mapped
// answers 1, other codes need none and answer 1. 0 when the file cannot be mapped or is too short
// for its arrays (it is then not available).
int LoadCodeTable(uint16_t language);
void UnloadCodeTable();

// Codes up to 127 unchanged (Japanese 0x5C is U+00A5), 153 is U+2122, 169 and 174 unchanged; then
// 1 Big5, 2 GB, 3 Shift-JIS, 4 KS X 1001 through the table, 16 Windows-1254, 17 Windows-1251, 18-24
// Windows-1250, 25 Windows-1253 letters; every other code unchanged. The selector picks the second
// Big5 array with 32 and the second GB array with 16.
uint16_t CodePageToUnicode(uint16_t code, uint16_t language, int32_t tableSelector);

uint16_t Big5ToUnicode(uint16_t code, int32_t tableSelector);
uint16_t GbToUnicode(uint16_t code, int32_t tableSelector);
uint16_t ShiftJisToUnicode(uint16_t code);
uint16_t KscToUnicode(uint16_t code);

// The small-letter form of an 8-bit character in the language's code page.
uint8_t CharClassOfCodePageChar(uint16_t language, uint8_t byte);
