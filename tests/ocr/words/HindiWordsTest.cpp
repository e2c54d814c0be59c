// The Hindi normalisation and search that the recogniser's dictionary passes and the word services
// of language 33 share, over "dict_in.dat" as tools/build_word_dictionary.py builds it.

#include "ocr/words/HindiWords.h"
#include "WordFixtures.h"
#include "ocr/words/BaseForms.h"
#include "ocr/words/WordDictionaries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace wordfixtures;

std::string hex(std::u16string_view word)
{
    std::string out;
    for (const char16_t unit : word)
        out += std::to_string(static_cast<int>(unit)) + ' ';
    return out;
}

TEST(HindiWords, NormalisationWritesTheLeftVowelSignAfterItsConsonant)
{
    struct Case {
        std::u16string_view word;
        std::u16string_view normal;
    };
    for (const Case c : {Case {u"\u200D\u093F\u0915", u"\u0915\u093F"},
             {u"\u0915\u200D\u093F\u0924\u093E\u092C", u"\u0915\u0924\u093F\u093E\u092C"},
             // Before a vowel the sign stays where it was read; every other joiner goes.
             {u"\u200D\u093F\u0905", u"\u093F\u0905"}, {u"\u0915\u094D\u200D\u0937", u"\u0915\u094D\u0937"},
             {u"\u200D\u093F", u"\u093F"}, {u"\u200D", u""}, {u"ab", u"ab"}}) {
        std::u16string normal = u"old";
        EXPECT_EQ(NormalizeHindiWord(c.word, normal), 0) << hex(c.word);
        EXPECT_EQ(normal, c.normal) << hex(c.word);
    }
    std::u16string untouched = u"old";
    EXPECT_EQ(NormalizeHindiWord(std::u16string(33, u'\u0915'), untouched), -1);
    EXPECT_EQ(untouched, u"old");
}

TEST(HindiWords, ComparisonFoldsAsciiLettersToCapitals)
{
    EXPECT_EQ(CompareHindiWordN(u"ab", u"AB", 2), 0);
    // As capitals, a sorts before the underscore (0x5F) that lies between Z and a.
    EXPECT_EQ(CompareHindiWordN(u"a", u"_", 1), -1);
    EXPECT_EQ(CompareHindiWordN(u"\u0915\u093E", u"\u0915\u093F", 2), -1);
    EXPECT_EQ(CompareHindiWordN(u"ab", u"ac", 1), 0);
}

class HindiDictionary : public WordDataTest {
protected:
    std::vector<uint8_t> build(const std::vector<std::string>& words)
    {
        buildDictionary(folder, "dict_in.dat", "utf16 --hindi", words);
        std::ifstream in(folder / "dict_in.dat", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static int lookUp(const std::vector<uint8_t>& file, std::u16string_view word)
    {
        return LookupHindiWord(ByteReader(file.data(), file.size()), word);
    }
};

TEST_F(HindiDictionary, LooksUpTheNormalisedWordWithinTheLengths)
{
    // कि, किताब, भारत, देश
    const std::vector<uint8_t> file
        = build({"\xe0\xa4\x95\xe0\xa4\xbf", "\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\xa4\xe0\xa4\xbe\xe0\xa4\xac",
            "\xe0\xa4\xad\xe0\xa4\xbe\xe0\xa4\xb0\xe0\xa4\xa4", "\xe0\xa4\xa6\xe0\xa5\x87\xe0\xa4\xb6"});
    struct Case {
        std::u16string_view word;
        int expected;
    };
    for (const Case c : {Case {u"\u0915\u093F", 0}, {u"\u200D\u093F\u0915", 0}, {u"\u0915\u093F\u200D", 0},
             {u"\u0915\u093F\u0924\u093E\u092C", 0}, {u"\u0915\u200D\u093F\u0924\u093E\u092C", -1},
             {u"\u092D\u093E\u0930\u0924", 0}, {u"\u092D\u093E\u0930\u0940", -1}, {u"\u0926\u0947\u0936", 0},
             {u"\u0915", -1}, {u"\u0915\u093E\u0932\u093E\u0932\u093E", -2}})
        EXPECT_EQ(lookUp(file, c.word), c.expected) << hex(c.word);
}

TEST_F(HindiDictionary, LengthsOutsideTheListAnswerWithoutReadingIt)
{
    const std::vector<uint8_t> file = build({"\xe0\xa4\x95\xe0\xa4\xbf"});
    for (const std::vector<uint8_t>& list : {file, std::vector<uint8_t> {}}) {
        EXPECT_EQ(lookUp(list, u"\u0915"), -1);
        EXPECT_EQ(lookUp(list, std::u16string(26, u'\u0915')), -1);
        EXPECT_EQ(lookUp(list, std::u16string(33, u'\u200D')), -1);
        // Joiners do not count: 26 units normalise to 25.
        EXPECT_EQ(lookUp(list, std::u16string(25, u'\u0915') + u'\u200D'), -2);
    }
    EXPECT_EQ(lookUp({}, u"\u0915\u093F"), -2);
    // The header ends at 19 units: longer lengths have no words and read no word as an entry.
    EXPECT_EQ(lookUp(file, std::u16string(20, u'\u0915')), -2);
}

TEST_F(HindiDictionary, ADamagedListHasNoWords)
{
    std::vector<uint8_t> file = build({"\xe0\xa4\x95\xe0\xa4\xbf", "\xe0\xa4\xa6\xe0\xa5\x87\xe0\xa4\xb6"});
    const std::vector<uint8_t> cut(file.begin(), file.end() - 2);
    EXPECT_EQ(lookUp(cut, u"\u0926\u0947\u0936"), -2);
    EXPECT_EQ(lookUp(cut, u"\u0915\u093F"), 0);
    file[4] = 0xFF; // the word area far beyond the file
    EXPECT_EQ(lookUp(file, u"\u0915\u093F"), -2);
}

// The word services of language 33 search as the recogniser does, the spelling it reads included.
TEST_F(HindiDictionary, BaseFormsAnswerAsTheRecogniserLooksUp)
{
    build({"\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\xa4\xe0\xa4\xbe\xe0\xa4\xac"});
    ASSERT_EQ(LoadWordDictionaries(33), 1);
    ocrEngineState().values.currentLanguage = 33;
    std::u16string output;
    EXPECT_EQ(DerivePrototypeWord(33, u"\u200D\u093F\u0915\u0924\u093E\u092C", output, false), 1);
    EXPECT_EQ(output, u"\u200D\u093F\u0915\u0924\u093E\u092C");
    EXPECT_EQ(DerivePrototypeWord(33, u"\u0915\u0924\u093E\u092C", output, false), 0);
}

} // namespace
