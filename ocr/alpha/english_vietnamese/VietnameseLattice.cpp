/*
 * Corrects misread words on a line whose cells already hold codes. The line stage gathers codes
 * into a run, with the cell of each code beside it, and at a break hands the run to the repair
 * search over the misreading tables. The first spelling in the result list is then written back
 * through those cells. One search and one list serve the whole line, so the look-up budget is set
 * anew before each word.
 */
#include "ocr/alpha/english_vietnamese/VietnameseLattice.h"

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/english_vietnamese/VietnameseEntryPoints.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/WordRepairEdits.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// clang-format off
constexpr Misreading kOneForTwo[] = {
    {u"U", u"LI"}, {u"W", u"LU"}, {u"w", u"LU"}, {u"H", u"ff"}, {u"A", u"fl"}, {u"H", u"fl"}, {u"n", u"fl"},
    {u"k", u"le"}, {u"b", u"li"}, {u"n", u"ri"}, {u"m", u"in"}, {u"m", u"ni"}, {u"m", u"re"}, {u"m", u"rn"},
    {u"m", u"ro"}, {u"m", u"ru"}, {u"U", u"ti"}, {u"U", u"li"}, {u"ử", u"tr"}, {u"Ử", u"tr"}, {u"Ữ", u"tr"},
    {u"ữ", u"tr"}, {u"Ừ", u"tr"}, {u"ừ", u"tr"}, {u"Ứ", u"tr"}, {u"ứ", u"tr"}, {u"á", u"th"},
};
// The read text comes first and the meant one second: a read "rn" may stand for "m".
constexpr Misreading kTwoForOne[] = {
    {u"fl", u"H"}, {u"NI", u"M"}, {u"IV", u"N"}, {u"lv", u"N"}, {u"ci", u"d"}, {u"cl", u"d"}, {u"ll", u"h"},
    {u"lr", u"h"}, {u"lc", u"k"}, {u"in", u"m"}, {u"ln", u"m"}, {u"nz", u"m"}, {u"nl", u"m"}, {u"rn", u"m"},
    {u"rr", u"m"}, {u"zn", u"m"}, {u"xn", u"m"}, {u"ii", u"n"}, {u"lt", u"n"}, {u"ri", u"n"}, {u"vv", u"w"},
};
constexpr Misreading kThreeForOne[] = {{u"iii", u"m"}};
constexpr Misreading kTwoForTwo[] = {
    {u"Ij", u"Li"}, {u"Fb", u"Pa"}, {u"ld", u"ki"}, {u"(m", u"on"}, {u"cm", u"on"}, {u"rm", u"on"}, {u"nJ", u"ru"},
    {u"dz", u"ch"}, {u"nu", u"ma"}, {u"ờa", u"ời"},
};
constexpr Misreading kThreeForTwo[] = {{u"vwv", u"ww"}};
// Rows work one way: a read "o" may mean "c", but no row here turns "c" into "o". A letter may
// have several rows, as "o" has for "a", "c", "n", "u" and "ơ", which is what multiplies the
// spellings to try.
constexpr Misreading kOneForOne[] = {
    {u"R", u"A"}, {u"G", u"C"}, {u"O", u"C"}, {u"E", u"F"}, {u"C", u"G"}, {u"a", u"G"}, {u"M", u"H"}, {u"l", u"I"},
    {u"o", u"a"}, {u"h", u"b"}, {u"o", u"c"}, {u"c", u"e"}, {u"9", u"g"}, {u"y", u"g"}, {u"b", u"h"}, {u"J", u"i"},
    {u"j", u"i"}, {u"l", u"i"}, {u"i", u"j"}, {u"1", u"l"}, {u"I", u"l"}, {u"J", u"l"}, {u"i", u"l"}, {u"j", u"l"},
    {u"o", u"n"}, {u"n", u"o"}, {u"u", u"o"}, {u"v", u"o"}, {u"l", u"r"}, {u"f", u"r"}, {u"5", u"s"}, {u"f", u"t"},
    {u"r", u"t"}, {u"o", u"u"}, {u"v", u"u"}, {u"y", u"v"}, {u"v", u"y"}, {u"â", u"ả"}, {u"á", u"ả"}, {u"ể", u"ế"},
    {u"ễ", u"ế"}, {u"ũ", u"ữ"}, {u"ó", u"ớ"}, {u"ò", u"ờ"}, {u"ă", u"â"}, {u"ă", u"ả"}, {u"ọ", u"ợ"}, {u"(", u"í"},
    {u"o", u"ơ"}, {u"u", u"ư"}, {u"j", u"ị"}, {u"f", u"ị"}, {u"ủ", u"ử"}, {u"ơ", u"d"},
};
// clang-format on
static_assert(std::size(kOneForTwo) == 27 && std::size(kTwoForOne) == 21 && std::size(kTwoForTwo) == 10
    && std::size(kOneForOne) == 54);

// Filled by position in the order MisreadingRows expects, which is not the order of the tables
// above.
constexpr MisreadingRows kRows {kOneForOne, kOneForTwo, kTwoForOne, kThreeForOne, kTwoForTwo, kThreeForTwo};

constexpr size_t kShortestWord = 2;
constexpr size_t kLongestWord = static_cast<size_t>(vietnamese::kLongestWord);
// A run keeps this many codes; longer ones are never corrected.
constexpr size_t kLongestRun = 61;

