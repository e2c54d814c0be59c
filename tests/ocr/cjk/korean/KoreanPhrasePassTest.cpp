// The Korean phrase pass: the readings the grammar and root-word checks add to a run's search, and
// the pass over a line of the built phrase data (runs of 2 to 12 characters, the order it leaves).

#include "ocr/cjk/korean/KoreanPhrasePass.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

namespace {

const std::filesystem::path kResources = LORIMEL_RESOURCES_DIR;

// A searched run of n characters with three candidates each (units 0xAC00 + k, distances 1000 + k).
struct SearchedRun {
    std::vector<PageNode> nodes;
    CjkPhraseSearch search;

    explicit SearchedRun(int n)
        : nodes(static_cast<size_t>(n))
    {
        std::vector<PageNode*> chars;
        for (PageNode& node : nodes)
            chars.push_back(&node);
        EXPECT_TRUE(SetUpCjkPhraseSearch(search, chars));
        for (int s = 0; s < n; ++s)
            for (uint16_t k = 0; k < 3; ++k)
                search.span(s, 1).entries.push_back(CjkPhraseEntry {.value = 0xAC00u + k, .score = 1000 + k});
    }
};

TEST(KoreanPhraseReadings, TwoCandidatesACharacterAtMostTenReadingsNoneTwice)
{
    SearchedRun run(12);
    size_t tried = 0;
    AddPhraseReadings(run.search, [&](std::u16string_view word) {
        ++tried;
        EXPECT_TRUE(std::ranges::all_of(word, [](char16_t c) { return c == 0xAC00 || c == 0xAC01; }));
        return false;
    });
    EXPECT_EQ(tried, 4096U);

    // Readings that score ever higher: once five results are held, the next would come sixth and
    // is dropped with its key.
    SearchedRun all(12);
    AddPhraseReadings(all.search, [](std::u16string_view) { return true; });
    EXPECT_EQ(all.search.span(0, 12).entries.size(), 5U);

    // Readings that score ever lower (the second candidates weigh by place): each comes first, and
    // the tenth ends the readings.
    SearchedRun better(4);
    for (int s = 0; s < 4; ++s)
        better.search.span(s, 1).entries[1].score = 1000 - 48 * (1 << (3 - s));
    tried = 0;
    AddPhraseReadings(better.search, [&](std::u16string_view) {
        ++tried;
        return true;
    });
    const CjkPhraseSpan& whole = better.search.span(0, 4);
    EXPECT_EQ(tried, 10U);
    ASSERT_EQ(whole.entries.size(), 10U);
    std::set<uint64_t> keys;
    for (const CjkPhraseEntry& entry : whole.entries)
        keys.insert(entry.value);
    EXPECT_EQ(keys.size(), 10U);
    EXPECT_EQ(whole.entries[0].value, 0U); // all first candidates
    EXPECT_EQ(whole.entries[1].value, 1U); // the last character's second candidate
    EXPECT_EQ(whole.entries[2].value, 10U);
    ASSERT_EQ(better.search.results.size(), 5U);
    EXPECT_EQ(better.search.results.front().parts[0].entry, 9U);
    EXPECT_TRUE(std::ranges::is_sorted(
        better.search.results, [](const CjkPhraseResult& a, const CjkPhraseResult& b) { return a.score < b.score; }));
    // Each result names its reading's place in the whole run's entry.
    for (const CjkPhraseResult& result : better.search.results) {
        ASSERT_EQ(result.parts.size(), 1U);
        EXPECT_EQ(result.parts[0].span, better.search.indexOf(0, 4));
        EXPECT_LT(result.parts[0].entry, 10U);
    }
}

TEST(KoreanPhraseReadings, AKeyHeldAlreadyAndAWholeRunPhraseAddNothing)
{
    SearchedRun run(3);
    run.search.span(0, 3).entries.push_back(CjkPhraseEntry {.value = 0, .score = 900});
    AddPhraseReadings(run.search, [](std::u16string_view word) { return word == u"\uAC00\uAC00\uAC00"; });
    EXPECT_EQ(run.search.span(0, 3).entries.size(), 1U);
    EXPECT_TRUE(run.search.results.empty());

    SearchedRun whole(3);
    whole.search.results.push_back(
        CjkPhraseResult {.score = 10, .parts = {CjkPhrasePart {.span = whole.search.indexOf(0, 3), .entry = 0}}});
    size_t tried = 0;
    AddPhraseReadings(whole.search, [&](std::u16string_view) { return ++tried > 0; });
    EXPECT_EQ(tried, 0U);
}

class KoreanPhrasePass : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
        ASSERT_EQ(LoadPhraseData(OcrKorean), 1);
    }
    void TearDown() override
    {
        ReleasePhraseData();
        ocrEngineState().reset();
    }

    CjkPhraseData m_data;
};

