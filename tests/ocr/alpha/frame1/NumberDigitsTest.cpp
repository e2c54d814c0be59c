// Digits in numbers and codes over made-up Turkish lines: each case a line of cells with one
// reading each (a space between words), read back after the pass.

#include "ocr/alpha/frame1/NumberDigits.h"
#include "ocr/alpha/turkish/TurkishModule.h"
#include "tests/ocr/alpha/common/ContextLineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NumberLine : public ContextLineFixture {
protected:
    NumberLine()
        : ContextLineFixture(kTurkishModule)
    {
    }

    // The line as read after the pass; ' ' in the text is a space cell.
    std::u32string readBack(std::u32string_view text)
    {
        // Keeps the nodes in text order, since the result is read from them after the pass. This
        // relies on the pass changing nodes in place and removing none.
        std::vector<LineNode*> cells;
        for (const char32_t c : text) {
            // A space cell is built as a full stop with its flag raised, because letter() needs a
            // character; the flag decides how the cell is read back.
            LineNode* n = letter(c == U' ' ? U'.' : c);
            n->spaceFlag = c == U' ' ? 1 : 0;
            cells.push_back(n);
        }
        FirstFrameLinePass pass {m_module, m_tables, m_state, m_line.area, m_image, m_masks, 7, 2, m_words};
        ReadDigitsInNumbers(pass);
        std::u32string out;
        for (const LineNode* n : cells)
            out += n->spaceFlag != 0 ? U' ' : read(n);
        return out;
    }
};

struct NumberCase {
    const char* name;
    std::u32string_view read;
    std::u32string_view meant;
};

class NumberLines : public NumberLine, public testing::WithParamInterface<NumberCase> { };

TEST_P(NumberLines, LookAlikesReadAsDigitsInNumbersAndCodesAndStayLettersInWords)
{
    EXPECT_EQ(readBack(GetParam().read), GetParam().meant);
}

// In A-2O48 the O has digits on both sides and becomes 0, whereas in CO2 the single digit ends a
// group of letters and the O stays. In 1:O,6:O no O touches a digit, yet the number as a whole
// turns them into zeros.
INSTANTIATE_TEST_SUITE_P(Cases, NumberLines,
    testing::Values(NumberCase {"OInsideDigits", U"2O48", U"2048"},
        NumberCase {"CodeAfterALetter", U"A-2O48", U"A-2048"},
        NumberCase {"RunsOfLookAlikesInANumber", U"1:O,6:O", U"1:0,6:0"},
        NumberCase {"DateWithOnesAndZeros", U"l5.O8.2O2l", U"15.08.2021"},
        NumberCase {"FiveAndEightInside", U"1S00 9B3", U"1500 983"},
        NumberCase {"WordsAndNamesStay", U"BOX CO2 B2B S3", U"BOX CO2 B2B S3"},
        NumberCase {"WordBesideANumberStays", U"OSLO ist 12", U"OSLO ist 12"},
        NumberCase {"LetterWordBeforeANumberStays", U"O, 5", U"O, 5"},
        NumberCase {"LookAlikesWithoutADigitStay", U"Ol", U"Ol"}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST_F(NumberLine, ADigitThatIsACandidateIsPromotedWithItsDistance)
{
    letter(U'2');
    // The 0 is only the second candidate, and the pass moves it to the front together with its own
    // distance. The first distance therefore rises from 900 to 1000.
    LineNode* o = cell({{U'O', 900}, {U'0', 1000}});
    letter(U'4');
    FirstFrameLinePass pass {m_module, m_tables, m_state, m_line.area, m_image, m_masks, 7, 2, m_words};
    ReadDigitsInNumbers(pass);
    EXPECT_EQ(read(o), U'0');
    EXPECT_EQ(o->result.distances[0], 1000);
}

} // namespace
