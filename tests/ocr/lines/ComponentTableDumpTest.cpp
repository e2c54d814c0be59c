// The developer's dump of a component table: written only into the engine's debug folder under a
// plain name, the listing of rows and components, and the label map drawn with the boxes' outlines.

#include "ocr/lines/ComponentTableDump.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/image/BmpFile.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/lines/ComponentLabelling.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ComponentTableDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        // A 3 x 4 block and a single refused pixel on a 12 x 8 map.
        m_table.width = 12;
        m_table.height = 8;
        m_table.labels.assign(96, kLabelBackground);
        for (int y = 2; y <= 5; ++y)
            for (int x = 3; x <= 5; ++x)
                m_table.labels[static_cast<size_t>(y * 12 + x)] = kLabelInk;
        m_table.labels[static_cast<size_t>(6 * 12 + 9)] = kLabelInk;
        ASSERT_EQ(LabelComponents(m_table), 1);
        ASSERT_EQ(m_table.records.size(), 1u);
        m_table.rows.push_back({{2, 1, 6, 6}, {0}});
    }

    void TearDown() override
    {
        ocrEngineState().reset();
        std::filesystem::remove_all(m_folder);
    }

    ComponentTable m_table;
    std::filesystem::path m_folder = std::filesystem::temp_directory_path()
        / ("table-dump-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
            + std::to_string(reinterpret_cast<uintptr_t>(this)));
};

bool blackAt(const BitmapPTR& page, int x, int y)
{
    const uint8_t* bits = page.bits + (page.header->height - 1 - y) * dibStride(page.header->width, 1);
    return (bits[x / 8] & (0x80 >> (x % 8))) == 0;
}

TEST_F(ComponentTableDumpTest, WritesOnlyIntoTheDebugFolderUnderAPlainName)
{
    EXPECT_FALSE(DumpComponentTable(m_table, "page.bmp", true)); // no debug folder set
    std::filesystem::create_directories(m_folder);
    ASSERT_EQ(OcrSetDebugFolder(m_folder.c_str()), 1);
    for (const char* name : {"", ".", "..", "../page.bmp", "sub/page.bmp", "/tmp/page.bmp", "d:\\page.bmp"})
        EXPECT_FALSE(DumpComponentTable(m_table, name, true)) << name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), {}), 0);

    ASSERT_TRUE(DumpComponentTable(m_table, "page.bmp", true));
    std::ifstream file(m_folder / "info_header.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(),
        "***line  0: (   2,   1)->(   6,   6)***     5/   6\n"
        "char  0: (   3,   2)->(   5,   5)    3/  4\n\n");

    BitmapPTR picture {};
    ASSERT_EQ(ReadBmpFile((m_folder / "page.bmp").c_str(), picture), 0);
    EXPECT_EQ(picture.header->width, 12);
    EXPECT_EQ(picture.header->height, 8);
    EXPECT_TRUE(blackAt(picture, 4, 3)); // the component's ink
    EXPECT_TRUE(blackAt(picture, 2, 1)); // the row's outline
    EXPECT_TRUE(blackAt(picture, 6, 6));
    EXPECT_FALSE(blackAt(picture, 9, 6)); // the refused pixel
    EXPECT_FALSE(blackAt(picture, 0, 0));
    ReleaseBitmapPtrBlock(&picture);

    // Without rows the listing holds the components alone.
    m_table.rows.clear();
    ASSERT_TRUE(DumpComponentTable(m_table, "page.bmp", true));
    std::ifstream again(m_folder / "info_header.txt", std::ios::binary);
    std::stringstream components;
    components << again.rdbuf();
    EXPECT_EQ(components.str(), "char  0: (   3,   2)->(   5,   5)    3/  4\n");
}

} // namespace
