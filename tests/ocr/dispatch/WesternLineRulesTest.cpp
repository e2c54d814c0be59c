// The Western European corrections of a recognised line: function words glued to a neighbour get
// their space back where the gap stands out, French "à" likewise, capitals and digits inside words
// take the letter their neighbours ask for, and the candidate operations keep codes and distances
// together. No word list is loaded: the word services then count every token as known.

#include "ocr/dispatch/WesternLineRules.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A line of 10-pixel characters, spaces included as the recogniser writes them; gaps[i] is the
// number of blank columns after character i (1 when not given).
PageNode* drawnLine(PageTreeFixture& tree, std::string_view latin1, const std::vector<int>& gaps = {})
{
    PageNode* line = tree.addLine(tree.addBlock());
    int left = 0;
    for (size_t i = 0; i < latin1.size(); ++i) {
        tree.addChar(line, PageTreeFixture::box(left, 30, left + 9, 11), static_cast<uint8_t>(latin1[i]));
        left += 10 + (i < gaps.size() ? gaps[i] : 1);
    }
    return line;
}

std::string textOf(const PageNode* line)
{
    std::string text;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
        text.push_back(static_cast<char>(c->candCodes[0]));
    return text;
}

OcrRecogParams paramsOf(uint16_t language)
{
    OcrRecogParams params {};
    params.language = language;
    return params;
}

class WesternLineRules : public ::testing::Test {
protected:
    void SetUp() override { ocrEngineState().reset(); }
    void TearDown() override { ocrEngineState().reset(); }
    PageTreeFixture tree {4096, 4096};
};

TEST_F(WesternLineRules, AFrenchWordGluedToTheNextGetsItsSpaceWhereTheGapStandsOut)
{
    // "voir dela maison", the gap after "de" 8 columns wide against 1-column letter gaps.
    PageNode* line = drawnLine(tree, "voir dela maison", {1, 1, 1, 1, 1, 1, 8});
    PostProcessLineText({}, paramsOf(OcrFrench), tree.pool, line);
    EXPECT_EQ(textOf(line), "voir de la maison");
    const PageNode* space = line->firstChild;
    for (int i = 0; i < 7; ++i)
        space = space->next;
    EXPECT_EQ(space->box.left, space->prev->box.right + 1);
    EXPECT_EQ(space->box.right, space->next->box.left - 1);
    EXPECT_EQ(space->candCount, 1);
    EXPECT_EQ(space->resultCount, 1);

    PageNode* even = drawnLine(tree, "voir dela maison");
    PostProcessLineText({}, paramsOf(OcrFrench), tree.pool, even);
    EXPECT_EQ(textOf(even), "voir dela maison");
}

TEST_F(WesternLineRules, GermanSplitsAWordGluedToThePreviousWithoutTheDictionary)
{
    PageNode* line = drawnLine(tree, "Hausund Hof", {1, 1, 1, 8});
    PostProcessLineText({}, paramsOf(OcrGerman), tree.pool, line);
    EXPECT_EQ(textOf(line), "Haus und Hof");
}

TEST_F(WesternLineRules, AFrenchAGraveGluedToTheNextWord)
{
    PageNode* line = drawnLine(tree, "\xE0Paris", {5});
    PostProcessLineText({}, paramsOf(OcrFrench), tree.pool, line);
    EXPECT_EQ(textOf(line), "\xE0 Paris");
}

TEST_F(WesternLineRules, OtherLanguagesAreLeftAsRead)
{
    for (const uint16_t language : {uint16_t {OcrDutch}, uint16_t {OcrSwedish}}) {
        PageNode* line = drawnLine(tree, "Hausund H0f", {1, 1, 1, 8});
        PostProcessLineText({}, paramsOf(language), tree.pool, line);
        EXPECT_EQ(textOf(line), "Hausund H0f") << language;
    }
}

