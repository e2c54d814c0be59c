/*
 * Checks the passes of CRemoveNoiseFilter on trees of groups, lines and characters that are built
 * by hand. A test first calls filterFor to fix the picture size, then adds nodes with group and
 * line, runs a pass on the pool and compares the boxes that are left with boxesOf. The tests draw
 * nothing into the picture; they vary the boxes, the measures and the group's flags. Pool and
 * picture are made and released around each test, and one test repeats that cycle itself.
 */
#include "ocr/image/binarize/CRemoveNoiseFilter.h"
#include "ocr/image/GroupTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A grouping tree built by hand over a blank picture of the given size; boxes as (left, bottom,
// width, height) with rows from the bottom.
class NoiseTree : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateGroupNodePool(m_pool, 1000, 500), 1); }
    void TearDown() override
    {
        FreeGroupNodePool(m_pool);
        releaseBitmapBlock(m_picture);
    }

    // Call this once between SetUp and TearDown, which releases a single picture, and before
    // running a pass, since the filter does not exist earlier.
    CRemoveNoiseFilter& filterFor(int32_t width, int32_t height)
    {
        allocateBitmapPTR(m_picture, width, height, 1, 0, 0, BitmapPaletteRule::GreyRampUpToEightBits);
        m_bitmap = std::make_unique<CHDBitmap>(m_picture);
        m_filter = std::make_unique<CRemoveNoiseFilter>(m_bitmap.get());
        return *m_filter;
    }

    // Turns sizes into inclusive edges: box(10, 20, 300, 256) has right 309 and top 275.
    static PageBox box(int left, int bottom, int width, int height)
    {
        return {static_cast<int16_t>(left), static_cast<int16_t>(bottom + height - 1),
            static_cast<int16_t>(left + width - 1), static_cast<int16_t>(bottom)};
    }

    // Appends behind the last group, so groups keep the order in which a test creates them; in an
    // empty tree the predecessor is null.
    PageNode* group()
    {
        PageNode* last = GetFirstGroup(m_pool);
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        return InsertGroupBlockNode(m_pool, last, nullptr, PageBox {}, 0);
    }

    PageNode* line(PageNode* parent, const std::vector<PageBox>& characters)
    {
        PageNode* last = parent->firstChild;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        PageNode* node = InsertGroupLineNode(m_pool, parent, last, nullptr, PageBox {}, 0);
        PageNode* previous = nullptr;
        for (const PageBox& b : characters) {
            previous = InsertGroupCharNode(m_pool, node, previous, nullptr, b, 0);
            // The measure is the full area, as if each box were solid ink.
            previous->measure = static_cast<uint32_t>(b.width() * b.height());
        }
        // The line starts with a zero box, so this has to follow the insertion of its characters.
        RecomputeGroupBox(m_pool, node);
        return node;
    }

    // A null parent gives an empty list, so a missing line shows as a failed comparison and not as
    // a crash.
    static std::vector<PageBox> boxesOf(const PageNode* parent)
    {
        std::vector<PageBox> boxes;
        for (const PageNode* c = parent == nullptr ? nullptr : parent->firstChild; c != nullptr; c = c->next)
            boxes.push_back(c->box);
        return boxes;
    }

    PageNodePool m_pool;
    BitmapPTR m_picture;
    // Declared before the filter that is given its address, so that the filter is destroyed first.
    std::unique_ptr<CHDBitmap> m_bitmap;
    std::unique_ptr<CRemoveNoiseFilter> m_filter;
};

TEST_F(NoiseTree, RemoveOversizedKeepsCharactersAndMovesFlatBarsOut)
{
    CRemoveNoiseFilter& filter = filterFor(2000, 1000);
    const PageBox speck = box(0, 20, 1, 1);
    const PageBox largest = box(10, 20, 300, 256);
    const PageBox flat = box(400, 20, 301, 10);
    const PageBox tall = box(800, 20, 301, 100);
    PageNode* text = line(group(), {speck, largest, flat, tall});
    ASSERT_TRUE(filter.RemoveOversized(m_pool));
    EXPECT_EQ(boxesOf(text), std::vector<PageBox> {largest});
    // The 301 x 10 bar turns up in a second group, while the 301 x 100 box and the single pixel
    // are in neither line. The 300 x 256 box stays where it was.
    const PageNode* bars = GetFirstGroup(m_pool)->next;
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(boxesOf(bars->firstChild), std::vector<PageBox> {flat});
}

TEST_F(NoiseTree, RemoveByLineStatsRemovesCharactersTallerThanTheLineAllows)
{
    // Lines 300 high whose five big characters average 60: T = max(min(180, 301), 150) = 180.
    CRemoveNoiseFilter& filter = filterFor(1000, 1000);
    PageNode* parent = group();
    // The fourth height makes up for the fifth, so the five always add up to 300: a tall one of
    // 170 leaves 55 beside three of 25.
    const auto lineWith = [&](int tallHeight) {
        const int rest = 300 - tallHeight - 75;
        PageNode* node = line(parent,
            {box(0, 10, 20, 25), box(30, 10, 20, 25), box(60, 10, 20, 25), box(90, 10, 20, rest),
                box(120, 10, 20, tallHeight)});
        // Replaces the box computed from the characters, so that the line is 300 high whatever
        // they span.
        node->box = box(0, 5, 300, 300);
        return node;
    };
    const struct {
        int height;
        bool stays;
    } cases[] = {{200, false}, {170, false}, {140, true}};
    std::vector<PageNode*> lines;
    for (const auto& c : cases)
        lines.push_back(lineWith(c.height));
    ASSERT_TRUE(filter.RemoveByLineStats(m_pool));
    for (size_t i = 0; i < lines.size(); ++i) {
        bool found = false;
        // The tall character is recognised by its height alone, which works because the others are
        // 25, 55 or 85 high.
        for (const PageBox& b : boxesOf(lines[i]))
            found = found || b.height() == cases[i].height;
        EXPECT_EQ(found, cases[i].stays) << cases[i].height;
    }
}

