#pragma once

// Multibyte texts of code pages 932 (Shift-JIS), 950 (Big5), 936 (GBK) and 28591 (Latin-1) to
// zero-terminated UTF-8, through the built-in tables of MultiByteRows.h; no data file is needed.
// Each conversion writes into the output span and always ends what it wrote with a zero byte
// (nothing at all for an empty span). Answers 0 when the whole input (up to its length or a zero
// byte) was converted, 1 when the output was cut: the output filled up, or a character has no
// Unicode value in the table. A lead byte left without its trail at the end of the input is dropped.

#include <cstdint>
#include <span>

// 932, 936, 950 and 28591 by the functions below; 65001 copies the input and a zero byte when the
// input is shorter than the output (answers 0), else writes nothing and answers 1; any other code
// page answers 1 and writes nothing.
int MultiByteToUtf8(std::span<uint8_t> out, std::span<const uint8_t> in, uint32_t codePage);

// The output takes at most its size - 3 bytes before the zero byte; a size below 4 gives an empty
// output and 1. Shift-JIS single bytes 0xA1-0xDF are the half-width katakana U+FF61-U+FF9F.
int ShiftJisToUtf8(std::span<uint8_t> out, std::span<const uint8_t> in);
int Big5ToUtf8(std::span<uint8_t> out, std::span<const uint8_t> in);
int GbToUtf8(std::span<uint8_t> out, std::span<const uint8_t> in);

// Bytes 0x80-0xFF become two bytes each; 1 when the next character and the zero byte do not fit.
int Latin1ToUtf8(std::span<uint8_t> out, std::span<const uint8_t> in);
