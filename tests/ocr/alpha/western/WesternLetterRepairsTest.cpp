// The misreading repairs of Western European words: the search over a word (which spelling wins,
// at which cost, with which edits) against small word sets, and the dictionary pass over cells
// drawn in the font kept out of training, where merged and cut cells must read as their letters.

#include "ocr/alpha/western/WesternLetterRepairs.h"
#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/western/WesternWordCheck.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"
#include "tests/ocr/alpha/western/HeldOutCellsTest.h"
#include "tests/ocr/alpha/western/SetCells.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Ops = std::vector<std::pair<int, int>>;

// A search over a small word set, case folded as the language's test folds.
struct Words {
    std::set<std::u16string> words;
    int asked = 0;

    WordRepairSearch search()
    {
        WordRepairSearch s;
        s.isWord = [this](std::u16string_view w) {
            ++asked;
            return words.count(WesternEuropeanLowerCase(w)) > 0;
        };
        return s;
    }
};

Ops opsOf(const WordCandidate& c)
{
    Ops out;
    for (int i = 0; i < c.editCount; ++i)
        out.emplace_back(c.edits[static_cast<size_t>(i)].position, c.edits[static_cast<size_t>(i)].kind);
    return out;
}

struct RepairCase {
    const char16_t* read;
    std::set<std::u16string> words;
    int answer;
    const char16_t* repaired;
    int cost;
    Ops ops;
};

// One kind of each table, a substitution with a multi-letter edit, and the substitution count
// that the word's length allows.
const RepairCase kRepairs[] = {
    {u"rnodern", {u"modern"}, 1, u"modern", 0, {{0, 12}}},
    {u"wiclth", {u"width"}, 1, u"width", 0, {{2, 12}}},
    {u"iiiilk", {u"milk"}, 1, u"milk", 0, {{0, 13}}},
    {u"tum", {u"turn"}, 1, u"turn", 0, {{2, 21}}},
    {u"nuster", {u"master"}, 1, u"master", 0, {{0, 22}}},
    {u"hanuner", {u"hammer"}, 1, u"hammer", 0, {{2, 23}}},
    // A thresholded, turned page draws "ll" as "it", "ii" or "tl"; the word list decides.
    {u"laituriita", {u"laiturilla", u"laituriin"}, 1, u"laiturilla", 0, {{7, 22}}},
    {u"Iiiatta", {u"illatta"}, 1, u"Illatta", 0, {{1, 22}}},
    {u"kiitlan", {u"kiillan"}, 1, u"kiillan", 0, {{3, 22}}},
    {u"rnudern", {u"modern"}, 2, u"modern", 3, {{0, 12}, {2, 11}}},
    {u"nurthcrn", {u"northern"}, 2, u"northern", 6, {{1, 11}, {5, 11}}}, // eight letters: two substitutions
    {u"nurthcr", {u"norther"}, -1, u"", 0, {}}, // seven: one
    {u"cst", {u"est"}, 2, u"est", 3, {{0, 11}}}, // three letters: one
    {u"modern", {u"modern"}, 0, u"modern", 0, {}},
};

TEST(WesternWordRepairs, EachKindOfMisreadingAndItsCost)
{
    for (const RepairCase& c : kRepairs) {
        SCOPED_TRACE(static_cast<int>(&c - kRepairs));
        Words words {c.words};
        WordRepairSearch search = words.search();
        WordCandidateList list;
        EXPECT_EQ(RepairWord(6, c.read, search, list), c.answer);
        if (c.answer < 0) {
            EXPECT_EQ(list.count, 0);
            continue;
        }
        ASSERT_GT(list.count, 0);
        EXPECT_EQ(list.records[0].word, c.repaired);
        EXPECT_EQ(list.records[0].cost, c.cost);
        EXPECT_EQ(opsOf(list.records[0]), c.ops);
    }
}

TEST(WesternWordRepairs, ASingleMultiLetterRepairEndsTheSearch)
{
    // "rnodern" could also become "modem" with more edits: the first single repair is taken.
    Words words {{u"modern", u"modem", u"rnodem"}};
    WordRepairSearch search = words.search();
    WordCandidateList list;
    EXPECT_EQ(RepairWord(6, u"rnodern", search, list), 1);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(words.asked, 2); // the word itself, then "modern"
}

