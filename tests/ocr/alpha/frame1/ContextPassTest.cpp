// The context pass, the letter-shape rules and the address-line fix on small made-up lines: cells
// with hand-written candidates and, where a rule reads ink, a painted bitmap.

#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/LetterShapeRules.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/turkish/TurkishModule.h"
#include "tests/ocr/alpha/common/ContextLineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A Turkish line.
class ContextLine : public ContextLineFixture {
protected:
    ContextLine()
        : ContextLineFixture(kTurkishModule)
    {
    }
};

// The limit of 15 is in tenths of the first distance, and the ratio must stay below it. At 1500,
// 2240 gives 14.9 and passes while 2250 gives 15.0 and fails. Below 1400 the limit is one higher:
// at 1000, 1590 gives 15.9 and passes, 1600 gives 16.0 and fails.
TEST(Promotion, RatiosAreTenthsWithOneMoreBelow1400)
{
    const ClassTables t = BuildClassTables(kTurkishModule);
    struct Case {
        uint16_t d0;
        uint16_t d1;
        bool promoted;
    };
    for (const Case c :
        {Case {1000, 1590, true}, Case {1000, 1600, false}, Case {1500, 2240, true}, Case {1500, 2250, false}}) {
        CellCandidateBlock b;
        b.count = 2;
        b.candidates[0] = t.classOf(U'.');
        b.candidates[1] = t.classOf(U',');
        b.distances[0] = c.d0;
        b.distances[1] = c.d1;
        EXPECT_EQ(PromoteIfClose(b, t.classOf(U','), 15), c.promoted ? 1 : 0) << c.d0 << " " << c.d1;
        EXPECT_EQ(b.candidates[0], c.promoted ? t.classOf(U',') : t.classOf(U'.'));
    }
}

TEST_F(ContextLine, ATallDotIsAComma)
{
    // Shape alone turns the first dot, since its comma is three times as far. The other two are
    // squatter and depend on the distances: 1550 against 1000 is close enough, 1650 is not.
    LineNode* tall = cell({{U'.', 1000}, {U',', 3000}}, 4, 10);
    LineNode* near = cell({{U'.', 1000}, {U',', 1550}}, 6, 11);
    LineNode* far = cell({{U'.', 1000}, {U',', 1650}}, 6, 11);
    run();
    EXPECT_EQ(read(tall), U',');
    EXPECT_EQ(read(near), U',');
    EXPECT_EQ(read(far), U'.');
}

TEST_F(ContextLine, ASquareDashIsAPeriodOutsideAddresses)
{
    letter(U'a');
    // The full stop is not among the candidates. It is put in because of the square shape, with
    // distance 1.
    LineNode* dash = cell({{U'-', 500}, {U'_', 900}}, 6, 6);
    letter(U'b');
    run();
    EXPECT_EQ(read(dash), U'.');
    EXPECT_EQ(dash->result.distances[0], 1);
}

TEST_F(ContextLine, ADashInAWebAddressStays)
{
    // The range covers the literal's terminating zero too, which must not become a cell.
    for (const char32_t c : U"www")
        if (c != 0)
            letter(c);
    LineNode* dash = cell({{U'-', 500}, {U'_', 900}}, 6, 6);
    letter(U'b');
    // A second dash after another letter shows that the whole rest of the address is exempt, not
    // just the cell next to "www".
    LineNode* later = cell({{U'-', 500}, {U'_', 900}}, 6, 6);
    run();
    EXPECT_EQ(read(dash), U'-');
    EXPECT_EQ(read(later), U'-');
}

TEST_F(ContextLine, ADigitAmongSmallLettersTakesItsLetterWhenClose)
{
    letter(U'a');
    // The letter is taken at 1.14 times the digit's distance and refused at 1.16; both cells stand
    // between small letters, so only the distance differs.
    LineNode* close = cell({{U'5', 1000}, {U's', 1140}});
    letter(U'b');
    letter(U'c');
    LineNode* far = cell({{U'5', 1000}, {U's', 1160}});
    letter(U'd');
    run();
    EXPECT_EQ(read(close), U's');
    EXPECT_EQ(read(far), U'5');
}

