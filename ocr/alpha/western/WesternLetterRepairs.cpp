#include "ocr/alpha/western/WesternLetterRepairs.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/western/WesternCodeWords.h"
#include "ocr/alpha/western/WesternEuropeanModule.h"
#include "ocr/alpha/western/WesternWordCheck.h"

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// clang-format off
constexpr Misreading kOneForOne[] = {
    {u"R", u"A"}, {u"G", u"C"}, {u"O", u"C"}, {u"E", u"F"}, {u"C", u"G"}, {u"a", u"G"}, {u"M", u"H"}, {u"l", u"I"},
    {u"o", u"a"}, {u"á", u"a"}, {u"h", u"b"}, {u"o", u"c"}, {u"c", u"e"}, {u"é", u"e"}, {u"E", u"f"}, {u"l", u"f"},
    {u"t", u"f"}, {u"9", u"g"}, {u"y", u"g"}, {u"b", u"h"}, {u"J", u"i"}, {u"j", u"i"}, {u"l", u"i"}, {u"ì", u"i"},
    {u"í", u"i"}, {u"i", u"j"}, {u"1", u"l"}, {u"I", u"l"}, {u"J", u"l"}, {u"i", u"l"}, {u"j", u"l"}, {u"í", u"l"},
    {u"o", u"n"}, {u"n", u"o"}, {u"u", u"o"}, {u"v", u"o"}, {u"ó", u"o"}, {u"þ", u"p"}, {u"l", u"r"}, {u"5", u"s"},
    {u"f", u"t"}, {u"r", u"t"}, {u"o", u"u"}, {u"v", u"u"}, {u"ú", u"u"}, {u"ù", u"u"}, {u"y", u"v"}, {u"v", u"y"},
    {u"B", u"ß"}, {u"A", u"Ä"}, {u"A", u"Å"}, {u"O", u"Ö"}, {u"é", u"ß"}, {u"a", u"á"}, {u"ó", u"á"}, {u"a", u"ä"},
    {u"å", u"ä"}, {u"ö", u"ä"}, {u"â", u"å"}, {u"ã", u"å"}, {u"ä", u"å"}, {u"è", u"å"}, {u"ð", u"ç"}, {u"e", u"é"},
    {u"i", u"í"}, {u"l", u"í"}, {u"o", u"ó"}, {u"á", u"ó"}, {u"ï", u"ó"}, {u"í", u"õ"}, {u"o", u"ö"}, {u"u", u"ú"},
    {u"o", u"ü"}, {u"ä", u"ü"},
};
constexpr Misreading kOneForTwo[] = {
    {u"M", u"AA"}, {u"n", u"CT"}, {u"H", u"FI"}, {u"U", u"LI"}, {u"U", u"LT"}, {u"W", u"LU"}, {u"w", u"LU"},
    {u"n", u"TT"}, {u"d", u"cl"}, {u"a", u"ct"}, {u"d", u"ct"}, {u"d", u"ci"}, {u"H", u"ff"}, {u"A", u"fi"},
    {u"h", u"fi"}, {u"ñ", u"fi"}, {u"A", u"fl"}, {u"H", u"fl"}, {u"n", u"fl"}, {u"h", u"fr"}, {u"A", u"ft"},
    {u"h", u"ft"}, {u"ñ", u"ft"}, {u"k", u"ic"}, {u"U", u"il"}, {u"ü", u"il"}, {u"m", u"in"}, {u"u", u"ir"},
    {u"k", u"le"}, {u"U", u"li"}, {u"b", u"li"}, {u"ü", u"li"}, {u"U", u"lj"}, {u"U", u"ll"}, {u"u", u"ll"},
    {u"ü", u"ll"}, {u"h", u"lt"}, {u"m", u"ln"}, {u"m", u"ni"}, {u"m", u"nn"}, {u"m", u"re"}, {u"æ", u"re"},
    {u"n", u"ri"}, {u"m", u"rn"}, {u"m", u"ro"}, {u"m", u"rr"}, {u"n", u"rr"}, {u"n", u"rt"}, {u"m", u"ru"},
    {u"U", u"ti"}, {u"ü", u"ti"}, {u"d", u"tl"}, {u"n", u"tt"}, {u"u", u"tt"}, {u"ä", u"tt"}, {u"M", u"ÄÄ"},
    {u"ð", u"íô"},
};
constexpr Misreading kTwoForOne[] = {
    {u"fl", u"H"}, {u"NI", u"M"}, {u"IV", u"N"}, {u"lv", u"N"}, {u"ci", u"d"}, {u"cl", u"d"}, {u"ll", u"h"},
    {u"lr", u"h"}, {u"lc", u"k"}, {u"in", u"m"}, {u"ln", u"m"}, {u"nz", u"m"}, {u"nl", u"m"}, {u"rn", u"m"},
    {u"rr", u"m"}, {u"zn", u"m"}, {u"xn", u"m"}, {u"ii", u"n"}, {u"lt", u"n"}, {u"ri", u"n"}, {u"\\/u", u"v"},
    {u"vv", u"w"}, {u"re", u"æ"}, {u"ii", u"ü"}, {u"ij", u"ü"}, {u"ti", u"ü"},
};
constexpr Misreading kThreeForOne[] = {{u"iii", u"m"}};
constexpr Misreading kTwoForTwo[] = {
    {u"Ij", u"Li"}, {u"Fb", u"Pa"}, {u"hJ", u"fu"}, {u"hl", u"fu"}, {u"ht", u"fu"}, {u"ld", u"ki"}, {u"ld", u"kl"},
    {u"ld", u"kt"}, {u"Ii", u"ll"}, {u"ii", u"ll"}, {u"it", u"ll"}, {u"tl", u"ll"}, {u"(m", u"on"}, {u"cm", u"on"},
    {u"rm", u"on"}, {u"nn", u"rm"}, {u"mz", u"rm"}, {u"nJ", u"ru"}, {u"lu", u"ur"}, {u"dz", u"ch"}, {u"nu", u"ma"},
    {u"ðj", u"ôÞ"}, {u"I'u", u"l'u"}, {u"nù", u"mi"}, {u"nú", u"mi"},
};
constexpr Misreading kThreeForTwo[] = {{u"nun", u"mm"}, {u"vwv", u"ww"}};
// clang-format on
static_assert(std::size(kOneForOne) == 74 && std::size(kOneForTwo) == 57 && std::size(kTwoForOne) == 26
    && std::size(kTwoForTwo) == 25);

