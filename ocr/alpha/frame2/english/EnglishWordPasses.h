#pragma once

// The word passes that end an English line, over the cells' character codes (after the conversion
// from classes): the corrections of non-words by confused letter groups, spaces where a small
// letter meets a capital across a gap, the splitting of words run together, and the repair of
// brackets read as letters, letters read in numbers and two marks read for a double quote.

#include "ocr/alpha/common/LineWorkArea.h"

struct SecondFrameLinePass;

void ApplyWordSuggestions(SecondFrameLinePass& pass);
void InsertCaseBoundarySpaces(SecondFrameLinePass& pass);
void SplitRunTogetherWords(SecondFrameLinePass& pass);
// Always true: none of its walks allocates.
bool RepairBracketsNumbersAndQuotes(SecondFrameLinePass& pass);
// The four in their order; the line's answer.
bool RunEnglishWordPasses(SecondFrameLinePass& pass);