TEST(WesternWordRepairs, GermanFiirIsFuerWithTheTwoIOneLetter)
{
    for (const char16_t* read : {u"fiir", u"Fiir"}) {
        SCOPED_TRACE(read[0] == u'F' ? "Fiir" : "fiir");
        Words words;
        WordRepairSearch search = words.search();
        WordCandidateList list;
        EXPECT_EQ(RepairWord(3, read, search, list), 1);
        EXPECT_EQ(list.records[0].word, u"f\xFCr");
        EXPECT_EQ(opsOf(list.records[0]), (Ops {{1, 12}}));
        EXPECT_EQ(RepairGermanFiir(2, read, list), 0); // only German
    }
}

TEST(WesternWordRepairs, RefusedSubstitutionsAndInkAndBadInput)
{
    Words words {{u"modern", u"est"}};
    WordCandidateList list;
    WordRepairSearch search = words.search();
    search.mayRead = [](size_t, char16_t) { return false; };
    EXPECT_EQ(RepairWord(6, u"cst", search, list), -1);
    search.inkAgrees = [](size_t, int16_t, std::u16string_view) { return false; };
    EXPECT_EQ(RepairWord(6, u"rnodern", search, list), -1);
    EXPECT_EQ(RepairWord(6, std::u16string(41, 'a'), search, list), -1);
    WordRepairSearch none;
    EXPECT_EQ(RepairWord(6, u"rnodern", none, list), -1);
    EXPECT_EQ(list.count, 0);
}

TEST(WesternWordRepairs, WhatSeparatesWords)
{
    struct Case {
        uint16_t variant, previous, code, next;
        int separates;
    };
    const Case cases[] = {
        {6, 0, 'a', 'b', 0},
        {6, 'a', 0xE9, 'b', 0},
        {6, 'a', '7', 'b', 0},
        {6, 'a', '(', 'b', 0},
        {6, 'a', '/', 'b', 0},
        {6, 'a', '\\', 'b', 0},
        {6, 'a', ' ', 'b', 1},
        {6, 'a', '.', 0, 1},
        {6, 'a', '-', 'b', 1},
        {2, 'l', '\'', 'h', 0}, // French "l'homme"
        {2, 'l', '\'', 0, 1},
        {2, '1', '\'', 'h', 1},
        {5, 'l', '\'', 'a', 0}, // Italian "dell'anno"
        {6, 'l', '\'', 'a', 1}, // Spanish: the apostrophe ends the word
        {2, 'c', 0x92, 'e', 0},
        {5, 'l', 0x92, 'a', 0},
        {2, 'l', 0x92, 0, 1}, // the typographic ’ alike: "c’est"
        {6, 'l', 0x92, 'a', 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWordSeparator(c.variant, c.previous, c.code, c.next), c.separates) << c.code;
}

} // namespace

namespace {

// Words drawn letter by letter, a cell a letter group, read as the test says, then the dictionary
// pass over them with a small dictionary and the module's classifier.
class DrawnWordRepairs : public HeldOutCellsTest {
protected:
    DrawnWordRepairs()
        : HeldOutCellsTest(westernEuropeanModule())
    {
    }

