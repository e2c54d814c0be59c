// The module's context passes: its sign and letter rules over hand-written candidates, the capital O
// and U lowered inside small words, the merge of two cells read from drawn pieces, and a drawn horned
// vowel that the cut search leaves whole.

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "tests/ocr/alpha/common/ContextLineFixture.h"
#include "tests/ocr/alpha/western/HeldOutCellsTest.h"
#include "tests/ocr/alpha/western/SetCells.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A cell of the line: its candidates, height and lowest row, or a space; a slash cell's bitmap is
// a stroke leaning right, any other's solid.
struct Cell {
    std::vector<Candidate> candidates;
    int height = 20;
    int bottom = 0;
    bool slash = false;
};

struct ContextCase {
    const char* name;
    std::vector<Cell> cells;
    size_t examined; // the cell whose reading the case checks
    char32_t expected;
};

const Cell kSpace {{}, 0};
Cell one(char32_t c, int height = 20)
{
    return {{{c, 100}}, height};
}

class VietnameseContext : public ContextLineFixture, public ::testing::WithParamInterface<ContextCase> {
protected:
    VietnameseContext()
        : ContextLineFixture(kVietnameseModule)
    {
    }

    // The cells of the case on a line 20 rows high, read by the module's context pass.
    char32_t readCase(const ContextCase& c)
    {
        std::vector<LineNode*> nodes;
        for (const Cell& k : c.cells) {
            if (k.candidates.empty()) {
                LineNode* s = cell({{U'a', 100}}, 8);
                s->spaceFlag = 1;
                nodes.push_back(s);
            } else {
                LineNode* n = cell(k.candidates, 10, k.height);
                n->box.bottom = static_cast<int16_t>(k.bottom);
                n->box.top = static_cast<int16_t>(k.bottom + k.height - 1);
                if (k.slash)
                    paintSlash(n);
                nodes.push_back(n);
            }
        }
        m_line.line->box = LineBox {0, 19, static_cast<int16_t>(m_left), 0};
        FirstFrameLinePass pass {m_module, m_tables, m_state, m_line.area, m_image, m_masks, 7, 2, m_words};
        ApplyVietnameseContextRules(pass, 20, 10, false);
        return read(nodes[c.examined]);
    }

    static void paintSlash(LineNode* n)
    {
        const int32_t w = n->box.width();
        const int32_t h = n->box.height();
        n->pixelCount = 0;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const bool ink = std::abs(x - y * (w - 2) / (h - 1)) <= 1;
                n->cellBitmap[y * w + x] = ink ? 0 : 255;
                n->pixelCount += ink ? 1 : 0;
            }
        }
    }
};

