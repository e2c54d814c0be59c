// The re-segmentation of a written Korean line: the gap and touching measures and the cut columns
// on drawn boxes, and the stroke, dot and doubtful-run rules on a line of nodes made by hand.

#include "ocr/cjk/korean/KoreanResegmentation.h"
#include "ocr/cjk/korean/KoreanCharSplits.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanInkMeasures.h"
#include "ocr/cjk/korean/KoreanRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/support/InkPage.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

const std::filesystem::path kResources = LORIMEL_RESOURCES_DIR;

PageBox box(int left, int top, int right, int bottom)
{
    return PageTreeFixture::box(left, top, right, bottom);
}

TEST(KoreanInkMeasures, GapsBetweenInkAndTheRowWhereTheyTouch)
{
    // A: a block; B: four white columns to its right.
    const InkPage page(100, 60, {box(10, 40, 19, 10), box(24, 40, 33, 10)});
    int32_t row = -1;
    EXPECT_EQ(MinGapBetweenBoxes(page.bitmap, box(10, 40, 19, 10), box(24, 40, 33, 10), row), 4);
    EXPECT_EQ(row, 40); // the highest row on ties
    // A stroke of A (columns 20-23, rows 30-35) runs into B: the touching holds at its top row.
    const InkPage touching(100, 60, {box(10, 40, 19, 10), box(24, 40, 33, 10), box(20, 35, 23, 30)});
    EXPECT_EQ(FindTouchingRow(touching.bitmap, box(10, 40, 23, 10), box(24, 40, 33, 10), row), 0);
    EXPECT_EQ(row, 35);
    // Boxes without common rows never touch.
    EXPECT_EQ(MinGapBetweenBoxes(page.bitmap, box(10, 20, 19, 10), box(40, 50, 49, 41), row), 2 * 41);
}

TEST(KoreanInkMeasures, ExtentsOfColumnsAndRows)
{
    const InkPage page(40, 40, {box(5, 20, 5, 10)});
    const std::vector<InkExtent> columns = MeasureInkExtents(page.bitmap, PageTreeFixture::box(4, 30, 6, 0), false);
    ASSERT_EQ(columns.size(), 3U);
    EXPECT_EQ(columns[1].extent, 11);
    EXPECT_EQ(columns[1].high, 20);
    EXPECT_EQ(columns[1].low, 10);
    // A white column has the box's own edges.
    EXPECT_EQ(columns[0].high, 30);
    EXPECT_EQ(columns[0].low, 0);
    const std::vector<int32_t> rows = CountBlackPixels(page.bitmap, PageTreeFixture::box(0, 20, 39, 10), true);
    EXPECT_EQ(rows.front(), 1);
}

// Two blocks joined by a thin bar: the thin columns are cut where the ink is least, and each piece
// is shrunk to its ink.
TEST(KoreanInkMeasures, ThinBridgeIsCut)
{
    const InkPage page(80, 50, {box(10, 40, 20, 10), box(21, 26, 27, 25), box(28, 40, 38, 10)});
    const PageBox box = PageTreeFixture::box(10, 40, 38, 10);
    ColumnProfile profile = MeasureColumns(page.bitmap, box);
    MarkColumns(profile, 0, profile.width() - 1, 0);
    const std::vector<int32_t> cuts = PickCuts(profile, false);
    ASSERT_FALSE(cuts.empty());
    const std::vector<PageBox> pieces = PiecesBetweenCuts(page.bitmap, box, cuts, 10);
    ASSERT_GE(pieces.size(), 2U);
    EXPECT_EQ(pieces.front().left, 10);
    EXPECT_EQ(pieces.front().top, 40);
    EXPECT_EQ(pieces.back().right, 38);
    for (const PageBox& piece : pieces)
        EXPECT_LE(piece.width(), 18);
}

class KoreanResegmentation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
    }
    void TearDown() override
    {
        ReleaseKoreanEngine();
        ocrEngineState().reset();
    }

    // A context over the line with syllables of 30 x 30.
    KoreanLineContext contextOf(PageTreeFixture& tree, PageNode* line, const InkPage& page, uint32_t rotation = 0)
    {
        KoreanLineContext context {
            .classifier = KoreanEngine().classifier(), .successors = KoreanEngine().successors()};
        context.bitmap = page.bitmap;
        context.pool = &tree.pool;
        context.line = line;
        context.rotation = rotation;
        context.hangulWidth = 30;
        context.hangulHeight = 30;
        context.referenceSize = 30;
        return context;
    }
};