    // Each group drawn as one cell, read as the letter given with it (its own letters when none).
    void word(std::vector<std::pair<std::u32string_view, char32_t>> groups, bool spaceAfter = true)
    {
        for (size_t i = 0; i < groups.size(); ++i) {
            ASSERT_TRUE(m_set->add(groups[i].first, 1, 2));
            LineNode* c = m_set->line().last();
            read(c, groups[i].second != 0 ? groups[i].second : groups[i].first[0], 1500);
        }
        if (spaceAfter)
            m_set->addSpace(14);
    }
    void read(LineNode* c, char32_t letter, uint16_t distance)
    {
        c->result.count = 1;
        c->result.candidates[0] = tables().classOf(letter);
        c->result.distances[0] = distance;
    }
    // A second candidate behind the cell's reading.
    void alsoRead(LineNode* c, char32_t letter, uint16_t distance)
    {
        c->result.count = 2;
        c->result.candidates[1] = tables().classOf(letter);
        c->result.distances[1] = distance;
    }
    void run(int16_t variant, const std::vector<std::string>& words, CellLetters held = CellLetters::Classes)
    {
        const BuiltDictionary dictionary(words, "latin-1", 30, kWesternEuropeanModule.words, 6, variant);
        const std::vector<uint16_t> masks = BuildGroupMasks(kWesternEuropeanModule, tables(), variant);
        LineNode* textLine = m_set->line().line;
        uint16_t W = 0;
        uint16_t H = 0;
        MeasureCharSize(textLine, W, H);
        m_state.charWidth = W;
        m_state.charHeight = H;
        const BitmapPTR image;
        FirstFrameLinePass pass {kWesternEuropeanModule, tables(), m_state, m_set->line().area, image, masks, 7,
            variant, dictionary.dictionary()};
        ApplyDictionaryRepairs(pass, held);
    }
    std::u32string text() const
    {
        std::u32string out;
        for (const LineNode* c = m_set->line().line->firstChild; c != nullptr; c = c->next)
            out.push_back(c->spaceFlag != 0 ? U' ' : kWesternEuropeanModule.classCharacter(c->result.candidates[0]));
        return out;
    }
    static const ClassTables& tables() { return westernEuropeanModule().tables(); }
};

// A word read with a broken "m" ("rnodern"), one with "rn" read as one "m" ("tum"), one with "cl"
// read as "d" and one with an "m" broken unevenly ("hainmer"): the cells come out as the letters,
// merged cells spanning both pieces and cut cells meeting in the middle.
TEST_F(DrawnWordRepairs, MergesAndCutsAreWrittenIntoTheCells)
{
    word({{U"c", 0}, {U"l", 0}, {U"o", 0}, {U"u", 0}, {U"d", 0}});
    word({{U"t", 0}, {U"u", 0}, {U"rn", U'm'}});
    word({{U"cl", U'd'}, {U"o", 0}, {U"u", 0}, {U"d", 0}});
    word({{U"m", 0}, {U"o", 0}, {U"d", 0}, {U"e", 0}, {U"r", 0}, {U"n", 0}});
    word({{U"h", 0}, {U"a", 0}, {U"m", 0}, {U"m", 0}, {U"e", 0}, {U"r", 0}});
    LineNode* rn = m_set->cell(7);
    const LineBox rnBox = rn->box;
    LineNode* m = m_set->cell(12);
    const int16_t mRight = m->box.right;
    LineNode* piece = m_set->breakAt(12, m->box.width() / 2);
    read(piece, U'r', 1500);
    read(m, U'n', 1500);
    LineNode* uneven = m_set->cell(20);
    read(m_set->breakAt(20, uneven->box.width() / 3), U'i', 1500);
    read(uneven, U'n', 1500);
    EXPECT_EQ(text(), U"cloud tum doud rnodern hainmer ");
    run(6, {"turn", "cloud", "modern", "hammer"});
    EXPECT_EQ(text(), U"cloud turn cloud modern hammer ");
    // "rn": the cell keeps its left half, a new cell from the middle on holds the "n".
    const auto mid = static_cast<int16_t>((rnBox.left + rnBox.right) / 2);
    EXPECT_EQ(rn->box.left, rnBox.left);
    EXPECT_EQ(rn->box.right, mid);
    ASSERT_NE(rn->next, nullptr);
    EXPECT_EQ(rn->next->box.left, mid);
    EXPECT_EQ(rn->next->box.right, rnBox.right);
    EXPECT_NE(rn->next->cellBitmap, nullptr);
    // The broken "m": the first piece takes the whole letter's columns.
    EXPECT_EQ(piece->box.right, mRight);
    EXPECT_EQ(piece->pixelCount, CountBlackPixels(piece->cellBitmap, piece->box));
}

// A cell read closer than a typical right reading keeps its letter, however well its halves read as
// the two letters of a word ("rn" drawn as one cell and read "m" at 800 stays "tum"; read at 1500, as
// in the test above, it is cut into "turn").
TEST_F(DrawnWordRepairs, AClearlyReadCellIsNotCut)
{
    word({{U"t", 0}, {U"u", 0}, {U"rn", U'm'}});
    read(m_set->cell(2), U'm', 800);
    run(6, {"turn"});
    EXPECT_EQ(text(), U"tum ");
}

// After the conversion the cells hold Latin-1 codes; the pass reads and writes them as such.
TEST_F(DrawnWordRepairs, CodesAfterTheConversionAreRepairedAlike)
{
    word({{U"c", 0}, {U"l", 0}, {U"o", 0}, {U"u", 0}, {U"d", 0}});
    word({{U"t", 0}, {U"u", 0}, {U"rn", U'm'}});
    word({{U"m", 0}, {U"o", 0}, {U"d", 0}, {U"e", 0}, {U"r", 0}, {U"n", 0}});
    LineNode* m = m_set->cell(8);
    read(m_set->breakAt(8, m->box.width() / 2), U'r', 1500);
    read(m, U'n', 1500);
    for (LineNode* c = m_set->line().line->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag == 0)
            c->result.candidates[0] = kWesternEuropeanModule.classCharacter(c->result.candidates[0]);
    }
    run(6, {"turn", "cloud", "modern"}, CellLetters::Codes);
    std::u32string codes;
    for (const LineNode* c = m_set->line().line->firstChild; c != nullptr; c = c->next)
        codes.push_back(c->spaceFlag != 0 ? U' ' : c->result.candidates[0]);
    EXPECT_EQ(codes, U"cloud turn modern ");
}

