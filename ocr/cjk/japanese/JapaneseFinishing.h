#pragma once

// The passes over a Japanese line's character nodes after the chosen characters are written back:
// plain, voiced and semi-voiced kana decided by the small marks at their upper right, a katakana
// between hiragana read as its hiragana look-alike (and the reverse), the phrase pass, and spaces
// between Latin words and numbers.

#include "ocr/cjk/japanese/JapaneseLineWork.h"

#include <cstdint>
#include <vector>

class CjkPhrasePass;

// A small component at the upper right of a character, read as a segment.
struct MarkComponent {
    uint16_t codes[5];
    PageBox box;
};

// The marks at the upper right quarter of the box (page frame): 0 when the box holds more than 64
// components or more than 32 marks.
int ClassifyMarkComponents(JapaneseLineWork& work, PageBox box, std::vector<MarkComponent>& marks);

// Nothing for a vertical line.
void CorrectJapaneseVoicedMarks(JapaneseLineWork& work, int direction);
void CorrectKanaScriptLookalikes(JapaneseLineWork& work, int direction);

// The phrase pass of type 3 over the line ordered for reading. 1 done, 0 when the phrase data
// cannot be loaded or the pass refuses the line.
int RunJapanesePhrasePass(CjkPhrasePass& pass, PageNodePool& pool, PageNode* line, int direction, int rotation);

// 0 kana or kanji, 2 digit, 3 ASCII punctuation, 4 Latin letter, 5 anything else.
uint16_t JapaneseCharClass(uint16_t code);

// Sets every character's class in its flags word and puts in the spaces. 1 done or skipped (more
// than 128 characters, or fewer than four letters and digits); 0 without a line or memory.
int InsertJapaneseLatinSpaceNodes(JapaneseLineWork& work);
