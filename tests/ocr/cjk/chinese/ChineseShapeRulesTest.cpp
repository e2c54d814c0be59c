/*
 * Runs the Chinese shape rules and the gap rule on small drawn cells and hand-written candidate
 * lists, with no classifier involved. Each case builds a Rules record around one cell, calls one
 * rule and checks the list the rule edited in place. A reading that wins by shape goes to the head
 * at four below the old first distance, while the gap rule keeps the code and changes its
 * distance.
 */
#include "ocr/cjk/chinese/ChineseClassification.h"

#include "tests/ocr/cjk/common/CjkDataFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace cjkfixture;

constexpr uint16_t T = CjkCellClasses::Traditional;
constexpr uint16_t S = CjkCellClasses::Simplified;

// Members initialise in declaration order, so image and data must stay above work, which is built
// from them. The constructor body fills image after work exists, which serves only as long as
// work.cell refers to image and does not copy it.
struct Rules {
    Cell cell;
    CjkCellImage image;
    CjkRecognitionData data;
    ChineseClassification work;

    Rules(Cell drawn, uint16_t set, bool ideographs)
        : cell(std::move(drawn))
        , image {}
        , data {}
        , work {.cell = image,
              .layout = *ChineseLayoutOf(set),
              .data = data,
              .ideographs = ideographs,
              .letters = true,
              .digits = true,
              .veryWide = false,
              .veryTall = false}
    {
        image.width = static_cast<int16_t>(cell.width);
        image.height = static_cast<int16_t>(cell.height);
        // Points into this record's own cell, since drawn has been moved from by now. A copied
        // Rules would still point at the pixels of the record it came from.
        image.pixels = cell.pixels.data();
    }
};

TEST(ChineseShapeRules, LookAlikesGiveWayByShape)
{
    struct Case {
        const char* name;
        Cell cell;
        uint16_t set;
        bool ideographs;
        uint16_t first;
        uint16_t expected;
    };
    // Neighbouring cases hold the reading and vary the shape or set: without hanzi a 5 by 4 dash
    // becomes a dot, but a 12 by 3 one stays. Where first equals expected, the rule must leave the
    // head alone.
    const Case cases[] = {
        {"wide dash with hanzi is one", rectangleCell(30, 4, 0, 1, 29, 2), T, true, '-', storedCode(0xA440)},
        {"simplified one", rectangleCell(30, 4, 0, 1, 29, 2), S, true, '-', storedCode(0xD2BB)},
        {"short dash without hanzi is a dot", rectangleCell(5, 4, 0, 1, 4, 2), T, false, '-', '.'},
        {"long thin dash stays", rectangleCell(12, 3, 0, 1, 11, 1), T, false, '-', '-'},
        {"tall dot is a comma", rectangleCell(3, 6, 0, 0, 2, 5), T, true, '.', ','},
        {"round dot stays", rectangleCell(4, 4, 0, 0, 3, 3), T, true, '.', '.'},
        {"t in a square cell is seven", rectangleCell(10, 10, 0, 0, 9, 9), S, true, 't', storedCode(0xC6DF)},
        {"Roman one is I", rectangleCell(4, 10, 0, 0, 3, 9), S, true, storedCode(0xA2F1), 'I'},
        {"times is x", rectangleCell(8, 8, 0, 0, 7, 7), T, true, storedCode(0xA1D1), 'x'},
        {"small Roman i has no simplified twin", rectangleCell(8, 8, 0, 0, 7, 7), S, true, storedCode(0xC6B5),
            storedCode(0xC6B5)},
        {"tall yue is ri", rectangleCell(8, 12, 0, 0, 7, 11), T, true, storedCode(0xA4EA), storedCode(0xA4E9)},
        {"flat ri is yue", rectangleCell(12, 8, 0, 0, 11, 7), S, true, storedCode(0xC8D5), storedCode(0xD4BB)},
        {"single-stroke double bracket is single", cellOf({"####", "#...", "#...", "#...", "#..."}), T, true,
            storedCode(0xA179), storedCode(0xA175)},
        {"parenthesis with two strokes at a third is a double angle",
            cellOf({"..#", ".#.", "#.#", ".#.", "..#", "...", "..."}), S, true, '(', storedCode(0xA1B6)},
    };
    for (const Case& c : cases) {
        Rules rules(c.cell, c.set, c.ideographs);
        // The 'z' is a bystander: after a change the old first reading, not 'z', must stand
        // second, so the winner is inserted and the old head kept.
        CandidateList list = listOf({{c.first, 700}, {'z', 900}});
        ApplyChineseShapeRules(rules.work, list);
        EXPECT_EQ(list.codes[0], c.expected) << c.name;
        if (c.expected != c.first) {
            EXPECT_EQ(list.dist[0], 696) << c.name;
            EXPECT_EQ(list.codes[1], c.first) << c.name;
        }
    }
}

TEST(ChineseShapeRules, PlusMinusTakesTheSecondReading)
{
    Rules rules(rectangleCell(8, 8, 0, 0, 7, 7), S, true);
    // The '+' wins with 500 - 4 = 496, taken from the first distance and not from its own 600.
    CandidateList list = listOf({{storedCode(0xA1C0), 500}, {'+', 600}});
    ApplyChineseShapeRules(rules.work, list);
    EXPECT_EQ(list.codes[0], '+');
    EXPECT_EQ(list.dist[0], 496);
}

TEST(ChineseShapeRules, GapsRewardCharactersInPartsAndPenaliseTheRest)
{
    // 16 columns: ink, a gap of 2 (= W / 8), ink.
    const Cell gap2 = cellOf({"#######..#######"});
    const Cell gap5 = cellOf({"#####.....######"});
    const Cell solid = cellOf({"################"});
    struct Case {
        const char* name;
        const Cell& cell;
        uint16_t set;
        uint16_t first;
        uint16_t expected; // the first distance after the rule, from 500
        int penalised;
    };
    // From 500, a reward of 600 stops at 1 instead of going below zero, the other rewards halve to
    // 250, and a penalty adds 16 per blank column: 580 for five, 532 for two.
    const Case cases[] = {
        {"north gets 600 off", gap2, T, storedCode(0xA55F), 1, 0},
        {"simplified north", gap2, S, storedCode(0xB1B1), 1, 0},
        {"list 1 with a narrow gap", gap2, T, storedCode(0xA44B), 250, 0},
        {"list 1 with a wide gap is penalised", gap5, T, storedCode(0xA44B), 500 + 16 * 5, 1},
        {"list 2 with a wide gap", gap5, S, storedCode(0xD2FD), 250, 0},
        {"a quote", gap5, T, '"', 250, 0},
        {"a letter in parts", gap2, T, 'a', 500 + 16 * 2, 1},
        {"heart without a gap", solid, T, storedCode(0xA4DF), 250, 0},
        {"anything else without a gap", solid, T, 'a', 500, 0},
    };
    for (const Case& c : cases) {
        Rules rules(c.cell, c.set, true);
        CandidateList list = listOf({{c.first, 500}});
        EXPECT_EQ(ApplyGapRule(rules.work, list), c.penalised) << c.name;
        EXPECT_EQ(list.dist[0], c.expected) << c.name;
    }
    Rules rules(gap2, T, true);
    // The penalty of 32 would make 65552, which wraps to 16 in 16 bits and would turn the worst
    // reading into a near-perfect one; the sum must stop at 65535.
    CandidateList high = listOf({{'a', 65520}});
    ApplyGapRule(rules.work, high);
    EXPECT_EQ(high.dist[0], 65535);
}

} // namespace