uint16_t stored(uint16_t natural)
{
    return koreanStoredCode(natural);
}

// Two blocks joined by a thin bridge right of the node's middle: a node of about one syllable width
// is one character (a Hanja a little wider than the syllables) and stays whole; one of about two
// widths is cut at the bridge.
TEST_F(KoreanResegmentation, OnlyANodeOfAboutTwoWidthsIsCutByWidth)
{
    const struct {
        int left, bridge, right;
        bool cut;
    } cases[] = {{10, 31, 43, false}, {10, 42, 69, true}};
    for (const auto& c : cases) {
        const InkPage page(100, 50,
            {box(c.left, 40, c.bridge - 1, 10), box(c.bridge, 26, c.bridge + 4, 25),
                box(c.bridge + 5, 40, c.right, 10)});
        PageTreeFixture tree;
        PageNode* line = tree.addLine(tree.addBlock());
        PageNode* node = tree.addChar(line, box(c.left, 40, c.right, 10));
        const KoreanLineContext context = contextOf(tree, line, page);
        EXPECT_EQ(SplitKoreanCharNode(*node, context, 10, true).size() > 1, c.cut) << c.right - c.left + 1;
    }
}

TEST_F(KoreanResegmentation, StrokesJoinTheSyllableBeforeThem)
{
    const struct {
        uint16_t syllable; // KS X 1001, lead byte first
        int gap;
        uint32_t rotation;
        int16_t width;
        uint16_t expected;
    } cases[] = {
        {0xB0A1, 3, 0, 30, 0xB0B3}, // 가 + l within 5 columns: 개
        {0xB0C5, 8, 0, 30, 0xB0D4}, // 거 + l 8 columns away: 게 (table B)
        {0xB0A1, 8, 0, 30, 0xB0A1}, // 가 + l 8 columns away stays: 가 is a key of table A only
        {0xB0A1, 3, 2, 30, 0xB0B3}, // upside down: the same
        {0xB0A1, 3, 1, 30, 0xB0A1}, // turned: nothing
        {0xB0A1, 3, 3, 30, 0xB0A1}, {0xB0A1, 3, 0, 0, 0xB0A1}, // no syllable width: nothing
    };
    for (const auto& c : cases) {
        const InkPage page(200, 60, {});
        PageTreeFixture tree;
        PageNode* line = tree.addLine(tree.addBlock());
        tree.addChar(line, PageTreeFixture::box(10, 40, 39, 11), stored(c.syllable), 900);
        tree.addChar(line, PageTreeFixture::box(40 + c.gap, 40, 42 + c.gap, 11), 'l', 900);
        KoreanLineContext context = contextOf(tree, line, page, c.rotation);
        context.hangulWidth = c.width;
        context.referenceSize = 40; // the stroke ends within 1.2 x of the syllable's left edge
        ResegmentKoreanLine(context);
        const auto nodes = PageTreeFixture::children(line);
        const bool joined = c.expected != c.syllable;
        ASSERT_EQ(nodes.size(), joined ? 1U : 2U) << std::hex << c.syllable << std::dec << " gap " << c.gap;
        EXPECT_EQ(nodes[0]->candCodes[0], stored(c.expected));
        if (joined)
            EXPECT_EQ(nodes[0]->box.right, 42 + c.gap);
    }
}

TEST_F(KoreanResegmentation, ThreeDotsOnOneBaseLineMakeAnEllipsis)
{
    for (const int offset : {4, 5}) {
        const InkPage page(200, 60, {});
        PageTreeFixture tree;
        PageNode* line = tree.addLine(tree.addBlock());
        tree.addChar(line, PageTreeFixture::box(10, 40, 39, 11), stored(0xB0A1), 900);
        tree.addChar(line, PageTreeFixture::box(50, 14, 53, 11), '.', 900);
        tree.addChar(line, PageTreeFixture::box(58, 14, 61, 11), '.', 900);
        tree.addChar(line, PageTreeFixture::box(66, 14 + offset, 69, 11 + offset), '.', 900);
        KoreanLineContext context = contextOf(tree, line, page);
        ResegmentKoreanLine(context);
        const auto nodes = PageTreeFixture::children(line);
        if (offset <= 4) {
            ASSERT_EQ(nodes.size(), 2U);
            EXPECT_EQ(nodes[1]->candCount, 1);
            EXPECT_EQ(nodes[1]->candCodes[0], 0xA6A1);
            EXPECT_EQ(nodes[1]->box.right, 69);
        } else {
            EXPECT_EQ(nodes.size(), 4U);
        }
    }
}

