#include "ocr/cjk/chinese/ChineseRecutRules.h"

#include "ocr/cjk/chinese/ChinesePageJoins.h"
#include "ocr/cjk/chinese/ChineseSegmentation.h"
#include "tests/ocr/cjk/chinese/ScriptedChineseCells.h"

#include <gtest/gtest.h>

namespace {

using namespace scriptedcells;

// A line of boxes (rows 10 to 39) whose chosen path the test gives as runs of boxes; each run's
// segment reads as the cells say, the single boxes are read only when a rule asks.
struct ChosenLine {
    PageTreeFixture tree;
    ScriptedCells cells;
    ChineseLineWork work;

    ChosenLine(const std::vector<std::pair<int, int>>& spans, const std::vector<std::pair<int, CandidateList>>& runs,
        bool gb = false)
    {
        PageNode* line = lineOf(tree, spans);
        work.line = line;
        work.pool = &tree.pool;
        work.gbCodes = gb;
        work.source = &cells;
        MeasureChineseLineBoxes(line, 0, work);
        EXPECT_TRUE(work.segments.allocate(work.boxCount));
        for (int32_t i = 0; i < work.boxCount; ++i)
            work.segment(i).box = spanBox(spans[static_cast<size_t>(i)]);
        work.charSize = 30;
        int32_t box = 0;
        for (const auto& [boxes, list] : runs) {
            const int32_t index = work.segments.indexOf(box, boxes);
            work.segment(index).box = work.segments.unionOf(box, box + boxes - 1);
            work.segment(index).candidates = list;
            work.segment(index).score = list.dist[0];
            work.state(index) = SegmentState::OnPath;
            work.chosenPath.push_back(index);
            box += boxes;
        }
    }