TEST_F(KoreanPhrasePass, TheWordServicesAnswerForTheRecogniser)
{
    EXPECT_EQ(LookupKoreanPhrase(u"학교"), 0);
    EXPECT_EQ(LookupKoreanPhrase(u"뷁뷁"), 1); // 뷁 begins no phrase: an empty slot gives 1
    EXPECT_EQ(LookupKoreanPhrase(u"학"), -1);
    EXPECT_EQ(LookupGrammarWord(u""), -2);
    EXPECT_EQ(LookupGrammarWord(u"에서"), 0);
    EXPECT_EQ(LookupRootWord(u"하다"), 0);
    std::u16string out;
    // The shortest ending comes off first: 서, since the data holds the form 학교에 as a phrase.
    EXPECT_EQ(SplitByGrammarWord(OcrKorean, u"학교에서", out), 0);
    EXPECT_EQ(out, u"학교에");
    EXPECT_EQ(SplitByGrammarWord(OcrKorean, u"학교", out), -1); // 3 characters at least
    EXPECT_EQ(SplitByRootWordEnding(OcrKorean, u"공부하다", out), 0);
    EXPECT_EQ(out, u"공부하다");
    EXPECT_EQ(SplitByRootWordEnding(OcrKorean, u"공부다", out), -1); // 4 characters at least
    EXPECT_EQ(SplitByRootWordEnding(OcrChineseGb, u"공부하다", out), -1);
    // 19 characters are checked here, one more than a base form takes.
    const std::u16string nineteen = u"학교학교학교학교학교학교학교학교학공부하다";
    ASSERT_EQ(nineteen.size(), 21U);
    EXPECT_EQ(SplitByRootWordEnding(OcrKorean, std::u16string_view(nineteen).substr(2), out),
        DeriveKoreanBaseFormByRootWords(OcrKorean, std::u16string_view(nineteen).substr(2), out, 19));
    EXPECT_EQ(DeriveKoreanBaseFormByRootWords(OcrKorean, std::u16string_view(nineteen).substr(2), out), -1);
}

// 학 and a character read 꺅 first and 교 second, followed by 꺅: within a run of 12 the phrase 학교
// wins; a run of 13 is left alone.
TEST_F(KoreanPhrasePass, RunsOfTwelveAreSearchedNotThirteen)
{
    for (const int n : {12, 13}) {
        PageTreeFixture tree;
        PageNode* line = tree.addLine(tree.addBlock());
        tree.addChar(line, PageTreeFixture::box(0, 30, 29, 1), koreanStoredCode(0xC7D0), 1000);
        PageNode* second = tree.addChar(line, PageTreeFixture::box(32, 30, 61, 1), koreanStoredCode(0xB2A6), 1000);
        second->candCount = 2;
        second->candCodes[1] = koreanStoredCode(0xB1B3);
        second->candDist[1] = 1010;
        for (int i = 2; i < n; ++i)
            tree.addChar(line, PageTreeFixture::box(32 * i, 30, 32 * i + 29, 1), koreanStoredCode(0xB2A6), 1000);
        EXPECT_EQ(RunKoreanPhrasePass(m_data, line, 0, 0), 1);
        EXPECT_EQ(second->candCodes[0], koreanStoredCode(n == 12 ? 0xB1B3 : 0xB2A6)) << n;
    }
}

