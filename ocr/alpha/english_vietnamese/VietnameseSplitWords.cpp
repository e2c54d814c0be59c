/*
 * Builds the lower-case word around a cell and tries the letters of a cut in it. The gathering
 * puts copies of the cell's letter into the caller's buffer and reports where they begin; the
 * check writes the pieces over those copies and asks the dictionary. The copies must be as many as
 * the pieces, since the check does not move the terminator.
 */
#include "ocr/alpha/english_vietnamese/VietnameseSplitWords.h"

#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/common/WordTexts.h"
#include "ocr/alpha/english_vietnamese/VietnameseEntryPoints.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"

#include <algorithm>
#include <string>

void GatherVietnameseWordAroundCell(const LineNode* cell, char16_t* word, int* position, int* length, int16_t slots)
{
    *length = 0;
    if (cell == nullptr)
        return;
    const WordReader reader {vietnameseModule().tables(), kVietnameseModule.words};
    if (cell->spaceFlag != 0 || reader.isSymbol(cell))
        return;
    int at = 0;
    int letters = 0;
    std::u16string text = reader.wordWithSlot(cell, at, letters, std::max<int16_t>(slots, 1));
    std::transform(text.begin(), text.end(), text.begin(), VietnameseToLower);
    std::copy(text.begin(), text.end(), word);
    word[text.size()] = 0;
    *position = at;
    *length = letters;
}

bool CheckVietnameseWordWithPieces(
    uint16_t* distances, const uint16_t* classes, int16_t n, char16_t* word, int position)
{
    const ClassTables& tables = vietnameseModule().tables();
    for (int16_t i = 0; i < n; ++i) {
        const uint16_t cls = classes[i];
        if (cls >= tables.kinds.size() || tables.kinds[cls] == kKindDigit || tables.kinds[cls] == kKindSymbol)
            return false;
        word[position + i] = VietnameseToLower(static_cast<char16_t>(tables.classCodes[cls]));
    }
    // Zero is the answer for a word that was found. On a miss the pieces' letters stay in the
    // buffer, though the distances are untouched.
    if (LookupVietnameseWord(word) != 0)
        return false;
    for (int16_t i = 0; i < n; ++i)
        distances[i] = static_cast<uint16_t>(5 * distances[i] / 6);
    return true;
}

int CountUtf16DigitsOutsideSpan(const char16_t* word, int start, int16_t length)
{
    const std::u16string_view text(word);
    // A negative start or length becomes 0 before the cast, which would otherwise turn it into a
    // huge unsigned value.
    return CountWordDigitsOutsideSpan(
        text, static_cast<size_t>(std::max(start, 0)), static_cast<size_t>(std::max<int16_t>(length, 0)));
}
