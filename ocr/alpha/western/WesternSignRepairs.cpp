// Signs that stand for letters in Western European words: a capital I before an apostrophe is the
// l of an elided article in French and Italian ("I'homme"), and a ")" or "/" inside a word the
// dictionary does not know is a bar read at the baseline, an "l" or an "i", when that makes it a
// word.

#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/LinePass.h"
#include "ocr/alpha/western/WesternEuropeanConstants.h"

#include <string>
#include <vector>

namespace {

constexpr std::u32string_view kWordSigns = U"()/[\\-";
constexpr size_t kShortestWord = 4;

uint16_t firstClass(const LineNode* cell)
{
    return cell != nullptr && cell->result.count > 0 ? cell->result.candidates[0] : kNoClass;
}

void take(LineNode* cell, uint16_t cls)
{
    if (PromoteIfPresent(cell->result, cls) == 0)
        ReplaceLastCandidate(cell->result, cls);
}

bool isWordCell(const LinePass& pass, const LineNode* cell)
{
    const uint16_t cls = firstClass(cell);
    if (cell->spaceFlag != 0 || cls == kNoClass)
        return false;
    return (pass.tables.kinds[cls] & 1) != 0 || pass.isOneOf(cls, kWordSigns);
}

// The first of the signs in the word becomes the first of the letters that makes it valid.
void readSignAsLetter(
    const LinePass& pass, const std::vector<LineNode*>& cells, char32_t sign, std::u32string_view letters)
{
    std::string text;
    for (const LineNode* c : cells)
        text.push_back(pass.reader.letterOf(c));
    if (text.size() < kShortestWord || pass.checkWord(text) == kWordFound)
        return;
    for (size_t i = 0; i < cells.size(); ++i) {
        // A ")" closing the word is a bracket.
        if (!pass.is(firstClass(cells[i]), sign) || (sign == U')' && i + 1 == cells.size()))
            continue;
        for (const char32_t letter : letters) {
            const uint16_t cls = pass.tables.classOf(letter);
            text[i] = pass.reader.letterOfClass(cls);
            if (pass.checkWord(text) == kWordFound) {
                take(cells[i], cls);
                return;
            }
        }
        return;
    }
}

} // namespace

bool RepairSignsInWords(LinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return true;
    const uint16_t bar = pass.tables.classOf(U'I');
    const uint16_t l = pass.tables.classOf(U'l');
    if (pass.variant == 2 || pass.variant == 5) {
        for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
            if (c->spaceFlag == 0 && firstClass(c) == bar && c->next != nullptr && c->next->spaceFlag == 0
                && pass.is(firstClass(c->next), U'\''))
                take(c, l);
        }
    }
    std::vector<LineNode*> cells;
    for (LineNode* c = textLine->firstChild;; c = c->next) {
        if (c != nullptr && isWordCell(pass, c)) {
            cells.push_back(c);
            continue;
        }
        if (!cells.empty()) {
            readSignAsLetter(pass, cells, U'/', U"il");
            readSignAsLetter(pass, cells, U')', U"l");
        }
        cells.clear();
        if (c == nullptr)
            break;
    }
    return true;
}
