/*
 * Repairs misread words against the dictionary and parts run-on words. checkWord tries a word as
 * it stands, then searches respellings drawn from the misreading tables, and grades the result: 0
 * for a word already, 1 for a lone repair at no cost, 2 for other repairs, -1 for none. The
 * correction passes gather the line's words, check their own-script and Latin look-alike spellings
 * and write the repair they pick into the cells. They read candidates as module classes, while the
 * run-on split reads them as code page bytes and so must follow the conversion.
 */
#include "ocr/alpha/russian-greek/WordChecks.h"

#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/WordRepairEdits.h"
#include "ocr/alpha/russian-greek/RussianGreekWords.h"
#include "ocr/core/CodePages.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// clang-format off
constexpr Misreading kRussianOneForTwo[] = {
    {u"M", u"AA"}, {u"W", u"LU"}, {u"w", u"LU"}, {u"n", u"TT"}, {u"d", u"cl"}, {u"a", u"ct"}, {u"d", u"ct"},
    {u"H", u"ff"}, {u"6", u"fi"}, {u"A", u"fi"}, {u"h", u"fi"}, {u"A", u"fl"}, {u"H", u"fl"}, {u"h", u"fr"},
    {u"h", u"ft"}, {u"A", u"ft"}, {u"m", u"in"}, {u"u", u"ir"}, {u"k", u"le"}, {u"U", u"li"}, {u"D", u"ll"},
    {u"n", u"ll"}, {u"U", u"il"}, {u"U", u"lj"}, {u"U", u"ll"}, {u"m", u"ln"}, {u"m", u"ni"}, {u"m", u"nn"},
    {u"m", u"re"}, {u"n", u"ri"}, {u"m", u"rn"}, {u"m", u"ro"}, {u"n", u"rt"}, {u"m", u"ru"}, {u"U", u"ti"},
    {u"d", u"tl"}, {u"u", u"tt"}, {u"w", u"ur"}, {u"М", u"ЛА"}, {u"Ю", u"ТО"}, {u"П", u"ТТ"}, {u"М", u"ал"},
    {u"м", u"ал"}, {u"ф", u"ер"}, {u"ш", u"ис"}, {u"ю", u"кт"}, {u"ю", u"то"}, {u"п", u"тт"},
};
// Each row pairs a spelling as read with what it may stand for: a read "rn" may be an m, a read
// "LU" a Ш. As the second shows, a row may cross from one script to the other.
constexpr Misreading kRussianTwoForOne[] = {
    {u"IV", u"N"}, {u"lv", u"N"}, {u"ci", u"d"}, {u"cl", u"d"}, {u"ll", u"h"}, {u"lr", u"h"}, {u"in", u"m"},
    {u"ln", u"m"}, {u"nr", u"m"}, {u"nz", u"m"}, {u"rn", u"m"}, {u"ii", u"n"}, {u"ri", u"n"}, {u"lt", u"n"},
    {u"\\/", u"v"}, {u"vv", u"w"}, {u"IД", u"Ф"}, {u"LU", u"Ш"}, {u"UI", u"Ш"}, {u"Iо", u"Ш"}, {u"эк", u"ж"},
    {u")к", u"ж"}, {u"ll", u"и"}, {u"JI", u"л"}, {u"JТ", u"л"}, {u"Jт", u"л"}, {u"гп", u"т"}, {u"ср", u"ф"},
    {u"ги", u"ш"},
};
constexpr Misreading kRussianThreeForOne[] = {{u"iii", u"m"}};
constexpr Misreading kRussianOneForThree[] = {{u"m", u"ffi"}};
constexpr Misreading kRussianTwoForTwo[] = {
    {u"Ij", u"Li"}, {u"(m", u"on"}, {u"cm", u"on"}, {u"rm", u"on"}, {u"hl", u"fu"}, {u"ht", u"fu"}, {u"hJ", u"fu"},
    {u"ld", u"kl"}, {u"ld", u"kt"}, {u"nn", u"rm"}, {u"lu", u"ur"}, {u"lа", u"кт"}, {u"тю", u"ло"},
};
constexpr Misreading kRussianThreeForTwo[] = {{u"vwv", u"ww"}};
constexpr Misreading kRussianOneForOne[] = {
    {u"R", u"A"}, {u"E", u"F"}, {u"a", u"G"}, {u"M", u"H"}, {u"l", u"I"}, {u"o", u"a"}, {u"O", u"a"}, {u"h", u"b"},
    {u"o", u"c"}, {u"c", u"e"}, {u"o", u"e"}, {u"E", u"f"}, {u"l", u"f"}, {u"t", u"f"}, {u"y", u"g"}, {u"9", u"g"},
    {u"J", u"i"}, {u"j", u"i"}, {u"l", u"i"}, {u"i", u"j"}, {u"I", u"l"}, {u"J", u"l"}, {u"i", u"l"}, {u"j", u"l"},
    {u"1", u"l"}, {u"o", u"n"}, {u"n", u"o"}, {u"u", u"o"}, {u"v", u"o"}, {u"l", u"r"}, {u"5", u"s"}, {u"f", u"t"},
    {u"r", u"t"}, {u"v", u"u"}, {u"o", u"u"}, {u"y", u"v"}, {u"v", u"y"}, {u"Л", u"А"}, {u"А", u"Д"}, {u"Л", u"Д"},
    {u"Э", u"З"}, {u"U", u"И"}, {u"Н", u"И"}, {u"И", u"Й"}, {u"П", u"Л"}, {u"И", u"Н"}, {u"О", u"а"}, {u"о", u"а"},
    {u"ь", u"б"}, {u"ц", u"г"}, {u"d", u"д"}, {u"л", u"д"}, {u"ь", u"д"}, {u"к", u"ж"}, {u"э", u"з"}, {u"н", u"и"},
    {u"п", u"и"}, {u"и", u"й"}, {u"п", u"л"}, {u"и", u"н"}, {u"с", u"е"}, {u"q", u"о"}, {u"о", u"с"}, {u"г", u"т"},
    {u"ъ", u"ь"},
};

