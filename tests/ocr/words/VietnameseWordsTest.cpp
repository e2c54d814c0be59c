// The Vietnamese fold and search that the recogniser's LookupVietnameseWord and the base-form
// reduction of language 30 share, over "dict_vn.dat" as tools/build_word_dictionary.py builds it.

#include "ocr/words/VietnameseWords.h"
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

TEST(VietnameseWords, CaseMappingPairsEachLetterWithItsOtherCase)
{
    struct Case {
        char16_t small;
        char16_t capital;
    };
    for (const Case c : {Case {u'a', u'A'}, {u'z', u'Z'}, {u'à', u'À'}, {u'ý', u'Ý'}, {u'ă', u'Ă'}, {u'đ', u'Đ'},
             {u'ĩ', u'Ĩ'}, {u'ũ', u'Ũ'}, {u'ơ', u'Ơ'}, {u'ư', u'Ư'}, {u'ạ', u'Ạ'}, {u'ầ', u'Ầ'}, {u'ỹ', u'Ỹ'}}) {
        EXPECT_EQ(VietnameseToLower(c.capital), c.small) << static_cast<int>(c.capital);
        EXPECT_EQ(VietnameseToUpper(c.small), c.capital) << static_cast<int>(c.small);
        EXPECT_EQ(VietnameseToLower(c.small), c.small);
        EXPECT_EQ(VietnameseToUpper(c.capital), c.capital);
    }
    // Beyond the pairs every unit passes unchanged: U+1EFA, þ, the digits and signs.
    for (const char16_t unit : {char16_t {0x1EFA}, u'þ', u'Þ', u'5', u'-', u'«', char16_t {0x0101}}) {
        EXPECT_EQ(VietnameseToLower(unit), unit) << static_cast<int>(unit);
        EXPECT_EQ(VietnameseToUpper(unit), unit) << static_cast<int>(unit);
    }
}

TEST(VietnameseWords, ComparisonFoldsAndOrdersUnitsUnsigned)
{
    EXPECT_EQ(CompareVietnameseWordUnits(u"VIỆT", u"việt", 4), 0);
    EXPECT_EQ(CompareVietnameseWordUnits(u"việt", u"viết", 4), 1); // ệ U+1EC7 after ế U+1EBF
    EXPECT_EQ(CompareVietnameseWordUnits(u"ba", u"bà", 2), -1);
    EXPECT_EQ(CompareVietnameseWordUnits(u"ab", u"ac", 1), 0); // only n units count
    EXPECT_EQ(CompareVietnameseWordUnits(u"ab", u"cd", 0), 0);
}

class VietnameseDictionary : public WordDataTest {
protected:
    // The builder's Vietnamese order over the words, read back as a list.
    std::vector<uint8_t> build(const std::vector<std::string>& words)
    {
        buildDictionary(folder, "dict_vn.dat", "utf16 --vietnamese", words);
        std::ifstream in(folder / "dict_vn.dat", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static int lookUp(const std::vector<uint8_t>& file, std::u16string_view word)
    {
        return LookUpVietnameseWordList(ByteReader(file.data(), file.size()), word);
    }
};

TEST_F(VietnameseDictionary, LooksWordsUpWhateverTheirCaseButNotTheirMarks)
{
    // Capitals and decomposed marks are folded by the builder; a word with a letter outside the
    // recogniser's characters (ç) or longer than 20 units is left out.
    const std::vector<uint8_t> file
        = build({"Việt", "nam", "NGƯỜI", "Vie\xcc\x82\xcc\xa3t", "ça", "bà", "ba", "nghiêngnghiêngnghiêngg", "ỹ"});
    struct Case {
        std::u16string_view word;
        int expected;
    };
    for (const Case c : {Case {u"VIỆT", 0}, {u"việt", 0}, {u"Nam", 0}, {u"người", 0}, {u"Người", 0}, {u"viết", -1},
             {u"ba", 0}, {u"bà", 0}, {u"bá", -1}, {u"ça", -1}, {u"ỹ", -1}, {u"nghiên", -2},
             {u"nghiêngnghiêngnghiêngg", -1}, {u"nghiêngnghiêngnghiên", -2}})
        EXPECT_EQ(lookUp(file, c.word), c.expected) << std::string(c.word.begin(), c.word.end());
}

TEST_F(VietnameseDictionary, WithoutAListOnlyTheLengthTestAnswers)
{
    EXPECT_EQ(lookUp({}, u"a"), -1);
    EXPECT_EQ(lookUp({}, std::u16string(21, u'a')), -1);
    EXPECT_EQ(lookUp({}, u"ab"), -2);
    EXPECT_EQ(lookUp({}, std::u16string(20, u'a')), -2);
}

// A list whose groups point outside it, or that is cut short, has no words of those lengths: the
// search never reads past its end.
TEST_F(VietnameseDictionary, ADamagedListHasNoWords)
{
    std::vector<uint8_t> file = build({"việt", "nam"});
    std::vector<uint8_t> cut(file.begin(), file.end() - 2);
    EXPECT_EQ(lookUp(cut, u"việt"), -2);
    EXPECT_EQ(lookUp(cut, u"nam"), 0);
    file[4 * 4] = 0xFF; // the start of the four-unit words far beyond the file
    EXPECT_EQ(lookUp(file, u"việt"), -2);
}

// The base-form reduction answers as the recogniser: a dictionary word is its own base form, any
// other word has none, and a length the dictionary has no words of counts as no dictionary.
TEST_F(VietnameseDictionary, BaseFormsAnswerAsTheRecogniserLooksUp)
{
    build({"việt", "nam"});
    ASSERT_EQ(LoadWordDictionaries(30), 1);
    ocrEngineState().values.currentLanguage = 30;
    std::u16string output;
    EXPECT_EQ(DerivePrototypeWord(30, u"VIỆT", output, false), 1);
    EXPECT_EQ(output, u"VIỆT");
    EXPECT_EQ(DerivePrototypeWord(30, u"viết", output, false), 0);
    EXPECT_EQ(DerivePrototypeWord(30, u"người", output, false), -1);
    EXPECT_EQ(DerivePrototypeWord(30, std::u16string(21, u'a'), output, false), 0);
}

} // namespace
