// The Devanagari stage on drawn words: the headline band, the cuts under it, the stems of the vowel
// signs put back with their letters, and the marks above the headline given to the letter below.

#include "ocr/alpha/frame2/hindi/DevanagariSegmentation.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/ocr/alpha/frame2/DevanagariDrawnLine.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Segmented {
    std::vector<std::pair<int, int>> columns; // of each node, in line order
    std::vector<LineBox> boxes;
    std::vector<int> kinds;
    DevanagariLine line;
};

Segmented segment(const BitmapPTR& image)
{
    LineWorkArea area;
    LabelMap labels;
    EXPECT_TRUE(InitLineWorkArea(area, 100, 50));
    EXPECT_TRUE(labels.allocate(image.header->width, image.header->height));
    EXPECT_TRUE(ExtractLineComponents(area, labels, image));
    LineNode* textLine = FirstTextLine(area);
    textLine->box.left = INT16_MAX;
    textLine->box.bottom = INT16_MAX;
    SortComponentsByLeft(area, textLine);
    Segmented out;
    EXPECT_TRUE(RunDevanagariStage(area, labels, textLine, out.line));
    for (const LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        out.columns.emplace_back(n->box.left, n->box.right);
        out.boxes.push_back(n->box);
        out.kinds.push_back(n->devanagari.pieceKind);
    }
    ReleaseLineWorkArea(area);
    return out;
}

Segmented segment(const std::unique_ptr<LineImage>& image)
{
    return segment(image->bitmap);
}

Segmented segment(std::initializer_list<const char*> art)
{
    return segment(LineImage::fromArt(art));
}

using Columns = std::vector<std::pair<int, int>>;

TEST(DevanagariStage, ThreeLettersJoinedByTheHeadlineMakeThreePieces)
{
    const Segmented s = segment({
        "..............................",
        "##############################",
        "##############################",
        ".######...######...######.....",
        ".##..##...##..##...##..##.....",
        ".##..##...##..##...##..##.....",
        ".##..##...##..##...##..##.....",
        ".######...######...######.....",
        "....###......###......###.....",
        "....###......###......###.....",
        "....###......###......###.....",
        "....###......###......###.....",
        "....###......###......###.....",
        "..............................",
    });
    EXPECT_EQ(s.line.body, 9);
    // The pieces meet in the middle of each gap and take the headline above them.
    EXPECT_EQ(s.columns, (Columns {{0, 8}, {9, 17}, {18, 29}}));
}

TEST(DevanagariStage, AStemGoesToTheLetterBeforeAndAComponentWithoutHeadlineStaysWhole)
{
    const Segmented s = segment({
        "..................................",
        "#################.................",
        "#################.................",
        ".######....##.............######..",
        ".##..##....##.............##..##..",
        ".##..##....##.............##..##..",
        ".##..##....##.............##..##..",
        ".######....##.............######..",
        "....###....##.............##..##..",
        "....###....##.............##..##..",
        "....###....##.............##..##..",
        "....###....##.............##..##..",
        "....###....##.............######..",
        "..................................",
    });
    EXPECT_EQ(s.columns, (Columns {{0, 16}, {26, 31}}));
}

// A letter drawn in two parts (sha's loop, which does not reach the headline's own rows, and its
// stem under the headline) is joined into one word, and the cut under the headline does not part
// it again: the letter after it is the only other piece.
TEST(DevanagariStage, ALoopJoinedToItsStemIsNotCutOffAgain)
{
    const Segmented s = segment({
        "..................................",
        ".##....###########################",
        "#..#...###########################",
        "#...#...####.......######.........",
        "#...#...####.......##..##.........",
        ".#.#....####.......##..##.........",
        "..##....####.......######.........",
        ".##.#...####..........###.........",
        "#####...####..........###.........",
        "....#...####..........###.........",
        ".....#..####..........###.........",
        ".....#..####..........###.........",
        "..................................",
    });
    ASSERT_EQ(s.columns.size(), 2U);
    EXPECT_EQ(s.columns[0].first, 0);
    EXPECT_GE(s.columns[0].second, 11);
    EXPECT_GE(s.columns[1].first, 12);
}

// The long a's stem stays with the letter before it though the next letter's e sign reaches back
// over the gap above the headline: only the ink over the stem's own columns is its hook. The sign
// goes whole to the letter after, its tail over the gap too (its cell starts at column 14): a cell
// holding the tail would read the long a as o.
TEST(DevanagariStage, AnESignsTailOverTheGapLeavesTheStemWithTheLetterBefore)
{
    const Segmented s = segment({
        "..............................",
        "..............####............",
        ".................######.......",
        "##########################....",
        "##########################....",
        ".######....##......######.....",
        ".##..##....##......##..##.....",
        ".##..##....##......##..##.....",
        ".######....##......######.....",
        "....###....##......##..##.....",
        "....###....##......##..##.....",
        "....###....##......##..##.....",
        "....###....##......######.....",
        "..............................",
    });
    EXPECT_EQ(s.columns, (Columns {{0, 15}, {14, 25}}));
}

