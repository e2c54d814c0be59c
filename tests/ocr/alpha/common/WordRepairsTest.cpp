// The repair search every module runs over its own misreadings: the multi-letter edit that alone
// makes a word ends it; substitutions come in the fewest number that makes any, bounded by the
// module's most and the word's length; spellings over the module's longest are never tested, and
// the look-ups run out.

#include "ocr/alpha/common/WordRepairs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr Misreading kOneForOne[] = {{u"o", u"a"}, {u"c", u"e"}, {u"u", u"o"}};
constexpr Misreading kTwoForOne[] = {{u"rn", u"m"}};
constexpr Misreading kOneForTwo[] = {{u"m", u"rn"}};
constexpr MisreadingRows kRows {kOneForOne, kOneForTwo, kTwoForOne, {}, {}, {}};

struct Search {
    std::set<std::u16string> words;
    int asked = 0;

    WordRepairSearch make(int most, size_t longest = SIZE_MAX)
    {
        WordRepairSearch s;
        s.isWord = [this](std::u16string_view w) {
            ++asked;
            return words.count(std::u16string(w)) > 0;
        };
        s.mostSubstitutions = most;
        s.longestSpelling = longest;
        return s;
    }
};

std::vector<std::u16string> found(const WordCandidateList& list)
{
    std::vector<std::u16string> out;
    for (const WordCandidate& c : list.candidates())
        out.push_back(c.word);
    return out;
}

TEST(WordRepairs, AMultiLetterEditAloneEndsTheSearch)
{
    Search words {{u"modern", u"rnodern"}};
    WordRepairSearch search = words.make(2);
    WordCandidateList list;
    EXPECT_EQ(SearchWordRepairs(kRows, u"rnodern", search, list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.records[0].word, u"modern");
    EXPECT_EQ(list.records[0].editCount, 1);
    EXPECT_EQ(list.records[0].edits[0].kind, kEditTwoForOne);
}

TEST(WordRepairs, TheModulesMostSubstitutionsAndTheWordsLengthBoundTheSearch)
{
    // "eaecoooooooo" read as "coccoooooooo" needs three substitutions: a module allowing two never
    // finds it.
    const std::u16string read = u"coccoooooooo";
    const std::u16string meant = u"eaecoooooooo";
    for (const int most : {2, 3}) {
        Search words {{meant}};
        WordRepairSearch search = words.make(most);
        WordCandidateList list;
        EXPECT_EQ(SearchWordRepairs(kRows, read, search, list), 0);
        EXPECT_EQ(found(list), most == 3 ? std::vector<std::u16string> {meant} : std::vector<std::u16string> {});
        if (most == 3) {
            EXPECT_EQ(list.records[0].cost, 9);
        }
    }
    // Four letters allow one substitution, however many the module would.
    Search shortWord {{u"eaee"}};
    WordRepairSearch search = shortWord.make(3);
    WordCandidateList list;
    SearchWordRepairs(kRows, u"coee", search, list);
    EXPECT_EQ(list.count, 0);
}

TEST(WordRepairs, LongSpellingsAreNotTestedAndTheLookUpsRunOut)
{
    Search words {{u"arnrn"}};
    WordRepairSearch bounded = words.make(2, 3);
    WordCandidateList list;
    EXPECT_EQ(SearchWordRepairs(kRows, u"amm", bounded, list), 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(words.asked, 0); // every spelling the rows make is four letters or more
    Search few {{u"arnrn"}};
    WordRepairSearch spent = few.make(2);
    spent.lookups = 1;
    EXPECT_EQ(SearchWordRepairs(kRows, u"amm", spent, list), 0);
    EXPECT_EQ(few.asked, 1);
    EXPECT_EQ(spent.lookups, 0);
    WordRepairSearch none;
    EXPECT_EQ(SearchWordRepairs(kRows, u"omrn", none, list), 0);
}

} // namespace