constexpr Misreading kGreekOneForTwo[] = {
    {u"M", u"AA"}, {u"W", u"LU"}, {u"w", u"LU"}, {u"n", u"TT"}, {u"d", u"cl"}, {u"a", u"ct"}, {u"d", u"ct"},
    {u"n", u"CT"}, {u"A", u"fi"}, {u"h", u"fi"}, {u"A", u"fl"}, {u"H", u"fl"}, {u"h", u"fr"}, {u"h", u"ft"},
    {u"A", u"ft"}, {u"m", u"in"}, {u"u", u"ir"}, {u"k", u"le"}, {u"U", u"li"}, {u"U", u"il"}, {u"U", u"lj"},
    {u"U", u"ll"}, {u"m", u"ln"}, {u"m", u"ni"}, {u"m", u"nn"}, {u"m", u"re"}, {u"n", u"ri"}, {u"m", u"rn"},
    {u"m", u"ro"}, {u"n", u"rt"}, {u"m", u"ru"}, {u"U", u"ti"}, {u"d", u"tl"}, {u"u", u"tt"}, {u"π", u"ντ"},
};
constexpr Misreading kGreekTwoForOne[] = {
    {u"IV", u"N"}, {u"lv", u"N"}, {u"ci", u"d"}, {u"cl", u"d"}, {u"ll", u"h"}, {u"lr", u"h"}, {u"in", u"m"},
    {u"ln", u"m"}, {u"nz", u"m"}, {u"rn", u"m"}, {u"ii", u"n"}, {u"ri", u"n"}, {u"lt", u"n"}, {u"\\/", u"v"},
    {u"vv", u"w"},
};
constexpr Misreading kGreekThreeForOne[] = {{u"iii", u"m"}};
constexpr Misreading kGreekTwoForTwo[] = {
    {u"Ij", u"Li"}, {u"(m", u"on"}, {u"cm", u"on"}, {u"rm", u"on"}, {u"hl", u"fu"}, {u"ht", u"fu"}, {u"hJ", u"fu"},
    {u"ld", u"kl"}, {u"ld", u"kt"}, {u"nn", u"rm"}, {u"lu", u"ur"}, {u"πj", u"τή"},
};
constexpr Misreading kGreekThreeForTwo[] = {{u"vwv", u"ww"}};
constexpr Misreading kGreekOneForOne[] = {
    {u"R", u"A"}, {u"E", u"F"}, {u"a", u"G"}, {u"M", u"H"}, {u"l", u"I"}, {u"o", u"a"}, {u"h", u"b"}, {u"o", u"c"},
    {u"c", u"e"}, {u"E", u"f"}, {u"l", u"f"}, {u"t", u"f"}, {u"y", u"g"}, {u"9", u"g"}, {u"J", u"i"}, {u"j", u"i"},
    {u"l", u"i"}, {u"i", u"j"}, {u"I", u"l"}, {u"J", u"l"}, {u"i", u"l"}, {u"j", u"l"}, {u"1", u"l"}, {u"o", u"n"},
    {u"n", u"o"}, {u"u", u"o"}, {u"v", u"o"}, {u"l", u"r"}, {u"5", u"s"}, {u"f", u"t"}, {u"r", u"t"}, {u"v", u"u"},
    {u"o", u"u"}, {u"y", u"v"}, {u"v", u"y"}, {u"ι", u"ί"}, {u"θ", u"ε"}, {u"π", u"η"}, {u"ο", u"σ"}, {u"ν", u"υ"},
};
// clang-format on
static_assert(std::size(kRussianOneForTwo) == 48 && std::size(kRussianTwoForOne) == 29
    && std::size(kRussianTwoForTwo) == 13 && std::size(kRussianOneForOne) == 65);
