#pragma once

// The measures of a Korean line's boxes that its segmentation steers by: each box's size, the gap
// to the next and its shape class, the line's typical width, height and gap, and the character
// class of a reading.

#include "ocr/cjk/korean/KoreanLineContext.h"
#include "ocr/core/PageNode.h"

#include <cstdint>
#include <span>

// Measures the line's character nodes in order; answers their count, 300 (and no estimates) for a
// line of more than 299.
int MeasureKoreanLineBoxes(const PageNode* line, uint32_t direction, KoreanLineBoxes& out);

// The typical value of the values and, when they fall into two groups, a second one. Values up to
// 5 (up to 0 for gaps) are left out as noise.
TypicalSize EstimateTypicalSize(std::span<const int16_t> values, bool gaps);

// The class of a reading: 0 none, 0x100 double-byte, 0x200 letter, 0x400 digit, 0x800 other
// single-byte; bit 0x001 marks a shape that also reads as a stroke or ring (O Q i l o, 0 1, ( )).
int KoreanCharClass(uint16_t code);
inline bool SingleByteClass(int charClass)
{
    return (charClass & 0xE00) != 0;
}

// The Hangul syllables without a final whose vowel stands apart from the initial (stored form).
bool IsOpenVowelSyllable(uint16_t code);
