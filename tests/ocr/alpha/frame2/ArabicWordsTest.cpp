// The Arabic word dictionary: its look-up over the builder's files, the check a mapped file passes
// before it is read, and the module's word look-up as the word services reach it.

#include "ocr/alpha/frame2/arabic/ArabicWords.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/alpha/frame2/arabic/ArabicModule.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/words/BaseForms.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

ByteReader readerOf(const std::string& bytes)
{
    return {bytes.data(), bytes.size()};
}

// The 32-bit entry n of a file, as written.
void setEntry(std::string& bytes, size_t n, uint32_t value)
{
    std::memcpy(bytes.data() + 4 * n, &value, sizeof value);
}

std::string longWord(const char* letter)
{
    std::string word;
    for (int i = 0; i < 22; ++i)
        word += letter;
    return word;
}

std::u16string longWord16(char16_t letter)
{
    return std::u16string(22, letter);
}

TEST(ArabicWords, LookUpFindsTheEndsOfEachLengthAndRefusesOtherLengths)
{
    const std::string file = BuildWordFile({"\u0622\u0628", "\u0628\u062A", "\u0643\u062A\u0627\u0628",
                                               "\u0628\u064A\u062A", longWord("\u0628"), longWord("\u064A")},
        "utf16", "--arabic");
    const ByteReader words = readerOf(file);
    const struct {
        const char* name;
        std::u16string word;
        int16_t answer;
    } cases[] = {
        {"first of the two-letter words", u"\u0622\u0628", 0},
        {"last of the 22-letter words", longWord16(u'\u064A'), 0},
        {"first of the 22-letter words", longWord16(u'\u0628'), 0},
        {"a four-letter word", u"\u0643\u062A\u0627\u0628", 0},
        {"not there", u"\u0643\u062A\u0628", -1},
        {"between two words", u"\u0628\u0628", -1},
        {"23 letters", std::u16string(23, u'\u064A'), -1},
        {"one letter", u"\u0628", -1},
        {"empty", u"", -1},
        {"no word of 7 letters", std::u16string(7, u'\u0628'), -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupArabicWord(words, c.word.c_str()), c.answer) << c.name;
    // Without a dictionary only the lengths it could hold are asked about.
    EXPECT_EQ(LookupArabicWord(ByteReader(), u"\u0622\u0628"), -2);
    EXPECT_EQ(LookupArabicWord(ByteReader(), longWord16(u'\u064A').c_str()), -2);
    EXPECT_EQ(LookupArabicWord(ByteReader(), u"\u0628"), -1);
    EXPECT_EQ(LookupArabicWord(ByteReader(), std::u16string(23, u'\u064A').c_str()), -1);
}

TEST(ArabicWords, AsciiLettersMatchInEitherCaseAndNothingElseIsFolded)
{
    const std::string file = BuildWordFile({"Paris", "\u0628\u062A"}, "utf16");
    EXPECT_EQ(LookupArabicWord(readerOf(file), u"paris"), 0);
    EXPECT_EQ(LookupArabicWord(readerOf(file), u"PARIS"), 0);
    EXPECT_EQ(LookupArabicWord(readerOf(file), u"\u0628\u0629"), -1); // teh marbuta is no teh
}

// The words of a length whose units do not make whole words: the whole ones are found and the
// rest is never read.
TEST(ArabicWords, AnIncompleteLastEntryIsIgnored)
{
    std::string file = BuildWordFile({"\u0628\u062A\u0627", "\u0628\u064A\u062A"}, "utf16", "--arabic");
    // The three-letter words end one unit short: the second is cut.
    uint32_t end = 0;
    std::memcpy(&end, file.data() + 16, sizeof end);
    for (size_t n = 4; n <= 26; ++n)
        setEntry(file, n, end - 1);
    EXPECT_EQ(LookupArabicWord(readerOf(file), u"\u0628\u062A\u0627"), 0);
    EXPECT_EQ(LookupArabicWord(readerOf(file), u"\u0628\u064A\u062A"), -1);
    // A length without units holds no words.
    setEntry(file, 4, 0);
    setEntry(file, 3, 0);
    EXPECT_EQ(LookupArabicWord(readerOf(file), u"\u0628\u062A\u0627"), -2);
}

TEST(ArabicWords, AcceptCopiesOnlyAWordItFinds)
{
    const std::string file = BuildWordFile({"\u0628\u064A\u062A"}, "utf16", "--arabic");
    std::u16string output(8, u'x');
    EXPECT_EQ(AcceptArabicWord(readerOf(file), u"\u0628\u062A\u0627", output), -1);
    EXPECT_EQ(output, std::u16string(8, u'x'));
    EXPECT_EQ(AcceptArabicWord(ByteReader(), u"\u0628\u064A\u062A", output), -1);
    EXPECT_EQ(output, std::u16string(8, u'x'));
    EXPECT_EQ(
        AcceptArabicWord(readerOf(file), u"\u0628\u064A\u062A", std::span(output).first(3)), -1); // no room for its end
    EXPECT_EQ(output, std::u16string(8, u'x'));
    EXPECT_EQ(AcceptArabicWord(readerOf(file), u"\u0628\u064A\u062A", output), 0);
    EXPECT_EQ(std::u16string(output.c_str()), u"\u0628\u064A\u062A");
}

TEST(ArabicWords, TheModuleNamesOfTheUtf16Routines)
{
    EXPECT_EQ(WideTextLength(u"\u0628\u064A\u062A"), 3u);
    EXPECT_EQ(WideTextLength(u""), 0u);
    char16_t copy[4] = {};
    EXPECT_EQ(CopyWideText(copy, u"\u0628\u064A\u062A"), copy);
    EXPECT_EQ(std::u16string(copy), u"\u0628\u064A\u062A");
    EXPECT_EQ(CopyWideText(std::span(copy).first(3), u"\u0628\u064A\u062A"), nullptr);
    const struct {
        const char16_t* a;
        const char16_t* b;
        uint16_t n;
        int order;
    } cases[] = {
        {u"abc", u"ABD", 2, 0}, {u"abc", u"ABD", 3, -1}, {u"b", u"A", 1, 1}, {u"\u0628", u"\u0629", 1, -1},
        {u"ab", u"abc", 3, -1}, {u"abc", u"ab", 3, 1}, {u"ab", u"ab", 5, 0}, {u"a", u"b", 0, 0}, {u"[", u"a", 1, -1},
        {u"[", u"A", 1, 1}, // only two letters are compared as capitals
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareWideTextNoCaseN(c.a, c.b, c.n), c.order)
            << std::string(c.a, c.a + WideTextLength(c.a)) << " " << c.n;
}

// A header whose offsets leave the file, fall or overlap the header is no dictionary; the check
// counts a length's end in 16-bit units, as the look-up reads it.
TEST(ArabicWords, OnlyAHeaderThatFitsTheFileIsADictionary)
{
    const std::string good = BuildWordFile({"\u0628\u064A\u062A", "\u0643\u062A\u0627\u0628"}, "utf16", "--arabic");
    ASSERT_TRUE(IsValidArabicDictionary(readerOf(good)));
    uint32_t area = 0;
    std::memcpy(&area, good.data() + 4, sizeof area);
    const uint32_t units = static_cast<uint32_t>((good.size() - area) / 2);
    const struct {
        const char* name;
        size_t entry;
        uint32_t value;
    } cases[] = {
        {"word area past the file", 1, static_cast<uint32_t>(good.size()) + 1},
        {"word area inside the header", 1, 40},
        {"a length's end one unit past the file", 23, units + 1},
        {"a length's end within the bytes but past the units", 23, units + 2},
        {"starts falling", 5, 0},
        {"a negative start", 2, 0xFFFFFFF0},
    };
    for (const auto& c : cases) {
        std::string bad = good;
        setEntry(bad, c.entry, c.value);
        EXPECT_FALSE(IsValidArabicDictionary(readerOf(bad))) << c.name;
    }
    EXPECT_FALSE(IsValidArabicDictionary(readerOf(good.substr(0, 90)))) << "a header of 22 entries";
    EXPECT_FALSE(IsValidArabicDictionary(ByteReader()));
}

class ArabicWordServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() / ("arabic-words-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        ASSERT_EQ(OcrSetDataFolder(m_folder.c_str()), 1);
        InstallSecondFrameModules(ocrEngineState());
    }
    void TearDown() override
    {
        arabicModule().unloadDictionary();
        ocrEngineState().reset();
        std::filesystem::remove_all(m_folder);
    }
    void writeDictionary(const std::string& bytes)
    {
        std::ofstream(m_folder / "dict_ar.dat", std::ios::binary) << bytes;
    }
    static std::pair<int, std::u16string> derive(std::u16string_view word)
    {
        std::u16string output;
        const int answer = DerivePrototypeWord(OcrArabic, word, output, false);
        return {answer, output};
    }

    std::filesystem::path m_folder;
};

