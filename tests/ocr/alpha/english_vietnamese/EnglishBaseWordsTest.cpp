// The base-word dictionary (dicteng.dat) as tools/build_word_dictionary.py builds it, its look-up,
// the suffix rules, the stems of regular endings and the morphology check built on them.

#include "ocr/alpha/english_vietnamese/EnglishBaseWords.h"
#include "ocr/alpha/english_vietnamese/EnglishAlnumWords.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// dicteng.dat built from the words, held in memory.
std::vector<uint8_t> buildBaseWords(const std::vector<std::string>& words)
{
    const std::string bytes = BuildWordFile(words, "englishbase");
    return {bytes.begin(), bytes.end()};
}

// "try" takes -s only (no "tried" listed), "run" -ing, "make" -s and -ing; "Xyz" is a capitalised
// entry alone, "May" one beside the small "may".
const std::vector<std::string> kWords = {"try", "tries", "run", "running", "make", "makes", "making", "Xyz", "May",
    "may", "cat", "cats", "deep", "deeper", "deepest", "happy", "happier", "on", "go", "going"};

class EnglishBaseWordsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_bytes = buildBaseWords(kWords);
        const std::optional<EnglishBaseWords> words = ReadEnglishBaseWords(s_bytes);
        ASSERT_TRUE(words.has_value());
        s_words = *words;
    }
    static std::vector<uint8_t> s_bytes;
    static EnglishBaseWords s_words;
};

std::vector<uint8_t> EnglishBaseWordsTest::s_bytes;
EnglishBaseWords EnglishBaseWordsTest::s_words;

struct LookupCase {
    const char* word;
    uint16_t mask;
    int answer;
};

