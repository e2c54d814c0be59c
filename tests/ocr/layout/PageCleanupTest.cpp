#include "ocr/layout/LineResegmentation.h"
#include "ocr/layout/PenStripCheck.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/image/PageTree.h"
#include "tests/ocr/layout/RenderedPage.h"
#include "tests/ocr/support/SeamDoubles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr OcrModeMask kEnglish = 5;
constexpr OcrModeMask kArabic = 28;
constexpr OcrModeMask kHindi = 33;

// Counts the black pixels of a rectangle (rows from the top).
int blackIn(const RenderedPage& page, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            n += page.isBlack(x, y) ? 1 : 0;
    return n;
}

// Outlined characters 20 wide and 30 high, strokes 2 thick, 4 apart, their tops at row top.
void drawOutlinedChars(RenderedPage& page, int left, int top, int count)
{
    for (int i = 0; i < count; ++i) {
        const int x = left + i * 24;
        page.fillBlack(x, top, x + 19, top + 1);
        page.fillBlack(x, top + 28, x + 19, top + 29);
        page.fillBlack(x, top, x + 1, top + 29);
        page.fillBlack(x + 18, top, x + 19, top + 29);
    }
}

class ResegmentationTest : public ::testing::Test {
protected:
    ResegmentationTest()
        : lineFinder([this](PageNodePool& pool) {
            PageNode* block = InsertPageBlockNode(pool, nullptr, nullptr, PageBox {}, 0);
            PageNode* last = nullptr;
            for (const PageBox& box : lines)
                last = InsertPageLineNode(pool, block, last, nullptr, box, 0);
            return static_cast<int>(lines.size());
        })
    {
        ocrEngineState().reset();
        ocrEngineState().values.lineFinder = &lineFinder;
    }
    ~ResegmentationTest() override { ocrEngineState().reset(); }

    // A line box given with rows from the top of the page.
    void addLineBox(int left, int top, int right, int bottom)
    {
        const int last = page.height() - 1;
        lines.push_back({static_cast<int16_t>(left), static_cast<int16_t>(last - top), static_cast<int16_t>(right),
            static_cast<int16_t>(last - bottom)});
    }

    RenderedPage page {600, 200};
    std::vector<PageBox> lines;
    LineFinderDouble lineFinder;
};

TEST_F(ResegmentationTest, UnderlineUnderCharactersIsErased)
{
    for (int i = 0; i < 8; ++i)
        page.fillBlack(100 + i * 24, 50, 119 + i * 24, 79);
    page.fillBlack(100, 82, 299, 84);
    addLineBox(100, 50, 299, 84);
    EXPECT_EQ(ResegmentLines(page.image(), kEnglish), 1);
    EXPECT_EQ(blackIn(page, 100, 82, 299, 84), 0);
    EXPECT_EQ(blackIn(page, 100, 50, 299, 79), 8 * 20 * 30);
}

TEST_F(ResegmentationTest, LoneFlatStrokeAndShortLinesStay)
{
    // Characters on the left, a flat stroke under nothing on the right.
    for (int i = 0; i < 4; ++i)
        page.fillBlack(50 + i * 24, 50, 69 + i * 24, 79);
    page.fillBlack(300, 82, 499, 84);
    addLineBox(50, 50, 499, 84);
    // A line of ink 15 rows high with an underline: its measure does not exceed the limit.
    for (int i = 0; i < 8; ++i)
        page.fillBlack(100 + i * 24, 120, 119 + i * 24, 131);
    page.fillBlack(100, 133, 299, 134);
    addLineBox(100, 120, 299, 134);
    const int before = blackIn(page, 0, 0, 599, 199);
    EXPECT_EQ(ResegmentLines(page.image(), kEnglish), 0);
    EXPECT_EQ(blackIn(page, 0, 0, 599, 199), before);
}