const ContextCase kCases[] = {
    {"h before g is the n of ng", {one(U'a'), {{{U'h', 100}, {U'b', 300}}}, one(U'g')}, 1, U'n'},
    {"O inside a number is a zero", {one(U'1'), {{{U'O', 100}, {U'0', 130}}}, one(U'5')}, 1, U'0'},
    {"o before a period after a digit", {one(U'2'), {{{U'o', 100}, {U'0', 130}}}, one(U'.')}, 1, U'0'},
    {"9 after a letter is g", {one(U'a'), {{{U'9', 100}, {U'g', 150}}}, one(U'a')}, 1, U'g'},
    {"9 far from g stays", {one(U'a'), {{{U'9', 100}, {U'g', 160}}}, one(U'a')}, 1, U'9'},
    {"9 of a number glued to its word stays", {one(U'a'), {{{U'9', 100}, {U'g', 150}}}, one(U'4')}, 1, U'9'},
    {"tall backslash after a space is l", {one(U'a'), kSpace, {{{U'\\', 100}, {U'l', 300}}, 30}}, 2, U'l'},
    {"l before a taller small letter is the stem of i", {one(U'a'), {{{U'l', 100}, {U'i', 300}}, 12}, one(U'n', 14)}, 1,
        U'i'},
    {"l before a shorter small letter stays", {one(U'a'), {{{U'l', 100}, {U'i', 300}}, 12}, one(U'n', 10)}, 1, U'l'},
    {"low apostrophe before a letter is r", {{{{U'\'', 100}, {U'r', 900}}, 6}, one(U'a')}, 0, U'r'},
    {"low apostrophe without r is I", {{{{U'\'', 100}}, 6}, one(U'a')}, 0, U'I'},
    {"capital O family after D before a small letter", {one(U'Đ'), {{{U'Ố', 100}, {U'ố', 500}}}, one(U'n')}, 1, U'ố'},
    {"capital O family after a small letter at the word's end", {one(U'c'), {{{U'Ơ', 100}, {U'ơ', 500}}}, kSpace}, 1,
        U'ơ'},
    {"capital O family ending a capital word stays", {one(U'M'), {{{U'Ơ', 100}, {U'ơ', 500}}}, kSpace}, 1, U'Ơ'},
    {"capital O family after a capital before another of the family stays",
        {one(U'M'), {{{U'Ơ', 100}, {U'ơ', 500}}}, {{{U'Ỗ', 100}, {U'ỗ', 500}}}}, 1, U'Ơ'},
    {"capital U family before a capital stays", {one(U'a'), {{{U'Ư', 100}, {U'ư', 500}}}, one(U'C')}, 1, U'Ư'},
    // The kind re-ranking: a double quote as low as its neighbours is the two stems of an "n", even
    // between digits; one standing high between letters keeps its reading against a far "n".
    {"low double quote between letters is n", {one(U'a'), {{{U'"', 100}, {U'n', 125}}, 8}, one(U'a')}, 1, U'n'},
    {"low double quote between digits is n", {one(U'1'), {{{U'"', 100}, {U'n', 125}}, 8}, one(U'2')}, 1, U'n'},
    {"high double quote between letters stays", {one(U'a'), {{{U'"', 100}, {U'n', 125}}, 8, 12}, one(U'a')}, 1, U'"'},
    {"high double quote between letters takes a close n", {one(U'a'), {{{U'"', 100}, {U'n', 115}}, 8, 12}, one(U'a')},
        1, U'n'},
    {"slash between digits gives way to a close 7",
        {one(U'1'), {{{U'l', 100}, {U'/', 105}, {U'7', 110}}, 20, 0, true}, one(U'2')}, 1, U'7'},
    {"slash between digits before a far 7 is taken",
        {one(U'1'), {{{U'l', 100}, {U'/', 105}, {U'7', 120}}, 20, 0, true}, one(U'2')}, 1, U'/'},
    // Case agreement among small letters: a capital of its small letter's shape is that small letter
    // even when the classifier did not offer it; any other capital keeps its reading.
    {"capital S between small letters is s", {one(U'a'), {{{U'S', 100}, {U'B', 400}}}, one(U'a')}, 1, U's'},
    {"capital A between small letters stays", {one(U'a'), {{{U'A', 100}, {U'B', 400}}}, one(U'a')}, 1, U'A'},
};

