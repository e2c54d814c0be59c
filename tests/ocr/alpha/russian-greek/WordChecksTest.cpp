// The Russian and Greek word checks over small dictionaries: a word as it stands, one certain
// repair, several repairs ranked by cost, the fixed tokens, the lengths each check refuses, and a
// word that could cost a hundred million look-ups stopping within its budget.

#include "ocr/alpha/russian-greek/WordChecks.h"
#include "ocr/alpha/frame1/FirstFrameModules.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Ops = std::vector<std::pair<int, int>>;

Ops opsOf(const WordCandidate& c)
{
    Ops out;
    for (int i = 0; i < c.editCount; ++i)
        out.emplace_back(c.edits[static_cast<size_t>(i)].position, c.edits[static_cast<size_t>(i)].kind);
    return out;
}

struct RussianWords : ::testing::Test {
    const BuiltDictionary built {
        {"modern", "cloud", "on", "no", "кот"}, "cp1251", 25, kRussianModule.words, kRussianModule.languageCode, 2};
    WordCandidateList list;
};

TEST_F(RussianWords, AnswersAndResults)
{
    struct Case {
        std::u16string read;
        int answer;
        std::u16string first;
        int cost;
        Ops ops;
        int count;
    };
    const Case cases[] = {
        {u"кот", 0, u"кот", 0, {}, 1}, // a dictionary word
        {u"rnodern", 1, u"modern", 0, {{0, 12}}, 1}, // "rn" for "m", one rule alone
        {u"c1oud", 2, u"cloud", 3, {{1, 11}}, 1}, // "1" for "l"
        {u"коrа", -1, u"", 0, {}, 0}, // nothing of the rules makes a word
        {u"nn", 2, u"on", 3, {{0, 11}}, 2}, // two single repairs, in position order
        {u"аlя", 1, u"а/я", 0, {{1, 11}}, 1}, // a fixed token
        {u"ог", 1, u"or", 0, {{1, 11}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.read.begin(), c.read.end()));
        EXPECT_EQ(CheckRussianWord(built.dictionary(), c.read, list), c.answer);
        ASSERT_EQ(list.count, c.count);
        if (c.count > 0) {
            EXPECT_EQ(list.records[0].word, c.first);
            EXPECT_EQ(list.records[0].cost, c.cost);
            EXPECT_EQ(opsOf(list.records[0]), c.ops);
        }
    }
}

TEST_F(RussianWords, LengthsAndNoDictionary)
{
    EXPECT_EQ(CheckRussianWord(built.dictionary(), std::u16string(31, u'о'), list), -1);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(CheckRussianWord(WordDictionary {}, u"кот", list), -1);
    // Thirty letters are checked, though no spelling over 21 letters is looked up.
    EXPECT_EQ(CheckRussianWord(built.dictionary(), std::u16string(30, u'о'), list), -1);
}

// Sixteen positions with alternatives and three substitutions at once, each with every
// multi-letter rule: the search stops within its budget and answers.
TEST_F(RussianWords, AWorstCaseWordEndsWithinItsBudget)
{
    const std::u16string worst = u"ooooooooooooooooooooooooooooll";
    ASSERT_EQ(worst.size(), 30U);
    EXPECT_EQ(CheckRussianWord(built.dictionary(), worst, list), -1);
}

TEST(GreekWords, AnswersAndLengths)
{
    const BuiltDictionary built {
        {"πόλη", "μήλο", "ντομάτα"}, "cp1253", 30, kGreekModule.words, kGreekModule.languageCode, 2};
    WordCandidateList list;
    EXPECT_EQ(CheckGreekWord(built.dictionary(), u"πόλη", list), 0);
    ASSERT_EQ(list.count, 1);
    // π read for ντ: one multi-letter rule.
    EXPECT_EQ(CheckGreekWord(built.dictionary(), u"πομάτα", list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.records[0].word, u"ντομάτα");
    EXPECT_EQ(opsOf(list.records[0]), (Ops {{0, 21}}));
    EXPECT_EQ(CheckGreekWord(built.dictionary(), u"μηλο", list), -1);
    EXPECT_EQ(CheckGreekWord(built.dictionary(), std::u16string(37, u'ο'), list), -1);
    EXPECT_EQ(CheckGreekWord(built.dictionary(), u"ογ", list), -1); // no fixed tokens
    EXPECT_EQ(CheckGreekWord(WordDictionary {}, u"πόλη", list), -1);
}

} // namespace
