#pragma once

// The successor lists of the two Chinese sets ("bphrase1.big", "fphrase1.big", "bphrase1.gbk",
// "fphrase1.gbk"), mapped on first use into process-wide slots and kept until
// ReleaseChineseSuccessorLists (which ReleaseChineseEngine calls).

#include "ocr/cjk/common/CjkSuccessorLists.h"

#include <cstdint>

namespace ChineseSet {
inline constexpr int Big5 = 1;
inline constexpr int Gb = 2;
} // namespace ChineseSet

// The character index of a stored code: Big5 A440-F9D5 without C67F-C93F (the frequent characters
// A440-C67E are 0-5400), GB B0A1-F9FE; -1 outside them.
int16_t ChineseSuccessorIndex(uint16_t code, int set);

// The highest index each set's files hold a list for.
int32_t ChineseSuccessorLastIndex(int set);

// The characters that may follow each character (forward false) or precede it (forward true), of
// Big5 (set 1) or GB (any other set); none when the file cannot be mapped or does not fit.
const CjkSuccessorFile* MapChineseSuccessorList(bool forward, int set);

void ReleaseChineseSuccessorLists();
