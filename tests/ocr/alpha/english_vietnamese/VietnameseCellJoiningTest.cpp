// The joining of letters printed in pieces: the word operations it reads (the word around a pair,
// the next word, the merged letter tried in the word), the stacked-marks test, and the preferred
// pairs that the frame's own rules pass over.

#include "ocr/alpha/english_vietnamese/VietnameseCellJoining.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/frame1/BrokenCharacterMerge.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/ocr/alpha/english_vietnamese/VietnameseWordFile.h"
#include "tests/ocr/alpha/western/HeldOutCellsTest.h"
#include "tests/ocr/alpha/western/SetCells.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const ClassTables& tables()
{
    return vietnameseModule().tables();
}

// The module without its preferred pairs: the frame's rules alone.
constexpr ModuleConstants kWithoutPairs = [] {
    ModuleConstants m = kVietnameseModule;
    m.brokenMerge.preferredPairs = false;
    return m;
}();

// A pass over a line of cells, with the module's tables and the given words.
struct LinePassOver {
    LinePassOver(LineWorkArea& area, LineRecognitionState& state, const WordDictionary& words,
        const ModuleConstants& module = kVietnameseModule)
        : masks(BuildGroupMasks(module, tables(), 2))
        , pass {module, tables(), state, area, image, masks, 7, 2, words}
    {
    }
    const BitmapPTR image;
    const std::vector<uint16_t> masks;
    FirstFrameLinePass pass;
};

// Cells of one candidate each, 8 columns wide; a space between words.
void addLetters(LineFixture& line, std::u32string_view letters)
{
    int left = 0;
    for (const char32_t c : letters) {
        line.addCell(c == U' ' ? 0 : tables().classOf(c), left, left + 7, 10, c == U' ');
        left += 10;
    }
}

LineNode* cellAt(const LineFixture& line, int index)
{
    LineNode* n = line.line->firstChild;
    for (int i = 0; i < index; ++i)
        n = n->next;
    return n;
}

CellReading pieceReading(char32_t c, uint16_t distance)
{
    CellReading piece;
    piece.block.count = 1;
    piece.block.candidates[0] = tables().classOf(c);
    piece.block.distances[0] = distance;
    return piece;
}

TEST(VietnameseCellJoining, WordsAroundAPairAndTheNextWord)
{
    LineFixture line;
    addLetters(line, U" Năm rn, ba");
    LineRecognitionState state;
    const WordFile none({});
    LinePassOver over(line.area, state, none.dictionary);
    int position = -1;
    // The word around "r", lower-cased, without "r": the "n" after it comes where "r" stood; a comma
    // stops no word.
    EXPECT_EQ(GatherWordForMerge(over.pass, cellAt(line, 5), position), u"n,");
    EXPECT_EQ(position, 0);
    EXPECT_EQ(GatherWordForMerge(over.pass, cellAt(line, 2), position), u"nm");
    EXPECT_EQ(position, 1);

    const WordText first = NextWordWithGap(over.pass, line.line->firstChild);
    EXPECT_EQ(first.first, cellAt(line, 1));
    EXPECT_EQ(first.text, u"Năm");
    EXPECT_EQ(first.nextStart, cellAt(line, 5));
    const WordText second = NextWordWithGap(over.pass, first.nextStart);
    EXPECT_EQ(second.text, u"rn,");
    const WordText third = NextWordWithGap(over.pass, second.nextStart);
    EXPECT_EQ(third.text, u"ba");
    EXPECT_EQ(third.nextStart, nullptr);
}