static_assert(std::size(kGreekOneForTwo) == 35 && std::size(kGreekTwoForOne) == 15 && std::size(kGreekTwoForTwo) == 12
    && std::size(kGreekOneForOne) == 40);

// The tables meet their fields by position alone: one for one, one for two, two for one, three for
// one, two for two, three for two, one for three. The Greek set ends one short, having no table of
// the last kind.
constexpr MisreadingRows kRussianRows {kRussianOneForOne, kRussianOneForTwo, kRussianTwoForOne, kRussianThreeForOne,
    kRussianTwoForTwo, kRussianThreeForTwo, kRussianOneForThree};
constexpr MisreadingRows kGreekRows {
    kGreekOneForOne, kGreekOneForTwo, kGreekTwoForOne, kGreekThreeForOne, kGreekTwoForTwo, kGreekThreeForTwo};

// Dictionary look-ups one word may cost: three substitutions at sixteen positions, each with a
// multi-letter edit, could try a hundred million spellings; the search keeps its order and stops
// here.
constexpr int kLookupBudgetPerWord = 20000;
constexpr int kMostSubstitutions = 3;
// A check may start from more letters than a look-up accepts, because edits can shorten the word:
// 22 letters with one "rn" turned into m come down to the 21 that LookupRussianWord takes.
constexpr size_t kLongestRussianCheck = 30;
constexpr size_t kLongestGreekCheck = 36;
constexpr size_t kLongestRussianSpelling = 21;
constexpr size_t kLongestGreekSpelling = 30;
constexpr size_t kLongestLineWord = 253;
constexpr size_t kLongestRunOnWord = 30;
constexpr size_t kLongestRunOnPart = 29;

using Lookup = int (*)(const WordDictionary&, std::u16string_view);

int checkWord(const WordDictionary& words, std::u16string_view word, WordCandidateList& list,
    const MisreadingRows& rows, Lookup lookup, size_t longestCheck, size_t longestSpelling)
{
    // The list is emptied before any return, so it holds nothing after -1 and the caller can hand
    // it in again for the next spelling.
    list.count = 0;
    if (!words.available() || word.size() > longestCheck)
        return -1;
    if (lookup(words, word) == kWordFound) {
        InsertWordCandidate(list, word, 0, {});
        return 0;
    }
    WordRepairSearch search {.isWord = [&](std::u16string_view w) { return lookup(words, w) == kWordFound; },
        .mayRead = {},
        .inkAgrees = {},
        .lookups = kLookupBudgetPerWord,
        .mostSubstitutions = kMostSubstitutions,
        .longestSpelling = longestSpelling};
    if (word.size() >= 2)
        SearchWordRepairs(rows, word, search, list);
    // Only a lone repair at cost 0 counts as certain; two of them, or one at a higher cost, give
    // 2.
    if (list.count == 1 && list.records[0].cost == 0)
        return 1;
    return list.count > 0 ? 2 : -1;
}

// A word of the line: its cells and their letters.
struct LineWord {
    std::vector<LineNode*> cells;
    std::u16string letters;
};

