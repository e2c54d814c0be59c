#pragma once

// The second frame's corrections of whole words by the module's word test: a word the test does
// not accept tries the close candidates of its doubtful letters (and of a sign inside or after it,
// which may join it with the next word), and a word it accepts takes the case most of its letters
// have.

#include "ocr/alpha/common/LineWorkArea.h"

#include <string>

struct SecondFrameLinePass;

// Tries the node's later candidates at the position of the word text, within a limit from its
// first distance and the word's length; true when one made a word the test accepts (it is then
// promoted).
bool TryAlternativeInWord(SecondFrameLinePass& pass, LineNode* node, std::string text, size_t position);
void CorrectWordsByDictionary(SecondFrameLinePass& pass);
void MatchWordCase(SecondFrameLinePass& pass);
