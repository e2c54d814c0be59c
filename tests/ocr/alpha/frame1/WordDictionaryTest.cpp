// The word dictionaries as the builder writes them and the frame searches them: the folds shared
// by both (the Turkish i pairs, the Central European capitals with Ť among them), the words of
// hunspell lines that carry morphological fields, lengths without an answer, lengths of more than
// 32,767 words, the suffix rules, the header check, and the word texts the passes build from a
// line's cells.

#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/central-european/CentralEuropeanModule.h"
#include "ocr/alpha/common/WordTexts.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/turkish/TurkishModule.h"
#include "ocr/core/CodePages.h"
#include "ocr/core/OcrModeMask.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The UTF-16 text of a word of the Basic Multilingual Plane.
std::u16string utf16(std::u32string_view word)
{
    return {word.begin(), word.end()};
}

TEST(WordDictionary, TurkishPairsDottedAndDotlessI)
{
    const BuiltDictionary built({"kitap", "ılık", "İyi", "Işık"}, "cp1254", 25, kTurkishModule.words, 16);
    const WordDictionary& d = built.dictionary();
    struct Case {
        std::u32string text;
        int answer;
    };
    const Case cases[] = {
        {U"kitap", kWordFound}, {U"KİTAP", kWordFound}, // İ is the capital of i
        {U"KITAP", kWordNotFound}, // I is the capital of ı
        {U"ILIK", kWordFound}, {U"iyi", kWordFound}, {U"IŞIK", kWordFound}, {U"ışık", kWordFound},
        {U"k", kWordNoAnswer}, {U"abcdefghijklmnopqrstuvwxyz", kWordNoAnswer}, // 26 letters
        {U"kalem", kWordNotFound}, {U"ab", kWordNoAnswer}, // no word of two letters
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookupWord(d, utf16(c.text)), c.answer) << (&c - cases);
}

TEST(WordDictionary, CentralEuropeanCapitalsFoldWithTCaron)
{
    // The builder folds its words as the look-up folds the text: "Ťava" is stored as "ťava".
    const BuiltDictionary built({"łódź", "Ťava", "Žluťoučký"}, "cp1250", 30, kCentralEuropeanModule.words, 18);
    const WordDictionary& d = built.dictionary();
    EXPECT_EQ(LookupWord(d, utf16(U"ŁÓDŹ")), kWordFound);
    EXPECT_EQ(LookupWord(d, utf16(U"ťava")), kWordFound);
    EXPECT_EQ(LookupWord(d, utf16(U"ŤAVA")), kWordFound);
    EXPECT_EQ(LookupWord(d, utf16(U"ŽLUŤOUČKÝ")), kWordFound);
    EXPECT_EQ(CharClassOfCodePageChar(18, 0x8D), 0x9D);
    EXPECT_EQ(LookupWord(d, std::u16string(31, u'a')), kWordNoAnswer);
}

// The Slovak hunspell list writes morphological fields after a space ("na po:preposition"); such a
// line is its word, as a line with flags or with a tab before an alias number is.
TEST(WordDictionary, AHunspellLineIsItsWordWithoutFlagsOrMorphologicalFields)
{
    const std::string bytes = BuildWordFile({"6", "na po:preposition is:accusative", "mnou/AB po:pronoun is:1st_person",
                                                "so\tpo:preposition", "lát/1\t24", "dobré ráno", "ria"},
        "eightbit", "--encoding cp1250 --longest 30 --hunspell");
    const WordDictionary d {reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()),
        &kCentralEuropeanModule.words, 18, 7};
    const std::u32string_view words[] = {U"na", U"mnou", U"so", U"lát", U"ria"};
    for (size_t i = 0; i < std::size(words); ++i)
        EXPECT_EQ(LookupWord(d, utf16(words[i])), kWordFound) << i;
    // A space that starts no field belongs to the word, and a word with a space is left out.
    EXPECT_EQ(LookupWord(d, utf16(U"ráno")), kWordNotFound);
    EXPECT_EQ(LookupWord(d, utf16(U"is")), kWordNotFound);
}

TEST(WordDictionary, ALengthOfMoreThan32767WordsIsSearchedWhole)
{
    std::vector<std::string> words;
    for (char a = 'a'; a <= 'z'; ++a)
        for (char b = 'a'; b <= 'z'; ++b)
            for (char c = 'a'; c <= 'z'; ++c)
                for (char e : {'a', 'e', 'o'})
                    words.push_back(std::string {a, b, c, e});
    ASSERT_GT(words.size(), 40000u);
    const BuiltDictionary built(words, "cp1254", 25, kTurkishModule.words, 16);
    for (const std::u16string_view w : {u"aaaa", u"mmmo", u"zzzo", u"zzze"})
        EXPECT_EQ(LookupWord(built.dictionary(), w), kWordFound) << std::string(w.begin(), w.end());
    EXPECT_EQ(LookupWord(built.dictionary(), u"zzzu"), kWordNotFound);
}

