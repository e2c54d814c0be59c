/*
 * Checks the passes that mend a recognised Japanese line: voiced marks on kana, lookalikes of kana
 * script, and spaces between Latin words. A test builds a page tree with one line, writes
 * candidate codes into its character nodes and wraps tree, line and scripted cells in a
 * JapaneseWork. One pass then edits the nodes in place, and the test reads the first candidates
 * back. The voiced mark pass also needs the page's bitmap, because the marks are found in the ink
 * and not among the nodes.
 */
#include "ocr/cjk/japanese/JapaneseFinishing.h"

#include "ocr/cjk/common/CharNodes.h"
#include "tests/ocr/cjk/common/BlackPixelPage.h"
#include "tests/ocr/cjk/japanese/ScriptedJapaneseLines.h"

#include <gtest/gtest.h>

namespace {

using namespace scriptedcells;

// A mark at the upper right of the character box (0..29, rows 10..39), read as the code.
struct Mark {
    // Rows count upwards, so top is the larger number: a stroke with top 37 and bottom 32 is 6
    // rows high.
    PageBox box;
    uint16_t code;
};

// The two strokes leave columns 21 to 23 blank between them, so they stay two separate marks. The
// circle is as wide as it is high, 7 by 7, and spans columns of both strokes, so a case uses
// either the strokes or the circle.
constexpr PageBox kLeftStroke {18, 37, 20, 32};
constexpr PageBox kRightStroke {24, 37, 26, 32};
constexpr PageBox kCircle {20, 38, 26, 32};

struct MarkCase {
    const char* name;
    std::vector<std::pair<uint16_t, uint16_t>> candidates; // Shift-JIS order, distance
    std::vector<Mark> marks;
    uint16_t expected; // Shift-JIS order
};

// A mark read as an apostrophe counts as a voicing stroke and one read as o as the circle of pa.
// The first candidate is the reading to be mended.
TEST(JapaneseVoicedMarks, KanaAreReadByTheirMarks)
{
    // Distance limits the change from ka to ga: with ka at 500, a ga at 690 is taken and one at
    // 710 is not, though the mark is the same.
    const MarkCase cases[] {
        {"ba with two strokes stays", {{0x82CE, 500}}, {{kLeftStroke, '\''}, {kRightStroke, '\''}}, 0x82CE},
        {"ba with a circle becomes pa", {{0x82CE, 500}}, {{kCircle, 'o'}}, 0x82CF},
        {"pa with two strokes becomes ba", {{0x82CF, 500}}, {{kLeftStroke, '\''}, {kRightStroke, '\''}}, 0x82CE},
        {"ba without a mark becomes ha", {{0x82CE, 500}, {0x82CD, 500}}, {}, 0x82CD},
        {"ka with a mark becomes ga", {{0x82A9, 500}, {0x82AA, 690}}, {{kLeftStroke, '\''}}, 0x82AA},
        {"ka with a mark and a far ga stays", {{0x82A9, 500}, {0x82AA, 710}}, {{kLeftStroke, '\''}}, 0x82A9},
        {"ga without a mark becomes ka", {{0x82AA, 500}, {0x82A9, 500}}, {}, 0x82A9},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        BlackPixelPage page(64, 64, {});
        // The body ends at column 12, so columns 18 to 26 stay blank unless the case inks a mark
        // there.
        page.ink(0, 39, 12, 10); // the body, left of the middle
        PageTreeFixture tree;
        ScriptedCells cells;
        PageNode* line = lineOf(tree, spansOf(1));
        CandidateList list {};
        for (const auto& [code, distance] : c.candidates) {
            list.codes[list.count] = storedCode(code);
            // The count moves on only here, after the code was stored, so that a code and its
            // distance share one index.
            list.dist[list.count++] = distance;
        }
        WriteCandidates(*line->firstChild, list);
        for (const Mark& mark : c.marks) {
            // A mark has to be given twice, as black pixels on the page and as a scripted reading
            // for the very same box.
            page.ink(mark.box.left, mark.box.top, mark.box.right, mark.box.bottom);
            cells.set(mark.box, reading({{mark.code, 400}}));
        }
        JapaneseWork setup(tree, line, cells);
        setup.work.page = page.bitmap;
        // 30 is the height of the character box, rows 10 to 39.
        setup.work.charSize = 30;
        CorrectJapaneseVoicedMarks(setup.work, 0);
        EXPECT_EQ(line->firstChild->candCodes[0], storedCode(c.expected));
        // Nothing changes in a vertical line.
        if (c.expected != c.candidates[0].first) {
            // The first call has changed the node, so the candidates are written afresh. Cases
            // whose reading stays in a horizontal line are left out, since they could not show
            // that the vertical flag stops the pass.
            WriteCandidates(*line->firstChild, list);
            CorrectJapaneseVoicedMarks(setup.work, 1);
            EXPECT_EQ(line->firstChild->candCodes[0], list.codes[0]);
        }
    }
}

// Here ba is the only candidate and the circle asks for pa. The pass puts pa in front and moves ba
// back, so the count grows from 1 to 2 and the recognised code is not lost.
TEST(JapaneseVoicedMarks, AWantedCodeNotAmongTheCandidatesKeepsTheOldReadingSecond)
{
    BlackPixelPage page(64, 64, {});
    page.ink(kCircle.left, kCircle.top, kCircle.right, kCircle.bottom);
    PageTreeFixture tree;
    ScriptedCells cells;
    cells.set(kCircle, reading({{'o', 400}}));
    PageNode* line = lineOf(tree, spansOf(1));
    WriteCandidates(*line->firstChild, jis(0x82CE, 500));
    JapaneseWork setup(tree, line, cells);
    setup.work.page = page.bitmap;
    CorrectJapaneseVoicedMarks(setup.work, 0);
    EXPECT_EQ(line->firstChild->candCount, 2);
    EXPECT_EQ(line->firstChild->candCodes[0], storedCode(0x82CF));
    EXPECT_EQ(line->firstChild->candCodes[1], storedCode(0x82CE));
}

// Both neighbours must be of the other script, so a kanji on one side is enough to keep the
// reading. The result need not be kana: カ between hiragana becomes the kanji 力.
TEST(JapaneseKanaScript, ALookalikeBetweenTwoOfTheOtherScriptTakesTheirScript)
{
    struct Case {
        std::vector<uint16_t> line; // Shift-JIS order
        uint16_t middle;
    };
    const Case cases[] {
        {{0x82A0, 0x834A, 0x82A2}, 0x97CD}, // カ between あ and い is 力
        {{0x82A0, 0x8352, 0x82A2}, 0x82B1}, // コ between hiragana is こ
        {{0x8341, 0x82C9, 0x8343}, 0x82C9}, // に between ア and イ stays
        {{0x8341, 0x82E8, 0x8343}, 0x838A}, // り between katakana is リ
        {{0x88EA, 0x834A, 0x82A2}, 0x834A}, // a kanji before: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.middle);
        PageTreeFixture tree;
        ScriptedCells cells;
        PageNode* line = lineOf(tree, spansOf(3));
        size_t i = 0;
        // The line has three nodes and each case three codes, so the index stays in range.
        for (PageNode* node = line->firstChild; node != nullptr; node = node->next)
            WriteCandidates(*node, jis(c.line[i++]));
        JapaneseWork setup(tree, line, cells);
        CorrectKanaScriptLookalikes(setup.work, 0);
        EXPECT_EQ(line->firstChild->next->candCodes[0], storedCode(c.middle));
    }
}

// The gap alone does not decide. "12_34" closes up, while "a1_2b" keeps a space between two
// digits, because the groups around the gap hold letters as well.
TEST(JapaneseLatinSpaces, SpacesGoBetweenWordsAndNumbersOnly)
{
    struct Case {
        const char* text; // '_' a wide gap
        const char* expected;
    };
    const Case cases[] {
        {"abc_def", "abc def"},
        {"12_34", "1234"},
        {"a1_2b", "a1 2b"},
        {"ab", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PageTreeFixture tree;
        ScriptedCells cells;
        PageNode* line = tree.addLine(tree.addBlock());
        int left = 0;
        for (const char* p = c.text; *p != 0; ++p) {
            if (*p == '_') {
                // Neighbours are normally one blank column apart. With these 20 more, c ends at
                // column 31 and d starts at 53, which leaves 21 blank columns.
                left += 20;
                continue;
            }
            tree.addChar(line, PageTreeFixture::box(left, 39, left + 9, 10), static_cast<uint16_t>(*p), 100);
            left += 11;
        }
        JapaneseWork setup(tree, line, cells);
        // The answer is 1 even when no space goes in, as for "ab", so it is not a count of spaces.
        EXPECT_EQ(InsertJapaneseLatinSpaceNodes(setup.work), 1);
        std::string text;
        for (const uint16_t code : codesOf(line))
            text += static_cast<char>(code);
        EXPECT_EQ(text, c.expected);
        // The pass also leaves the character's class in the node's flags.
        EXPECT_EQ(line->firstChild->flags, JapaneseCharClass(line->firstChild->candCodes[0]));
    }
}

// 129 is the first length past the limit. The nodes stay as they were, and the answer is still 1.
TEST(JapaneseLatinSpaces, NoSpacesOnLinesOfMoreThan128Characters)
{
    PageTreeFixture tree(1400, 1400);
    ScriptedCells cells;
    PageNode* line = tree.addLine(tree.addBlock());
    for (int i = 0; i < 129; ++i)
        tree.addChar(line, PageTreeFixture::box(i * 30, 39, i * 30 + 9, 10), 'a', 100);
    JapaneseWork setup(tree, line, cells);
    EXPECT_EQ(InsertJapaneseLatinSpaceNodes(setup.work), 1);
    EXPECT_EQ(PageTreeFixture::children(line).size(), 129u);
    // These class values are what the space pass stores in a node's flags. 0x8140 is the
    // full-width space, which has a class of its own.
    EXPECT_EQ(JapaneseCharClass(storedCode(0x82A0)), 0);
    EXPECT_EQ(JapaneseCharClass('5'), 2);
    EXPECT_EQ(JapaneseCharClass('%'), 3);
    EXPECT_EQ(JapaneseCharClass(storedCode(0x8140)), 5);
}

} // namespace
