#pragma once

// The rules on the chosen characters of a Japanese line after its cut is final: from the
// neighbours' codes and the cells' sizes and places they decide between look-alike readings —
// Latin letters against digits and Japanese characters, dots, dashes and quotes against their
// full-width forms, three full stops as one ellipsis, katakana against kanji, large against small
// kana. A reading changes by putting a code first in the character's candidates.

#include "ocr/cjk/japanese/JapaneseLineWork.h"
#include "ocr/core/Utf16.h" // IsAsciiDigit, IsAsciiLetter

#include <cstdint>

// The five passes in order: letters, punctuation and case, ellipses, dashes and case, small kana.
void ApplyJapaneseLatinRules(JapaneseLineWork& work);

void ApplyJapaneseLetterRules(JapaneseLineWork& work);
void ApplyPunctuationAndCaseRules(JapaneseLineWork& work);
// Three full stops in a row become one …; not in a line turned a quarter.
void JoinDotsIntoEllipsis(JapaneseLineWork& work);
void ApplyDashAndCaseRules(JapaneseLineWork& work);
void ApplySmallKanaRules(JapaneseLineWork& work);

// 1 for a code 1-255 that is neither a letter nor a digit.
int IsSingleByteSymbol(uint16_t code);

// The kind 1-7 of a kana with a small (kind 7: large) form, the partner written to partner; 0 for
// any other code. Stored codes.
int SmallKanaOf(uint16_t code, uint16_t& partner);
// Whether the previous character calls for the small form of a kana of the kind.
bool IsSmallKanaContext(uint16_t previous, int kind);

// The kana index 0-180 of a code 0x829F-0x8396 (stored form), -1 for any other code.
int32_t KanaIndex(uint16_t code);

// c k o p s u v w x z and their capitals, each to the other case; other codes unchanged.
uint16_t UpperCaseLookalike(uint16_t code);
uint16_t LowerCaseLookalike(uint16_t code);

// 0 no code; 2 々 ー 〒; 3 へ べ ぺ; 1 other hiragana; 2 other katakana; 8 single-byte; 4 any
// other double-byte code. Bit 2 marks the katakana-like, bit 1 the hiragana-like.
int JapaneseCodeKind(uint16_t code);

// The other member of a katakana-kanji look-alike pair: direction 0 katakana to kanji, 1 kanji to
// katakana; 0 when the code has none.
uint16_t KanjiLookalikeOf(uint16_t code, int direction);
