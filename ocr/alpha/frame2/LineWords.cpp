/*
 * Cuts a line's node list into lower-case words and puts them to the module's word test. A caller
 * steps through the line by passing the returned after node back to NextWordText as the next
 * start; a null first means that no word was left. Text and nodes grow in pairs, so a character's
 * index finds its cell.
 */
#include "ocr/alpha/frame2/LineWords.h"

#include "ocr/alpha/frame2/SecondFrameLinePass.h"

namespace {

bool isSign(const SecondFrameLinePass& pass, const LineNode* n)
{
    return pass.kindOf(n) == kKindSymbol;
}

char wordLetter(const SecondFrameLinePass& pass, const LineNode* n)
{
    const uint16_t cls = pass.firstClass(n);
    const auto c = static_cast<char>(cls < pass.tables.classCodes.size() ? pass.tables.classCodes[cls] & 0xFF : 0);
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    if (c == '0')
        return 'o';
    if (c == '1' && (n->positionFlags & 0x4) != 0)
        return 'l';
    return c;
}

} // namespace

EnglishWordText NextWordText(const SecondFrameLinePass& pass, LineNode* start, bool italic)
{
    EnglishWordText word;
    LineNode* n = start;
    while (n != nullptr && (n->spaceFlag != 0 || isSign(pass, n)))
        n = n->next;
    word.first = n;
    for (; n != nullptr; n = n->next) {
        if (n->spaceFlag != 0) {
            word.after = n->next;
            break;
        }
        if (isSign(pass, n)) {
            const LineNode* next = n->next;
            // An italic "/" stays only when a cell that is neither space nor sign follows; a
            // trailing one ends the word.
            const bool slashInWord
                = italic && pass.reads(n, U'/') && next != nullptr && next->spaceFlag == 0 && !isSign(pass, next);
            if (!slashInWord) {
                word.after = n->next;
                break;
            }
        }
        // Cells past the limit are dropped but still walked, so a 30-letter run gives 25
        // characters and its tail starts no new word.
        if (word.text.size() < kWordTextLetters) {
            word.text.push_back(wordLetter(pass, n));
            word.nodes.push_back(n);
        }
    }
    return word;
}

int CheckEnglishWord(const SecondFrameLinePass& pass, std::string_view text)
{
    const std::u16string word(text.begin(), text.end());
    return pass.checkWord(word) == kWordFound ? 1 : -1;
}

bool HasNoChildren(const LineNode* node)
{
    return node->firstChild == nullptr;
}
