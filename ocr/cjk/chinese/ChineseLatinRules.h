#pragma once

// Corrections of the Latin letters, digits and marks inside a Chinese line: two dots that make a
// colon or a semicolon, a dash against the numeral 一, a comma high up that is an apostrophe, letter
// case by height and by the neighbouring letters, letters and digits of one shape, spaces between
// Latin words, and the candidate and ordering steps they share. The line recogniser runs the rule
// of letters and digits of one shape after writing a line; the others wait for a caller.

#include "ocr/cjk/chinese/ChineseCharKinds.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

struct ChineseLatinRuleSettings {
    bool simplified = false; // GB codes; Big5 otherwise
    // The height of a small letter without ascender on the line (a capital stands about 1.4 times
    // as high); 0 leaves the height case rules out.
    int32_t referenceHeight = 0;
};

// Runs the rules over the line's characters in the order the phrase pass reads them (direction and
// rotation as the line recogniser has them), then orders the characters by right edge again.
void ApplyChineseLatinRules(
    PageNodePool& pool, PageNode* line, const ChineseLatinRuleSettings& settings, int direction, int rotation);

// The single rules, on a line ordered in reading order. A rule puts its reading first among the
// character's candidates. P, Y, p and y keep their case by height (their descenders decide).
void MergeDotsIntoColonsAndSemicolons(PageNodePool& pool, PageNode* line);
void SettleDashesAgainstOne(PageNode* line, bool simplified);
void RaiseHighCommasToApostrophes(PageNode* line, bool simplified);
void SettleCaseByHeight(PageNode* line, int32_t referenceHeight);
// A letter whose cases look alike (c, H, i, l, o, s ...) between two letters of plain case (A, B, a,
// b ...) that agree takes their case.
void SettleCaseByNeighbours(PageNode* line);
// A letter whose cases look alike between two small letters becomes small.
void LowerLookAlikesBetweenSmallLetters(PageNode* line);
// Letters and digits of one shape ("5" "S" "s", "9" "g", "1" "I" "l", "0" "O" "o", "2" "Z" "z"; a
// "[" inside a word is of the shape of "1" "I" "l"):
// beside digits only, the digit; beside letters only, the letter of their case (of the height's
// case when the reference height decides it). A twin that is not a case twin of the reading must
// be among the character's candidates.
void SettleLookAlikeLettersAndDigits(PageNode* line, int32_t referenceHeight);

// Space nodes between Latin words: where two letters or digits stand further apart than twice the
// line's typical gap between letters (four times beside a thin character, whose gaps the typical gap
// leaves out) and no space stands between them yet. Answers the number of spaces put in.
int InsertLatinWordSpaces(PageNodePool& pool, PageNode* line);

// Puts the code first among the character's candidates when one of its kinds (by the table) is in
// the mask: a held candidate moves up with its second value and distance, the ones before it move
// down; a new code comes in with second value and distance 0 (a full list loses its tenth). False,
// with the candidates as they were, when its kinds miss the mask.
bool PutCodeFirstByKind(PageNode& character, uint16_t code, uint16_t kindMask, ChineseCodeTable table);

// Orders the characters of every line of every block from the first one by right edge: descending
// when descending is set and the line is unmarked, or when it is clear and the line is marked (mark
// not 0); ascending otherwise.
void SortPageLinesByRight(PageNode* firstBlock, bool descending);