WordRepairSearch budgetedSearch(std::function<bool(std::u16string_view)> isWord)
{
    WordRepairSearch search;
    search.isWord = std::move(isWord);
    search.lookups = kVietnameseLookupsPerWord;
    // A spelling can outgrow the word read, as when "m" becomes "rn", so it has a limit of its
    // own.
    search.longestSpelling = kLongestWord;
    return search;
}

} // namespace

const MisreadingRows& VietnameseMisreadings()
{
    return kRows;
}

WordRepairSearch VietnameseDictionarySearch()
{
    if (!vietnameseModule().dictionary().mapped())
        return budgetedSearch({});
    // The view need not end in a zero, which LookupVietnameseWord relies on, hence the copy. Its
    // -2 counts as no word, just like -1.
    return budgetedSearch(
        [](std::u16string_view word) { return LookupVietnameseWord(std::u16string(word).c_str()) == 0; });
}

void InsertLatticeWord(
    WordCandidateList& list, std::u16string_view word, int32_t cost, std::span<const WordEditOperation> edits)
{
    InsertWordCandidate(list, word, cost, edits);
}

int SearchVietnameseCandidateLattice(std::u16string_view word, WordRepairSearch& search, WordCandidateList& list)
{
    if (word.size() < kShortestWord || word.size() > kLongestWord)
        return 0;
    return SearchWordRepairs(kRows, word, search, list);
}

int CorrectVietnameseWord(std::u16string_view word, WordRepairSearch& search, WordCandidateList& list)
{
    return RepairMisreadWord(kRows, word, search, list, kLongestWord);
}

int IsVietnameseWordBreak(uint16_t code)
{
    // "(" must not break a run, or the rows that read "(m" as "on" and "(" as "í" could never
    // apply.
    const bool ascii = (code >= u'0' && code <= u'9') || (code >= u'A' && code <= u'Z')
        || (code >= u'a' && code <= u'z') || code == u'(' || code == u'/' || code == u'\\';
    return ascii || vietnamese::kLetters.find(static_cast<char16_t>(code)) != std::u16string_view::npos ? 0 : 1;
}

int VietnameseLetterCase(uint16_t code)
{
    // These letters lie outside the ranges tested below, and the parity rule would fail for them:
    // "Ư" is 0x1AF, an odd code, and "ư" is 0x1B0.
    constexpr std::u16string_view kOtherCapitals = u"ĂĐĨŨƠƯ";
    constexpr std::u16string_view kOtherSmall = u"ăđĩũơư";
    if ((code >= u'A' && code <= u'Z') || (code >= 0xC0 && code <= 0xDD)
        || kOtherCapitals.find(static_cast<char16_t>(code)) != std::u16string_view::npos)
        return 2;
    if ((code >= u'a' && code <= u'z') || (code >= 0xE0 && code <= 0xFD)
        || kOtherSmall.find(static_cast<char16_t>(code)) != std::u16string_view::npos)
        return 1;
    // In this block capitals have even codes and their small letters the next odd ones: "Ạ" is
    // 0x1EA0 and "ạ" 0x1EA1.
    if (code >= 0x1EA0 && code <= 0x1EF9)
        return code % 2 == 0 ? 2 : 1;
    return 0;
}

uint16_t VietnameseCellCode(const LineNode* cell)
{
    return cell->spaceFlag != 0 || cell->result.count == 0 ? kSpaceCode : cell->result.candidates[0];
}

void CorrectVietnameseWordsByLattice(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    const LetterForm form {pass.tables, pass.module, true};
    WordRepairSearch search = budgetedSearch({});
    // Without a dictionary isWord stays empty, every run is answered with -1 and the cells keep
    // their reading.
    if (pass.words.available())
        search.isWord = [&pass](std::u16string_view word) { return pass.checkWord(word) == kWordFound; };
    auto list = std::make_unique<WordCandidateList>();
    std::u16string run;
    std::vector<LineNode*> cells;
    auto correct = [&] {
        search.lookups = kVietnameseLookupsPerWord;
        const int answer = CorrectVietnameseWord(run, search, *list);
        // 0 means the run is a word as read and -1 that no spelling was found, so both leave the
        // cells alone. The list is kept in order of cost with later equals behind, so records[0]
        // is the cheapest spelling, and the first found among equals.
        if (answer == 1 || answer == 2)
            ApplyWordRepair(pass, form, cells, list->records[0]);
    };
    bool breakSeen = false;
    for (LineNode* cell = textLine->firstChild; cell != nullptr; cell = cell->next) {
        const uint16_t code = VietnameseCellCode(cell);
        if (IsVietnameseWordBreak(code) == 0) {
            // run and cells grow together, so an edit's position in the word also finds its cell.
            // Past the limit both stop while the walk goes on. The limit must stay above
            // kLongestWord, or the cut front of a long run would be corrected as if it were a
            // whole word.
            if (run.size() < kLongestRun) {
                run.push_back(static_cast<char16_t>(code));
                cells.push_back(cell);
            }
            continue;
        }
        // The word broken at the line's end is only its first part.
        if (code == u'-' && cell->next == nullptr)
            return;
        // The line's first word is left when it is short: too many words of two letters are a
        // misreading of another.
        if (run.size() >= (breakSeen ? 2U : 3U))
            correct();
        breakSeen = true;
        run.clear();
        cells.clear();
    }
    // A line that ends in a letter leaves its last run open, and the loop never corrects it. Here
    // breakSeen does not matter: a closing "du" is left as read even after other words.
    if (run.size() >= 3)
        correct();
}
