/*
 * Supplies the Russian and Greek passes with dictionary lookups, word cutting and look-alike
 * letters of the other script. Lookups check the length first and then ask the dictionary, either
 * one given by the caller or the module's own. Word cutting walks the cells of a line and collects
 * the first candidates as small letters. Look-alikes come from constant pair maps, applied to a
 * letter, a text or a recogniser class; a class passes through its code page letter and back.
 */
#include "ocr/alpha/russian-greek/RussianGreekWords.h"

#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/core/CodePages.h"

#include <array>
#include <utility>

namespace {

// Lengths count UTF-16 units, and both ends are included: a Russian word of 21 letters is looked
// up, while one of 22 needs the long variant.
constexpr size_t kShortestWord = 2;
constexpr size_t kLongestCheckedRussianWord = 21;
constexpr size_t kLongestRussianWord = 25;
constexpr size_t kLongestGreekWord = 30;
constexpr uint16_t kRussianLanguage = 17;
constexpr uint16_t kGreekLanguage = 25;

int lookupWithin(const WordDictionary& words, std::u16string_view word, size_t longest)
{
    // The length decides before the file is read.
    if (word.size() < kShortestWord || word.size() > longest)
        return kWordNoAnswer;
    return LookupWord(words, word);
}

bool isNonWordCharacter(char16_t c)
{
    // Takes in the hyphen and the apostrophe, so both end a word in NextLineWord. Digits and the
    // space are not in these ranges.
    const bool asciiPunctuation
        = (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
    return asciiPunctuation || c == u'«' || c == u'»' || c == u'№';
}

// A look-alike map: pairs of (letter, look-alike), searched in order.
using LookAlikeMap = std::u16string_view;

// The maps are not one-to-one: в and В both become Latin B, and B comes back as В, so a round trip
// can change the case.
constexpr LookAlikeMap kToCyrillic = u"0ОOО3З6бAАBВCСDДEЕHНKКMМPРTТmТXХaаbЬcсeеkкnпoоpрrгuИxхyу";
constexpr LookAlikeMap kToLatinFromCyrillic = u"АAВBвBДDЕEЗ3з3ИuиuКKМMмMНHнHОOПnпnРPСCТTтTУyуyХXЬbьbаaб6гrеeкkоoрpсcхx";
constexpr LookAlikeMap kToGreek = u"0ΟOΟAΑBΒEΕHΗIΙKΚMΜNΝPΡTΤUυuυVνvνXΧYΥZΖzΖ^ΛaαeθiίkκlιtιnηoοpρrΓwωxχ";
constexpr LookAlikeMap kToLatinFromGreek = u"ΆAΑAΔAΈEΕEεEΉHΗHΊIΙIΪIΌOΟOΎYΥYγYΒBΓrΖZΘeθeΚKΛ^ΜMΝNΠnηnπnΡPΤTτTΧXίiϊiαaι"
                                           u"lκkμuνvοoυoρpχxωw";

char16_t mapLetter(LookAlikeMap map, char16_t c)
{
    // Steps by two so that only the first letter of a pair is compared. A letter not found is
    // returned as it came, so mixed text can be mapped whole.
    for (size_t i = 0; i + 1 < map.size(); i += 2) {
        if (map[i] == c)
            return map[i + 1];
    }
    return c;
}

bool inMap(LookAlikeMap map, char16_t c)
{
    for (size_t i = 0; i + 1 < map.size(); i += 2) {
        if (map[i] == c)
            return true;
    }
    return false;
}

std::u16string mapText(LookAlikeMap map, std::u16string_view text)
{
    // Letters are replaced one for one, so positions in the result still match those in the
    // source.
    std::u16string out(text);
    for (char16_t& c : out)
        c = mapLetter(map, c);
    return out;
}

bool isSmallLatin(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

bool isCapitalLatin(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

char16_t smallLetter(char16_t c, uint16_t language)
{
    const std::optional<uint8_t> byte = UnicodeToCodePage(c, language);
    // A character that the code page lacks has no fold here and is kept.
    if (!byte)
        return c;
    // Any language other than Russian gets the Greek fold.
    const uint8_t lower = language == kRussianLanguage ? LowerRussianChar(*byte) : LowerGreekChar(*byte);
    return CodePageUnit(lower, language);
}

} // namespace

int LookupRussianWord(const WordDictionary& words, std::u16string_view word)
{
    return lookupWithin(words, word, kLongestCheckedRussianWord);
}

int LookupRussianWordLong(const WordDictionary& words, std::u16string_view word)
{
    return lookupWithin(words, word, kLongestRussianWord);
}

int LookupGreekWord(const WordDictionary& words, std::u16string_view word)
{
    return lookupWithin(words, word, kLongestGreekWord);
}

int LookupGreekWordFolded(const WordDictionary& words, std::u16string_view word)
{
    std::u16string folded(word);
    // Folds a copy, so capitals and small letters ask the same question; LookupGreekWord passes
    // the word on as written.
    for (char16_t& c : folded)
        c = smallLetter(c, kGreekLanguage);
    return lookupWithin(words, folded, kLongestGreekWord);
}

int LookupRussianWord(std::u16string_view word)
{
    return LookupRussianWord(russianModule().wordDictionary(), word);
}

int LookupRussianWordLong(std::u16string_view word)
{
    return LookupRussianWordLong(russianModule().wordDictionary(), word);
}

int LookupGreekWord(std::u16string_view word)
{
    return LookupGreekWord(greekModule().wordDictionary(), word);
}

int LookupGreekWordFolded(std::u16string_view word)
{
    return LookupGreekWordFolded(greekModule().wordDictionary(), word);
}

uint8_t LowerRussianChar(uint8_t c)
{
    // Letters move up by 0x20, as 0xC0 to 0xE0. The pair 0xA8 and 0xB8 lies only 0x10 apart and
    // needs its own case.
    if ((c >= 0x41 && c <= 0x5A) || (c >= 0xC0 && c <= 0xDF))
        return static_cast<uint8_t>(c + 0x20);
    return c == 0xA8 ? uint8_t {0xB8} : c;
}

uint8_t LowerGreekChar(uint8_t c)
{
    // Only these two ranges are folded; capitals with codes outside them come back unchanged.
    if ((c >= 0x41 && c <= 0x5A) || (c >= 0xC1 && c <= 0xDB))
        return static_cast<uint8_t>(c + 0x20);
    return c;
}

// Both arrays must hold at least n bytes. The order is that of the folded byte values, so 0xC1 and
// 0xE1 compare equal, and an n of 0 gives 0.
int CompareGreekWord(const uint8_t* query, const uint8_t* entry, int16_t n)
{
    for (int16_t i = 0; i < n; ++i) {
        const uint8_t a = LowerGreekChar(query[i]);
        const uint8_t b = LowerGreekChar(entry[i]);
        if (a != b)
            return a > b ? 1 : -1;
    }
    return 0;
}

// Returns 1 whether or not a word was found, so a caller must test first for null to know that the
// line is finished.
int NextLineWord(const ModuleConstants& module, const ClassTables& tables, LineNode* start, LineNode*& first,
    LineNode*& next, std::u16string& text, bool allowSlash)
{
    text.clear();
    const size_t letters = static_cast<size_t>(module.words.textLetters);
    // A cell without a usable class reads as a space, which isNonWordCharacter does not reject, so
    // it stays in the word and leaves a blank in the text.
    auto characterOf = [&](const LineNode* c) -> char16_t {
        return c->result.count > 0 && c->result.candidates[0] < tables.classCount
            ? module.classCharacter(c->result.candidates[0])
            : u' ';
    };
    auto isWordCell = [&](const LineNode* c) { return c->spaceFlag == 0 && !isNonWordCharacter(characterOf(c)); };
    LineNode* c = start;
    while (c != nullptr && !isWordCell(c))
        c = c->next;
    first = c;
    next = nullptr;
    if (c == nullptr)
        return 1;
    for (; c != nullptr; c = c->next) {
        if (c->spaceFlag != 0)
            break;
        if (!isWordCell(c)) {
            // A slash is kept only when a word cell follows it, so one at the end of a word still
            // ends it.
            const bool slashInWord = allowSlash && characterOf(c) == u'/' && c->next != nullptr && isWordCell(c->next);
            if (!slashInWord)
                break;
        }
        // Letters past the limit are dropped from the text, but the walk goes on, so next still
        // lands beyond the whole word.
        if (text.size() < letters)
            text.push_back(smallLetter(characterOf(c), module.languageCode));
    }
    // Steps over the cell that ended the word. It is null when the line ran out, or when that cell
    // was the last.
    next = c != nullptr ? c->next : nullptr;
    return 1;
}

int NextRussianWord(LineNode* start, LineNode*& first, LineNode*& next, std::u16string& text, bool allowSlash)
{
    return NextLineWord(kRussianModule, russianModule().tables(), start, first, next, text, allowSlash);
}

int NextGreekWord(LineNode* start, LineNode*& first, LineNode*& next, std::u16string& text, bool allowSlash)
{
    return NextLineWord(kGreekModule, greekModule().tables(), start, first, next, text, allowSlash);
}

std::u16string ToCyrillicLookAlikes(std::u16string_view text)
{
    return mapText(kToCyrillic, text);
}

std::u16string ToLatinLookAlikes(std::u16string_view text)
{
    return mapText(kToLatinFromCyrillic, text);
}

std::u16string ToGreekLookAlikes(std::u16string_view text)
{
    return mapText(kToGreek, text);
}

std::u16string GreekToLatinLookAlikes(std::u16string_view text)
{
    std::u16string out = mapText(kToLatinFromGreek, text);
    // The map works letter by letter, so this corrects its result by context: "ατ" maps to "aT"
    // and becomes "ar", while "ΑΓΑ" maps to "ArA" and becomes "ATA". The letter before has already
    // been corrected, so "αττ" ends as "arr".
    for (size_t i = 1; i < out.size(); ++i) {
        char16_t& c = out[i];
        if ((c == u'I' || c == u'T') && isSmallLatin(out[i - 1]))
            c = c == u'I' ? u'l' : u'r';
        else if (c == u'r' && isCapitalLatin(out[i - 1]) && i + 1 < out.size() && isCapitalLatin(out[i + 1]))
            c = u'T';
    }
    return out;
}

char16_t CyrillicLookAlike(char16_t c)
{
    return mapLetter(kToCyrillic, c);
}

char16_t LatinLookAlikeOfCyrillic(char16_t c)
{
    return mapLetter(kToLatinFromCyrillic, c);
}

char16_t GreekLookAlike(char16_t c)
{
    return mapLetter(kToGreek, c);
}

char16_t LatinLookAlikeOfGreek(char16_t c)
{
    return mapLetter(kToLatinFromGreek, c);
}

namespace {

uint16_t lookAlikeClass(const ClassTables& tables, uint16_t cls, char16_t (*lookAlike)(char16_t))
{
    // The conversion below takes a single byte, so a class outside the table or with a larger code
    // is returned as it is.
    if (cls >= tables.classCodes.size() || tables.classCodes[cls] > 0xFF)
        return cls;
    const char16_t letter = CodePageUnit(static_cast<uint8_t>(tables.classCodes[cls]), tables.languageCode);
    const uint16_t twin = tables.classOf(lookAlike(letter));
    // If the look-alike has no class in these tables, the original class stands, so callers get
    // back a class they can use.
    return twin == kNoClass ? cls : twin;
}

} // namespace

uint16_t CyrillicLookAlikeClass(const ClassTables& tables, uint16_t cls)
{
    return lookAlikeClass(tables, cls, CyrillicLookAlike);
}

uint16_t LatinLookAlikeClassOfCyrillic(const ClassTables& tables, uint16_t cls)
{
    return lookAlikeClass(tables, cls, LatinLookAlikeOfCyrillic);
}

uint16_t GreekLookAlikeClass(const ClassTables& tables, uint16_t cls)
{
    return lookAlikeClass(tables, cls, GreekLookAlike);
}

uint16_t LatinLookAlikeClassOfGreek(const ClassTables& tables, uint16_t cls)
{
    return lookAlikeClass(tables, cls, LatinLookAlikeOfGreek);
}

bool HasRussianScriptTwin(char16_t c)
{
    // One map is keyed by the Latin side and the other by the Cyrillic, so letters of both scripts
    // are found, as are the digits 0, 3 and 6.
    return inMap(kToCyrillic, c) || inMap(kToLatinFromCyrillic, c);
}

bool HasGreekScriptTwin(char16_t c)
{
    return inMap(kToGreek, c) || inMap(kToLatinFromGreek, c);
}
