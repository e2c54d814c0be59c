/*
 * Checks PredictWords over three kinds of word data: the language dictionaries, an opened StarDict
 * index and the CJK phrase data. Each test writes its data into the fixture's folder, loads or
 * opens it into the shared engine state, and only then predicts. Predictions come back in one flat
 * list of units, each word behind its length and a zero after the last, which wordsOf decodes
 * while checking the answer against it.
 */
#include "WordFixtures.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/words/PhraseData.h"
#include "ocr/words/Prediction.h"
#include "ocr/words/StarDictIndex.h"
#include "ocr/words/WordDictionaries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace wordfixtures;

// The words of a prediction list, and whether its length in bytes matches the answer.
std::vector<std::u16string> wordsOf(const std::vector<char16_t>& list, int answer)
{
    // "car" and "card" take 1 + 3 and 1 + 4 units, so position stops at 9 and the answer must be
    // 18 bytes; the closing zero is not counted.
    std::vector<std::u16string> words;
    size_t position = 0;
    while (position < list.size() && list[position] != 0) {
        const size_t length = list[position];
        words.emplace_back(list.begin() + static_cast<std::ptrdiff_t>(position + 1),
            list.begin() + static_cast<std::ptrdiff_t>(position + 1 + length));
        position += 1 + length;
    }
    EXPECT_EQ(static_cast<int>(2 * position), answer);
    return words;
}

class PredictionTest : public WordDataTest {
protected:
    void load(uint16_t language)
    {
        ASSERT_EQ(LoadWordDictionaries(language), 1);
        ocrEngineState().values.currentLanguage = language;
    }
    void englishDictionary()
    {
        buildDictionary(folder, "dict_eng.dat", "english",
            {"car", "cart", "carbon", "card", "care", "cargo", "carrot", "cat", "dog", "ca"});
        load(5);
    }
    // Predicts into a list of `units` and answers the words.
    std::vector<std::u16string> predict(
        OcrModeMask mode, std::u16string_view prefix, int32_t maxCount, size_t units = 400, int expected = 0)
    {
        // The filler is not zero, so a list left without its closing zero would be read on as a
        // word of 63 units instead of passing as finished.
        std::vector<char16_t> list(units, u'?');
        const int answer = PredictWords(mode, prefix, list, maxCount);
        // Only a negative `expected` is compared as it stands; otherwise the answer must be the
        // byte length of the list, 0 for an empty one.
        if (expected < 0) {
            EXPECT_EQ(answer, expected);
            return {};
        }
        return wordsOf(list, answer);
    }
};

TEST_F(PredictionTest, WordsComeShortestFirstThenInDictionaryOrder)
{
    englishDictionary();
    // The prefix is itself a word and comes first; "ca" and "cat" do not begin with it.
    EXPECT_EQ(predict(5, u"car", 20),
        (std::vector<std::u16string> {u"car", u"card", u"care", u"cart", u"cargo", u"carbon", u"carrot"}));
    EXPECT_EQ(predict(5, u"do", 20), (std::vector<std::u16string> {u"dog"}));
    EXPECT_EQ(predict(5, u"x", 20, 400, -1), (std::vector<std::u16string> {}));
}

TEST_F(PredictionTest, NeverMoreThanTheCountOrTheListHolds)
{
    englishDictionary();
    EXPECT_EQ(predict(5, u"car", 3).size(), 3u);
    EXPECT_EQ(predict(5, u"car", 0).size(), 0u);
    EXPECT_EQ(predict(5, u"car", -5).size(), 0u);
    // Room for "car" (4 units) and "card" (5) and the zero count only.
    EXPECT_EQ(predict(5, u"car", 20, 10), (std::vector<std::u16string> {u"car", u"card"}));
    // One unit holds the closing zero and answers 0; a list of no units cannot hold even that and
    // answers -1.
    EXPECT_EQ(predict(5, u"car", 20, 1).size(), 0u);
    std::vector<char16_t> untouched(4, u'?');
    EXPECT_EQ(PredictWords(5, u"car", std::span(untouched).first(0), 20), -1);
}

