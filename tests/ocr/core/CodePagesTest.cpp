/*
 * Checks conversion between code-page bytes and Unicode in both directions, together with the
 * letter-case helpers that work on the same bytes. The CJK tests write made-up table files into a
 * temporary data folder, load one into the shared engine state and then look codes up, in that
 * order. The eight-bit tests need no file and run without the fixture. A miss looks different on
 * each path: kCodeTableReplacement for CJK codes, 0 for eight-bit bytes and an empty optional on
 * the way back from Unicode.
 */
#include "ocr/core/CodePages.h"
#include "ocr/core/OcrEngineState.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a reset engine state and its own data folder. Tests that need neither use the
// separate suite name CodePages, because googletest does not allow TEST and TEST_F in one suite.
class CodePagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        // The process id keeps test processes that run at the same time out of each other's files.
        folder = fs::temp_directory_path() / ("code-pages-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
    }
    void TearDown() override
    {
        ocrEngineState().reset();
        // Tests in one process share the folder name, so a table left here would be found by a
        // later test that expects the load to fail.
        fs::remove_all(folder);
    }

    // A table file of the given number of 16-bit entries, entry i holding 0x1000 + i except the
    // entries set explicitly.
    void writeTable(const char* name, size_t entries, std::vector<std::pair<size_t, uint16_t>> values)
    {
        std::vector<uint8_t> bytes(entries * 2);
        for (size_t i = 0; i < entries; ++i) {
            // Entries are stored low byte first. The filler rises with the index, so a lookup that
            // is off by one reads a recognisable wrong value: entry 4240 holds 0x2090.
            bytes[2 * i] = static_cast<uint8_t>((0x1000 + i) & 0xFF);
            bytes[2 * i + 1] = static_cast<uint8_t>(((0x1000 + i) >> 8) & 0xFF);
        }
        for (const auto& [index, value] : values) {
            bytes[2 * index] = static_cast<uint8_t>(value & 0xFF);
            bytes[2 * index + 1] = static_cast<uint8_t>(value >> 8);
        }
        // The stream is a temporary that closes at the end of this statement, so the data is on
        // file before a test loads it.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path folder;
};

TEST_F(CodePagesTest, Big5CodesReadTheArrayTheSelectorPicks)
{
    // Codes carry the lead byte in the low half, so 0x40A4 is lead A4, trail 40. With 157 trail
    // bytes per lead and leads counted from 0x89, its entry is 27 * 157 + 0 = 4239. The second
    // array starts 18526 entries later and is read with selector 32.
    writeTable("tab_b5.dat", 2 * 18526, {{4239, 0x4E00}, {18526 + 4239, 0x4E01}});
    ASSERT_EQ(LoadCodeTable(1), 1);
    EXPECT_EQ(CodePageToUnicode(0x40A4, 1, 0), 0x4E00); // Big5 A4 40
    EXPECT_EQ(CodePageToUnicode(0x40A4, 1, 32), 0x4E01);
    EXPECT_EQ(CodePageToUnicode(0x7FA4, 1, 0), kCodeTableReplacement); // trail byte 0x7F
    EXPECT_EQ(CodePageToUnicode(0x4088, 1, 0), kCodeTableReplacement); // lead byte below 0x89
    EXPECT_EQ(CodePageToUnicode(0x5C, 1, 0), 0x5C);
}

TEST_F(CodePagesTest, OtherCjkTablesByTheirIndexRules)
{
    // Rows have 94 entries and both bytes count from 0xA1, so A2 A2 is entry 1 * 94 + 1. Here
    // selector 16 picks the second array, which starts at 8178.
    writeTable("tab_gb.dat", 2 * 8178, {{94 + 1, 0x5555}, {8178 + 94 + 1, 0x6666}});
    ASSERT_EQ(LoadCodeTable(2), 1);
    EXPECT_EQ(CodePageToUnicode(0xA2A2, 2, 0), 0x5555);
    EXPECT_EQ(CodePageToUnicode(0xA2A2, 2, 16), 0x6666);
    UnloadCodeTable();

    // Rows have 189 entries, with leads counted from 0x81 and trails from 0x40: 82 42 gives 1 *
    // 189 + 2.
    writeTable("tab_jp.dat", 20034, {{189 + 2, 0x3042}});
    ASSERT_EQ(LoadCodeTable(3), 1);
    EXPECT_EQ(CodePageToUnicode(0x4282, 3, 0), 0x3042);
    EXPECT_EQ(CodePageToUnicode(0x5C, 3, 0), 0x00A5);
    // Trail 0xFD would be place 189 in its row, which is already the first entry of the next lead
    // byte, so it has to be refused.
    EXPECT_EQ(CodePageToUnicode(0xFD82, 3, 0), kCodeTableReplacement);
    // The first Korean lookups below must run with no table mapped, so the Japanese one has to go
    // first.
    UnloadCodeTable();

    writeTable("tab_ks.dat", 7332, {{0, 0xAC00}});
    EXPECT_EQ(CodePageToUnicode(0xA3A1, 4, 0), 0x3002); // KS X 1001 A1 A3, without a table
    EXPECT_EQ(CodePageToUnicode(0xA1B0, 4, 0), kCodeTableReplacement);
    ASSERT_EQ(LoadCodeTable(4), 1);
    EXPECT_EQ(CodePageToUnicode(0xA1B0, 4, 0), 0xAC00);
    EXPECT_EQ(CodePageToUnicode(0xA3A1, 4, 0), 0x3002);
}