// Doubtful nodes that each hold two strokes joined by a thin bar: a run of 10 is cut again and
// read anew; one of 11 stays as it was, and so does a run whose new nodes the pool cannot give.
TEST_F(KoreanResegmentation, DoubtfulRunsUpToTenNodesAreCutAgain)
{
    const auto inkOf = [](int count) {
        std::vector<PageBox> ink;
        for (int i = 0; i < count; ++i) {
            const int left = 10 + 32 * i;
            ink.insert(ink.end(),
                {box(left, 40, left + 3, 11), box(left + 4, 25, left + 15, 25), box(left + 16, 40, left + 19, 11)});
        }
        return ink;
    };
    const auto build = [](PageTreeFixture& tree, int count) {
        PageNode* line = tree.addLine(tree.addBlock());
        for (int i = 0; i < count; ++i)
            tree.addChar(line, box(10 + 32 * i, 40, 29 + 32 * i, 11), 'H', 2500);
        return line;
    };
    const auto boxesOf = [](const PageNode* line) {
        std::vector<PageBox> boxes;
        for (const PageNode* c : PageTreeFixture::children(line))
            boxes.push_back(c->box);
        return boxes;
    };
    {
        const InkPage page(400, 60, inkOf(10));
        PageTreeFixture tree;
        PageNode* line = build(tree, 10);
        const std::vector<PageBox> before = boxesOf(line);
        KoreanLineContext context = contextOf(tree, line, page);
        ResegmentKoreanLine(context);
        EXPECT_NE(boxesOf(line), before);
    }
    {
        const InkPage page(400, 60, inkOf(11));
        PageTreeFixture tree;
        PageNode* line = build(tree, 11);
        const std::vector<PageBox> before = boxesOf(line);
        KoreanLineContext context = contextOf(tree, line, page);
        // Nodes under half a syllable wide do not end a run, wherever the seed lies.
        context.hangulWidth = 42;
        ResegmentKoreanLine(context);
        EXPECT_EQ(boxesOf(line), before);
    }
    {
        // A pool of exactly the block, the line and the ten nodes.
        const InkPage page(400, 60, inkOf(10));
        PageTreeFixture tree(12, 12, 0);
        PageNode* line = build(tree, 10);
        const std::vector<PageBox> before = boxesOf(line);
        ASSERT_EQ(before.size(), 10U);
        KoreanLineContext context = contextOf(tree, line, page);
        RecutDoubtfulRuns(context);
        const std::vector<PageBox> after = boxesOf(line);
        if (after.size() != before.size())
            ADD_FAILURE() << "a rewrite the pool could not hold changed the line";
        else
            EXPECT_EQ(after, before);
    }
}

// Only syllable codes have a jamo layout: a Hanja or a mark before a touching neighbour is no pair.
TEST_F(KoreanResegmentation, TouchingPairsNeedTwoSyllables)
{
    const InkPage page(200, 60, {box(10, 40, 45, 11), box(46, 40, 75, 11)});
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    tree.addChar(line, PageTreeFixture::box(10, 40, 45, 11), KoreanClassCode(KoreanClasses::Hangul + 5), 900);
    tree.addChar(line, PageTreeFixture::box(46, 40, 75, 11), stored(0xB0A1), 900);
    KoreanLineContext context = contextOf(tree, line, page);
    SplitTouchingSyllables(context);
    const auto nodes = PageTreeFixture::children(line);
    ASSERT_EQ(nodes.size(), 2U);
    EXPECT_EQ(nodes[0]->box.right, 45);
    EXPECT_EQ(nodes[1]->box.left, 46);
}

} // namespace