TEST_F(DrawnWordRepairs, GermanFiirKeepsItsCapital)
{
    word({{U"F", 0}, {U"i", 0}, {U"i", 0}, {U"r", 0}});
    const int16_t left = m_set->cell(1)->box.left;
    const int16_t right = m_set->cell(2)->box.right;
    run(3, {"haus"});
    EXPECT_EQ(text(), U"Für ");
    EXPECT_EQ(m_set->cell(1)->box.left, left);
    EXPECT_EQ(m_set->cell(1)->box.right, right);
}

// "ruïne" with its "ï" read as "l": "rume" is a word, but the "ï" and "n" together are no "m".
TEST_F(DrawnWordRepairs, AMergeTheInkDoesNotReadIsRefused)
{
    word({{U"w", 0}, {U"o", 0}, {U"r", 0}, {U"d", 0}});
    word({{U"r", 0}, {U"u", 0}, {U"ï", U'l'}, {U"n", 0}, {U"e", 0}});
    run(4, {"rume", "word"});
    EXPECT_EQ(text(), U"word rulne ");
}

// On a thresholded, turned page "ll" reads "it": the pair becomes "ll" when both cells hold "l" as a
// close candidate and the word as read is none. Without that candidate, or when the word as read is
// a word of its own ("rannalta" for "rannalla"), the cells keep their letters.
TEST_F(DrawnWordRepairs, AnLlReadAsTwoOtherLettersNeedsTheLInBothCells)
{
    for (int drawn = 0; drawn < 2; ++drawn)
        word({{U"l", 0}, {U"a", 0}, {U"i", 0}, {U"t", 0}, {U"u", 0}, {U"r", 0}, {U"i", 0}, {U"l", U'i'}, {U"l", U't'},
            {U"a", 0}});
    word({{U"r", 0}, {U"a", 0}, {U"n", 0}, {U"n", 0}, {U"a", 0}, {U"l", 0}, {U"l", U't'}, {U"a", 0}});
    // The first word's pair and the last word's "t" hold "l"; the second word's pair does not.
    for (size_t i : {7, 8, 26})
        alsoRead(m_set->cell(i), U'l', 1550);
    EXPECT_EQ(text(), U"laituriita laituriita rannalta ");
    run(11, {"laiturilla", "rannalla", "rannalta"});
    EXPECT_EQ(text(), U"laiturilla laituriita rannalta ");
}

// The first word of three letters and a word broken by a hyphen at the line's end stay as read;
// the same word at the line's end without the hyphen is repaired.
TEST_F(DrawnWordRepairs, AShortFirstWordAndAWordBrokenAtTheLineEndAreLeft)
{
    word({{U"t", 0}, {U"u", 0}, {U"rn", U'm'}});
    word({{U"t", 0}, {U"u", 0}, {U"rn", U'm'}, {U"-", 0}}, false);
    run(6, {"turn"});
    EXPECT_EQ(text(), U"tum tum-");
    m_set = std::make_unique<SetCells>(*m_face, 32);
    word({{U"c", 0}, {U"l", 0}, {U"o", 0}, {U"u", 0}, {U"d", 0}});
    word({{U"t", 0}, {U"u", 0}, {U"rn", U'm'}}, false);
    run(6, {"turn", "cloud"});
    EXPECT_EQ(text(), U"cloud turn");
}

TEST_F(DrawnWordRepairs, WithoutADictionaryNothingChanges)
{
    word({{U"c", 0}, {U"l", 0}, {U"o", 0}, {U"u", 0}, {U"d", 0}});
    word({{U"t", 0}, {U"u", 0}, {U"rn", U'm'}});
    const std::vector<uint16_t> masks = BuildGroupMasks(kWesternEuropeanModule, tables(), 6);
    const WordDictionary none;
    const BitmapPTR image;
    FirstFrameLinePass pass {kWesternEuropeanModule, tables(), m_state, m_set->line().area, image, masks, 7, 6, none};
    ApplyDictionaryRepairs(pass, CellLetters::Classes);
    EXPECT_EQ(text(), U"cloud tum ");
}

} // namespace
