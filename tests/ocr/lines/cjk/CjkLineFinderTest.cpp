// The CJK line finder on pages drawn at test time in Noto CJK: horizontal Chinese and Japanese in
// two columns, vertical Japanese columns and a page mixing a vertical column with horizontal text.
// Every drawn line is found once, in reading order, and no line crosses a column gutter.

#include "ocr/lines/cjk/CjkLineFinder.h"
#include "ocr/core/LineFinder.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/layout/DocumentAnalysis.h"
#include "ocr/lines/LineFindingStage.h"
#include "tests/ocr/lines/TextPage.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kGb = 2;
constexpr uint16_t kJapanese = 3;
constexpr uint16_t kKorean = 4;

const std::u32string kChinese[] = {
    U"天地玄黄宇宙洪荒日月盈昃",
    U"辰宿列张寒来暑往秋收冬藏",
    U"闰余成岁律吕调阳云腾致雨",
    U"露结为霜金生丽水玉出昆冈",
    U"剑号巨阙珠称夜光果珍李柰",
};

const std::u32string kKana[] = {
    U"いろはにほへとちりぬるを",
    U"わかよたれそつねならむう",
    U"吾輩は猫である名前はまだ無い",
    U"あさきゆめみしゑひもせす",
    U"どこで生れたかとんと見当",
};

const std::u32string kHangul[] = {
    U"다람쥐헌쳇바퀴에타고파",
    U"키스의고유조건은입술끼리",
    U"만나야하고특별한기술은",
    U"필요치않다정말그럴까요",
    U"하늘과바람과별과시인의",
};

struct Found {
    int32_t answer = 0;
    std::vector<LineBoxRecord> boxes;
};

Found findLines(BitmapPTR image, uint16_t mode, int orientation)
{
    Found found;
    LineFinder& finder = LineFindingStage();
    int count = 0;
    std::vector<LineBoxRecord> boxes(512);
    const int32_t bytes = finder.getLineSkew(image, nullptr, orientation, &count, boxes.data(), 512, mode, false);
    EXPECT_EQ(bytes, kLinePoolBytes);
    void* storage = std::calloc(1, static_cast<size_t>(bytes));
    found.answer = finder.getLineSkew(image, storage, orientation, &count, boxes.data(), 512, mode, false);
    std::free(storage);
    if (found.answer == 0)
        found.boxes.assign(boxes.begin(), boxes.begin() + count);
    return found;
}

bool near(const LineBoxRecord& a, const LineBoxRecord& b)
{
    return std::abs(a.left - b.left) <= 3 && std::abs(a.top - b.top) <= 3 && std::abs(a.right - b.right) <= 3
        && std::abs(a.bottom - b.bottom) <= 3;
}

std::string describe(const LineBoxRecord& box)
{
    return "(" + std::to_string(box.left) + "," + std::to_string(box.top) + ")-(" + std::to_string(box.right) + ","
        + std::to_string(box.bottom) + ")";
}

// Each drawn line is matched by exactly one found box, nothing else was found, and the found boxes
// come in the order given.
void expectLinesInOrder(const std::vector<LineBoxRecord>& expected, const std::vector<LineBoxRecord>& found)
{
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(near(found[i], expected[i]))
            << "line " << i << ": found " << describe(found[i]) << ", drawn " << describe(expected[i]);
}

class CjkLineFinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_face = OpenCjkFont();
        SKIP_UNLESS_INSTALLED(m_face != nullptr, "fonts-noto-cjk");
        ocrEngineState().reset();
    }

    std::unique_ptr<FontFace> m_face;
};

TEST_F(CjkLineFinderTest, HorizontalColumnsComeRowByRowAndNeverCrossTheGutter)
{
    struct Case {
        const char* name;
        const std::u32string* text;
        uint16_t mode;
        std::vector<int> orientations; // 0 lets the finder decide the direction of every component
    };
    // Korean pages are read horizontally only: its variant leaves a syllable's pieces unjoined, and
    // at 64-pixel cells the pieces stacked within syllables outvote the text's direction.
    const Case cases[] = {{"Chinese", kChinese, kGb, {16, 0}}, {"Japanese", kKana, kJapanese, {16, 0}},
        {"Korean", kHangul, kKorean, {16}}};
    for (const Case& c : cases)
        for (const int cell : {24, 40, 64})
            for (const int orientation : c.orientations) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(cell) + ", orientation "
                    + std::to_string(orientation));
                const int32_t columnWidth = 15 * cell, gutter = 2 * cell;
                TextPage page(*m_face, 2 * columnWidth + gutter + 60, 10 * cell + 80);
                std::vector<LineBoxRecord> expected;
                for (int row = 0; row < 5; ++row)
                    for (int column = 0; column < 2; ++column)
                        expected.push_back(page.addCells(c.text[(row + column) % 5], cell,
                            30 + (columnWidth + gutter) * column, 40 + 2 * cell * row, false));
                const Found found = findLines(page.image(), c.mode, orientation);
                ASSERT_EQ(found.answer, 0);
                expectLinesInOrder(expected, found.boxes);
                const int32_t gutterLeft = 30 + columnWidth, gutterRight = gutterLeft + gutter;
                for (const LineBoxRecord& box : found.boxes)
                    EXPECT_FALSE(box.left < gutterLeft && box.right > gutterRight)
                        << describe(box) << " crosses the gutter";
            }
}

