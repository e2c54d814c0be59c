/*
 * Checks that ClassifyLineIrregularity answers 1 for a line with mixed content, characters set
 * apart or an over-wide cell, and 0 for a regular one. Tests describe a line as a list of cells;
 * lineOf turns the list into character nodes in a fresh block of the fixture's tree, and classify
 * returns the answer paired with the stored reason. The last test calls the classifier directly,
 * because it needs the line afterwards to read what was left in each node's flags.
 */
#include "ocr/dispatch/LineIrregularity.h"

#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using B = PageTreeFixture;

// The lead byte sits in the low half of the code and the trail byte in the high half, here and in
// the two codes below, so the bytes A4 40 become 0x40A4.
constexpr uint16_t kHanzi = 0x40A4; // Big5 A4 40
constexpr uint16_t kKanji = 0x9F88; // Shift-JIS 88 9F
constexpr uint16_t kHangul = 0xA1B0; // KS X 1001 B0 A1

// The defaults give a regular character 20 columns wide with 2 empty columns before it, so a test
// spells out only what departs from that.
struct Cell {
    uint16_t code;
    int width = 20;
    // May be negative: -1 puts the left edge on the last column of the cell before.
    int gapBefore = 2;
    uint16_t distance = 500;
};

class LineIrregularityTest : public ::testing::Test {
protected:
    // Cells 20 high, side by side from column 10.
    PageNode* lineOf(const std::vector<Cell>& cells)
    {
        PageNode* line = tree.addLine(tree.addBlock());
        int left = 10;
        for (const Cell& cell : cells) {
            left += cell.gapBefore;
            // Box edges are inclusive, hence the -1: a first default cell takes columns 12 to 31
            // and the next one starts at 34.
            tree.addChar(line, B::box(left, 20, left + cell.width - 1, 1), cell.code, cell.distance);
            left += cell.width;
        }
        return line;
    }

    // The answer, with the reason it stored (-1 when it stored none).
    std::pair<int, int> classify(const std::vector<Cell>& cells, uint16_t language = 1)
    {
        int reason = -1;
        const int answer = ClassifyLineIrregularity(lineOf(cells), language, 1000, &reason);
        return {answer, reason};
    }

    PageTreeFixture tree {512, 512, 100};
};

TEST_F(LineIrregularityTest, LettersAndDigitsMixedIntoTheLine)
{
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        int answer;
    };
    const Case cases[] = {
        {"one digit between ideographs", {{kHanzi}, {'7'}, {kHanzi}}, 0},
        {"two digits anywhere", {{kHanzi}, {'7'}, {kHanzi}, {kHanzi}, {kHanzi}, {'8'}, {kHanzi}}, 1},
        {"a digit before a slash", {{kHanzi}, {'2'}, {'/'}, {kHanzi}}, 1},
        {"one and a point", {{kHanzi}, {'1'}, {'.'}, {kHanzi}}, 1},
        {"L opening the line", {{'L'}, {kHanzi}, {kHanzi}}, 1},
        {"L inside the line", {{kHanzi}, {'L'}, {kHanzi}, {kHanzi}}, 0},
        {"two letters together", {{kHanzi}, {'a'}, {'b'}, {kHanzi}}, 1},
        {"a letter two places from a digit", {{kHanzi}, {'a'}, {kHanzi}, {'3'}, {kHanzi}}, 1},
    };
    for (const Case& c : cases) {
        const auto [answer, reason] = classify(c.cells);
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(reason, c.answer == 1 ? IrregularityReason::MixedContent : -1) << c.name;
    }
}

TEST_F(LineIrregularityTest, ACharacterSetApartLikeALetter)
{
    // The third cell has 14 empty columns on both sides, while the other gaps are 2.
    const std::vector<Cell> spaced {{kHanzi}, {kHanzi}, {kHanzi, 20, 14}, {kHanzi, 20, 14}, {kHanzi}, {kHanzi}};
    EXPECT_EQ(classify(spaced), std::make_pair(1, IrregularityReason::SpacedCharacters));
    const std::vector<Cell> even {{kHanzi}, {kHanzi}, {kHanzi}, {kHanzi}};
    EXPECT_EQ(classify(even), std::make_pair(0, -1));
}

// Ideographs sharing their edge columns have a mean gap of 0, which every pair reaches: no pair
// stands out.
TEST_F(LineIrregularityTest, TouchingCharactersAreNotSpacedOut)
{
    EXPECT_EQ(classify({{kHanzi}, {kHanzi, 20, -1}, {kHanzi, 20, -1}, {kHanzi, 20, -1}}), std::make_pair(0, -1));
}

TEST_F(LineIrregularityTest, ACellWideEnoughForTwoCharacters)
{
    // The middle cell is 30 columns wide among cells of 20, and only its distance varies between
    // the calls.
    const auto line = [](uint16_t code, uint16_t distance) {
        return std::vector<Cell> {{code}, {code}, {code, 30, 2, distance}, {code}, {code}};
    };
    EXPECT_EQ(classify(line(kHanzi, 500)), std::make_pair(1, IrregularityReason::WideCell));
    EXPECT_EQ(classify(line(kKanji, 1000), 3), std::make_pair(0, -1)); // Japanese trusts a good reading
    EXPECT_EQ(classify(line(kKanji, 1600), 3), std::make_pair(1, IrregularityReason::WideCell));
    EXPECT_EQ(classify(line(kHangul, 500), 4), std::make_pair(0, -1)); // no Korean code is measured
}

TEST_F(LineIrregularityTest, CharactersKeepTheirCategoriesAndEmptyLinesPass)
{
    // The digit gets category 3, the two punctuation codes 4 and the ideographs 0.
    PageNode* line = lineOf({{kHanzi}, {'7'}, {'!'}, {0xA1A1}, {kHanzi}});
    int reason = -1;
    EXPECT_EQ(ClassifyLineIrregularity(line, 1, 1000, &reason), 0);
    std::vector<uint32_t> categories;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
        categories.push_back(c->flags);
    EXPECT_EQ(categories, (std::vector<uint32_t> {0, 3, 4, 4, 0}));

    EXPECT_EQ(ClassifyLineIrregularity(tree.addLine(tree.addBlock()), 1, 1000, &reason), 0);
    EXPECT_EQ(reason, -1);
}

} // namespace
