/*
 * Builds the code tables once with the Python tool, maps them through the shared engine state, and
 * checks that double-byte codes come out as the expected Unicode values. The temporary folder
 * lives as long as the suite, while the state is reset around each test. Each conversion here
 * follows a LoadCodeTable call for the same language, because the table is read from the file
 * mapped in that state.
 */
#include "ocr/core/CodePages.h"
#include "ocr/core/OcrEngineState.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The code tables as tools/build_code_tables.py makes them from the system's iconv tables.
class CodeTableFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = fs::temp_directory_path() / ("code-table-files-" + std::to_string(::getpid()));
        const std::string command
            = LORIMEL_PYTHON3 " " LORIMEL_TOOLS_DIR "/build_code_tables.py dat '" + folder.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }
    void SetUp() override
    {
        ocrEngineState().reset();
        // Has to follow the reset, which empties the data folder.
        ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
    }
    void TearDown() override { ocrEngineState().reset(); }

    static inline fs::path folder;
};

TEST_F(CodeTableFilesTest, Big5A440IsEntry4239OfTheFirstArray)
{
    ASSERT_EQ(LoadCodeTable(1), 1);
    const ByteReader table = ocrEngineState().file(EngineDataFile::CodeTable).reader();
    EXPECT_EQ(table.u16le(4239 * 2), 0x4E00);
    // Codes carry the lead byte in the low half, so the Big5 pair A4 40 is passed as 0x40A4.
    EXPECT_EQ(CodePageToUnicode(0x40A4, 1, 0), 0x4E00); // 一
    EXPECT_EQ(CodePageToUnicode(0x40A4, 1, 32), 0x4E00); // the HKSCS array agrees here
    // A4 7F is no Big5 code, since 0x7F falls between the trail byte ranges 40-7E and A1-FE.
    EXPECT_EQ(CodePageToUnicode(0x7FA4, 1, 0), kCodeTableReplacement);
}

TEST_F(CodeTableFilesTest, EachLanguageReadsItsOwnTable)
{
    struct Case {
        uint16_t language;
        uint16_t code;
        uint16_t unicode;
    };
    const Case cases[] = {
        {.language = 2, .code = 0xBBD2, .unicode = 0x4E00}, // GB D2 BB
        {.language = 3, .code = 0xEA88, .unicode = 0x4E00}, // Shift-JIS 88 EA
        {.language = 3, .code = 0xA082, .unicode = 0x3042}, // あ
        {.language = 4, .code = 0xA1B0, .unicode = 0xAC00}, // KS X 1001 B0 A1 가
        {.language = 4, .code = 0xA3A1, .unicode = 0x3002},
    };
    for (const Case& c : cases) {
        // Starts each load from the same value, whatever language the previous case left.
        ocrEngineState().values.currentLanguage = 0;
        ASSERT_EQ(LoadCodeTable(c.language), 1) << c.language;
        ocrEngineState().values.currentLanguage = c.language;
        EXPECT_EQ(CodePageToUnicode(c.code, c.language, 0), c.unicode) << c.language;
    }
}

} // namespace