TEST_F(CjkLineFinderTest, VerticalColumnsComeFromRightToLeft)
{
    for (const int cell : {24, 40, 64}) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        TextPage page(*m_face, 16 * cell, 15 * cell + 80);
        std::vector<LineBoxRecord> drawn;
        for (int column = 0; column < 6; ++column)
            drawn.push_back(page.addCells(kKana[column % 5], cell, cell + 2 * cell * column, 40, true));
        const Found found = findLines(page.image(), kJapanese, 32);
        ASSERT_EQ(found.answer, 0);
        const std::vector<LineBoxRecord> expected(drawn.rbegin(), drawn.rend());
        expectLinesInOrder(expected, found.boxes);
    }
}

TEST_F(CjkLineFinderTest, AMixedPageKeepsItsVerticalColumnsApart)
{
    for (const int cell : {32, 48}) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        TextPage page(*m_face, 20 * cell, 16 * cell);
        std::vector<LineBoxRecord> horizontal, vertical;
        for (int row = 0; row < 5; ++row)
            horizontal.push_back(page.addCells(kKana[row], cell, cell, cell + 2 * cell * row, false));
        for (int column = 0; column < 2; ++column)
            vertical.push_back(page.addCells(
                kChinese[column] + kChinese[column + 1].substr(0, 2), cell, 18 * cell - 2 * cell * column, cell, true));
        const Found found = findLines(page.image(), kJapanese, 0);
        ASSERT_EQ(found.answer, 0);
        std::vector<LineBoxRecord> level, upright;
        for (const LineBoxRecord& box : found.boxes)
            (box.bottom - box.top > box.right - box.left ? upright : level).push_back(box);
        expectLinesInOrder(horizontal, level);
        expectLinesInOrder(vertical, upright);
    }
}

// A gutter of 1.2 cells is narrower than the reach of the chaining, so the rows are first chained
// across it; a paragraph's shorter last line beside it shows the gap, and every line above and below
// is cut there.
TEST_F(CjkLineFinderTest, ANarrowGutterIsCutWhereAShortLineShowsIt)
{
    constexpr int kCell = 40;
    constexpr int32_t kColumnWidth = 12 * kCell, kGutter = 12 * kCell / 10;
    TextPage page(*m_face, 2 * kColumnWidth + kGutter + 60, 17 * kCell + 80);
    std::vector<LineBoxRecord> expected;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 2; ++column) {
            const size_t length = row == 3 && column == 0 ? 11 : 12;
            expected.push_back(page.addCells(kChinese[(row + column) % 5].substr(0, length), kCell,
                30 + (kColumnWidth + kGutter) * column, 40 + 2 * kCell * row, false));
        }
    const Found found = findLines(page.image(), kGb, 16);
    ASSERT_EQ(found.answer, 0);
    expectLinesInOrder(expected, found.boxes);
}