constexpr MisreadingRows kMisreadings {kOneForOne, kOneForTwo, kTwoForOne, kThreeForOne, kTwoForTwo, kThreeForTwo};

constexpr size_t kShortestRepairedWord = 2;
constexpr size_t kLongestRepairedWord = 40;
constexpr size_t kLongestSegmentedWord = 253;
constexpr int16_t kGerman = 3;
constexpr int16_t kFrench = 2;

bool isLetterCode(uint16_t c)
{
    return c <= 0xFF
        && (western_words::IsAsciiLetter(static_cast<uint8_t>(c))
            || western_words::IsNationalLetterCode(static_cast<uint8_t>(c)));
}

void writeLetter(const LetterForm& form, LineNode* cell, char16_t letter)
{
    const uint16_t value = form.valueOf(letter);
    if (PromoteIfPresent(cell->result, value) == 0)
        cell->result.candidates[0] = value;
}

// A sans face draws I and l alike, and the word test ignores case, so a line's first word of these
// shapes ("II" for the Italian "Il") takes the case a sentence starts with: capital first, the rest
// small, when that spelling is a word and the word as read is not. Repairing it like any other word
// could as well give "lI", since "li" is a word too.
void capitaliseBarWord(const LetterForm& form, const std::function<bool(std::u16string_view)>& isWord,
    std::u16string_view word, const std::vector<LineNode*>& cells)
{
    const bool bars = std::ranges::all_of(word, [](char16_t c) { return c == u'I' || c == u'l'; });
    if (!bars || word.size() < kShortestRepairedWord || cells.size() != word.size() || isWord(word))
        return;
    std::u16string sentenceCase(word.size(), u'l');
    sentenceCase.front() = u'I';
    if (!isWord(sentenceCase))
        return;
    for (size_t i = 0; i < cells.size(); ++i)
        writeLetter(form, cells[i], sentenceCase[i]);
}

// The same likeness inside a word of small letters: a bar after its first letter read as a capital
// I ("IIIalla", "paikaIla") is a small l, when the word as read is not a word and that spelling is.
// The first letter keeps its case, which the word test cannot tell.
bool smallBarsInWord(const LetterForm& form, const std::function<bool(std::u16string_view)>& isWord,
    std::u16string_view word, const std::vector<LineNode*>& cells)
{
    const auto small = [](char16_t c) {
        return isLetterCode(c) && c != u'I' && WesternEuropeanLowerCase(std::u16string(1, c)).front() == c;
    };
    if (word.size() < kShortestRepairedWord || cells.size() != word.size()
        || word.find(u'I', 1) == std::u16string_view::npos || std::ranges::none_of(word, small)
        || !std::ranges::all_of(word.substr(1), [&](char16_t c) { return c == u'I' || small(c); }) || isWord(word))
        return false;
    std::u16string smallBars(word);
    std::replace(smallBars.begin() + 1, smallBars.end(), u'I', u'l');
    if (!isWord(smallBars))
        return false;
    for (size_t i = 1; i < cells.size(); ++i) {
        if (word[i] == u'I')
            writeLetter(form, cells[i], u'l');
    }
    return true;
}

} // namespace

