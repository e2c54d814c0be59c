// The Vietnamese module's own entry points: its classes and codes, the vowel families, the word
// walk over a cell list, the look-up without a dictionary, and single characters written as whole
// UTF-16 units.

#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/english_vietnamese/VietnameseEntryPoints.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(VietnameseModule, CodesAndClassesAreEachOthersInverse)
{
    struct Case {
        char16_t code;
        uint16_t cls;
    };
    for (const Case c : {Case {u'a', 0}, {u'A', 26}, {u'0', 52}, {u'`', 62}, {u'|', 93}, {u'«', 94}, {u'»', 95},
             {u'À', 96}, {u'Ý', 111}, {u'à', 112}, {u'ý', 127}, {u'Ă', 128}, {u'ư', 139}, {u'Ạ', 140}, {u'ỹ', 229}}) {
        EXPECT_EQ(VietnameseCodeToClass(c.code), c.cls) << static_cast<int>(c.code);
        EXPECT_EQ(vietnameseModule().tables().classCodes[c.cls], c.code);
    }
    // A code outside the set has no class, above U+00C0 as below it (never class 0, "a").
    for (const char16_t code : {u'\t', u' ', u'Ä', u'ç', u'ā', char16_t {0x1EFA}, u'А'})
        EXPECT_EQ(VietnameseCodeToClass(code), kNoVietnameseClass) << static_cast<int>(code);
}

TEST(VietnameseModule, VowelFamiliesHoldTheMarkedOAndU)
{
    struct Case {
        char16_t letter;
        int family;
    };
    for (const Case c : {Case {u'Ò', 1}, {u'Ơ', 1}, {u'Ợ', 1}, {u'ò', 2}, {u'ỡ', 2}, {u'Ù', 3}, {u'Ư', 3}, {u'Ự', 3},
             {u'ú', 4}, {u'ữ', 4}, {u'O', 0}, {u'o', 0}, {u'U', 0}, {u'u', 0}, {u'à', 0}, {u'ý', 0}})
        EXPECT_EQ(VietnameseVowelFamily(VietnameseCodeToClass(c.letter)), c.family) << static_cast<int>(c.letter);
    EXPECT_EQ(VietnameseVowelFamily(-1), 0);
    EXPECT_EQ(VietnameseVowelFamily(230), 0);
}

TEST(VietnameseModule, LookAlikesPairTheMarkedOAndUByCaseAlone)
{
    const ClassTables& tables = vietnameseModule().tables();
    const auto cls = [&](char16_t c) { return VietnameseCodeToClass(c); };
    EXPECT_EQ(tables.partnerCounts[cls(u'a')], 0);
    EXPECT_TRUE(IsLookAlikePair(tables, cls(u'Ù'), cls(u'ù')));
    EXPECT_EQ(tables.partnerCounts[cls(u'ù')], 1);
    EXPECT_TRUE(IsLookAlikePair(tables, cls(u'Õ'), cls(u'õ')));
    EXPECT_EQ(tables.partnerCounts[cls(u'Õ')], 1);
    EXPECT_FALSE(IsLookAlikePair(tables, cls(u'ò'), cls(u'ó')));
}

// The words of a line of class cells, as the word stages walk them.
class WordWalk : public ::testing::Test {
protected:
    LineNode* cell(char16_t c, bool space = false)
    {
        const int left = m_column;
        m_column += 10;
        return m_line.addCell(space ? uint16_t {0} : VietnameseCodeToClass(c), left, left + 8, 10, space);
    }
    std::u16string next(LineNode*& start, bool joinSlash)
    {
        char16_t word[22] = {};
        LineNode* first = nullptr;
        EXPECT_EQ(NextVietnameseWord(start, &first, &start, word, joinSlash), 1);
        return word;
    }

    LineFixture m_line;
    int m_column = 0;
};

TEST_F(WordWalk, ASlashJoinsTwoWordsOnlyWhenAsked)
{
    LineNode* a = cell(u'A');
    cell(u'/');
    cell(u'b');
    LineNode* start = a;
    EXPECT_EQ(next(start, true), u"a/b");
    EXPECT_EQ(start, nullptr);
    start = a;
    EXPECT_EQ(next(start, false), u"a");
    EXPECT_EQ(next(start, false), u"b");
}

