// The ranked list of a word's repairs: cost order with ties kept in arrival order, the twentieth
// place as the end, and each candidate's edits ordered by position.

#include "ocr/alpha/common/WordCandidates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::u16string> words(const WordCandidateList& list)
{
    std::vector<std::u16string> out;
    for (const WordCandidate& c : list.candidates())
        out.push_back(c.word);
    return out;
}

TEST(WordCandidates, CheaperFirstAndEqualCostsInArrivalOrder)
{
    WordCandidateList list;
    InsertWordCandidate(list, u"six", 6, {});
    InsertWordCandidate(list, u"three", 3, {});
    InsertWordCandidate(list, u"three too", 3, {});
    InsertWordCandidate(list, u"none", 0, {});
    EXPECT_EQ(words(list), (std::vector<std::u16string> {u"none", u"three", u"three too", u"six"}));
    EXPECT_EQ(list.count, 4);
}

TEST(WordCandidates, AFullListDropsItsLastAndRefusesWhatWouldFollowIt)
{
    WordCandidateList list;
    for (int i = 0; i < kWordCandidateCapacity; ++i)
        InsertWordCandidate(list, u"w" + std::u16string(1, static_cast<char16_t>(u'a' + i)),
            3 + (i == kWordCandidateCapacity - 1 ? 3 : 0), {});
    InsertWordCandidate(list, u"late", 3, {}); // behind nineteen of cost 3: the costlier last drops
    EXPECT_EQ(list.count, kWordCandidateCapacity);
    EXPECT_EQ(list.records[19].word, u"late");
    InsertWordCandidate(list, u"later", 3, {}); // would be the twenty-first
    EXPECT_EQ(list.records[19].word, u"late");
    InsertWordCandidate(list, u"first", 0, {});
    EXPECT_EQ(list.records[0].word, u"first");
    EXPECT_EQ(list.records[19].word, u"ws");
    EXPECT_EQ(list.count, kWordCandidateCapacity);
}

TEST(WordCandidates, EditsAreStoredByPositionAndLongWordsWhole)
{
    WordCandidateList list;
    const std::u16string longWord(45, 'a');
    const WordEditOperation edits[] = {{7, 11}, {2, 12}, {7, 21}, {0, 11}, {3, 11}, {9, 11}};
    InsertWordCandidate(list, longWord, 9, edits);
    const WordCandidate& c = list.records[0];
    EXPECT_EQ(c.word, longWord);
    ASSERT_EQ(c.editCount, 5); // five at most
    const std::vector<std::pair<int, int>> stored {{0, 11}, {2, 12}, {3, 11}, {7, 21}, {7, 11}};
    for (size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(c.edits[i].position, stored[i].first) << i;
        EXPECT_EQ(c.edits[i].kind, stored[i].second) << i;
    }
}

} // namespace