int IsWordSeparator(uint16_t variant, uint16_t previous, uint16_t code, uint16_t next)
{
    if (isLetterCode(code) || (code >= '0' && code <= '9') || code == '(' || code == '/' || code == '\\')
        return 0;
    // The elided article or preposition of French and Italian stays with its word ("dell'anno",
    // "c’est"): the word test knows the two together, and alone "dell" would be repaired into another
    // word.
    if ((variant == kFrench || variant == western_european::kItalian) && western_words::IsApostrophe(code)
        && isLetterCode(previous) && isLetterCode(next))
        return 0;
    return 1;
}

int RepairGermanFiir(uint16_t variant, std::u16string_view word, WordCandidateList& list)
{
    if (variant != kGerman || (word != u"fiir" && word != u"Fiir"))
        return 0;
    const WordEditOperation op {1, kEditTwoForOne};
    InsertWordCandidate(list, u"f\xFCr", 0, {&op, 1});
    return 1;
}

int RepairWord(uint16_t variant, std::u16string_view word, WordRepairSearch& search, WordCandidateList& list)
{
    list.count = 0;
    if (!search.isWord)
        return -1;
    if (word.size() <= kLongestRepairedWord && RepairGermanFiir(variant, word, list) == 1)
        return 1;
    return RepairMisreadWord(kMisreadings, word, search, list, kLongestRepairedWord);
}

void ApplyDictionaryRepairs(FirstFrameLinePass& pass, CellLetters held)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr || !pass.words.available())
        return;
    const LetterForm form {pass.tables, pass.module, held == CellLetters::Codes};
    const auto variant = static_cast<uint16_t>(pass.variant);
    auto codeOf = [&](const LineNode* cell) -> uint16_t {
        if (cell == nullptr)
            return 0;
        if (cell->spaceFlag != 0 || cell->result.count == 0)
            return kSpaceCode;
        return form.letterOf(cell->result.candidates[0]);
    };
    std::u16string word;
    std::vector<LineNode*> cells;
    bool separatorSeen = false;
    const auto isWord
        = [&](std::u16string_view w) { return pass.checkWord(WesternEuropeanLowerCase(w)) == kWordFound; };
    auto repair = [&] {
        // Several digits make a number, not a misread word.
        if (word.size() >= kShortestRepairedWord && CountWordDigits(word) <= 1
            && !smallBarsInWord(form, isWord, word, cells)) {
            WordRepairSearch search;
            search.isWord = isWord;
            search.mayRead = [&](size_t position, char16_t letter) {
                return position < cells.size()
                    && IsCloseCandidate(cells[position]->result, form.valueOf(letter), cells.size());
            };
            search.inkAgrees = [&](size_t position, int16_t kind, std::u16string_view letters) {
                return MisreadingInkAgrees(pass, form, cells, position, kind, letters);
            };
            auto list = std::make_unique<WordCandidateList>();
            const int answer = RepairWord(variant, word, search, *list);
            if ((answer == 1 || answer == 2) && !cells.empty())
                ApplyWordRepair(pass, form, cells, list->records[0]);
        }
        word.clear();
        cells.clear();
    };
    for (LineNode* cell = textLine->firstChild; cell != nullptr; cell = cell->next) {
        const bool space = cell->spaceFlag != 0;
        uint16_t code = codeOf(cell);
        const uint16_t previous = space ? kSpaceCode : codeOf(cell->previous);
        const uint16_t next = space ? kSpaceCode : codeOf(cell->next);
        // The article of French and Italian before an apostrophe is "l", never a capital I.
        if ((variant == 2 || variant == western_european::kItalian) && code == 'I'
            && western_words::IsApostrophe(next)) {
            writeLetter(form, cell, u'l');
            code = 'l';
        }
        if (IsWordSeparator(variant, previous, code, next) == 0) {
            if (word.size() < kLongestSegmentedWord) {
                word.push_back(static_cast<char16_t>(code));
                cells.push_back(cell);
            }
            continue;
        }
        // The line's first word is left when it is short: too many words of three letters are a
        // misreading of another. A word broken by a hyphen at the line's end is only its first
        // part.
        const bool hyphenEndsLine = code == '-' && cell->next == nullptr;
        const bool shortFirstWord = !separatorSeen && word.size() <= 3;
        if (shortFirstWord)
            capitaliseBarWord(form, isWord, word, cells);
        if (shortFirstWord || hyphenEndsLine) {
            word.clear();
            cells.clear();
        }
        separatorSeen = true;
        repair();
    }
    if (word.size() >= 3)
        repair();
}

void RepairMisreadWords(FirstFrameLinePass& pass)
{
    ApplyDictionaryRepairs(pass, CellLetters::Classes);
}
