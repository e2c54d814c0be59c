#pragma once

// Classes of the codes CJK recognisers give (ASCII as itself, double-byte codes with the lead byte
// in the low half) and the candidate step the rules of Latin characters in CJK lines share.

#include "ocr/cjk/chinese/ChineseCharKinds.h"
#include "ocr/core/PageNode.h"

#include <cstdint>

// The class (ChineseCharKind bits, the Chinese recogniser's own) of the code in the language's
// code page (1 Big5, and any code but 2-4; 2 GB; 3 Shift-JIS; 4 KS X 1001); a code below 256 has
// its ASCII class only; 0 for none.
uint16_t CharClassBits(uint16_t language, uint16_t code);

// "0", "O", "o" and the language's numerals one to ten and its circle.
bool IsZeroLikeOrNumeral(uint16_t language, uint16_t code);

// The other case of the look-alike letters c i j k o p s u v w x z; any other code unchanged.
uint16_t ToUpperLookalike(uint16_t code);
uint16_t ToLowerLookalike(uint16_t code);

// Puts the code first among the character's candidates unless its class misses the mask: a held
// candidate moves up with its second value and distance, the ones before it moving down; a new one
// comes in with both 0 (a full list loses its tenth). Nothing for code 0.
void AddCandidateByClass(uint16_t language, PageNode* character, uint16_t mask, uint16_t code);
