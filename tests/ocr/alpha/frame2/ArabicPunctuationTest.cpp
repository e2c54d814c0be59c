// Small signs settled by where they sit against their baseline, and the forced classes of the
// quote marks.

#include "ocr/alpha/frame2/arabic/ArabicPunctuation.h"
#include "tests/ocr/alpha/frame2/ArabicCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs FixPunctuationByPosition on hand-made Arabic cells and checks both the sign each ends with
// and whether its node is still open. The first test walks a table of single-cell lines, each with
// its own box, candidates and forced class; the second checks cells the stage must leave alone.
constexpr int32_t kStroke = 2;
constexpr int32_t kBaseline = 10;

TEST(ArabicPunctuation, SignsTakeTheReadingTheirPlaceGives)
{
    struct Case {
        const char* name;
        std::u16string codes;
        // Left, top, right, bottom, with rows counted upward and both edges included: {0, 12, 7,
        // 9} is 8 wide and 4 high, its bottom one row under the baseline of 10.
        LineBox box;
        // 0 forces nothing, so the place rules decide; any other value here wins over them.
        int16_t forced;
        char16_t expected;
        bool settled;
    };
    // With stroke 2 the limit over the baseline is 12, and reaching it is enough to stay: an
    // apostrophe's bottom at 11 gives a full stop, at 12 none. The asterisk is judged by its top
    // instead.
    const int16_t quote = static_cast<int16_t>(CodeToArabicClass(u'"'));
    // A flat cell is 8 x 4 (wider than 1.5 times its height), a round one 4 x 4; low is under the
    // baseline.
    const std::vector<Case> cases {
        {"a forced class replaces a letter", u"\uFEB1\uFEB3", {0, 14, 7, 11}, quote, u'"', true},
        {"a forced class replaces a digit", u"\u0661", {0, 14, 7, 11}, quote, u'"', true},
        {"a forced class replaces a sign", u".", {0, 14, 7, 11}, quote, u'"', true},
        {"a flat low zero with a hyphen second is a hyphen", u"\u0660-.", {0, 12, 7, 9}, 0, u'-', true},
        {"a flat low zero with a full stop second is a full stop", u"\u0660.-", {0, 12, 7, 9}, 0, u'.', true},
        {"a round low zero looks past the hyphen", u"\u0660-.", {0, 12, 3, 9}, 0, u'.', true},
        {"a round zero on the baseline stays", u"\u0660-.", {0, 13, 3, 10}, 0, u'\u0660', false},
        {"a zero of one candidate stays", u"\u0660", {0, 12, 7, 9}, 0, u'\u0660', false},
        {"a zero's fourth candidate is not looked at", u"\u0660ab.", {0, 12, 7, 9}, 0, u'\u0660', false},
        {"an apostrophe low on the line is a full stop", u"'", {0, 14, 1, 11}, 0, u'.', true},
        {"an apostrophe a stroke over the baseline stays", u"'", {0, 15, 1, 12}, 0, u'\'', false},
        {"an asterisk low on the line is a full stop", u"*", {0, 11, 3, 8}, 0, u'.', true},
        {"an asterisk reaching a stroke over the baseline stays", u"*", {0, 12, 3, 9}, 0, u'*', false},
        {"a raised low line is a hyphen", u"_", {0, 12, 5, 11}, 0, u'-', true},
        {"a low line on the baseline stays", u"_", {0, 11, 5, 10}, 0, u'_', false},
    };
    for (const Case& c : cases) {
        LineFixture f;
        LineNode* n = AddArabicCell(f, c.box, c.codes, 0);
        n->arabic.meanBaseline = kBaseline;
        n->arabic.forcedClass = c.forced;
        FixPunctuationByPosition(f.line, kStroke);
        EXPECT_EQ(ArabicFirstCode(n), c.expected) << c.name;
        // A replaced sign closes its node; an untouched one stays open.
        EXPECT_EQ(ArabicNodeIsOpen(n), !c.settled) << c.name;
        EXPECT_EQ(n->result.distances[0], 1000) << c.name; // distances stay in their slots
    }
}

TEST(ArabicPunctuation, SpacesAndMarksArePassedOver)
{
    LineFixture f;
    LineNode* space = f.addCell(CodeToArabicClass(u'\''), 0, 3, 4, true);
    LineNode* mark = AddArabicCell(f, {5, 11, 6, 9}, u"'", 0);
    // Role 0 takes the cell out of the stage, so its apostrophe must survive.
    mark->arabic.role = 0;
    FixPunctuationByPosition(f.line, kStroke);
    EXPECT_EQ(space->result.candidates[0], 32);
    EXPECT_EQ(ArabicFirstCode(mark), u'\'');
}

} // namespace