TEST_F(CodePagesTest, WithoutATableCjkCodesAreTheReplacement)
{
    EXPECT_EQ(CodePageToUnicode(0x40A4, 1, 0), kCodeTableReplacement);
    EXPECT_EQ(CodePageToUnicode(0xA2A2, 2, 0), kCodeTableReplacement);
    EXPECT_EQ(LoadCodeTable(1), 0); // no file
}

TEST_F(CodePagesTest, ATableTooShortForItsArraysIsNotAvailable)
{
    // One entry short of two full arrays: the load fails as a whole and leaves nothing mapped,
    // even though the first array would fit.
    writeTable("tab_b5.dat", 2 * 18526 - 1, {});
    EXPECT_EQ(LoadCodeTable(1), 0);
    EXPECT_FALSE(ocrEngineState().file(EngineDataFile::CodeTable).mapped());
}

TEST_F(CodePagesTest, LoadingKeepsTheTableOfTheCurrentLanguage)
{
    writeTable("tab_jp.dat", 20034, {});
    writeTable("tab_ks.dat", 7332, {});
    // Language 5 uses an eight-bit code page, so loading succeeds without mapping a file.
    EXPECT_EQ(LoadCodeTable(5), 1);
    EXPECT_FALSE(ocrEngineState().file(EngineDataFile::CodeTable).mapped());

    ASSERT_EQ(LoadCodeTable(3), 1);
    ocrEngineState().values.currentLanguage = 3;
    // An unchanged base address after the second load shows that the mapping was kept.
    const uint8_t* mapped = ocrEngineState().file(EngineDataFile::CodeTable).base;
    ASSERT_EQ(LoadCodeTable(3), 1);
    EXPECT_EQ(ocrEngineState().file(EngineDataFile::CodeTable).base, mapped);

    ASSERT_EQ(LoadCodeTable(4), 1);
    // The size is in bytes and tells the Korean table, 14664, from the Japanese one, 40068.
    EXPECT_EQ(ocrEngineState().file(EngineDataFile::CodeTable).size, 7332 * 2);
}