TEST_F(ResegmentationTest, CharactersJoinedAlongTheirBottomAreCutApart)
{
    drawOutlinedChars(page, 100, 50, 5);
    page.fillBlack(100, 80, 215, 82); // a bar under and against them
    addLineBox(100, 50, 215, 82);
    EXPECT_EQ(ResegmentLines(page.image(), kEnglish), 1);
    EXPECT_EQ(blackIn(page, 100, 80, 215, 82), 0);
    // The characters' upper parts stay, now apart from one another.
    EXPECT_EQ(blackIn(page, 100, 50, 215, 51), 5 * 20 * 2);
    EXPECT_EQ(blackIn(page, 120, 50, 123, 82), 0);
}

TEST_F(ResegmentationTest, LanguagesAndDirectionsWithoutResegmentationAnswerAtOnce)
{
    for (int i = 0; i < 8; ++i)
        page.fillBlack(100 + i * 24, 50, 119 + i * 24, 79);
    page.fillBlack(100, 82, 299, 84);
    addLineBox(100, 50, 299, 84);
    const OcrModeMask verticalChinese = 1 | OcrModeBits::Vertical;
    for (OcrModeMask mode : {kArabic, kHindi, verticalChinese})
        EXPECT_EQ(ResegmentLines(page.image(), mode), 0) << mode;
    EXPECT_EQ(lineFinder.calls, 0);
    EXPECT_EQ(blackIn(page, 100, 82, 299, 84), 200 * 3);
    lineFinder.treeAnswer = -2;
    EXPECT_EQ(ResegmentLines(page.image(), kEnglish), 0);
}

TEST(LineInkHeightTest, MeasureIsTheThirtiethPercentileOfTheStrips)
{
    // 400 x 20 gives twenty strips of 20 columns, the measure the seventh lowest of their heights:
    // six short strips leave it at the full height, seven bring it down.
    for (int shortStrips : {6, 7}) {
        RenderedPage page {500, 100};
        page.fillBlack(0, 10, 399, 29);
        for (int strip = 0; strip < shortStrips; ++strip)
            page.fillBlack(strip * 20, 10, strip * 20 + 19, 19, false);
        PagePool pages;
        PageNode* block = InsertPageBlockNode(pages.pool, nullptr, nullptr, PageBox {}, 0);
        PageNode* line = InsertPageLineNode(pages.pool, block, nullptr, nullptr, PageBox {0, 89, 399, 70}, 0);
        EXPECT_EQ(MeasureLineInkHeight(InkPage(page.image()), line), shortStrips == 6 ? 20 : 10);
    }
    // 40 x 20 still gives four strips: one empty strip of four is below the percentile.
    RenderedPage page {100, 100};
    page.fillBlack(10, 10, 39, 29);
    PagePool pages;
    PageNode* block = InsertPageBlockNode(pages.pool, nullptr, nullptr, PageBox {}, 0);
    PageNode* line = InsertPageLineNode(pages.pool, block, nullptr, nullptr, PageBox {0, 89, 39, 70}, 0);
    EXPECT_EQ(MeasureLineInkHeight(InkPage(page.image()), line), 20);
}

class StripCheckTest : public ::testing::Test {
protected:
    PageBox stroke {0, 0, 0, 0};
};

TEST_F(StripCheckTest, ArabicHindiAndNarrowPicturesAreLeftAlone)
{
    RenderedPage wide {800, 800};
    wide.fillBlack(450, 700, 649, 738); // flat: would be erased
    EXPECT_EQ(EraseLargeComponentsInStrip(wide.image(), kArabic, stroke), 0);
    EXPECT_EQ(stroke.left, -1);
    EXPECT_EQ(EraseLargeComponentsInStrip(wide.image(), kHindi, stroke), 0);
    EXPECT_EQ(blackIn(wide, 450, 700, 649, 738), 200 * 39);
    RenderedPage narrow {350, 800};
    EXPECT_EQ(EraseLargeComponentsInStrip(narrow.image(), kEnglish, stroke), 0);
    RenderedPage oneColumn {351, 800};
    EXPECT_EQ(EraseLargeComponentsInStrip(oneColumn.image(), kEnglish, stroke), 1);
}

