/*
 * Treats a line as one-byte codes: each cell is read through its first candidate, runs of cells
 * become words, and corrections go back into the same cells. Passes choose the word characters by
 * a test, look texts up with the module's word test, then rewrite a cell or insert a space cell. A
 * word's text is a copy, so it does not follow later writes to its cells.
 */
#include "ocr/alpha/western/WesternCodeWords.h"

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <algorithm>

namespace western_words {

uint8_t CodeOf(const LineNode* cell)
{
    if (cell == nullptr || cell->spaceFlag != 0 || cell->result.count == 0)
        return static_cast<uint8_t>(kSpace);
    return static_cast<uint8_t>(cell->result.candidates[0] & 0xFF);
}

bool IsAsciiLetter(uint8_t code)
{
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

bool IsLetterCode(uint8_t code)
{
    return IsAsciiLetter(code) || (code >= '0' && code <= '9') || IsNationalLetterCode(code);
}

bool IsNationalLetterCode(uint8_t code)
{
    constexpr uint8_t kCapitalOe = 0x8C;
    constexpr uint8_t kSmallOe = 0x9C;
    return code >= 0xC0 || code == kCapitalOe || code == kSmallOe;
}

WordCharTest LettersAnd(std::u16string_view signs)
{
    // The lambda keeps the view, not the characters, so the signs' storage must outlive the test.
    return [signs](uint8_t, uint8_t code, uint8_t) {
        return IsLetterCode(code)
            || (code != 0 && signs.find(static_cast<char16_t>(code)) != std::u16string_view::npos);
    };
}

std::vector<CodeWord> LineWords(LineNode* textLine, const WordCharTest& isWordChar)
{
    std::vector<CodeWord> words;
    CodeWord word;
    for (LineNode* c = textLine != nullptr ? textLine->firstChild : nullptr; c != nullptr; c = c->next) {
        const uint8_t previous = c->previous != nullptr ? CodeOf(c->previous) : 0;
        const uint8_t next = c->next != nullptr ? CodeOf(c->next) : 0;
        if (c->spaceFlag == 0 && isWordChar(previous, CodeOf(c), next)) {
            word.cells.push_back(c);
            word.text.push_back(static_cast<char16_t>(CodeOf(c)));
            continue;
        }
        // Separators in a row find no cells collected and so yield no empty word.
        if (!word.cells.empty()) {
            word.ender = c;
            words.push_back(std::move(word));
        }
        word = {};
    }
    // A word that runs to the line's end meets no separator, so it is stored here with a null
    // ender.
    if (!word.cells.empty())
        words.push_back(std::move(word));
    return words;
}

bool IsValid(const FirstFrameLinePass& pass, std::u16string_view text)
{
    return !text.empty() && pass.checkWord(text) == kWordFound;
}

void WriteCode(LineNode* cell, uint8_t code)
{
    CellCandidateBlock& block = cell->result;
    if (block.count > 0 && block.candidates[0] == code)
        return;
    if (PromoteIfPresent(block, code) != 0)
        return;
    // An empty block has no last candidate to replace, so the code becomes its only one.
    if (block.count == 0) {
        block.count = 1;
        block.candidates[0] = code;
        block.distances[0] = 1;
        return;
    }
    ReplaceLastCandidate(block, code);
}

int32_t GapBetween(const LineNode* left, const LineNode* right)
{
    return std::max(0, right->box.left - left->box.right);
}

bool InsertSpaceBefore(FirstFrameLinePass& pass, LineNode* cell, int32_t left)
{
    // The space keeps at least one column before the cell: with the cell's left edge at 40, a
    // given left of 45 yields columns 39 to 39.
    const LineBox box {static_cast<int16_t>(std::min<int32_t>(left, cell->box.left - 1)), cell->box.top,
        static_cast<int16_t>(cell->box.left - 1), cell->box.bottom};
    LineNode* space
        = InsertComponentNode(pass.area, FirstTextLine(pass.area), cell->previous, cell, box, cell->creationValue);
    if (space == nullptr)
        return false;
    MakeSpaceNode(space);
    return true;
}

} // namespace western_words