TEST(VietnameseCellJoining, AMergedLetterIsTriedInItsWord)
{
    const WordFile words({"năm", "nan"});
    struct Case {
        const char* name;
        std::u32string_view letters; // the pair is the last two
        char32_t merged;
        uint16_t distance;
        uint16_t secondDistance;
        bool known;
    };
    const Case cases[] = {
        {"makes a known word", U"nărn", U'm', 1000, 1500, true},
        {"read too far", U"nărn", U'm', 2100, 1500, false},
        {"not a word", U"nărn", U'h', 1000, 1500, false},
        {"the second piece reads it about as well", U"narn", U'n', 1000, 1500, true},
        {"the second piece reads it much better", U"narn", U'n', 1000, 500, false},
        {"two letters are no word to merge in", U"rn", U'm', 500, 1500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineFixture line;
        addLetters(line, c.letters);
        const int last = static_cast<int>(c.letters.size()) - 1;
        cellAt(line, last)->result.distances[0] = c.secondDistance;
        LineRecognitionState state;
        LinePassOver over(line.area, state, words.dictionary);
        EXPECT_EQ(TryMergedLetterInWord(over.pass, cellAt(line, last - 1), cellAt(line, last), 0, 2100,
                      pieceReading(c.merged, c.distance)),
            c.known);
    }
}

TEST(VietnameseCellJoining, StackedMarks)
{
    struct Case {
        const char* name;
        char32_t first;
        char32_t second; // the second cell's first candidate
        char32_t secondAlso; // and a further one (0: none)
        int height;
        bool stacked;
    };
    // H = 20: a mark may be 15 rows high.
    const Case cases[] = {
        {"apostrophe and comma", U'\'', U',', 0, 6, true},
        {"period and grave accent", U'.', U'`', 0, 15, true},
        {"I as a mark", U'I', U'\'', 0, 6, true},
        {"a mark among the candidates", U'\'', U'a', U'.', 6, true},
        {"too high", U'\'', U',', 0, 16, false},
        {"a letter", U'\'', U'a', 0, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineFixture line;
        LineNode* x = line.addCell(tables().classOf(c.first), 0, 3, c.height);
        LineNode* y = line.addCell(tables().classOf(c.second), 6, 9, c.height);
        if (c.secondAlso != 0) {
            y->result.count = 2;
            y->result.candidates[1] = tables().classOf(c.secondAlso);
            y->result.distances[1] = 900;
        }
        LineRecognitionState state;
        const WordFile none({});
        LinePassOver over(line.area, state, none.dictionary);
        EXPECT_EQ(AreStackedMarks(over.pass, x, y, 20), c.stacked);
        EXPECT_EQ(AreStackedMarks(over.pass, y, x, 20), c.stacked);
    }
}

// Two high marks a few columns apart, drawn in a held-out face and read by the module's classifier.
class PreferredPairs : public HeldOutCellsTest {
protected:
    PreferredPairs()
        : HeldOutCellsTest(vietnameseModule())
    {
    }

    // The line "o" + two apostrophes gap columns apart, flagged high marks, read as the mark.
    void marks(int gap, char32_t readAs)
    {
        ASSERT_TRUE(m_set->add(U"o", 0, 3));
        ASSERT_TRUE(m_set->add(U"'", 0, gap));
        ASSERT_TRUE(m_set->add(U"'", 0));
        LineNode* o = m_set->line().line->firstChild;
        o->result.count = 1;
        o->result.candidates[0] = tables().classOf(U'o');
        o->result.distances[0] = 900;
        for (LineNode* n = o->next; n != nullptr; n = n->next) {
            n->result.count = 1;
            n->result.candidates[0] = tables().classOf(readAs);
            n->result.distances[0] = 900;
            n->positionFlags = static_cast<int16_t>(kPlaceHigh | kPlaceSmallMark);
        }
    }
    bool run(bool vietnamese)
    {
        uint16_t W = 0;
        uint16_t H = 0;
        MeasureCharSize(m_set->line().line, W, H);
        m_state.charWidth = W;
        m_state.charHeight = H;
        const WordFile none({});
        LinePassOver over(m_set->line().area, m_state, none.dictionary, vietnamese ? kVietnameseModule : kWithoutPairs);
        return MergeBrokenCharacters(over.pass, W, H);
    }
};

TEST_F(PreferredPairs, StackedMarksApartBecomeADoubleQuote)
{
    marks(6, U'\'');
    ASSERT_TRUE(run(true));
    ASSERT_EQ(m_set->line().childCount(), 2);
    const LineNode* quote = m_set->line().line->firstChild->next;
    EXPECT_EQ(quote->result.candidates[0], tables().classOf(U'"'));
}

TEST_F(PreferredPairs, TheFrameAloneLeavesThemApart)
{
    marks(6, U'\'');
    ASSERT_TRUE(run(false));
    EXPECT_EQ(m_set->line().childCount(), 3);
}

TEST_F(PreferredPairs, TwoCommasAreExaminedHoweverFarApart)
{
    marks(6, U',');
    ASSERT_TRUE(run(true));
    ASSERT_EQ(m_set->line().childCount(), 2);
    EXPECT_EQ(m_set->line().line->firstChild->next->result.candidates[0], tables().classOf(U'"'));
}

} // namespace
