/*
 * Reads word texts out of a linked line of recognised cells, taking the first candidate class of
 * each cell as its letter. Words are bounded in two ways: ExtractWordAt and wordWithSlot stop at
 * symbol classes, while mergeWordFrom and wordWithout stop only at a short set of punctuation
 * characters, so that a hyphen or a period stays inside. The last function judges from the gap
 * whether a small letter and a capital belong to separate words.
 */
#include "ocr/alpha/common/WordTexts.h"

#include "ocr/core/CodePages.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr std::u16string_view kWordBreakers = u"!@#$%&*=+;\"?";

} // namespace

uint16_t WordReader::firstClass(const LineNode* cell) const
{
    return cell->result.count > 0 ? cell->result.candidates[0] : kNoClass;
}

bool WordReader::isSymbol(const LineNode* cell) const
{
    const uint16_t cls = firstClass(cell);
    return cls < tables.kinds.size() && tables.kinds[cls] == kKindSymbol;
}

bool WordReader::isWordBreaker(const LineNode* cell) const
{
    const uint16_t cls = firstClass(cell);
    // A class outside the code table, as for a cell without candidates, does not end the word.
    if (cls >= tables.classCodes.size())
        return false;
    const uint16_t code = tables.classCodes[cls];
    // Codes are compared without conversion, so only those below 128 are taken.
    return code < 128 && kWordBreakers.find(static_cast<char16_t>(code)) != std::u16string_view::npos;
}

char16_t UnitOfCode(const ClassTables& tables, uint16_t code)
{
    if (tables.codeForm == CodeForm::Utf16)
        return static_cast<char16_t>(code);
    return CodePageUnit(static_cast<uint8_t>(code & 0xFF), tables.languageCode);
}

char16_t WordLetterOfCode(const ClassTables& tables, uint16_t code)
{
    if (tables.codeForm == CodeForm::Utf16)
        return static_cast<char16_t>(code);
    // The 8-bit code is folded before it is converted, the step UnitOfCode leaves out; a UTF-16
    // code keeps its case.
    const uint8_t small = CharClassOfCodePageChar(tables.languageCode, static_cast<uint8_t>(code & 0xFF));
    return CodePageUnit(small, tables.languageCode);
}

char16_t WordReader::letterOfClass(uint16_t cls) const
{
    // A class without a code still yields a letter, so the text stays in step with the cells.
    return WordLetterOfCode(tables, cls < tables.classCodes.size() ? tables.classCodes[cls] : uint16_t {'?'});
}

char16_t WordReader::letterOf(const LineNode* cell) const
{
    return letterOfClass(firstClass(cell));
}

WordText ExtractWordAt(const WordReader& reader, LineNode* start, bool slashJoins)
{
    WordText word;
    LineNode* cell = start;
    while (cell != nullptr && (cell->spaceFlag != 0 || reader.isSymbol(cell)))
        cell = cell->next;
    if (cell == nullptr)
        return word;
    word.first = cell;
    const uint16_t slash = reader.tables.classOf(U'/');
    for (; cell != nullptr; cell = cell->next) {
        if (cell->spaceFlag != 0)
            break;
        if (reader.isSymbol(cell)) {
            const LineNode* after = cell->next;
            // A slash joins only when a non-symbol cell follows directly: "and/or" is one text,
            // slash included, while "and/ or" ends at the slash.
            const bool joins = slashJoins && reader.firstClass(cell) == slash && after != nullptr
                && after->spaceFlag == 0 && !reader.isSymbol(after);
            if (!joins)
                break;
        }
        // Letters beyond the limit are dropped but the walk goes on, so end is still the real end
        // of the word.
        if (static_cast<int>(word.text.size()) < reader.rules.textLetters)
            word.text.push_back(reader.letterOf(cell));
    }
    word.end = cell;
    word.nextStart = cell != nullptr ? cell->next : nullptr;
    return word;
}

WordText WordReader::mergeWordFrom(LineNode* start) const
{
    WordText word;
    LineNode* cell = start;
    while (cell != nullptr && (cell->spaceFlag != 0 || isWordBreaker(cell)))
        cell = cell->next;
    if (cell == nullptr)
        return word;
    word.first = cell;
    for (; cell != nullptr && cell->spaceFlag == 0 && !isWordBreaker(cell); cell = cell->next) {
        if (static_cast<int>(word.text.size()) < rules.textLetters)
            word.text.push_back(letterOf(cell));
    }
    word.end = cell;
    word.nextStart = cell != nullptr ? cell->next : nullptr;
    return word;
}

std::u16string WordReader::wordWithout(const LineNode* cell, bool skipNext, int& position) const
{
    // The given cell itself is never tested, so the word spans it even when it is a breaker.
    auto inWord = [&](const LineNode* c) { return c->spaceFlag == 0 && !isWordBreaker(c); };
    const LineNode* first = cell;
    while (first->previous != nullptr && inWord(first->previous))
        first = first->previous;
    std::u16string text;
    position = 0;
    for (const LineNode* c = first; c != nullptr && (c == cell || inWord(c)); c = c->next) {
        if (c == cell) {
            position = static_cast<int>(text.size());
            // For "abcd" with the cell at b, the text is "acd", or "ad" with skipNext; position is
            // 1 in both.
            if (skipNext && c->next != nullptr)
                c = c->next;
            continue;
        }
        text.push_back(letterOf(c));
        if (static_cast<int>(text.size()) >= rules.textLetters)
            break;
    }
    return text;
}

std::u16string WordReader::wordWithSlot(const LineNode* cell, int& position, int& letters, int slots) const
{
    auto inWord = [&](const LineNode* c) { return c->spaceFlag == 0 && !isSymbol(c); };
    const LineNode* first = cell;
    while (first->previous != nullptr && inWord(first->previous))
        first = first->previous;
    std::u16string text;
    position = 0;
    letters = 0;
    for (const LineNode* c = first; c != nullptr && (c == cell || inWord(c)) && letters < rules.textLetters;
         c = c->next) {
        if (c == cell) {
            position = static_cast<int>(text.size());
            // The letter is repeated to fill the slots: "abc" with the cell at b and three slots
            // gives "abbbc" and position 1. The count of letters stays 3, as it counts cells, so
            // the text may exceed textLetters.
            text.append(static_cast<size_t>(std::max(slots - 1, 0)), letterOf(c));
        }
        text.push_back(letterOf(c));
        ++letters;
    }
    return text;
}

bool BreaksAtCaseChange(char16_t letter, char16_t next, double gap, double spaceThreshold, bool italic)
{
    if (!(letter >= u'a' && letter <= u'z' && next >= u'A' && next <= u'Z'))
        return false;
    // A threshold of 15 gives a limit of 10 for italic and 12.5 for upright text.
    const double limit = italic ? 2.0 * spaceThreshold / 3.0 : 4.0 * spaceThreshold / 5.0 + 0.5;
    // The tolerance lets a gap equal to the limit break despite rounding.
    return gap > limit || std::fabs(gap - limit) <= 0.000001;
}