TEST_P(VietnameseContext, SignAndLetterRulesAndCapitalVowels)
{
    EXPECT_EQ(readCase(GetParam()), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(VietnameseCases, VietnameseContext, ::testing::ValuesIn(kCases));

// A drawn letter broken into two pieces a column apart, merged again by the module's merge: a close
// pair that reads well is taken, and with requireF only an "F".
class VietnameseMerge : public HeldOutCellsTest {
protected:
    VietnameseMerge()
        : HeldOutCellsTest(vietnameseModule())
    {
    }

    bool mergeBroken(char32_t letter, bool requireF)
    {
        EXPECT_TRUE(m_set->add(std::u32string(1, letter), 0));
        m_set->breakAt(0, m_set->cell(0)->box.width() / 3);
        uint16_t W = 0;
        uint16_t H = 0;
        MeasureCharSize(m_set->line().line, W, H);
        const ClassTables& tables = vietnameseModule().tables();
        const std::vector<uint16_t> masks = BuildGroupMasks(kVietnameseModule, tables, 2);
        const BitmapPTR image {};
        const WordDictionary words;
        FirstFrameLinePass pass {kVietnameseModule, tables, m_state, m_set->line().area, image, masks, 7, 2, words};
        LineNode* first = m_set->line().line->firstChild;
        return MergeVietnameseCellsIfBetter(pass, first, first->next, H, W, U"", false, requireF);
    }
    char32_t merged() const
    {
        return kVietnameseModule.classCharacter(m_set->line().line->firstChild->result.candidates[0]);
    }
};

TEST_F(VietnameseMerge, AClosePairThatReadsWellIsOneLetter)
{
    ASSERT_TRUE(mergeBroken(U'o', false));
    EXPECT_EQ(m_set->line().childCount(), 1);
    // Alone on its line, the round letter has no height to tell its case by.
    EXPECT_TRUE(merged() == U'o' || merged() == U'O') << static_cast<uint32_t>(merged());
}

TEST_F(VietnameseMerge, RequireFTakesOnlyAnF)
{
    EXPECT_FALSE(mergeBroken(U'o', true));
    EXPECT_EQ(m_set->line().childCount(), 2);
}

TEST_F(VietnameseMerge, RequireFTakesAnF)
{
    ASSERT_TRUE(mergeBroken(U'F', true));
    EXPECT_EQ(merged(), U'F');
}

// At 64 px the horn of a drawn "ư" widens the cell, which reads poorly; the cut search took the
// vowel's right stem and horn for a letter of their own ("ur" for "ư"). The module keeps the horn with
// its vowel; without that rule the same cell is cut, its left piece the bare "u".
TEST_F(VietnameseMerge, TheCutSearchLeavesAHornedVowelWhole)
{
    for (const bool kept : {true, false}) {
        SetCells set(*m_face, 128);
        for (const char32_t letter : std::u32string_view(U"nước"))
            ASSERT_TRUE(set.add(std::u32string(1, letter), 0, 4));
        const ClassTables& tables = vietnameseModule().tables();
        for (LineNode* n = set.line().line->firstChild; n != nullptr; n = n->next) {
            n->result.count = 1;
            n->result.distances[0] = 1000;
        }
        set.cell(0)->result.candidates[0] = tables.classOf(U'n');
        set.cell(2)->result.candidates[0] = tables.classOf(U'ớ');
        set.cell(3)->result.candidates[0] = tables.classOf(U'c');
        LineNode* vowel = set.cell(1);
        vowel->result.count = 2;
        vowel->result.candidates[0] = tables.classOf(U'ư');
        vowel->result.distances[0] = 2042;
        vowel->result.candidates[1] = tables.classOf(U'u');
        vowel->result.distances[1] = 2100;
        uint16_t W = 0;
        uint16_t H = 0;
        MeasureCharSize(set.line().line, W, H);
        m_state.charWidth = W;
        m_state.charHeight = H;
        m_state.levels = {.top = 98, .xHeight = 74, .baseline = 6, .descender = -21};
        const std::vector<uint16_t> masks = BuildGroupMasks(kVietnameseModule, tables, 2);
        const BitmapPTR image {};
        const WordDictionary words;
        FirstFrameLinePass pass {kVietnameseModule, tables, m_state, set.line().area, image, masks, 7, 2, words};
        if (!kept)
            pass.splitRules.keptMarks = {};
        const std::vector<int32_t> ink = ColumnInkProfile(vowel->cellBitmap, vowel->box.width(), vowel->box.height());
        EXPECT_EQ(SplitCellWithDictionary(pass, vowel, W, ink, 2042, 3), !kept);
        EXPECT_EQ(set.line().childCount(), kept ? 4 : 5);
        const LineNode* second = set.line().line->firstChild->next;
        EXPECT_EQ(kVietnameseModule.classCharacter(second->result.candidates[0]), kept ? U'ư' : U'u');
    }
}

} // namespace