TEST_F(StripCheckTest, FlatComponentsOfTheLowerPartAreErased)
{
    RenderedPage page {800, 800};
    page.fillBlack(450, 600, 649, 639); // 200 x 40: not flat
    page.fillBlack(450, 700, 649, 738); // 200 x 39: flat
    page.fillBlack(100, 100, 399, 110); // above the lower part: untouched
    EXPECT_EQ(EraseLargeComponentsInStrip(page.image(), kEnglish, stroke), 1);
    EXPECT_EQ(blackIn(page, 450, 600, 649, 639), 200 * 40);
    EXPECT_EQ(blackIn(page, 450, 700, 649, 738), 0);
    EXPECT_EQ(blackIn(page, 100, 100, 399, 110), 300 * 11);
    EXPECT_EQ(stroke.left, -1);
}

TEST_F(StripCheckTest, BelowTheWidestFlatStrokeOnlyCharacterShapesStay)
{
    RenderedPage page {800, 800};
    page.fillBlack(200, 700, 599, 709); // the widest flat stroke across the centre
    page.fillBlack(20, 750, 79, 769); // 60 x 20 near a side: stays
    page.fillBlack(100, 750, 160, 769); // 61 x 20: too flat, erased
    EXPECT_EQ(EraseLargeComponentsInStrip(page.image(), kEnglish, stroke), 1);
    EXPECT_EQ(blackIn(page, 20, 750, 79, 769), 60 * 20);
    EXPECT_EQ(blackIn(page, 100, 750, 160, 769), 0);
    EXPECT_EQ(blackIn(page, 200, 700, 599, 709), 0);
    // Rows from the bottom of the picture.
    EXPECT_EQ(stroke, (PageBox {200, 99, 599, 90}));
}

TEST_F(StripCheckTest, LongStrokeAcrossTheStripIsFoundAndKept)
{
    RenderedPage page {1000, 800};
    page.fillBlack(360, 560, 939, 579); // 580 x 20 across the strip's centre
    InkPage ink(page.image());
    LabelBuffer buffer;
    std::vector<LineCell> cells;
    ASSERT_TRUE(LabelLineCells(ink, 350, 799 - 450, 950, 799 - 650, buffer, cells));
    EXPECT_TRUE(RemoveLongStrokes(buffer, cells));
    WriteBackRegion(ink, buffer);
    EXPECT_EQ(blackIn(page, 360, 560, 939, 579), 580 * 20);

    RenderedPage small {1000, 800};
    small.fillBlack(600, 500, 619, 529);
    InkPage smallInk(small.image());
    ASSERT_TRUE(LabelLineCells(smallInk, 350, 799 - 450, 950, 799 - 650, buffer, cells));
    EXPECT_FALSE(RemoveLongStrokes(buffer, cells));
}

TEST(LineCellsTest, CellsAreEightConnectedAndNumberedFromTheTop)
{
    RenderedPage page {60, 40};
    page.fillBlack(30, 5, 35, 8); // first from the top
    page.fillBlack(10, 10, 12, 12);
    page.fillBlack(13, 13, 15, 15); // touches the one before at a corner
    page.fillBlack(40, 20, 40, 20);
    InkPage ink(page.image());
    LabelBuffer buffer;
    std::vector<LineCell> cells;
    ASSERT_TRUE(LabelLineCells(ink, 0, 39, 59, 0, buffer, cells));
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].box.left, 30);
    EXPECT_EQ(cells[0].area, 24);
    EXPECT_EQ(cells[1].box.left, 10);
    EXPECT_EQ(cells[1].box.right, 15);
    EXPECT_EQ(cells[1].area, 18);
    EXPECT_EQ(buffer.at(14, 14), cells[1].label);
    EXPECT_EQ(cells[2].area, 1);
    RelabelCell(buffer, cells[1].box, cells[1].label, kEraseLabel);
    RedrawLine(ink, buffer);
    EXPECT_EQ(blackIn(page, 10, 10, 15, 15), 0);
    EXPECT_EQ(blackIn(page, 30, 5, 35, 8), 24);
    RenderedPage blank {60, 40};
    EXPECT_FALSE(LabelLineCells(InkPage(blank.image()), 0, 39, 59, 0, buffer, cells));
}

} // namespace