TEST_F(PredictionTest, PredictionsAreCapitalisedLikeThePrefix)
{
    englishDictionary();
    // A single capital at the start raises only the first letter, a prefix all in capitals the
    // whole word.
    EXPECT_EQ(predict(5, u"Carr", 20), (std::vector<std::u16string> {u"Carrot"}));
    EXPECT_EQ(predict(5, u"CARR", 20), (std::vector<std::u16string> {u"CARROT"}));
    EXPECT_EQ(predict(5, u"DO", 20), (std::vector<std::u16string> {u"DOG"}));
}

TEST_F(PredictionTest, UnusablePrefixesLeaveAnEmptyList)
{
    englishDictionary();
    std::vector<char16_t> list(100, u'?');
    for (const std::u16string& prefix : std::vector<std::u16string> {u"c", std::u16string(26, u'c'), u"cа"}) {
        list[0] = u'?';
        // A refused prefix still clears the first length, so walking the list finds no words.
        // Without a dictionary, below, the answer is -2 and the list stays as it was.
        EXPECT_EQ(PredictWords(5, prefix, list, 5), -1);
        EXPECT_EQ(list[0], 0);
    }
    UnloadWordDictionaries();
    list[0] = u'?';
    EXPECT_EQ(PredictWords(5, u"car", list, 5), -2);
    EXPECT_EQ(list[0], u'?');
}

TEST_F(PredictionTest, Utf16DictionariesPredictWithTheirOwnLongestLength)
{
    buildDictionary(folder, "dict_vn.dat", "utf16", {"việt", "việc", "viết", "vui"});
    load(30);
    // ế (U+1EBF) sorts before ệ (U+1EC7), which puts viết first.
    EXPECT_EQ(predict(30, u"vi", 10), (std::vector<std::u16string> {u"viết", u"việc", u"việt"}));
    // Only the ASCII letters are raised; ế and ệ stay small.
    EXPECT_EQ(predict(30, u"VI", 10), (std::vector<std::u16string> {u"VIếT", u"VIệC", u"VIệT"}));
    EXPECT_EQ(predict(30, u"v", 10, 400, -1).size(), 0u);
}

TEST_F(PredictionTest, StarDictPredictionsSkipOneUnitWords)
{
    writeBytes(folder / "dict.idx", idxBytes({{"a", 0, 1}, {"an", 0, 1}, {"and", 0, 1}, {"Ant", 0, 1}, {"bee", 0, 1}}));
    writeBytes(folder / "dict.dict", {'x'});
    ASSERT_EQ(ConvertStarDictIndex((folder / "dict.idx").c_str(), (folder / "dict.sorted").c_str()), 0);
    ASSERT_EQ(OpenStarDictMapping((folder / "dict.sorted").c_str(), (folder / "dict.dict").c_str()), 1);
    // The index takes a prefix of one unit, which the dictionaries above refuse.
    EXPECT_EQ(predict(5, u"a", 10), (std::vector<std::u16string> {u"an", u"and", u"Ant"}));
    EXPECT_EQ(predict(5, u"AN", 10), (std::vector<std::u16string> {u"AN", u"AND", u"ANT"}));
    EXPECT_EQ(predict(5, u"A1", 10).size(), 0u); // a digit is no capital here
    EXPECT_EQ(predict(5, std::u16string(41, u'a'), 10, 400, -1).size(), 0u);
}

TEST_F(PredictionTest, CjkPhrasesLongerThanThePrefix)
{
    writeBytes(folder / "phjis30.dat", phraseDictionary({u"日本", u"日本語", u"日本人", u"日曜日"}));
    ASSERT_EQ(LoadPhraseData(3), 1);
    // A phrase equal to the prefix is not offered, so 日本 is missing here but comes up for 日.
    EXPECT_EQ(predict(3, u"日本", 10), (std::vector<std::u16string> {u"日本語", u"日本人"}));
    EXPECT_EQ(predict(3, u"日", 2), (std::vector<std::u16string> {u"日本", u"日本語"}));
    EXPECT_EQ(predict(3, u"月", 10), (std::vector<std::u16string> {}));
    std::vector<char16_t> list(10, u'?');
    EXPECT_EQ(PredictWords(3, u"日a", list, 5), -1);
    EXPECT_EQ(list[0], u'?');
}

} // namespace