TEST_F(NoiseTree, FullHeightStrokesAtTheSidesGoInEveryLanguagePass)
{
    using Pass = bool (CRemoveNoiseFilter::*)(PageNodePool&);
    for (const Pass pass : {&CRemoveNoiseFilter::RemoveNoiseAndBars, &CRemoveNoiseFilter::RemoveNoise,
             &CRemoveNoiseFilter::RemoveNoiseAndSpecks}) {
        // The framework has already run SetUp, so each round frees that state first; the last
        // round's state is left to the framework's own TearDown.
        TearDown();
        SetUp();
        CRemoveNoiseFilter& filter = filterFor(500, 100);
        // Both strokes are 5 wide and as high as the picture, so position alone separates them:
        // column 10 against column 250 of 500.
        const PageBox atSide = box(10, 0, 5, 100);
        const PageBox inMiddle = box(250, 0, 5, 100);
        const std::vector<PageBox> letters = {box(100, 30, 20, 30), box(130, 30, 20, 30), box(300, 30, 20, 30)};
        std::vector<PageBox> all = letters;
        all.push_back(atSide);
        all.push_back(inMiddle);
        PageNode* text = line(group(), all);
        ASSERT_TRUE((filter.*pass)(m_pool));
        std::vector<PageBox> expected = letters;
        expected.push_back(inMiddle);
        EXPECT_EQ(boxesOf(text), expected);
    }
}

TEST_F(NoiseTree, DottedLinesGoUnlessAFewDotsSitInAWordGap)
{
    CRemoveNoiseFilter& filter = filterFor(1000, 400);
    PageNode* parent = group();
    // An enclosing line of two words with a gap between columns 200 and 300.
    line(parent, {box(100, 100, 100, 40), box(300, 100, 100, 40)});
    const auto dots = [&](int count, int left, int bottom) {
        std::vector<PageBox> boxes;
        for (int i = 0; i < count; ++i)
            boxes.push_back(box(left + 10 * i, bottom, 4, 4));
        return line(parent, boxes);
    };
    // Seven dots ten columns apart cover columns 215 to 278 and rows 110 to 113, inside the gap
    // and inside the rows 100 to 139 of the words.
    PageNode* inGap = dots(7, 215, 110);
    dots(12, 500, 300); // a rule of dots
    dots(7, 600, 200); // a few dots outside any line
    ASSERT_TRUE(filter.RemoveDottedLines(m_pool));
    std::vector<const PageNode*> lines;
    for (const PageNode* l = parent->firstChild; l != nullptr; l = l->next)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], inGap);
}

TEST_F(NoiseTree, BorderSpecksNeedACharacterHeightOfTwentyFive)
{
    CRemoveNoiseFilter& filter = filterFor(200, 100);
    PageNode* parent = group();
    PageNode* text = line(parent, {box(0, 0, 10, 10), box(50, 40, 3, 3), box(80, 40, 20, 30)});
    // The group's flags serve as the character height here: at 24 the pass refuses and keeps all
    // three boxes, at 30 it runs.
    parent->flags = 24;
    EXPECT_FALSE(filter.RemoveBorderSpecks(m_pool));
    EXPECT_EQ(boxesOf(text).size(), 3u);
    parent->flags = 30;
    EXPECT_TRUE(filter.RemoveBorderSpecks(m_pool));
    EXPECT_EQ(boxesOf(text), std::vector<PageBox> {box(80, 40, 20, 30)});
    // The line's box has to shrink to the one character left.
    EXPECT_EQ(text->box, box(80, 40, 20, 30));
}

TEST_F(NoiseTree, SmallComponentsAndEmptyTrees)
{
    CRemoveNoiseFilter& filter = filterFor(400, 400);
    EXPECT_FALSE(filter.MoveToBarLine(m_pool, nullptr));
    EXPECT_FALSE(filter.RemoveBorderSpecks(m_pool));
    // An empty tree counts as success for this pass, unlike for RemoveBorderSpecks above.
    EXPECT_TRUE(filter.RemoveNoise(m_pool));
    PageNode* text = line(group(), {box(0, 0, 2, 2), box(10, 10, 1, 30), box(20, 10, 301, 301), box(50, 10, 10, 12)});
    ASSERT_TRUE(filter.RemoveSmallComponents(m_pool, 2, 2));
    // With limits of 2 and 2, the 2 x 2 box goes, and so does the 1 x 30 one despite its height;
    // the 301 x 301 box is removed as well.
    EXPECT_EQ(boxesOf(text), std::vector<PageBox> {box(50, 10, 10, 12)});
    ASSERT_TRUE(filter.Filter(m_pool));
    EXPECT_LE(m_pool.inUse, m_pool.growChunk);
}

} // namespace