TEST_F(EnglishBaseWordsTest, LooksUpWithCapitalisedEntriesAndMasks)
{
    const LookupCase cases[] = {
        {"Xyz", kAnyEnding, 1}, // a capitalised entry matches its own spelling
        {"xyz", kAnyEnding, -1}, // and nothing else, at once
        {"XYZ", kAnyEnding, -1}, {"May", kAnyEnding, 1},
        {"may", kAnyEnding, 1}, // the small entry beside a capitalised one is found
        {"MAY", kAnyEnding, 1}, // small entries match without case
        {"CAT", kAnyEnding, 1}, {"try", kEndingS, 1}, {"try", kEndingPast, -1}, // listed, but no common bit: -1, not -2
        {"run", kEndingPast, 1}, {"dog", kAnyEnding, -1}, {"a", kAnyEnding, -2}, // a length outside 2..25
        {"abcdefghijklmnopqrstuvwxyz", kAnyEnding, -2}, {"abcdefghij", kAnyEnding, -2}, // a length without words
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(LookupEnglishBaseWord(s_words, c.word, c.mask), c.answer) << c.word << " " << c.mask;
}

TEST_F(EnglishBaseWordsTest, FindsStemsOfRegularEndings)
{
    struct StemCase {
        const char* word;
        int found;
    };
    const StemCase cases[] = {
        {"tries", 1}, // rule 3, try with -s
        {"tried", 0}, // try has no -ed
        {"running", 1}, // rule 15
        {"making", 1}, // rule 14
        {"MAKES", 1}, // endings told without case
        {"deepest", 1},
        {"happier", 1}, // rule 9
        {"cated", 0},
        {"d", 0},
    };
    for (const StemCase& c : cases) {
        std::vector<StemCandidate> stems;
        EXPECT_EQ(FindEnglishStems(s_words, c.word, stems), c.found) << c.word;
    }
    std::vector<StemCandidate> stems;
    ASSERT_EQ(FindEnglishStems(s_words, "makcs", stems), 0);
    ASSERT_FALSE(stems.empty());
    EXPECT_EQ(stems.front().stem, "makc");
    EXPECT_EQ(stems.front().ruleCode, 0x50001u);
}

TEST(EnglishSuffixRules, RewriteTheStem)
{
    struct RuleCase {
        uint32_t rule;
        const char* stem;
        const char* word;
    };
    const RuleCase cases[] = {{1, "cat", "cats"}, {2, "box", "boxes"}, {3, "try", "tries"}, {4, "bake", "baked"},
        {5, "jump", "jumped"}, {6, "try", "tried"}, {7, "wide", "wider"}, {8, "deep", "deeper"},
        {9, "happy", "happier"}, {10, "wide", "widest"}, {11, "deep", "deepest"}, {12, "happy", "happiest"},
        {13, "go", "going"}, {14, "make", "making"}, {15, "run", "running"}, {0, "run", "run"}, {16, "run", "run"}};
    for (const RuleCase& c : cases) {
        std::string word = c.stem;
        EXPECT_TRUE(ApplyEnglishSuffixRule(word, c.rule));
        EXPECT_EQ(word, c.word) << c.rule;
    }
    // A result over 31 letters is no candidate, and the word stays.
    std::string longWord(29, 'a');
    EXPECT_FALSE(ApplyEnglishSuffixRule(longWord, 12));
    EXPECT_EQ(longWord, std::string(29, 'a'));
    EXPECT_TRUE(ApplyEnglishSuffixRule(longWord, 2));
}

TEST_F(EnglishBaseWordsTest, InvalidFilesAreNoDictionary)
{
    auto put32 = [](std::vector<uint8_t> bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    const size_t section = 120 + (s_bytes[116] | s_bytes[117] << 8 | s_bytes[118] << 16);
    const std::vector<std::vector<uint8_t>> broken = {
        {}, std::vector<uint8_t>(s_bytes.begin(), s_bytes.begin() + 100), // a short header
        std::vector<uint8_t>(s_bytes.begin(), s_bytes.end() - 2), // the last mask cut off
        put32(s_bytes, 116, 0xFFFFFF00), // the mask section beyond the file
        put32(s_bytes, 8, 0x7FFFFFFF), // a length's end beyond the word area
        put32(s_bytes, 12, 0), // the ends not ascending
        put32(s_bytes, section + 8, 0x40000000), // a first mask index beyond the masks
    };
    for (size_t i = 0; i < broken.size(); ++i)
        EXPECT_FALSE(ReadEnglishBaseWords(broken[i]).has_value()) << i;
}

struct MorphologyCase {
    const char* name;
    const char* word;
    int answer;
    const char16_t* first; // the first candidate, none for -1
    int32_t cost;
};

TEST_F(EnglishBaseWordsTest, MorphologyAcceptsOrCorrects)
{
    const MorphologyCase cases[] = {
        {"inflected word kept", "running", 0, u"running", 0},
        {"capitals kept", "MAKES", 0, u"MAKES", 0},
        {"c read for e in a stem", "makcs", 2, u"makes", 3},
        {"rn merged into m", "rnake", 1, u"make", 0},
        {"unknown", "qqqq", -1, nullptr, 0},
        {"too long", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", -1, nullptr, 0},
    };
    for (const MorphologyCase& c : cases) {
        WordCandidateList list;
        EXPECT_EQ(CheckEnglishWordMorphology(&s_words, c.word, list), c.answer) << c.name;
        if (c.first == nullptr) {
            EXPECT_EQ(list.count, 0) << c.name;
            continue;
        }
        ASSERT_GT(list.count, 0) << c.name;
        EXPECT_EQ(list.records[0].word, c.first) << c.name;
        EXPECT_EQ(list.records[0].cost, c.cost) << c.name;
    }
    WordCandidateList list;
    EXPECT_EQ(CheckEnglishWordMorphology(nullptr, "cat", list), -1);
}

// The "makcs" correction names the cell that changes; the merge names the first of the two cells.
TEST_F(EnglishBaseWordsTest, CorrectionsCarryTheirEdits)
{
    WordCandidateList list;
    ASSERT_EQ(CheckEnglishWordMorphology(&s_words, "makcs", list), 2);
    ASSERT_EQ(list.records[0].editCount, 1);
    EXPECT_EQ(list.records[0].edits[0].position, 3);
    EXPECT_EQ(list.records[0].edits[0].kind, kEditOneForOne);
    ASSERT_EQ(CheckEnglishWordMorphology(&s_words, "rnake", list), 1);
    ASSERT_EQ(list.records[0].editCount, 1);
    EXPECT_EQ(list.records[0].edits[0].position, 0);
    EXPECT_EQ(list.records[0].edits[0].kind, kEditTwoForOne);
}

struct MisreadEndingCase {
    const char* read;
    const char* word; // none when no repair is found
    std::vector<WordEditOperation> edits;
};

// Each misread ending is repaired by its rule, the edits naming the cells as recognised.
TEST(EnglishMisreadEndings, RepairTheEndingOfABaseWord)
{
    const std::vector<uint8_t> bytes
        = buildBaseWords({"box", "boxes", "try", "tries", "qualify", "qualifies", "make", "making", "run", "running",
            "stuff", "stuffing", "deep", "deepest", "happy", "happiest", "jump", "jumped", "bake", "baked"});
    const std::optional<EnglishBaseWords> words = ReadEnglishBaseWords(bytes);
    ASSERT_TRUE(words.has_value());
    const MisreadEndingCase cases[] = {
        {"boxcs", "boxes", {{3, kEditOneForOne}}},
        {"trics", "tries", {{3, kEditOneForOne}}},
        {"qualihes", "qualifies", {{5, kEditOneForTwo}}},
        {"jumpcd", "jumped", {{4, kEditOneForOne}}},
        {"bakcd", nullptr, {}}, // -d after a stem has no misread form
        {"bakcd", nullptr, {}}, // -d alone has no misread form
        {"deepcst", "deepest", {{4, kEditOneForOne}}},
        {"happicst", "happiest", {{5, kEditOneForOne}}},
        {"makiog", "making", {{4, kEditOneForOne}}},
        {"makinv", nullptr, {}},
        {"runnmg", "running", {{4, kEditOneForTwo}}},
        {"stufhng", "stuffing", {{4, kEditOneForTwo}}},
        {"catz", nullptr, {}},
    };
    for (const MisreadEndingCase& c : cases) {
        std::vector<StemCandidate> stems;
        MisreadEnding found;
        const int answer = FindMisreadSuffixStems(*words, c.read, stems, found);
        ASSERT_EQ(answer, c.word != nullptr ? 1 : 0) << c.read;
        if (c.word == nullptr)
            continue;
        EXPECT_EQ(found.word, c.word) << c.read;
        ASSERT_EQ(found.edits.size(), c.edits.size()) << c.read;
        for (size_t i = 0; i < c.edits.size(); ++i) {
            EXPECT_EQ(found.edits[i].position, c.edits[i].position) << c.read;
            EXPECT_EQ(found.edits[i].kind, c.edits[i].kind) << c.read;
        }
    }
    // Through the morphology check: no cheaper correction, so the repaired ending at cost 3.
    WordCandidateList list;
    ASSERT_EQ(CheckEnglishWordMorphology(&*words, "makiog", list), 2);
    EXPECT_EQ(list.records[0].word, u"making");
    EXPECT_EQ(list.records[0].cost, 3);
}

// One substitution below eight letters, two from eight on (cost 6).
TEST(EnglishMorphologySubstitutions, DependOnTheWordsLength)
{
    const std::vector<uint8_t> bytes = buildBaseWords({"abelian", "abelians"});
    const std::optional<EnglishBaseWords> words = ReadEnglishBaseWords(bytes);
    ASSERT_TRUE(words.has_value());
    WordCandidateList list;
    EXPECT_EQ(CheckEnglishWordMorphology(&*words, "abciian", list), -1); // two needed in seven letters
    EXPECT_EQ(CheckEnglishWordMorphology(&*words, "abclian", list), 2);
    const std::vector<uint8_t> longer = buildBaseWords({"absolute"});
    const std::optional<EnglishBaseWords> eight = ReadEnglishBaseWords(longer);
    ASSERT_TRUE(eight.has_value());
    ASSERT_EQ(CheckEnglishWordMorphology(&*eight, "absoiutc", list), 2);
    EXPECT_EQ(list.records[0].word, u"absolute");
    EXPECT_EQ(list.records[0].cost, 6);
}

} // namespace