TEST(WordDictionary, SuffixRulesMakeHungarianAndSlovakFormsValid)
{
    const BuiltDictionary hungarian({"lát", "kér"}, "cp1250", 30, kCentralEuropeanModule.words, 18, 3);
    EXPECT_EQ(CheckWord(hungarian.dictionary(), utf16(U"láttünk")), kWordFound); // list 1: "tünk"
    EXPECT_EQ(CheckWord(hungarian.dictionary(), utf16(U"kérsz")), kWordFound); // list 2: "sz"
    // One suffix per list: "kérnek" ends in "ek" first, and "kérn" is no word.
    EXPECT_NE(CheckWord(hungarian.dictionary(), utf16(U"kérnek")), kWordFound);
    EXPECT_EQ(CheckWord(hungarian.dictionary(), utf16(U"kértek")), kWordFound); // "tek" of list 1
    EXPECT_NE(CheckWord(hungarian.dictionary(), utf16(U"látnak")), kWordFound);
    const BuiltDictionary slovak({"robiť"}, "cp1250", 30, kCentralEuropeanModule.words, 18, 7);
    EXPECT_EQ(CheckWord(slovak.dictionary(), utf16(U"robíme")), kWordFound); // list 2: íme -> iť
    // Polish has no rules.
    const BuiltDictionary polish({"robiť"}, "cp1250", 30, kCentralEuropeanModule.words, 18, 2);
    EXPECT_NE(CheckWord(polish.dictionary(), utf16(U"robíme")), kWordFound);
}

TEST(WordDictionary, AHeaderThatLeavesTheFileIsNoDictionary)
{
    const BuiltDictionary built({"kitap", "kalem"}, "cp1254", 25, kTurkishModule.words, 16);
    std::vector<uint8_t> good = built.bytes();
    EXPECT_TRUE(IsValidWordDictionary(good.data(), static_cast<int32_t>(good.size()), 25));
    EXPECT_FALSE(IsValidWordDictionary(good.data(), static_cast<int32_t>(good.size()), 30)); // too short a header
    auto patched = [&](size_t entry, int32_t value) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[4 * entry + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        return IsValidWordDictionary(bytes.data(), static_cast<int32_t>(bytes.size()), 25);
    };
    EXPECT_FALSE(patched(1, static_cast<int32_t>(good.size()) + 1)); // word area beyond the end
    EXPECT_FALSE(patched(1, 8)); // word area inside the header
    EXPECT_FALSE(patched(26, 1 << 20)); // the last length ends beyond the file
    EXPECT_FALSE(patched(3, -5)); // a length starting before the word area
    EXPECT_FALSE(IsValidWordDictionary(good.data(), 40, 25));
}

// A UTF-16 word list as ocr/words reads one: entry 1 the word area's offset, entries n and n + 1
// the units before and after the words of n units (one-unit words from unit 0), each length sorted.
std::vector<uint8_t> utf16WordList(std::vector<std::u16string> words, uint32_t longest)
{
    std::sort(words.begin(), words.end());
    std::vector<uint32_t> header(longest + 2, 0);
    header[1] = 4 * (longest + 2);
    std::u16string area;
    for (uint32_t length = 1; length <= longest; ++length) {
        for (const std::u16string& w : words)
            if (w.size() == length)
                area += w;
        header[length + 1] = static_cast<uint32_t>(area.size());
    }
    std::vector<uint8_t> bytes;
    for (const uint32_t entry : header)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(entry >> (8 * i)));
    for (const char16_t unit : area) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

TEST(WordDictionary, AUtf16ModuleChecksItsWordsInAUtf16List)
{
    const std::vector<uint8_t> file = utf16WordList({u"việt", u"nam", u"tiếng", u"đi", u"ở"}, 6);
    const WordRules rules {
        .longestWord = 20, .textLetters = 20, .longestMergedWord = 20, .suffixRules = {}, .refusedSplits = {}};
    const WordDictionary d {file.data(), static_cast<int32_t>(file.size()), &rules, OcrVietnamese, 0, true};
    struct Case {
        std::u16string_view text;
        int answer;
    };
    const Case cases[] = {
        {u"việt", kWordFound}, {u"tiếng", kWordFound}, {u"đi", kWordFound}, {u"ở", kWordFound},
        {u"viet", kWordNotFound}, // the marks are letters of their own, never folded away
        {u"tiếnh", kWordNotFound}, {u"xinchào", kWordNoAnswer}, // longer than the list's words
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LookupWord(d, c.text), c.answer) << (&c - cases);
        EXPECT_EQ(CheckWord(d, c.text), c.answer) << (&c - cases);
    }
    // No suffix rules of ocr/words read a UTF-16 list, and no code-page look-up reaches it.
    EXPECT_EQ(MatchSuffixes(d, u"việt"), kWordNotFound);
    EXPECT_EQ(LookupCodePageWord(d, "nam"), kWordNoAnswer);
}

