#pragma once

// Corrections of a recognised French, German, Italian or Spanish line before it is written out:
// short function words glued to a neighbouring word get their space back when the gap at the join
// stands out from the letter gaps and the glued token is no word of the language (French "à" has
// its own rule), and inside words a capital before a small letter is lowered and "0" and "1" read
// between letters become "O"/"o" and "l". Plus the small operations on a character's candidate
// list that every rule of the post-processing uses. The line is a page-tree line whose children are
// its characters; the first candidate of each is its code (Latin-1 for these languages).

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrRecogParams.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <string>

// The rules that apply to the line's language: for French (6), German (7), Italian (9) and Spanish
// (10) the glued function words, then French "à", then the case and digit fixes; nothing for the
// other languages. Lines read by a CJK recogniser (codes up to 4, attr not 64) take the CJK rules.
void PostProcessLineText(BitmapPTR page, const OcrRecogParams& params, PageNodePool& pool, PageNode* line);
// Horizontal CJK lines: cells of lines turned a quarter are cut again (CjkRecut.h), then the Latin
// characters are judged (CjkLatinRules.h); vertical lines stay as read.
void PostProcessCjkLine(BitmapPTR page, const OcrRecogParams& params, PageNodePool& pool, PageNode* line);

void SplitGluedFunctionWords(PageNodePool& pool, PageNode* line, uint16_t language);
void SplitGluedAGrave(PageNodePool& pool, PageNode* line);
void FixCaseAndDigitsInWords(PageNode* line);

// One byte a character, the first candidate lowered (ASCII and Latin-1 capitals), as long as the
// line is: byte i is the i-th child's.
std::string LineToLowerText(const PageNode* line);
// The letters (apostrophe, ASCII letters, 192-255) of the run from the character on (forward) or of
// the run that ends at it (backward); empty when the character is no letter.
std::u16string CollectLetterRun(const PageNode* character, bool forward);
inline constexpr int kGapAfter = 100;
inline constexpr int kGapBefore = 101;
// True when the gap between the character and its neighbour (kGapAfter: the next one, kGapBefore:
// the previous one) is clearly wider than the letter gaps of the count characters from that
// neighbour on.
bool GapStandsOut(const PageNode* character, int count, int direction);

// A space character (first candidate 32) between the two neighbours, over the gap between them;
// null when the pool is exhausted.
PageNode* InsertSpaceCharacter(PageNodePool& pool, PageNode* line, PageNode* left, PageNode* right);
// Puts the code at the position: swapped there with its distance when it is a candidate, else
// inserted there (the last candidate drops out of a full list), the candidates behind it moving
// down with their distances; the inserted code takes the distance of the place.
void PromoteCandidate(PageNode* character, uint16_t code, int position);
void SwapCandidates(PageNode* character, int i, int j);
bool HasCandidateAmongFirstFive(const PageNode* character, uint16_t code);
// Japanese lines read upright: every first candidate ¥ becomes "\". 1 for the languages 6-15 when
// the orientation acts, else 0.
int ReplaceYenWithBackslash(const OcrRecogParams& params, PageNode* line);
int8_t ToLowerLatin1(uint8_t code);
bool IsLatin1Letter(uint16_t code);