// The separators must contain a space: space cells and cells without candidates are read as one,
// and would otherwise run into the words around them. The cells of all words are gathered before
// the caller changes the line.
template <typename LetterOf>
std::vector<LineWord> lineWords(LineNode* textLine, std::u16string_view separators, LetterOf letterOf)
{
    std::vector<LineWord> words;
    LineWord word;
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        const char16_t letter = c->spaceFlag != 0 || c->result.count == 0 ? u' ' : letterOf(c);
        if (separators.find(letter) != std::u16string_view::npos) {
            words.push_back(std::move(word));
            word = {};
            continue;
        }
        word.cells.push_back(c);
        word.letters.push_back(letter);
    }
    words.push_back(std::move(word));
    std::erase_if(words, [](const LineWord& w) { return w.cells.size() < 2; });
    return words;
}

auto classLetterOf(const FirstFrameLinePass& pass)
{
    return [&pass](const LineNode* c) {
        const uint16_t cls = c->result.candidates[0];
        return cls < pass.tables.classCount ? pass.module.classCharacter(cls) : u' ';
    };
}

// Each word of the line between the separators, checked by the module's choice over two result
// lists: the repair it picks is written into the word's cells.
template <typename Choose>
void correctLineWords(FirstFrameLinePass& pass, std::u16string_view separators, Choose choose)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr || !pass.words.available())
        return;
    const LetterForm form {pass.tables, pass.module, false};
    for (LineWord& word : lineWords(textLine, separators, classLetterOf(pass))) {
        if (word.letters.size() > kLongestLineWord)
            continue;
        std::unique_ptr<WordCandidateList[]> lists(new (std::nothrow) WordCandidateList[2]);
        if (lists == nullptr)
            return;
        // The chosen repair points into the lists, so they must live until it has been applied.
        // The cells are moved out, as the word is not used again.
        if (const WordCandidate* repair = choose(std::u16string_view(word.letters), lists.get()))
            ApplyWordRepair(pass, form, std::move(word.cells), *repair);
    }
}

bool insertSpace(FirstFrameLinePass& pass, LineNode* previous, LineNode* cell)
{
    // With the left cell ending at 40 and the next starting at 44, the space covers 41 to 43.
    // Cells that touch, at 40 and 41, get the single column 40, because min keeps the left edge
    // from passing the right one.
    const auto left = static_cast<int16_t>(std::min(previous->box.right + 1, cell->box.left - 1));
    const LineBox box {left, cell->box.top, static_cast<int16_t>(cell->box.left - 1), cell->box.bottom};
    LineNode* space = InsertComponentNode(pass.area, cell->owner, previous, cell, box, cell->creationValue);
    if (space == nullptr)
        return false;
    MakeSpaceNode(space);
    return true;
}

} // namespace

const MisreadingRows& RussianMisreadings()
{
    return kRussianRows;
}

const MisreadingRows& GreekMisreadings()
{
    return kGreekRows;
}

int CheckRussianFixedTokens(std::u16string_view word, WordCandidateList& list)
{
    const WordEditOperation op {1, kEditOneForOne};
    // The tokens are matched in Cyrillic letters, apart from the l, so a Latin "or" does not match
    // the second. The repair is added to the list without emptying it.
    if (word == u"аlя") {
        InsertWordCandidate(list, u"а/я", 0, {&op, 1});
        return 1;
    }
    if (word == u"ог") {
        InsertWordCandidate(list, u"or", 0, {&op, 1});
        return 1;
    }
    return 0;
}

int CheckRussianWord(const WordDictionary& words, std::u16string_view word, WordCandidateList& list)
{
    const int answer
        = checkWord(words, word, list, kRussianRows, LookupRussianWord, kLongestRussianCheck, kLongestRussianSpelling);
    // A word that stands or a certain repair is kept; the fixed tokens get their turn after doubt
    // or failure. As -1 also means no dictionary or too long a word, both are tested again before
    // the tokens are tried.
    if (answer == 2 || answer == -1) {
        if (words.available() && word.size() <= kLongestRussianCheck && CheckRussianFixedTokens(word, list) == 1)
            return 1;
    }
    return answer;
}

int CheckGreekWord(const WordDictionary& words, std::u16string_view word, WordCandidateList& list)
{
    return checkWord(words, word, list, kGreekRows, LookupGreekWord, kLongestGreekCheck, kLongestGreekSpelling);
}

int CheckRussianWord(std::u16string_view word, WordCandidateList& list)
{
    return CheckRussianWord(russianModule().wordDictionary(), word, list);
}