TEST_F(ContextLine, ASmallLetterBetweenCapitalsTakesTheCapital)
{
    letter(U'D');
    // Between the same capitals, 1.29 times the distance is accepted and 1.31 is not.
    LineNode* close = cell({{U'o', 1000}, {U'O', 1290}});
    letter(U'G');
    letter(U'D');
    LineNode* far = cell({{U'o', 1000}, {U'O', 1310}});
    letter(U'G');
    run();
    EXPECT_EQ(read(close), U'O');
    EXPECT_EQ(read(far), U'o');
}

TEST_F(ContextLine, AVerticalBarAmongDigitsIsAOne)
{
    letter(U'4');
    // "1" is not offered as a candidate; the digits on both sides bring it in. Its distance is
    // twice the bar's: 2 x 800 = 1600.
    LineNode* bar = cell({{U'|', 800}, {U'I', 900}});
    letter(U'5');
    run();
    EXPECT_EQ(read(bar), U'1');
    EXPECT_EQ(bar->result.distances[0], 1600);
}

TEST_F(ContextLine, ATallEqualsSignIsAColon)
{
    // The colon is nearly twice as far as the equals sign, so it is the narrow, tall shape that
    // decides.
    LineNode* sign = cell({{U'=', 1000}, {U':', 1900}}, 3, 8);
    run();
    EXPECT_EQ(read(sign), U':');
}

TEST_F(ContextLine, TheStrokesBeforeWwwBecomeSlashes)
{
    letter(U'p');
    LineNode* first = cell({{U'l', 100}, {U'/', 300}});
    LineNode* second = letter(U'l');
    for (const char32_t c : {U'w', U'w', U'w'})
        letter(c);
    // The pass is put together here and run() is not called, so only the address-line fix touches
    // the cells.
    FirstFrameLinePass pass {kTurkishModule, m_tables, m_state, m_line.area, m_image, m_masks, 7, 2, m_words};
    FixAddressLine(pass, 10);
    EXPECT_EQ(read(first), U'/');
    EXPECT_EQ(read(second), U'/');
    EXPECT_EQ(second->result.distances[0], 1);
}

TEST_F(ContextLine, AnEmailLineHasFullStopsAndNoNarrowSpaces)
{
    letter(U'a');
    letter(U'@');
    letter(U'b');
    LineNode* comma = cell({{U',', 100}, {U'.', 300}});
    // The space goes straight into the line, so m_left has to be moved on by hand or the next
    // letter would overlap it.
    LineNode* space = m_line.addCell(0, m_left, m_left + 4, 20, true);
    m_left += 8;
    letter(U'c');
    FirstFrameLinePass pass {kTurkishModule, m_tables, m_state, m_line.area, m_image, m_masks, 7, 2, m_words};
    FixAddressLine(pass, 10);
    EXPECT_EQ(read(comma), U'.');
    // The removed node may already be freed, so its pointer is only compared and never followed.
    for (const LineNode* n = m_line.line->firstChild; n != nullptr; n = n->next)
        EXPECT_NE(n, space);
}

TEST(Slant, AStrokeRisingRightMeasuresPositiveAndTwoRowsNothing)
{
    std::vector<uint8_t> bitmap(10 * 10, 255);
    // Ink at column i of row i, counted from the bottom: one column to the right per row, which
    // measures as 1000.
    for (int i = 0; i < 10; ++i)
        bitmap[static_cast<size_t>(i * 10 + i)] = 0;
    int32_t slant = 0;
    int32_t rising = 0;
    MeasureSlant(bitmap.data(), 10, 10, slant, rising);
    EXPECT_EQ(slant, 1000);
    EXPECT_GT(rising, 0);
    // Cleared first, so that the 1000 from the first call cannot be mistaken for the result of the
    // second.
    slant = 0;
    MeasureSlant(bitmap.data(), 10, 2, slant, rising);
    EXPECT_EQ(slant, 0);
}

} // namespace