// The particle and the form as the recogniser reads them first, each with a dictionary word's
// syllable second (까치, 가셔): the data knows the forms, so the first reading stays.
TEST_F(KoreanPhrasePass, AParticleOrAFormReadFirstIsNotTradedForADictionaryWord)
{
    EXPECT_EQ(LookupKoreanPhrase(u"까지"), 0);
    EXPECT_EQ(LookupKoreanPhrase(u"가서"), 0);
    struct Case {
        std::vector<uint16_t> text; // KS X 1001 codes
        uint16_t second; // the last character's second candidate
    };
    const Case cases[] = {
        {{0xBDC3, 0xB1EE, 0xC1F6}, 0xC4A1}, // 시까지, 치 second
        {{0xB0A1, 0xBCAD}, 0xBCC5}, // 가서, 셔 second
        {{0xBACE, 0xBBEA, 0xB1EE, 0xC1F6}, 0xC4A1}, // 부산까지, 치 second
    };
    for (const Case& c : cases) {
        PageTreeFixture tree;
        PageNode* line = tree.addLine(tree.addBlock());
        PageNode* last = nullptr;
        for (size_t i = 0; i < c.text.size(); ++i) {
            const int left = 32 * static_cast<int>(i);
            last = tree.addChar(line, PageTreeFixture::box(left, 30, left + 29, 1), koreanStoredCode(c.text[i]), 1000);
        }
        last->candCount = 2;
        last->candCodes[1] = koreanStoredCode(c.second);
        last->candDist[1] = 1010;
        EXPECT_EQ(RunKoreanPhrasePass(m_data, line, 0, 0), 1);
        EXPECT_EQ(last->candCodes[0], koreanStoredCode(c.text.back())) << c.text.size();
    }
}

// Lines as the recogniser reads them, one character with a second candidate far behind its first:
// 학생들에게 in Sans at 32 px, where the form 생물에게 of the data outweighed 들's lead of 482 over
// 물 by its length alone, and 名입니다 in bold Sans at 32 px, where the grammar reading 은입니다
// (the particle before the data's 입니다) outweighed 名's lead of 580 over 은. A candidate that near
// the first still makes it.
TEST_F(KoreanPhrasePass, APhraseOrGrammarReadingTakesNoCandidateFarBehindItsCharactersFirst)
{
    const struct {
        std::vector<uint16_t> text; // KS X 1001 codes
        std::vector<uint16_t> distances;
        size_t which; // the character with the second candidate
        uint16_t second;
        uint16_t far, near; // its distances
    } cases[] = {
        {{0xC7D0, 0xBBFD, 0xB5E9, 0xBFA1, 0xB0D4}, {572, 621, 495, 636, 627}, 2, 0xB9B0, 977, 690}, // 학생들에게, 물
        {{0xD9A3, 0xC0D4, 0xB4CF, 0xB4D9}, {1327, 732, 366, 491}, 0, 0xC0BA, 1907, 1450}, // 名입니다, 은
    };
    for (const auto& c : cases)
        for (const uint16_t distance : {c.far, c.near}) {
            PageTreeFixture tree;
            PageNode* line = tree.addLine(tree.addBlock());
            PageNode* held = nullptr;
            for (size_t i = 0; i < c.text.size(); ++i) {
                const int left = 32 * static_cast<int>(i);
                PageNode* node = tree.addChar(
                    line, PageTreeFixture::box(left, 30, left + 29, 1), koreanStoredCode(c.text[i]), c.distances[i]);
                if (i == c.which)
                    held = node;
            }
            held->candCount = 2;
            held->candCodes[1] = koreanStoredCode(c.second);
            held->candDist[1] = distance;
            EXPECT_EQ(RunKoreanPhrasePass(m_data, line, 0, 0), 1);
            EXPECT_EQ(held->candCodes[0], koreanStoredCode(distance == c.far ? c.text[c.which] : c.second))
                << std::hex << c.text[c.which] << std::dec << " " << distance;
        }
}

// Upside down the characters are read from the right; whether the data loads or not, the pass
// leaves them ordered left to right.
TEST_F(KoreanPhrasePass, TheLineLeavesInReadingOrderOnEveryExit)
{
    for (const bool loads : {true, false}) {
        if (!loads)
            ASSERT_EQ(OcrSetDataFolder("/nonexistent/"), 1);
        CjkPhraseData data;
        PageTreeFixture tree;
        PageNode* line = tree.addLine(tree.addBlock());
        for (int i = 3; i >= 0; --i)
            tree.addChar(line, PageTreeFixture::box(32 * i, 30, 32 * i + 29, 1), koreanStoredCode(0xB0A1), 1000);
        EXPECT_EQ(RunKoreanPhrasePass(data, line, 0, 2), loads ? 1 : 0);
        std::vector<int> rights;
        for (const PageNode* c : PageTreeFixture::children(line))
            rights.push_back(c->box.right);
        EXPECT_TRUE(std::ranges::is_sorted(rights)) << loads;
    }
}

} // namespace