TEST_F(WesternLineRules, CaseAndDigitsInsideWords)
{
    const struct {
        const char* read;
        const char* fixed;
    } cases[]
        = {{"HeLLo", "HeLlo"}, {"C0DE", "CODE"}, {"c0de", "code"}, {"a1b", "alb"}, {"10 1a", "10 1a"}, {"0a", "0a"}};
    for (const auto& c : cases) {
        PageNode* line = drawnLine(tree, c.read);
        FixCaseAndDigitsInWords(line);
        EXPECT_EQ(textOf(line), c.fixed) << c.read;
    }
}

TEST_F(WesternLineRules, ALineLongerThanFiveHundredCharactersIsReadToItsEnd)
{
    std::string words;
    for (int i = 0; i < 240; ++i)
        words += "le ";
    // 720 characters before "Haus": the gap after its "s" is the 724th.
    std::vector<int> gaps(724, 1);
    gaps.back() = 8;
    PageNode* line = drawnLine(tree, words + "Hausund Hof", gaps);
    PostProcessLineText({}, paramsOf(OcrGerman), tree.pool, line);
    const std::string text = textOf(line);
    ASSERT_GT(text.size(), 720u);
    EXPECT_EQ(text.substr(text.size() - 12), "Haus und Hof");
}

TEST(WesternCandidates, PromotingMovesEachCodeWithItsDistance)
{
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    PageNode* c = tree.addChar(line, PageTreeFixture::box(0, 10, 9, 0), 'a', 100);
    c->candCodes[1] = 'o';
    c->candDist[1] = 300;
    c->candCount = 2;

    PromoteCandidate(c, 'o', 0);
    EXPECT_EQ(c->candCodes[0], 'o');
    EXPECT_EQ(c->candDist[0], 300);
    EXPECT_EQ(c->candCodes[1], 'a');
    EXPECT_EQ(c->candDist[1], 100);

    PromoteCandidate(c, 'e', 0);
    EXPECT_EQ(c->candCount, 3);
    EXPECT_EQ(c->resultCount, 3);
    EXPECT_EQ(c->candCodes[0], 'e');
    EXPECT_EQ(c->candDist[0], 300); // the place's distance
    EXPECT_EQ(c->candCodes[1], 'o');
    EXPECT_EQ(c->candDist[1], 300);
    EXPECT_EQ(c->candCodes[2], 'a');
    EXPECT_EQ(c->candDist[2], 100);
    EXPECT_TRUE(HasCandidateAmongFirstFive(c, 'a'));

    for (uint16_t i = 0; i < 10; ++i) {
        c->candCodes[i] = static_cast<uint16_t>('0' + i);
        c->candDist[i] = static_cast<uint16_t>(10 * i);
    }
    c->candCount = 10;
    EXPECT_FALSE(HasCandidateAmongFirstFive(c, '7'));
    PromoteCandidate(c, 'x', 0);
    EXPECT_EQ(c->candCount, 10);
    EXPECT_EQ(c->candCodes[0], 'x');
    EXPECT_EQ(c->candCodes[9], '8'); // the tenth, "9", dropped out
    EXPECT_EQ(c->candDist[9], 80);
}

TEST(WesternCandidates, SmallHelpers)
{
    EXPECT_EQ(ToLowerLatin1('A'), 'a');
    EXPECT_EQ(static_cast<uint8_t>(ToLowerLatin1(0xC4)), 0xE4);
    EXPECT_EQ(static_cast<uint8_t>(ToLowerLatin1(0xDF)), 0xDF);
    EXPECT_TRUE(IsLatin1Letter(0xE9));
    EXPECT_FALSE(IsLatin1Letter('1'));

    PageTreeFixture tree;
    PageNode* line = drawnLine(tree,
        "\xA5"
        "a");
    OcrRecogParams params = paramsOf(OcrJapanese);
    EXPECT_EQ(ReplaceYenWithBackslash(params, line), 0);
    EXPECT_EQ(textOf(line), "\\a");
    params.rotation = 1; // turned a quarter, horizontal: no change
    line->firstChild->candCodes[0] = 0xA5;
    EXPECT_EQ(ReplaceYenWithBackslash(params, line), 0);
    EXPECT_EQ(line->firstChild->candCodes[0], 0xA5);
    EXPECT_EQ(ReplaceYenWithBackslash(paramsOf(OcrFrench), line), 1);
}

} // namespace
