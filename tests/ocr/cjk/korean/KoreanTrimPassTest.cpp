// The first pass on boxes drawn by hand: a box that reaches down to an underline is cut back to
// the character, a fragment below the line goes, a full stop stays, and a page of more than 150
// rows is left alone.

#include "ocr/cjk/korean/KoreanTrimPass.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/support/InkPage.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

PageBox box(int left, int top, int right, int bottom)
{
    return PageTreeFixture::box(left, top, right, bottom);
}

// Four characters 20 x 24 on rows 30..53; the third box reaches down to an underline on rows 5..8.
TEST(KoreanTrimPass, ABoxDownToAnUnderlineIsCutBackOnlyInAShortImage)
{
    for (const int rows : {150, 151}) {
        std::vector<PageBox> glyphs;
        for (int i = 0; i < 4; ++i)
            glyphs.push_back(box(4 + 26 * i, 53, 23 + 26 * i, 30));
        std::vector<PageBox> ink = glyphs;
        ink.push_back(box(56, 8, 75, 5));
        InkPage page(200, rows, ink);
        PageTreeFixture tree;
        PageNode* line = tree.addLine(tree.addBlock());
        for (int i = 0; i < 4; ++i)
            tree.addChar(line, i == 2 ? box(56, 53, 75, 5) : glyphs[static_cast<size_t>(i)]);
        TrimTallKoreanCharBoxes(page.bitmap, tree.pool, line);
        const std::vector<const PageNode*> nodes = PageTreeFixture::children(line);
        ASSERT_EQ(nodes.size(), 4U);
        EXPECT_EQ(nodes[2]->box, rows == 150 ? glyphs[2] : box(56, 53, 75, 5)) << rows;
        EXPECT_EQ(nodes[1]->box, glyphs[1]);
    }
}

// Characters 18 rows high, the third drawn as a low bar under a block three rows above it (as a
// syllable with a final below its vowel): the whole box is the character's.
TEST(KoreanTrimPass, ALineOfSmallCharactersKeepsItsStackedBoxes)
{
    std::vector<PageBox> ink;
    for (int i = 0; i < 4; ++i)
        if (i != 2)
            ink.push_back(box(4 + 20 * i, 47, 19 + 20 * i, 30));
    ink.push_back(box(44, 32, 59, 30));
    ink.push_back(box(44, 47, 59, 36));
    InkPage page(120, 80, ink);
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    for (int i = 0; i < 4; ++i)
        tree.addChar(line, box(4 + 20 * i, 47, 19 + 20 * i, 30));
    TrimTallKoreanCharBoxes(page.bitmap, tree.pool, line);
    const std::vector<const PageNode*> nodes = PageTreeFixture::children(line);
    ASSERT_EQ(nodes.size(), 4U);
    EXPECT_EQ(nodes[2]->box, box(44, 47, 59, 30));
}

TEST(KoreanTrimPass, AFragmentBelowTheLineGoesAFullStopStays)
{
    const std::vector<PageBox> ink
        = {box(4, 53, 23, 30), box(27, 33, 30, 30), box(34, 53, 53, 30), box(57, 13, 60, 10), box(64, 53, 83, 30)};
    InkPage page(120, 80, ink);
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    for (const PageBox& b : ink)
        tree.addChar(line, b, 'x');
    TrimTallKoreanCharBoxes(page.bitmap, tree.pool, line);
    const std::vector<const PageNode*> nodes = PageTreeFixture::children(line);
    ASSERT_EQ(nodes.size(), 4U);
    EXPECT_EQ(nodes[1]->box, ink[1]);
    EXPECT_EQ(nodes[3]->box, ink[4]);
}

TEST(KoreanTrimPass, NothingToTrimLeavesTheBoxes)
{
    InkPage page(60, 40, {box(4, 27, 23, 4)});
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    tree.addChar(line, box(4, 27, 23, 4));
    TrimTallKoreanCharBoxes(page.bitmap, tree.pool, line);
    ASSERT_EQ(PageTreeFixture::children(line).size(), 1U);
    EXPECT_EQ(line->firstChild->box, box(4, 27, 23, 4));
    // An empty line and a missing page are no work.
    PageNode* empty = tree.addLine(tree.addBlock());
    TrimTallKoreanCharBoxes(page.bitmap, tree.pool, empty);
    TrimTallKoreanCharBoxes(BitmapPTR {}, tree.pool, line);
    EXPECT_EQ(line->firstChild->box, box(4, 27, 23, 4));
}

} // namespace
