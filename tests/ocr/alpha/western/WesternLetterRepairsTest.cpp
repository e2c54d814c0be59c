// The misreading repairs of Western European words: the search over a word (which spelling wins,
// at which cost, with which edits) against small word sets, and the dictionary pass over cells
// drawn in the font kept out of training, where merged and cut cells must read as their letters.

#include "ocr/alpha/frame1/LineGeometry.h"
#include "ocr/alpha/frame1/LinePass.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/western/WesternEuropeanModule.h"
#include "ocr/alpha/western/WesternLetterRepairs.h"
#include "ocr/alpha/western/WesternWordCheck.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"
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
    std::set<std::string> words;
    int asked = 0;

    WordRepairSearch search()
    {
        WordRepairSearch s;
        s.isWord = [this](std::string_view w) {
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
    const char* read;
    std::set<std::string> words;
    int answer;
    const char* repaired;
    int cost;
    Ops ops;
};

// One kind of each table, a substitution with a multi-letter edit, and the substitution count
// that the word's length allows.
const RepairCase kRepairs[] = {
    {"rnodern", {"modern"}, 1, "modern", 0, {{0, 12}}},
    {"wiclth", {"width"}, 1, "width", 0, {{2, 12}}},
    {"iiiilk", {"milk"}, 1, "milk", 0, {{0, 13}}},
    {"tum", {"turn"}, 1, "turn", 0, {{2, 21}}},
    {"nuster", {"master"}, 1, "master", 0, {{0, 22}}},
    {"hanuner", {"hammer"}, 1, "hammer", 0, {{2, 23}}},
    {"rnudern", {"modern"}, 2, "modern", 3, {{0, 12}, {2, 11}}},
    {"nurthcrn", {"northern"}, 2, "northern", 6, {{1, 11}, {5, 11}}}, // eight letters: two substitutions
    {"nurthcr", {"norther"}, -1, "", 0, {}}, // seven: one
    {"cst", {"est"}, 2, "est", 3, {{0, 11}}}, // three letters: one
    {"modern", {"modern"}, 0, "modern", 0, {}},
};

TEST(WesternWordRepairs, EachKindOfMisreadingAndItsCost)
{
    for (const RepairCase& c : kRepairs) {
        Words words {c.words};
        WordRepairSearch search = words.search();
        WordCandidateList list;
        EXPECT_EQ(RepairWord(6, c.read, search, list), c.answer) << c.read;
        if (c.answer < 0) {
            EXPECT_EQ(list.count, 0) << c.read;
            continue;
        }
        ASSERT_GT(list.count, 0) << c.read;
        EXPECT_EQ(list.records[0].word, c.repaired) << c.read;
        EXPECT_EQ(list.records[0].cost, c.cost) << c.read;
        EXPECT_EQ(opsOf(list.records[0]), c.ops) << c.read;
    }
}

TEST(WesternWordRepairs, ASingleMultiLetterRepairEndsTheSearch)
{
    // "rnodern" could also become "modem" with more edits: the first single repair is taken.
    Words words {{"modern", "modem", "rnodem"}};
    WordRepairSearch search = words.search();
    WordCandidateList list;
    EXPECT_EQ(RepairWord(6, "rnodern", search, list), 1);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(words.asked, 2); // the word itself, then "modern"
}

TEST(WesternWordRepairs, GermanFiirIsFuerWithTheTwoIOneLetter)
{
    for (const char* read : {"fiir", "Fiir"}) {
        Words words;
        WordRepairSearch search = words.search();
        WordCandidateList list;
        EXPECT_EQ(RepairWord(3, read, search, list), 1) << read;
        EXPECT_EQ(list.records[0].word, "f\xFCr");
        EXPECT_EQ(opsOf(list.records[0]), (Ops {{1, 12}}));
        EXPECT_EQ(RepairGermanFiir(2, read, list), 0); // only German
    }
}

TEST(WesternWordRepairs, RefusedSubstitutionsAndInkAndBadInput)
{
    Words words {{"modern", "est"}};
    WordCandidateList list;
    WordRepairSearch search = words.search();
    search.mayRead = [](size_t, char) { return false; };
    EXPECT_EQ(RepairWord(6, "cst", search, list), -1);
    search.inkAgrees = [](size_t, int16_t, std::string_view) { return false; };
    EXPECT_EQ(RepairWord(6, "rnodern", search, list), -1);
    EXPECT_EQ(RepairWord(6, std::string(41, 'a'), search, list), -1);
    WordRepairSearch none;
    EXPECT_EQ(RepairWord(6, "rnodern", none, list), -1);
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWordSeparator(c.variant, c.previous, c.code, c.next), c.separates) << c.code;
}

} // namespace