    std::vector<uint16_t> codes() const
    {
        std::vector<uint16_t> result;
        for (const int32_t index : work.chosenPath)
            result.push_back(work.segment(index).candidates.codes[0]);
        return result;
    }
};

const uint16_t kMiddle = storedCode(0xA4A4); // 中

TEST(ChineseRecutRules, TwoDigitsReadAsOneHanziAreSplitWhenBothBoxesReadAsDigits)
{
    // 中 中 [0 2] 中 中: the pair's boxes 13 and 15 wide, as high as the line.
    const std::vector<std::pair<int, int>> spans {{0, 29}, {34, 63}, {68, 80}, {83, 97}, {102, 131}, {136, 165}};
    struct Case {
        uint16_t pair; // the pair's reading, natural order
        uint16_t secondDistance;
        bool split;
    };
    for (const Case c : {Case {0xAAA8, 900, true}, Case {0xAAA8, 2100, false}, Case {0xA55F, 900, false}}) {
        ChosenLine l(spans,
            {{1, hanzi(0xA4A4)}, {1, hanzi(0xA4A4)}, {2, hanzi(c.pair)}, {1, hanzi(0xA4A4)}, {1, hanzi(0xA4A4)}});
        l.cells.set(spanBox(spans[2]), reading({{'0', 800}}));
        l.cells.set(spanBox(spans[3]), reading({{'2', c.secondDistance}}));
        EXPECT_EQ(RecutDigitPairs(l.work), c.split ? 1 : 0) << c.pair << " " << c.secondDistance;
        if (c.split)
            EXPECT_EQ(l.codes(), (std::vector<uint16_t> {kMiddle, kMiddle, '0', '2', kMiddle, kMiddle}));
        else
            EXPECT_EQ(l.work.chosenPath.size(), 5u);
    }
}

TEST(ChineseRecutRules, AnAddressLineCutsItsFirstLatinReadingAgain)
{
    // 中 [1 0 read as "H"] 號 中 路 中 中 中 中: the range programme makes the narrow boxes the digits
    // the letter hid; with one address word the line stays as it is.
    const std::vector<std::pair<int, int>> spans {
        {0, 29}, {34, 45}, {50, 63}, {68, 97}, {102, 131}, {136, 165}, {170, 199}, {204, 233}, {238, 267}, {272, 301}};
    for (const bool address : {true, false}) {
        const uint16_t road = address ? 0xB8F4 : 0xA4A4;
        ChosenLine l(spans,
            {{1, hanzi(0xA4A4)}, {2, reading({{'H', 900}})}, {1, hanzi(0xB8B9)}, {1, hanzi(0xA4A4)}, {1, hanzi(road)},
                {1, hanzi(0xA4A4)}, {1, hanzi(0xA4A4)}, {1, hanzi(0xA4A4)}, {1, hanzi(0xA4A4)}});
        l.cells.set(spanBox(spans[0]), hanzi(0xA4A4));
        l.cells.set(spanBox(spans[1]), reading({{'1', 300}}));
        l.cells.set(spanBox(spans[2]), reading({{'0', 300}}));
        l.cells.set(spanBox(spans[3]), hanzi(0xB8B9));
        l.cells.set(PageTreeFixture::box(34, 39, 63, 10), reading({{'H', 900}}));
        EXPECT_EQ(RecutAsciiNearAddressWords(l.work), address ? 1 : 0);
        const std::vector<uint16_t> codes = l.codes();
        if (address)
            EXPECT_EQ(std::vector<uint16_t>(codes.begin(), codes.begin() + 4),
                (std::vector<uint16_t> {kMiddle, '1', '0', storedCode(0xB8B9)}));
        else
            EXPECT_EQ(codes[1], 'H');
    }
}

TEST(ChineseRecutRules, StrokesOfATurnedLineReadByTheirLengthAcrossIt)
{
    // Four pieces across a line turned by a quarter whose Chinese characters stand 30 high: a long
    // thin stroke read "-", a short one read 一, a narrow numeral read "2" and a wider one read 二.
    const std::vector<std::pair<int, int>> spans {{0, 3}, {10, 12}, {20, 35}, {40, 65}};
    for (const int rotation : {1, 0}) {
        ChosenLine l(
            spans, {{1, reading({{'-', 500}})}, {1, hanzi(0xA440)}, {1, reading({{'2', 500}})}, {1, hanzi(0xA447)}});
        l.work.segment(1).box = PageTreeFixture::box(10, 29, 12, 20);
        l.work.rotation = rotation;
        l.work.cjkHeight = 30;
        EXPECT_EQ(FixTurnedNumeralStrokes(l.work), rotation == 1 ? 1 : 0);
        const std::vector<uint16_t> expected = rotation == 1
            ? std::vector<uint16_t> {storedCode(0xA440), '-', storedCode(0xA447), storedCode(0xA454)}
            : std::vector<uint16_t> {'-', storedCode(0xA440), '2', storedCode(0xA447)};
        EXPECT_EQ(l.codes(), expected) << rotation;
    }
}

// --- page joins

PageNode* blockOfLine(
    PageTreeFixture& tree, const std::vector<std::pair<int, int>>& spans, int top, int bottom, uint32_t measure = 1002)
{
    PageNode* block = tree.addBlock();
    block->measure = measure;
    PageNode* line = tree.addLine(block);
    for (const auto& [left, right] : spans)
        tree.addChar(line, PageTreeFixture::box(left, top, right, bottom), 'q');
    line->box = PageTreeFixture::box(spans.front().first, top, spans.back().second, bottom);
    return line;
}

TEST(ChinesePageJoins, HalvesSetTightJoinIntoSquareCharacters)
{
    // Half-width pairs 2 apart whose union is 30 x 30, whole characters 4 apart.
    const std::vector<std::pair<int, int>> spans {{0, 13}, {16, 29}, {34, 63}, {68, 81}, {84, 97}, {102, 131}};
    struct Case {
        uint32_t mode;
        uint32_t measure;
        size_t characters;
    };
    for (const Case c : {Case {1, 1002, 4}, Case {0, 1002, 6}, Case {2, 1002, 6}, Case {1, 1001, 6}}) {
        PageTreeFixture tree;
        PageNode* line = blockOfLine(tree, spans, 39, 10, c.measure);
        EXPECT_EQ(MergeSquarePairsInLines(tree.pool, c.mode), tree.pool.firstTop);
        const auto characters = PageTreeFixture::children(line);
        ASSERT_EQ(characters.size(), c.characters) << c.mode << " " << c.measure;
        if (c.characters == 4) {
            EXPECT_EQ(characters[0]->box, PageTreeFixture::box(0, 39, 29, 10));
            EXPECT_EQ(characters[2]->box, PageTreeFixture::box(68, 39, 97, 10));
        }
    }
}

TEST(ChinesePageJoins, LinesAtOneHeightSideBySideBecomeOne)
{
    for (const uint32_t mode : {1u, 2u}) {
        PageTreeFixture tree;
        PageNode* right = blockOfLine(tree, {{300, 329}, {334, 363}}, 41, 12);
        PageNode* left = blockOfLine(tree, {{100, 129}, {134, 163}}, 39, 10);
        PageNode* far = blockOfLine(tree, {{700, 729}}, 39, 10); // 336 columns on
        PageNode* below = blockOfLine(tree, {{100, 129}}, 99, 70);
        EXPECT_EQ(JoinAlignedLines(tree.pool, mode), mode == 1 ? 1 : 0);
        if (mode == 2)
            continue;
        int blocks = 0;
        for (const PageNode* b = tree.pool.firstTop; b != nullptr; b = b->next)
            ++blocks;
        EXPECT_EQ(blocks, 3);
        // Whichever line took the other, its characters stand in order.
        PageNode* joined = right->kind == PageNodeKind::Line && right->parent != nullptr ? right : left;
        std::vector<int> lefts;
        for (const PageNode* c : PageTreeFixture::children(joined))
            lefts.push_back(c->box.left);
        EXPECT_EQ(lefts, (std::vector<int> {100, 134, 300, 334}));
        EXPECT_EQ(PageTreeFixture::children(far).size(), 1u);
        EXPECT_EQ(PageTreeFixture::children(below).size(), 1u);
    }
}

} // namespace
