/*
 * Runs whole lines through RecognizeJapaneseLine and checks what ends up in the page tree: the
 * node count, the boxes and the first candidate code. A ScriptedCells source stands in for the
 * classifier: readings are keyed by box, its unknown reading answers for boxes without one, and it
 * counts the reads and keeps the hints it was given. Other tests call the write-back directly, go
 * through the shared engine, or put a successor list file on disk and look at the hints that come
 * from it.
 */
#include "ocr/cjk/japanese/JapaneseLineRecognizer.h"

#include "ocr/cjk/japanese/JapaneseRecognizer.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"
#include "ocr/cjk/japanese/JapaneseSuccessors.h"
#include "tests/ocr/cjk/common/SuccessorFileBytes.h"
#include "tests/ocr/cjk/japanese/JapaneseDataFixture.h"
#include "tests/ocr/cjk/japanese/ScriptedJapaneseLines.h"

#include <gtest/gtest.h>

namespace {

using namespace scriptedcells;
using japanesefixture::JapaneseDataTest;

constexpr JapaneseLineCall kLine {.classWord = japanesefixture::kEverything};

// The two sizes 299 and 300 sit on either side of the length limit. An answer of 0 means the line
// was not touched, which shows in the first node still holding 'q'.
TEST(JapaneseLineRecognizer, LineLengthsFromOneTo299AreReadAnd300LeftAsItWas)
{
    struct Case {
        int boxes;
        int answer;
    };
    for (const Case c : {Case {1, 1}, Case {299, 1}, Case {300, 0}}) {
        SCOPED_TRACE(c.boxes);
        PageTreeFixture tree(1400, 1400);
        ScriptedCells cells;
        cells.unknown = jis(0x93FA);
        PageNode* line = lineOf(tree, spansOf(c.boxes));
        EXPECT_EQ(RecognizeJapaneseLine(tree.pool, line, kLine, BitmapPTR {}, cells, nullptr), c.answer);
        EXPECT_EQ(PageTreeFixture::children(line).size(), static_cast<size_t>(c.boxes));
        EXPECT_EQ(line->firstChild->candCodes[0], c.answer == 1 ? storedCode(0x93FA) : 'q');
        // A line that is too long is turned away before the source is asked for a single reading.
        if (c.answer == 0)
            EXPECT_EQ(cells.reads, 0);
    }
    // A line without characters also answers 0.
    PageTreeFixture tree;
    ScriptedCells cells;
    EXPECT_EQ(RecognizeJapaneseLine(tree.pool, tree.addLine(tree.addBlock()), kLine, BitmapPTR {}, cells, nullptr), 0);
}

// Box widths 8, 8 and 14 touch and together span columns 34 to 63, 30 wide like the kanji on both
// sides. Five nodes become three, and the middle one takes the union box.
TEST(JapaneseLineRecognizer, ThreePiecesOfOneCharacterLeaveTwoFewerNodes)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    // A kanji, three narrow touching pieces of 川, a kanji.
    const std::vector<std::pair<int, int>> spans {{0, 29}, {34, 41}, {42, 49}, {50, 63}, {68, 97}};
    PageNode* line = lineOf(tree, spans);
    // A marker value, checked at the end to show that only the candidate codes are written.
    line->firstChild->code = 0x1234;
    cells.set(boxOf(spans[0]), jis(0x88EA));
    cells.set(PageTreeFixture::box(34, 39, 63, 10), jis(0x90EC));
    cells.set(boxOf(spans[4]), jis(0x93F1));
    ASSERT_EQ(RecognizeJapaneseLine(tree.pool, line, kLine, BitmapPTR {}, cells, nullptr), 1);
    EXPECT_EQ(codesOf(line), (std::vector<uint16_t> {storedCode(0x88EA), storedCode(0x90EC), storedCode(0x93F1)}));
    EXPECT_EQ(line->firstChild->next->box, PageTreeFixture::box(34, 39, 63, 10));
    // The write-back leaves the nodes' own code fields alone.
    EXPECT_EQ(line->firstChild->code, 0x1234);
}

TEST(JapaneseLineRecognizer, IdeographicZeroIsWrittenAsTheDigit)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = jisLine(tree, cells, {0x88EA, 0x815A});
    ASSERT_EQ(RecognizeJapaneseLine(tree.pool, line, kLine, BitmapPTR {}, cells, nullptr), 1);
    EXPECT_EQ(codesOf(line), (std::vector<uint16_t> {storedCode(0x88EA), '0'}));
}