TEST(CodePages, EightBitCodePages)
{
    // An expected value of 0 means that the byte gives no character in that language.
    const struct {
        uint16_t code;
        uint16_t language;
        uint16_t unicode;
    } cases[] = {
        {0xC0, 17, 0x0410},
        {0xFF, 17, 0x044F},
        {0xA8, 17, 0x0401},
        {0xB9, 17, 0x2116},
        {0xC0, 5, 0xC0},
        {153, 17, 0x2122},
        {153, 5, 0x2122},
        {169, 25, 169},
        {174, 18, 174},
        {0xD2, 25, 0},
        {0xA2, 25, 0x0386},
        {0xC1, 25, 0x0391},
        {0xAB, 25, 0xAB},
        {0xA0, 25, 0},
        {0x8A, 18, 0x0160},
        {0x81, 24, 0},
        {0x80, 20, 0x20AC},
        {0xD0, 16, 0x011E},
        {0xFD, 16, 0x0131},
        {0xC0, 16, 0xC0},
        {92, 5, 92},
        {0x41, 17, 0x41},
        {0xE9, 30, 0xE9},
        {0x80, 6, 0x20AC}, // Windows-1252 for the Latin-1 languages: the euro sign, œ, quotes, dashes
        {0x9C, 6, 0x0153},
        {0x93, 10, 0x201C},
        {0x96, 5, 0x2013},
        {0x81, 6, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePageToUnicode(c.code, c.language, 0), c.unicode)
            << std::hex << c.code << " " << std::dec << c.language;
}

TEST(CodePages, SmallLetterForms)
{
    // The distance from capital to small form is not constant: 0xC0 to 0xE0 is 32, 0xA8 to 0xB8 is
    // 16 and 0xBC to 0xBE is 2. A byte without a small form comes back unchanged.
    const struct {
        uint16_t language;
        uint8_t byte;
        uint8_t small;
    } cases[] = {
        {17, 0xC0, 0xE0}, {17, 0xA8, 0xB8}, {17, 'Q', 'q'}, {18, 0x8A, 0x9A}, {18, 0xA5, 0xB9}, {18, 0xBC, 0xBE},
        {18, 0xA3, 0xB3}, {18, 0xDE, 0xFE}, {25, 0xA2, 0xDC}, {25, 0xBF, 0xFE}, {25, 0xC1, 0xE1},
        {5, 0xD7, 0xD7}, // × is no letter
        {5, 0xDF, 0xDF}, {5, 'a', 'a'}, {6, 0xAA, 0xAA}, // ª, where Windows-1250 has Ş
        {6, 0x8C, 0x9C}, // Windows-1252 Œ
        {16, 0xDD, 'i'}, // İ
        {16, 'I', 0xFD}, // dotless ı
        {16, 0xC2, 0xE2}, // Â
        {18, 0xA9, 0xA9}, // ©, no letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharClassOfCodePageChar(c.language, c.byte), c.small) << c.language << " " << int(c.byte);
}

} // namespace

TEST(CodePages, UnicodeToCodePageGivesNoMatchForUnitsTheCodePageCannotWrite)
{
    // Units below 0x100 cannot simply be copied as bytes: 0x00D0 in language 16 would come back as
    // 0x011E. The empty optional keeps "no match" apart from every byte value.
    struct Case {
        uint16_t unit;
        uint16_t language;
        std::optional<uint8_t> code;
    };
    const Case cases[] = {
        {.unit = 'a', .language = 5, .code = 'a'},
        {.unit = 0x2122, .language = 17, .code = 153},
        {.unit = 169, .language = 25, .code = 169},
        {.unit = 0x0160, .language = 18, .code = 0x8A}, // Windows-1250 Š
        {.unit = 0x03C9, .language = 25, .code = 0xF9}, // Greek ω
        {.unit = 0x0386, .language = 25, .code = 0xA2},
        {.unit = 0x0430, .language = 17, .code = 0xE0},
        {.unit = 0x0401, .language = 17, .code = 0xA8},
        {.unit = 0x011F, .language = 16, .code = 0xF0},
        {.unit = 0x00E9, .language = 6, .code = 0xE9},
        {.unit = 0x00E9, .language = 1, .code = 0xE9}, // CJK codes keep Latin words in Windows-1252
        {.unit = 0x2026, .language = 6, .code = 0x85}, // the ellipsis
        {.unit = 0x0430, .language = 5, .code = std::nullopt}, // Cyrillic in English
        {.unit = 0x00E0, .language = 18, .code = std::nullopt}, // à is not in Windows-1250
        {.unit = 0x00E9, .language = 25, .code = std::nullopt},
        {.unit = 0x00D0, .language = 16, .code = std::nullopt}, // Turkish 0xD0 is Ğ
        {.unit = 0x0099, .language = 5, .code = std::nullopt}, // 153 is the trade mark sign
        {.unit = 0x4E00, .language = 5, .code = std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnicodeToCodePage(c.unit, c.language), c.code)
            << std::hex << c.unit << " in " << std::dec << c.language;
}

TEST(CodePages, EveryCodePageByteRoundTripsThroughUnicode)
{
    for (const uint16_t language : {5, 6, 16, 17, 18, 22, 25}) {
        // The counter is wider than a byte because a uint8_t would wrap after 0xFF and never end
        // the loop. Two bytes of one language that gave the same unit would fail here, since the
        // way back can return only one of them.
        for (uint16_t byte = 0x80; byte <= 0xFF; ++byte) {
            const uint16_t unit = CodePageToUnicode(byte, language, 0);
            if (unit == 0 || byte == 153)
                continue;
            EXPECT_EQ(UnicodeToCodePage(unit, language), byte) << language << ": " << byte;
        }
    }
}

TEST(CodePages, AWordTextGoesIntoItsCodePageWholeOrNotAtAll)
{
    // A hex escape takes in every hex digit that follows it. These strings work because the next
    // letters, such as l, o, k and s, are not hex digits; a letter from a to f would need a split
    // literal.
    EXPECT_EQ(CodePageText(u"Žluťoučký", 18), std::optional<std::string>("\x8Elu\x9Dou\xE8k\xFD"));
    EXPECT_EQ(UnicodeText("\x8Elu\x9Dou\xE8k\xFD", 18), u"Žluťoučký");
    EXPECT_EQ(CodePageText(u"İstanbul", 16), std::optional<std::string>("\xDDstanbul"));
    EXPECT_EQ(UnicodeText("\xDDstanbul", 16), u"İstanbul");
    EXPECT_EQ(CodePageText(u"café™", 5), std::optional<std::string>("caf\xE9\x99"));
    EXPECT_EQ(CodePageText(u"città", 18), std::nullopt); // à is not in Windows-1250
    // Empty text converts successfully to an empty string, which is not the same as nullopt.
    EXPECT_EQ(CodePageText(u"", 25), std::optional<std::string>(""));
}

TEST(CodePages, LetterClassesAgreeWithTheCaseMappings)
{
    // Every capital's small form is a small letter whose capital is the capital again. (Central
    // European maps whole rows by offset, signs included, so only its letters are checked below.)
    for (const uint16_t language : {5, 16, 17, 25}) {
        for (int value = 0; value <= 0xFF; ++value) {
            const auto byte = static_cast<uint8_t>(value);
            if (IsCodePageUpper(byte, language) == 0)
                continue;
            const uint8_t small = CharClassOfCodePageChar(language, byte);
            if (small == byte)
                continue; // capitals without a small form in this code page (Greek 0xA0, 0xA3...)
            EXPECT_EQ(IsCodePageLower(small, language), 1) << language << ": " << value;
            EXPECT_EQ(ToCodePageUpper(small, language), byte) << language << ": " << value;
        }
    }
    EXPECT_EQ(ToCodePageUpper(0xB8, 17), 0xA8);
    for (const uint8_t capital : {0x8A, 0x8C, 0xA3, 0xA5, 0xAA, 0xAF, 0xBC, 0xC8, 0xD8}) {
        // The small form is taken from language 18 but checked under 22 and 23, so the loop passes
        // only if the three agree on these bytes.
        const uint8_t small = CharClassOfCodePageChar(18, capital);
        EXPECT_EQ(IsCodePageLower(small, 22), 1) << int {capital};
        EXPECT_EQ(ToCodePageUpper(small, 23), capital) << int {capital};
    }
    EXPECT_EQ(ToCodePageUpper(0xDC, 25), 0xA2);
    EXPECT_EQ(ToCodePageUpper(0xFF, 5), 0xFF);
    // 0xBC is the letter Ľ in Windows-1250, although Windows-1252 has a fraction sign there, so
    // the class depends on the language.
    EXPECT_EQ(IsCodePageUpper(0xBC, 18), 1);
    EXPECT_EQ(IsCodePageLower(0xBC, 18), 0);
    EXPECT_EQ(IsCodePageUpper('1', 5), 0);
    EXPECT_EQ(IsCodePageLower('1', 5), 0);
}

// The result is 1 only when both files are mapped. After a 0 the pointers tell which one is there,
// and the caller may still hold a mapping that UnloadBig5GbTables has to release. Calling again
// with the same structure completes the pair.
TEST_F(CodePagesTest, TheBig5GbPairMapsBothFilesOrSaysWhichFailed)
{
    Big5GbTables tables;
    EXPECT_EQ(LoadBig5GbTables(tables), 0);
    EXPECT_EQ(tables.big5ToGb, nullptr);
    writeTable("BIG5-GB.DAT", 4, {});
    EXPECT_EQ(LoadBig5GbTables(tables), 0); // the first stays mapped
    EXPECT_NE(tables.big5ToGb, nullptr);
    // Sizes count bytes, so four entries give 8.
    EXPECT_EQ(tables.big5ToGbSize, 8);
    writeTable("GB-BIG5.DAT", 2, {});
    EXPECT_EQ(LoadBig5GbTables(tables), 1);
    EXPECT_EQ(tables.gbToBig5Size, 4);
    UnloadBig5GbTables(tables);
    EXPECT_EQ(tables.big5ToGb, nullptr);
    EXPECT_EQ(tables.gbToBig5, nullptr);
    EXPECT_EQ(tables.big5ToGbSize, 0);
}
