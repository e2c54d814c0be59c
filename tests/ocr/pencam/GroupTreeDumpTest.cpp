/*
 * Checks the text dump of a grouping tree: when it refuses to write, and the exact bytes it writes
 * for one group, one line and one character.
 */
#include "ocr/pencam/GroupTreeDump.h"
#include "GroupingTree.h"
#include "ocr/core/OcrEngineState.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class GroupTreeDumpTest : public GroupingTree {
protected:
    void TearDown() override
    {
        // The debug folder set by the test lives in engine state outside the fixture, so it is
        // reset before the folder is deleted.
        ocrEngineState().reset();
        std::filesystem::remove_all(m_folder);
        GroupingTree::TearDown();
    }

    // The seed and the fixture's address keep simultaneous runs out of each other's folder.
    std::filesystem::path m_folder = std::filesystem::temp_directory_path()
        / ("group-dump-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
            + std::to_string(reinterpret_cast<uintptr_t>(this)));
};

TEST_F(GroupTreeDumpTest, DumpsOnlyIntoTheDebugFolderUnderAPlainName)
{
    PageNode* l = lineOf({box(0, 10, 10, 20)});
    l->firstChild->candCount = 1;
    l->firstChild->candCodes[0] = 'A';
    EXPECT_FALSE(DumpGroupTree("tree.txt", m_pool)); // no debug folder set

    std::filesystem::create_directories(m_folder);
    ASSERT_EQ(OcrSetDebugFolder(m_folder.c_str()), 1);
    for (const char* name : {"", ".", "..", "../tree.txt", "sub/tree.txt", "/tmp/tree.txt"})
        EXPECT_FALSE(DumpGroupTree(name, m_pool)) << name;
    // A refused name must leave no file behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), {}), 0);

    ASSERT_TRUE(DumpGroupTree("tree.txt", m_pool));
    std::ifstream file(m_folder / "tree.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // Ten two-byte candidate cells, low byte first, blanks after the candidate count.
    const std::string cells = std::string("A\0", 2) + std::string(18, ' ');
    // The box covers columns 0 to 9 and rows 10 to 29, printed top left to bottom right, with both
    // ends counted: 29 - 10 + 1 = 20.
    EXPECT_EQ(text.str(),
        "#Group = 1,   #Line = 1,   #Character = 1 \n"
        "Group 0 : (0,0)->(0,0) \n"
        "    Line 0 : (0,29)->(9,10) W= 10 H= 20\n"
            + cells + "        Char   0 : (   0,  29)->(   9,  10) W= 10 H= 20\n\n");
}

} // namespace