// The word services reach the module's look-up and rules through the engine state: a word
// itself, the base form its affixes hide, or nothing; without the dictionary, or without words of
// the word's length, the answer that there is none.
TEST_F(ArabicWordServices, BaseFormsComeFromTheModulesDictionaryAndRules)
{
    // Words of every length asked about but 7.
    std::vector<std::string> words {"\u0643\u062A\u0627\u0628"};
    for (const size_t n : {3, 5, 6})
        words.push_back(longWord("\u064A").substr(0, 2 * n));
    writeDictionary(BuildWordFile(words, "utf16", "--arabic"));
    EXPECT_EQ(derive(u"\u0643\u062A\u0627\u0628").first, -1); // not loaded yet
    ASSERT_EQ(arabicModule().init(2), 1);
    EXPECT_EQ(ocrEngineState().values.arabicWords, &arabicModule());
    const std::pair<int, std::u16string> kitab {1, u"\u0643\u062A\u0627\u0628"};
    EXPECT_EQ(derive(u"\u0643\u062A\u0627\u0628"), kitab);
    EXPECT_EQ(derive(u"\u0627\u0644\u0643\u062A\u0627\u0628"), kitab); // the article
    EXPECT_EQ(derive(u"\u0648\u0643\u062A\u0627\u0628"), kitab); // and
    EXPECT_EQ(derive(u"\u0642\u0644\u0645").first, 0);
    EXPECT_EQ(derive(std::u16string(80, u'\u0628')).first, 0);
    EXPECT_EQ(derive(u"\u0642\u0644\u0645\u0642\u0644\u0645\u0642").first, -1); // no word of 7 letters
    arabicModule().release();
    EXPECT_EQ(derive(u"\u0627\u0644\u0643\u062A\u0627\u0628").first, -1);
}

TEST_F(ArabicWordServices, AFileWhoseHeaderLeavesItIsNoDictionary)
{
    std::string bad = BuildWordFile({"\u0643\u062A\u0627\u0628"}, "utf16", "--arabic");
    uint32_t area = 0;
    std::memcpy(&area, bad.data() + 4, sizeof area);
    setEntry(bad, 5, static_cast<uint32_t>((bad.size() - area) / 2) + 1);
    for (size_t n = 6; n <= 26; ++n)
        setEntry(bad, n, static_cast<uint32_t>((bad.size() - area) / 2) + 1);
    writeDictionary(bad);
    EXPECT_FALSE(arabicModule().loadDictionary(2));
    EXPECT_FALSE(arabicModule().dictionary().mapped());
    EXPECT_EQ(arabicModule().lookupWord(u"\u0643\u062A\u0627\u0628"), -2);
    EXPECT_EQ(derive(u"\u0643\u062A\u0627\u0628").first, -1);
}

} // namespace
