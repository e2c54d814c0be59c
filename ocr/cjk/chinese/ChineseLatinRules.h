#pragma once

// Corrections of the Latin letters, digits and marks inside a Chinese line: two dots that make a
// colon or a semicolon, a dash against the numeral 一, a comma high up that is an apostrophe, letter
// case by height and by the neighbouring letters. Nothing in the recognition path runs them yet
// (the dispatch's own line rules are the live ones); the line recogniser may.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

struct ChineseLatinRuleSettings {
    bool simplified = false; // GB codes; Big5 otherwise
    // The height of a capital letter on the line; 0 leaves the height case rule out.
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
void SettleCaseByNeighbours(PageNode* line);