// A long a's stem that the headline leaves apart from its letter (a gap in the headline, as small
// serif print draws it) starts the next component: it goes with the letter before it, not with
// the letter after it under the same headline.
TEST(DevanagariStage, AStemStartingTheNextComponentGoesToTheLetterBefore)
{
    const Segmented s = segment({
        ".........................",
        "##########.##############",
        "##########.##############",
        ".##..##.....##...##..##..",
        ".##..##.....##...##..##..",
        ".##..##.....##...##..##..",
        ".##..##.....##...##..##..",
        ".##..##.....##...##..##..",
        ".##..##.....##...##..##..",
        ".##..##.....##...##..##..",
        ".######.....##...######..",
        ".........................",
    });
    EXPECT_EQ(s.columns, (Columns {{0, 15}, {16, 24}}));
}

// Words drawn in the held-out serif face at 20 px, where the strokes are thin. Sha ending a word is
// drawn in two parts: its loop, cut from the letter before it, has no headline of its own, and its
// stem is a component apart; the two make one cell. The e sign of ra reaches back over the long a
// of the letter before: the a's cell keeps no ink above the headline (it read as o).
TEST(DevanagariStage, SerifWordsAtTwentyPixelsAreCutIntoTheirLetters)
{
    const std::vector<std::string> fonts = devanagariHeldOutFontPaths();
    const auto serif = std::find_if(
        fonts.begin(), fonts.end(), [](const std::string& path) { return path.find("Serif") != std::string::npos; });
    ASSERT_NE(serif, fonts.end()) << "fonts-noto-core";
    std::unique_ptr<FontFace> face = FontFace::open(*serif);
    ASSERT_NE(face, nullptr);
    RenderStyle style;
    style.pixelSize = 20;
    const auto drawn = [&face, &style](const std::u32string& text) {
        BitmapPTR image;
        EXPECT_TRUE(face->renderLine(text, style, image));
        Segmented s = segment(image);
        releaseBitmapBlock(image);
        return s;
    };
    EXPECT_EQ(drawn(U"देश").boxes.size(), 2U);
    const Segmented nare = drawn(U"नारे");
    ASSERT_EQ(nare.boxes.size(), 2U);
    EXPECT_LT(nare.boxes[0].top, nare.boxes[1].top);
}

// A dot above the headline joins the letter below it and tells its nasal sign; a dot under a letter,
// drawn apart, joins it and tells that it may carry a nukta.
TEST(DevanagariStage, DotsAboveAndUnderJoinTheirLetters)
{
    const Segmented s = segment({
        ".............##...............",
        ".............##...............",
        "..............................",
        "##############################",
        "##############################",
        ".######...######...######.....",
        ".##..##...##..##...##..##.....",
        ".##..##...##..##...##..##.....",
        ".##..##...##..##...##..##.....",
        ".######...######...######.....",
        "....###......###......###.....",
        "....###......###......###.....",
        "....###......###......###.....",
        "....###......###......###.....",
        "....###......###......###.....",
        "..............................",
        ".....................##.......",
        ".....................##.......",
    });
    ASSERT_EQ(s.columns, (Columns {{0, 8}, {9, 17}, {18, 29}}));
    ASSERT_EQ(s.line.nasalMarked.size(), 1U);
    ASSERT_EQ(s.line.dotMarked.size(), 1U);
    EXPECT_NE(s.line.nasalMarked[0], s.line.dotMarked[0]);
    EXPECT_TRUE(s.line.dotsKnown);
}

TEST(DevanagariStage, ALineOfThickStrokesIsTracedIntoPiecesWithTheirZones)
{
    // Three letters of 3-pixel strokes under one headline, a dot over the second.
    const Segmented s = segment(devanagari_test::drawRows({
        {"......................................................", 2},
        {"......................#####...........................", 5},
        {"......................................................", 2},
        {"..####################################################", 3},
        {"...###......###.....###......###.....###......###.....", 15},
        {"...############.....############.....############.....", 3},
        {"......................................................", 2},
    }));
    // The pieces meet in the middle of each gap; the traced pieces are of the kind without zones.
    EXPECT_EQ(s.columns, (Columns {{2, 17}, {18, 34}, {35, 53}}));
    EXPECT_EQ(s.kinds, (std::vector<int> {11, 11, 11}));
    EXPECT_EQ(s.line.body, 20) << "the body and half the headline";
    EXPECT_EQ(s.line.nasalMarked.size(), 1U) << "the dot went to the second letter";
}

TEST(DevanagariStage, CutsAreBoundedAndALineWithoutHeadlineIsLeftAlone)
{
    LineNode word {};
    word.box = {0, 3, 9, 0};
    word.labelId = 1;
    LabelMap labels;
    ASSERT_TRUE(labels.allocate(10, 4));
    for (int x = 0; x < 10; ++x) {
        labels.at(x, 3) = 1;
        if (x % 2 == 0)
            labels.at(x, 0) = 1;
    }
    EXPECT_EQ(FindHeadlineGapCuts(labels, &word, {3, 3}, 100).size(), 4U);
    EXPECT_EQ(FindHeadlineGapCuts(labels, &word, {3, 3}, 2).size(), 2U);
    EXPECT_TRUE(FindHeadlineGapCuts(labels, &word, {}, 100).empty());
    const Segmented s = segment({
        "..........",
        ".##....##.",
        ".##....##.",
        ".##....##.",
        ".##....##.",
        "..........",
    });
    EXPECT_EQ(s.line.body, 0);
    EXPECT_EQ(s.columns, (Columns {{1, 2}, {7, 8}}));
}

} // namespace