// Lines beyond the output array stay in the tree and are counted, not lost unseen.
TEST_F(CjkLineFinderTest, LinesBeyondTheRecordsAreCounted)
{
    TextPage page(*m_face, 800, 400);
    for (int row = 0; row < 3; ++row)
        page.addCells(kChinese[row], 40, 40, 40 + 80 * row, false);
    std::vector<uint8_t> storage(static_cast<size_t>(kLinePoolBytes));
    std::vector<LineBoxRecord> boxes(2);
    int count = 0;
    int32_t over = -1;
    ASSERT_EQ(FindCjkLines(page.image(), storage.data(), 16, &count, boxes.data(), 2, false, &over), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(reinterpret_cast<PageNodePool*>(storage.data())->lineCount, 3u);
}

TEST(CjkLineFindingStage, AnswersForPagesItCannotRead)
{
    ocrEngineState().reset();
    LineFinder& finder = LineFindingStage();
    int count = -1;
    LineBoxRecord box {};
    // Without an image the CJK path cannot even size its pool; the alphabetic path looks at nothing.
    EXPECT_EQ(finder.getLineSkew(BitmapPTR {}, nullptr, 16, &count, &box, 1, kGb, false), -1);
    EXPECT_EQ(finder.getLineSkew(BitmapPTR {}, nullptr, 16, &count, &box, 1, 5, false), kLinePoolBytes);

    BitmapPTR grey {};
    ASSERT_EQ(AllocDib(grey, 64, 64, 8, 11811, 11811), 1);
    EXPECT_EQ(finder.getLineSkew(grey, nullptr, 16, &count, &box, 1, kJapanese, false), kLinePoolBytes);
    std::vector<uint8_t> storage(static_cast<size_t>(kLinePoolBytes));
    EXPECT_EQ(finder.getLineSkew(grey, storage.data(), 16, &count, &box, 1, kJapanese, false), -12);
    ReleaseBitmapPtrBlock(&grey);

    // A blank page leaves no block: the CJK path fails, and the pool holds no tree.
    BitmapPTR blank {};
    ASSERT_EQ(AllocDib(blank, 64, 64, 1, 11811, 11811), 1);
    std::fill_n(blank.bits, dibStride(64, 1) * 64, uint8_t {0xFF});
    EXPECT_EQ(finder.getLineSkew(blank, storage.data(), 16, &count, &box, 1, 4, false), -1);
    EXPECT_EQ(reinterpret_cast<PageNodePool*>(storage.data())->nodes, nullptr);
    ReleaseBitmapPtrBlock(&blank);
}

// Document analysis on CJK pages: the found lines go through grouping and layout into blocks; the
// vertical columns of a page read vertically form one block, and a mixed page keeps its horizontal
// text and its vertical columns in blocks of their own.
TEST_F(CjkLineFinderTest, DocumentAnalysisTakesTheFoundLines)
{
    ocrEngineState().values.lineFinder = &LineFindingStage();
    // The union of the ink of lines drawn on a page, and a block of the result as a box.
    const auto unionOf = [](const std::vector<LineBoxRecord>& lines) {
        LineBoxRecord all {INT32_MAX, INT32_MAX, -1, -1};
        for (const LineBoxRecord& ink : lines)
            all = {std::min(all.left, ink.left), std::min(all.top, ink.top), std::max(all.right, ink.right),
                std::max(all.bottom, ink.bottom)};
        return all;
    };
    const auto blockBox = [](const DaResult& result, int b) {
        return LineBoxRecord {
            result.blocks[b].left, result.blocks[b].top, result.blocks[b].right, result.blocks[b].bottom};
    };
    {
        TextPage page(*m_face, 1400, 1000);
        for (int column = 0; column < 6; ++column)
            page.addCells(kKana[column % 5], 40, 1200 - 100 * column, 60, true);
        DaResult result;
        ASSERT_EQ(DaAnalysis_Conn(page.image(), &result, 2, kJapanese), 0);
        ASSERT_EQ(result.blockCount, 1);
        EXPECT_TRUE(near(blockBox(result, 0), unionOf(page.lines()))) << describe(blockBox(result, 0));
        DaFreeResult(&result);
    }
    {
        TextPage page(*m_face, 1400, 1000);
        std::vector<LineBoxRecord> level, upright;
        for (int row = 0; row < 5; ++row)
            level.push_back(page.addCells(kKana[row], 40, 40, 60 + 80 * row, false));
        for (int column = 0; column < 3; ++column)
            upright.push_back(page.addCells(kChinese[column], 40, 1200 - 100 * column, 60, true));
        DaResult result;
        ASSERT_EQ(DaAnalysis_Conn(page.image(), &result, 0, kJapanese), 0);
        ASSERT_EQ(result.blockCount, 2);
        const int levelBlock = near(blockBox(result, 0), unionOf(level)) ? 0 : 1;
        EXPECT_TRUE(near(blockBox(result, levelBlock), unionOf(level))) << describe(blockBox(result, levelBlock));
        EXPECT_TRUE(near(blockBox(result, 1 - levelBlock), unionOf(upright)))
            << describe(blockBox(result, 1 - levelBlock));
        DaFreeResult(&result);
    }
}

} // namespace