int CheckGreekWord(std::u16string_view word, WordCandidateList& list)
{
    return CheckGreekWord(greekModule().wordDictionary(), word, list);
}

void RussianWordCorrectionPass(FirstFrameLinePass& pass)
{
    correctLineWords(
        pass, u" ,.:;?-_", [&](std::u16string_view letters, WordCandidateList* lists) -> const WordCandidate* {
            // Each form has its own list because a check empties the one it is given, and a repair
            // found for the first form must survive the second check.
            const int a = CheckRussianWord(pass.words, ToCyrillicLookAlikes(letters), lists[0]);
            const int b = CheckRussianWord(pass.words, ToLatinLookAlikes(letters), lists[1]);
            // A form that is a dictionary word as it stands leaves the word to the script choice.
            if (a == 0 || b == 0)
                return nullptr;
            // The Cyrillic repair goes first, even a doubtful one (2) against a certain Latin one
            // (1).
            return a > 0 ? &lists[0].records[0] : b > 0 ? &lists[1].records[0] : nullptr;
        });
}

void GreekWordCorrectionPass(FirstFrameLinePass& pass)
{
    correctLineWords(
        pass, u" ,.:;?-", [&](std::u16string_view letters, WordCandidateList* lists) -> const WordCandidate* {
            // The Greek form comes first, and the Latin one is checked only when it gives no
            // repair. One list serves both, since the loop ends at the first answer above 0.
            for (const std::u16string& spelled : {ToGreekLookAlikes(letters), GreekToLatinLookAlikes(letters)}) {
                if (CheckGreekWord(pass.words, spelled, lists[0]) > 0)
                    return &lists[0].records[0];
            }
            return nullptr;
        });
}

void SplitRussianRunOnWords(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    // At this stage candidates[0] is a code page byte and no class, so the class table is not
    // used; 17 is the module's language code for Windows-1251.
    const auto letterOf
        = [&](const LineNode* c) { return CodePageUnit(static_cast<uint8_t>(c->result.candidates[0]), 17); };
    auto found = [&](std::u16string_view w) { return LookupRussianWord(pass.words, w) == kWordFound; };
    for (const LineWord& word : lineWords(textLine, u" ,.:;?-_", letterOf)) {
        const std::u16string& w = word.letters;
        const size_t n = w.size();
        // Words under 3 letters and dictionary words of up to 30 are left whole. Longer ones, up
        // to 253 letters, go on without a look-up of the whole.
        if (n > kLongestLineWord || (n <= kLongestRunOnWord && (n < 3 || found(w))))
            continue;
        // Boxes that overlap count as a gap of 0. The index must leave a next cell in the word, so
        // it may be at most n - 2.
        auto gapAfter = [&](size_t i) { return std::max(0, word.cells[i + 1]->box.left - word.cells[i]->box.right); };
        size_t split = 0;
        // "ofthe" splits after its second letter when "the" is a word and the gap after the f is
        // at least 2; italic text needs no gap. If this fails, the word still gets the widest-gap
        // test.
        if ((w.starts_with(u"if") || w.starts_with(u"of")) && (pass.italic || gapAfter(1) >= 2)
            && found(std::u16string_view(w).substr(2))) {
            split = 2;
        } else {
            // The first of equal gaps wins: gaps of 1, 3, 0 and 3 give at = 2, a split after the
            // second letter. Starting from -1 lets even a gap of 0 set at.
            int widest = -1;
            size_t at = 0;
            for (size_t i = 0; i + 1 < n; ++i) {
                if (gapAfter(i) > widest) {
                    widest = gapAfter(i);
                    at = i + 1;
                }
            }
            const bool wide = (pass.italic && widest >= 1) || widest >= 2;
            // Only the widest gap is tried. Both halves must be words, so a gap inside an unknown
            // word does not split it.
            if (wide && at <= kLongestRunOnPart && n - at <= kLongestRunOnPart
                && found(std::u16string_view(w).substr(0, at)) && found(std::u16string_view(w).substr(at)))
                split = at;
        }
        // split is at least 1 here, so split - 1 is a cell of the word. A failed insertion ends
        // the pass, and the splits already made stay.
        if (split != 0 && !insertSpace(pass, word.cells[split - 1], word.cells[split]))
            return;
    }
}