TEST(WordDictionary, AWordTheCodePageCannotWriteIsNoWordOfIt)
{
    const BuiltDictionary built({"kitap", "kalem"}, "cp1254", 25, kTurkishModule.words, 16);
    EXPECT_EQ(LookupWord(built.dictionary(), u"kitap"), kWordFound);
    EXPECT_EQ(LookupWord(built.dictionary(), u"kiţap"), kWordNotFound); // ţ is not in Windows-1254
    EXPECT_EQ(LookupWord(built.dictionary(), u"ţ"), kWordNoAnswer);
}

TEST(WordDictionary, ACodeIsItsUtf16LetterInTheWordText)
{
    const ClassTables turkish = BuildClassTables(kTurkishModule);
    EXPECT_EQ(WordLetterOfCode(turkish, 0xDD), u'i'); // İ, folded as the dictionary folds it
    EXPECT_EQ(UnitOfCode(turkish, 0xDD), u'İ');
    const ClassTables central = BuildClassTables(kCentralEuropeanModule);
    EXPECT_EQ(WordLetterOfCode(central, 0x8D), u'ť'); // Ť in Windows-1250
    const ClassTables utf16 = MakeClassTables(CodeForm::Utf16, OcrVietnamese, {u'Ệ', u'ệ'});
    EXPECT_EQ(WordLetterOfCode(utf16, u'Ệ'), u'Ệ');
}

// Word texts from cells: the class of each character, spaces as space cells.
class WordTexts : public ::testing::Test {
protected:
    WordTexts()
        : m_tables(BuildClassTables(kTurkishModule))
        , m_reader {m_tables, kTurkishModule.words}
    {
    }

    void line(std::u32string_view characters)
    {
        int x = 0;
        for (const char32_t c : characters) {
            m_fixture.addCell(c == U' ' ? 0 : m_tables.classOf(c), x, x + 4, 10, c == U' ');
            x += 6;
        }
    }

    LineNode* cell(int index) const
    {
        LineNode* n = m_fixture.line->firstChild;
        for (int i = 0; i < index; ++i)
            n = n->next;
        return n;
    }

    ClassTables m_tables;
    WordReader m_reader;
    LineFixture m_fixture;
};

TEST_F(WordTexts, ASlashJoinsOnlyWhenAskedAndALetterFollows)
{
    line(U"ab/cd ef/ g");
    EXPECT_EQ(ExtractWordAt(m_reader, cell(0), true).text, u"ab/cd");
    const WordText plain = ExtractWordAt(m_reader, cell(0), false);
    EXPECT_EQ(plain.text, u"ab");
    EXPECT_EQ(plain.nextStart, cell(3));
    EXPECT_EQ(ExtractWordAt(m_reader, cell(6), true).text, u"ef");
}

TEST_F(WordTexts, AWordStartsPastSpacesAndSignsAndTheWalkGoesOnPastItsLastKeptLetter)
{
    // Spaces and signs before the word are skipped; a slash that joins keeps the walk in one word, so
    // the next word starts behind "oder", not at its "o".
    line(U" .,und/oder bis");
    const WordText joined = ExtractWordAt(m_reader, cell(0), true);
    EXPECT_EQ(joined.first, cell(3));
    EXPECT_EQ(joined.text, u"und/oder");
    EXPECT_EQ(joined.end, cell(11));
    EXPECT_EQ(joined.nextStart, cell(12));
    EXPECT_EQ(ExtractWordAt(m_reader, joined.nextStart, true).text, u"bis");
    EXPECT_EQ(ExtractWordAt(m_reader, cell(3), false).nextStart, cell(7));
    // Past the letters a text keeps, the word still ends only at its space.
    line(U" abcdefghijklmnoprstuvyzabcdefghijk xy");
    const WordText longWord = ExtractWordAt(m_reader, cell(15), false);
    EXPECT_EQ(longWord.text.size(), static_cast<size_t>(kTurkishModule.words.textLetters));
    EXPECT_EQ(longWord.end, cell(50));
    EXPECT_EQ(ExtractWordAt(m_reader, longWord.nextStart, false).text, u"xy");
    // Nothing but spaces and signs: no word.
    line(U" ;");
    EXPECT_EQ(ExtractWordAt(m_reader, cell(53), false).first, nullptr);
}

TEST_F(WordTexts, TextsKeepTheModulesLettersAndFoldThem)
{
    line(U"KIRMIZIKALEMLERİMİZDENBİRİ");
    const WordText word = ExtractWordAt(m_reader, cell(0), false);
    EXPECT_EQ(word.text.size(), 21u);
    EXPECT_EQ(word.text.substr(0, 3), u"kır"); // KIR -> kır
    EXPECT_EQ(word.nextStart, nullptr);
    line(U" .kalem");
    // The merge passes keep "." in a word; the other passes end a word there.
    int position = 0;
    EXPECT_EQ(m_reader.mergeWordFrom(cell(27)).text, u".kalem");
    EXPECT_EQ(m_reader.wordWithout(cell(30), true, position), u".kam");
    EXPECT_EQ(position, 3);
    int letters = 0;
    EXPECT_EQ(m_reader.wordWithSlot(cell(30), position, letters), u"kallem");
    EXPECT_EQ(position, 2);
    EXPECT_EQ(letters, 5);
}

} // namespace
