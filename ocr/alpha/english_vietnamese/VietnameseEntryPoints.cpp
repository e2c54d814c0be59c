/*
 * Answers questions about Vietnamese words, classes and vowels from the module's dictionary and
 * tables. Both word look-ups end in the same list search and differ in where the reader comes from
 * and how the answer is coded. The two word walks share one routine and differ in whether a cell's
 * first candidate is taken as a class or a code, so the caller must pick the one that fits the
 * line's state.
 */
#include "ocr/alpha/english_vietnamese/VietnameseEntryPoints.h"

#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"

#include <algorithm>
#include <string_view>

namespace {

// The room of a word buffer: 21 units and the terminator.
constexpr size_t kWordUnits = vietnamese::kLongestWord + 1;

// Each family's classes in the order searched: the marked O, o, U, u.
constexpr std::u16string_view kVowelFamilies[]
    = {u"ÒÓÔÕƠỌỎỐỒỔỖỘỚỜỞỠỢ", u"òóôõơọỏốồổỗộớờởỡợ", u"ÙÚŨƯỤỦỨỪỬỮỰ", u"ùúũưụủứừửữự"};

ByteReader dictionaryReader()
{
    const MappedDataFile file = vietnameseModule().dictionary();
    return file.mapped() ? ByteReader(file.base, static_cast<size_t>(file.size)) : ByteReader();
}

// The class of a cell's first candidate, which holds a class or, after the conversion, its code.
uint16_t firstClass(const ClassTables& tables, const LineNode* cell, bool codes)
{
    const uint16_t first = cell->result.candidates[0];
    return codes ? tables.classOfCode(first) : first;
}

// Letters, digits and the guillemets; not the ASCII signs, which are the last shared classes.
bool isWordCell(const ClassTables& tables, const LineNode* cell, bool codes)
{
    if (cell->spaceFlag != 0 || cell->result.count == 0)
        return false;
    const uint16_t cls = firstClass(tables, cell, codes);
    // A code without a class is refused before kinds is indexed; classes past the shared ones
    // count as word cells without a look at kinds.
    return cls != kNoClass && (cls >= kLettersDigitsAndSymbols.size() || tables.kinds[cls] != kKindSymbol);
}

int nextWord(LineNode* start, LineNode** first, LineNode** after, char16_t* word, bool joinSlash, bool codes)
{
    const ClassTables& tables = vietnameseModule().tables();
    const uint16_t slash = tables.classOf(U'/');
    LineNode* cell = start;
    while (cell != nullptr && !isWordCell(tables, cell, codes))
        cell = cell->next;
    *first = cell;
    *after = nullptr;
    size_t length = 0;
    while (cell != nullptr && cell->spaceFlag == 0) {
        if (!isWordCell(tables, cell, codes)) {
            // With joinSlash "km/h" is one word, while in "km/ " the slash ends it, since no word
            // cell follows.
            const bool slashJoins = joinSlash && firstClass(tables, cell, codes) == slash && cell->next != nullptr
                && isWordCell(tables, cell->next, codes);
            if (!slashJoins) {
                *after = cell->next;
                break;
            }
        }
        // Units past the 21st are dropped but their cells are still walked. A word of 25 letters
        // is stored as 21 units, one more than a dictionary word may have, so its cut form cannot
        // match.
        if (length < kWordUnits)
            word[length++]
                = VietnameseToLower(static_cast<char16_t>(tables.classCodes[firstClass(tables, cell, codes)]));
        cell = cell->next;
    }
    if (cell != nullptr && cell->spaceFlag != 0)
        *after = cell->next;
    word[length] = 0;
    return 1;
}

} // namespace

int LookupVietnameseWord(const char16_t* word)
{
    return LookUpVietnameseWordList(dictionaryReader(), std::u16string_view(word));
}

int CheckVietnameseWord(const WordDictionary& words, std::u16string_view word)
{
    const int found = LookUpVietnameseWordList(words.available() ? words.reader() : ByteReader(), word);
    // An answer of -2, no dictionary or no word of that length, becomes kWordNoAnswer and so stays
    // apart from a true miss.
    return found == 0 ? kWordFound : found == -1 ? kWordNotFound : kWordNoAnswer;
}

uint16_t VietnameseCodeToClass(uint16_t code)
{
    const uint16_t cls = vietnameseModule().tables().classOfCode(code);
    return cls == kNoClass ? kNoVietnameseClass : cls;
}

int VietnameseVowelFamily(int cls)
{
    if (cls < 0 || cls >= kVietnameseModule.classCount())
        return 0;
    const char16_t c = kVietnameseModule.classCharacter(static_cast<size_t>(cls));
    for (size_t family = 0; family < std::size(kVowelFamilies); ++family) {
        // The string's index plus one is the family: "ơ", in the second string, gives 2.
        // Reordering the strings would change the answers.
        if (kVowelFamilies[family].find(c) != std::u16string_view::npos)
            return static_cast<int>(family) + 1;
    }
    return 0;
}

int NextVietnameseWord(LineNode* start, LineNode** first, LineNode** after, char16_t* word, bool joinSlash)
{
    return nextWord(start, first, after, word, joinSlash, false);
}

int NextVietnameseCodeWord(LineNode* start, LineNode** first, LineNode** after, char16_t* word, bool joinSlash)
{
    // Needs candidates already converted to codes; each is mapped back to its class before the
    // kinds are read.
    return nextWord(start, first, after, word, joinSlash, true);
}

int CountUtf16Digits(const char16_t* text)
{
    int digits = 0;
    for (; *text != 0; ++text)
        digits += *text >= u'0' && *text <= u'9' ? 1 : 0;
    return digits;
}