// Five path entries meet a line of one node here. The write-back must get the nodes it lacks
// before it changes anything, so on failure the old node and its 'q' are intact and the same work
// can be written again with a shorter path.
TEST(JapaneseLineRecognizer, WriteBackTakesItsNodesFirstOrLeavesTheLine)
{
    PageTreeFixture tree(4, 4, 0);
    ScriptedCells cells;
    PageNode* line = jisLine(tree, cells, {0x88EA});
    JapaneseWork setup(tree, line, cells);
    JapaneseLineWork& work = setup.work;
    // The reading is put in by hand, since this test goes straight to the write-back and
    // classifies nothing.
    work.segment(0).candidates = jis(0x93F1);
    work.chosenPath = {0, 0, 0, 0, 0};
    EXPECT_FALSE(WriteJapanesePathToLine(work));
    ASSERT_EQ(PageTreeFixture::children(line).size(), 1u);
    EXPECT_EQ(line->firstChild->candCodes[0], 'q');
    work.chosenPath = {0};
    EXPECT_TRUE(WriteJapanesePathToLine(work));
    EXPECT_EQ(line->firstChild->candCodes[0], storedCode(0x93F1));
}

TEST(JapaneseLineRecognizer, TheEngineReadsLinesThroughItsCandidateSource)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = jisLine(tree, cells, {0x82A0, 0x82A2});
    JapaneseEngine().setCandidateSource(&cells);
    const CjkLineRequest request {.rotation = 0,
        .direction = 0,
        .classWord = 0x30,
        .variantFlag1 = 0,
        .variantFlag2 = 0,
        .classBit32 = false,
        .spare = false};
    EXPECT_EQ(JapaneseEngine().recognizeLine(tree.pool, line, request, BitmapPTR {}), 1);
    // The engine is shared and outlives this test while the source is a local, so the pointer has
    // to be taken back before the function returns. The check above is an EXPECT, which lets a
    // failing run still get here.
    JapaneseEngine().setCandidateSource(nullptr);
    EXPECT_EQ(codesOf(line), (std::vector<uint16_t> {storedCode(0x82A0), storedCode(0x82A2)}));
    EXPECT_GT(cells.reads, 0);
}

class JapaneseSuccessorHints : public JapaneseDataTest {
protected:
    // The list of 一 (index of 0x88EA) holds 二 三; every other list is empty.
    void writeSuccessors()
    {
        std::vector<std::vector<uint8_t>> lists(static_cast<size_t>(kJapaneseSuccessorLastIndex + 1));
        // Each code takes two bytes, lead byte first: 0x93F1 and 0x8E4F become 93 F1 8E 4F.
        lists[static_cast<size_t>(SuccessorIndexOfCode(storedCode(0x88EA)))] = {0x93, 0xF1, 0x8E, 0x4F};
        japanesefixture::writeBytes(folder / "bphrase1.jap", successorfixture::fileOf(lists));
    }
};

TEST_F(JapaneseSuccessorHints, OnlyAConfidentIndexedReadingHintsTheNextSquareCell)
{
    writeSuccessors();
    struct Case {
        uint16_t previous; // Shift-JIS order
        uint16_t distance;
        int nextWidth;
        const char* hint;
    };
    const Case cases[] {
        {0x88EA, 300, 30, "\x93\xF1\x8E\x4F"}, {0x88EA, 2000, 30, ""}, // not confident
        {0x9872, 300, 30, ""}, // past the indexed range
        {0x88EA, 300, 12, ""}, // a tall cell: aspect bit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previous);
        PageTreeFixture tree;
        ScriptedCells cells;
        // Edges are inclusive, so a width of 30 gives columns 40 to 69 and a width of 12 gives 40
        // to 51.
        const std::vector<std::pair<int, int>> spans {{0, 29}, {40, 40 + c.nextWidth - 1}};
        PageNode* line = lineOf(tree, spans);
        cells.set(boxOf(spans[0]), jis(c.previous, c.distance));
        cells.set(boxOf(spans[1]), jis(0x93F1));
        ASSERT_EQ(RecognizeJapaneseLine(tree.pool, line, kLine, BitmapPTR {}, cells, nullptr), 1);
        EXPECT_EQ(cells.hintsSeen[ScriptedCells::key(boxOf(spans[1]))], c.hint);
    }
}

// The first file holds one list instead of one for each index and is refused. That refusal is not
// remembered: once a full file is written the next call maps it, and mapping works again after the
// engine has been released.
TEST_F(JapaneseSuccessorHints, AListThatDoesNotFitItsFileIsNotAvailable)
{
    std::vector<uint8_t> bytes = successorfixture::fileOf({{0x93, 0xF1}});
    japanesefixture::writeBytes(folder / "bphrase1.jap", bytes);
    EXPECT_EQ(MapJapaneseSuccessorList(), nullptr);
    writeSuccessors();
    EXPECT_NE(MapJapaneseSuccessorList(), nullptr);
    ReleaseJapaneseEngine();
    EXPECT_NE(MapJapaneseSuccessorList(), nullptr);
}

} // namespace