TEST_F(WordWalk, GuillemetsBelongToTheWordAndSpacesEndIt)
{
    LineNode* first = cell(u'.');
    cell(u'«');
    cell(u'Ệ');
    cell(u'b');
    cell(u'»');
    cell(u' ', true);
    cell(u'đ');
    LineNode* start = first;
    EXPECT_EQ(next(start, false), u"«ệb»");
    EXPECT_EQ(next(start, false), u"đ");
    char16_t word[22] = {u'x'};
    LineNode* found = first;
    EXPECT_EQ(NextVietnameseWord(nullptr, &found, &start, word, false), 1);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(word[0], 0);
}

TEST_F(WordWalk, AWordKeepsAtMost21Units)
{
    LineNode* first = cell(u'a');
    for (int i = 1; i < 25; ++i)
        cell(u'a');
    LineNode* start = first;
    EXPECT_EQ(next(start, false), std::u16string(21, u'a'));
    EXPECT_EQ(CountUtf16Digits(u"a1b23"), 3);
    EXPECT_EQ(CountUtf16Digits(u""), 0);
}

TEST(VietnameseModule, WithoutADictionaryOnlyTheLengthTestAnswers)
{
    ocrEngineState().reset();
    ASSERT_EQ(OcrSetDataFolder("/nonexistent/"), 1);
    EXPECT_EQ(InitVietnameseEngine(2), 1);
    EXPECT_FALSE(vietnameseModule().dictionary().mapped());
    EXPECT_EQ(LookupVietnameseWord(u"a"), -1);
    EXPECT_EQ(LookupVietnameseWord(std::u16string(21, u'a').c_str()), -1);
    EXPECT_EQ(LookupVietnameseWord(u"việt"), -2);
    EXPECT_EQ(LookupVietnameseWord(std::u16string(20, u'a').c_str()), -2);
    EXPECT_EQ(ReleaseVietnameseEngine(), 1);
    ocrEngineState().reset();
}

// A data folder as long as the engine keeps one (263 characters with its separator) reaches the
// dictionary: the path is not cut to a fixed buffer. A header whose entries leave the file is no
// dictionary.
TEST(VietnameseModule, ALongDataFolderReachesTheDictionaryAndABadHeaderIsNone)
{
    ocrEngineState().reset();
    const std::filesystem::path base = std::filesystem::temp_directory_path() / ("vn-" + std::to_string(::getpid()));
    std::string folder = (base / std::string(120, 'a')).string() + "/";
    folder += std::string(262 - folder.size(), 'b') + "/";
    ASSERT_EQ(folder.size(), 263u);
    std::filesystem::create_directories(folder);
    // Entry 1 the word area (88 bytes, after 22 entries), entries 2 .. 21 the starts of each length:
    // one word of two units, "ab".
    std::vector<uint32_t> header(22, 2);
    header[0] = 0;
    header[1] = 88;
    header[2] = 0;
    const auto write = [&](const std::vector<uint32_t>& entries) {
        std::ofstream out(folder + "dict_vn.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(entries.data()), static_cast<std::streamsize>(4 * entries.size()));
        out.write("a\0b\0", 4);
    };
    write(header);
    ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
    EXPECT_EQ(LoadVietnameseDictionary(2), 1);
    EXPECT_EQ(LookupVietnameseWord(u"AB"), 0);
    EXPECT_EQ(LookupVietnameseWord(u"ba"), -1);
    UnloadVietnameseDictionary();
    header[21] = 4000; // the end of the longest words far beyond the file
    write(header);
    EXPECT_EQ(LoadVietnameseDictionary(2), 0);
    EXPECT_EQ(LookupVietnameseWord(u"ab"), -2);
    std::filesystem::remove_all(base);
    ocrEngineState().reset();
}

// A single character is answered in whole UTF-16 units: ỗ is U+1ED7, not its low byte (×).
TEST(VietnameseModule, ASingleCharacterIsAnsweredInWholeUnits)
{
    const std::vector<std::string> faces = heldOutFontPaths();
    SKIP_UNLESS_INSTALLED(!faces.empty(), "fonts-liberation2");
    std::unique_ptr<FontFace> face = FontFace::open(faces.front());
    ASSERT_NE(face, nullptr);
    BitmapPTR cell;
    RenderStyle style;
    style.pixelSize = 48;
    ASSERT_TRUE(face->renderLine(U"ỗ", style, cell));
    uint16_t output[12] = {};
    ASSERT_EQ(RecognizeVietnameseChar(output, 7, 2, cell), 1);
    releaseBitmapBlock(cell);
    ASSERT_GE(output[0], 1);
    EXPECT_EQ(output[1], 0x1ED7);
}

} // namespace
