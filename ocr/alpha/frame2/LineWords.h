#pragma once

// The words of a second-frame line as its word stages read them: a run of cells between spaces and
// signs, written in small letters with "0" as "o" and a tall "1" as "l", at most 25 of them; a "/"
// between letters of an italic line stays in the word. And the module's word test.

#include "ocr/alpha/common/LineWorkArea.h"

#include <string>
#include <string_view>
#include <vector>

struct SecondFrameLinePass;

struct EnglishWordText {
    LineNode* first = nullptr; // none when only spaces and signs were left
    LineNode* after = nullptr; // the node after the space or sign that ended the word; none at the end
    std::string text;
    std::vector<LineNode*> nodes; // the node of each character of the text
};

inline constexpr size_t kWordTextLetters = 25;

EnglishWordText NextWordText(const SecondFrameLinePass& pass, LineNode* start, bool italic);
// 1 when the module's word test accepts the word for the line's variant, else -1.
int CheckEnglishWord(const SecondFrameLinePass& pass, std::string_view text);

// True when the node has no first child.
bool HasNoChildren(const LineNode* node);
