#pragma once

// The Japanese successor list "bphrase1.jap": for each Shift-JIS character 0x8140-0x9871, the
// characters that may follow it. Mapped on first use into a process-wide slot and kept until
// ReleaseJapaneseSuccessorList (which ReleaseJapaneseEngine calls).

#include "ocr/cjk/common/CjkSuccessorLists.h"

#include <cstdint>

// The highest index the file holds a list for (Shift-JIS 0x9871); the file has one offset more.
inline constexpr int32_t kJapaneseSuccessorLastIndex = 4396;

// The successor index of a stored code: (lead - 0x81) x 189 + (trail - 0x40); -1 for a lead byte
// outside 0x81-0x98 or a stored value outside 0x4000-0xFCFF.
int32_t SuccessorIndexOfCode(uint16_t code);

// The mapped list; none when the file is missing or does not fit (the next call tries again).
const CjkSuccessorFile* MapJapaneseSuccessorList();

void ReleaseJapaneseSuccessorList();
