#include "ocr/cjk/chinese/ChineseWideCells.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/support/InkPage.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// What the scripted classifier saw: the cells' sizes and the hints of the last call.
std::vector<std::pair<int, int>> g_seen;
std::vector<uint8_t> g_hints;
uint16_t g_charClasses = 0;

// Reads a cell as a letter by its width ("a" one pixel wide, "b" two ...), ink counted to prove it
// got the part's pixels; a cell wider than 20 cannot be read.
int scriptedClassifier(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints)
{
    g_seen.emplace_back(cell.width, cell.height);
    g_charClasses = cell.charClasses;
    g_hints.clear();
    for (const uint8_t* h = hints; h != nullptr && h[0] != 0; h += 2)
        g_hints.insert(g_hints.end(), {h[0], h[1]});
    if (cell.width > 20)
        return -1;
    const auto ink = std::count(cell.pixels, cell.pixels + cell.width * cell.height, 1);
    list = CandidateList {};
    list.count = 1;
    list.codes[0] = static_cast<uint16_t>('a' + cell.width - 1);
    list.dist[0] = static_cast<uint16_t>(ink);
    return 0;
}

class ChineseWideCellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        line = tree.addLine(tree.addBlock());
        tree.addChar(line, PageTreeFixture::box(0, 9, 1, 0), 'x');
        wide = tree.addChar(line, PageTreeFixture::box(4, 12, 20, 0), storedCode(0xA4A4));
        wide->candCodes[1] = 'm';
        wide->candCodes[2] = storedCode(0xB0A1);
        wide->candCount = 3;
        tree.addChar(line, PageTreeFixture::box(24, 9, 25, 0), 'y');
        classes.charClasses = 0x1F;
    }

    PageTreeFixture tree;
    PageNode* line = nullptr;
    PageNode* wide = nullptr;
    CjkCellImage classes;
};

TEST_F(ChineseWideCellsTest, AWideCellPartsAtItsBlankColumns)
{
    // Three blots in the box: 3 wide, 5 wide and 2 wide, the first shorter.
    InkPage page(40, 20, {{5, 6, 7, 2}, {10, 10, 14, 1}, {18, 10, 19, 1}});
    ASSERT_EQ(ResegmentWideCell(tree.pool, line, wide, page.bitmap, classes, 0, scriptedClassifier), 3);
    const std::vector<const PageNode*> c = PageTreeFixture::children(line);
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[1]->box, PageTreeFixture::box(5, 6, 7, 2));
    EXPECT_EQ(c[2]->box, PageTreeFixture::box(10, 10, 14, 1));
    EXPECT_EQ(c[3]->box, PageTreeFixture::box(18, 10, 19, 1));
    EXPECT_EQ(c[1]->candCodes[0], 'c');
    EXPECT_EQ(c[1]->candDist[0], 15);
    EXPECT_EQ(c[2]->candCodes[0], 'e');
    EXPECT_EQ(c[3]->candCodes[0], 'b');
    EXPECT_EQ(c[4]->candCodes[0], 'y');
    EXPECT_EQ(g_charClasses, 0x1F);
    // The wide cell's double-byte candidates, lead byte first, went with every part.
    EXPECT_EQ(g_hints, (std::vector<uint8_t> {0xA4, 0xA4, 0xB0, 0xA1}));
}

TEST_F(ChineseWideCellsTest, ACellThatCannotBePartedOrReadStaysAsItWas)
{
    InkPage solid(40, 20, {{5, 6, 19, 2}});
    EXPECT_EQ(ResegmentWideCell(tree.pool, line, wide, solid.bitmap, classes, 0, scriptedClassifier), 1);
    EXPECT_TRUE(g_seen.empty());
    // The second part is wider than the classifier reads.
    InkPage tooWide(60, 20, {{5, 6, 6, 2}, {9, 6, 35, 2}});
    wide->box = PageTreeFixture::box(4, 12, 40, 0);
    EXPECT_EQ(ResegmentWideCell(tree.pool, line, wide, tooWide.bitmap, classes, 0, scriptedClassifier), 0);
    EXPECT_EQ(PageTreeFixture::children(line).size(), 3u);
    EXPECT_EQ(wide->candCodes[0], storedCode(0xA4A4));
    // A box that leaves the page.
    wide->box = PageTreeFixture::box(30, 12, 70, 0);
    EXPECT_EQ(ResegmentWideCell(tree.pool, line, wide, tooWide.bitmap, classes, 0, scriptedClassifier), 0);
    EXPECT_EQ(ResegmentWideCell(tree.pool, line, wide, BitmapPTR {}, classes, 0, scriptedClassifier), 0);
}

TEST(ChineseWideCells, APoolTooSmallForThePartsLeavesTheLineAsItWas)
{
    // Block, line and one character fill all but one node: two more parts cannot be had.
    PageTreeFixture tree(4, 4, 0);
    PageNode* line = tree.addLine(tree.addBlock());
    PageNode* wide = tree.addChar(line, PageTreeFixture::box(4, 12, 20, 0), 'w');
    InkPage page(40, 20, {{5, 6, 7, 2}, {10, 10, 14, 1}, {18, 10, 19, 1}});
    CjkCellImage classes;
    EXPECT_EQ(ResegmentWideCell(tree.pool, line, wide, page.bitmap, classes, 0, scriptedClassifier), 0);
    ASSERT_EQ(PageTreeFixture::children(line).size(), 1u);
    EXPECT_EQ(wide->candCodes[0], 'w');
    EXPECT_EQ(wide->box, PageTreeFixture::box(4, 12, 20, 0));
    // The node taken for the second part went back: a character still fits.
    EXPECT_NE(tree.addChar(line, PageTreeFixture::box(30, 9, 31, 0), 'z'), nullptr);
}

} // namespace
