// The second frame's context correction on small node lines: the punctuation rules by a cell's
// proportions and ink, the kind and case rules of letters, the look-alike rules of single
// characters, the address repair, and the candidate moves they use.

#include "ocr/alpha/frame2/ContextCorrection.h"
#include "ocr/alpha/frame2/NeighbourRules.h"
#include "tests/ocr/alpha/frame2/PassFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks that readings are corrected from their neighbours and their own shape, on lines laid out
// by hand instead of drawn images. A test adds cells from left to right with candidates and
// distances, sets ink counts or flags where a case needs them, runs CorrectLineByContext or
// RepairAddressText, and looks at the first candidate again. The last two tests call the candidate
// move and the neighbour search directly. Candidates are class numbers, so characters are compared
// through firstOf, which looks the first one up in the module's class table. The corrections
// rewrite the nodes in place, so a new line gets a new PassFixture.
char16_t firstOf(const PassFixture& p, const LineNode* n)
{
    return p.pass.module.constants().classes[n->result.candidates[0]];
}

// A line of one-candidate letters around the cell under test, each 8 wide and 10 tall with gaps of
// 2 (a hyphen 2 tall); a ' ' is a space node.
LineNode* lineAround(
    PassFixture& p, std::u32string_view before, LineNode* (*make)(PassFixture&, int left), std::u32string_view after)
{
    int x = 0;
    auto add = [&](char32_t c) {
        if (c == U' ')
            p.space(x, x + 7);
        else if (c == U'-')
            p.cell(U"-", {500}, x, x + 7, 5, 4);
        else
            p.cell(std::u32string(1, c), {500}, x, x + 7);
        x += 10;
    };
    for (const char32_t c : before)
        add(c);
    // The callback picks the cell's width and height from the left column it is given. It is a
    // plain function pointer, so a lambda passed here cannot capture; case data has to be written
    // into the returned node afterwards.
    LineNode* cell = make(p, x);
    // Box edges are inclusive: with the right edge at 21 the next cell starts at 24, leaving
    // columns 22 and 23 empty.
    x = cell->box.right + 3;
    for (const char32_t c : after)
        add(c);
    return cell;
}

TEST(PunctuationRules, ATallFullStopIsAComma)
{
    struct Case {
        int height;
        uint16_t commaDistance;
        char16_t read;
    };
    // The cell is 2 wide, so 5 rows make it 2.5 times as tall as wide and it turns into a comma
    // even with the comma's distance at three times the best. At 4 rows, exactly twice the width,
    // the comma wins only when its distance is close: 1400 against 1000, not 3000.
    const Case cases[] = {{5, 3000, u','}, {4, 3000, u'.'}, {4, 1400, u','}};
    for (const Case& c : cases) {
        PassFixture p;
        LineNode* n = p.cell(U".,", {1000, c.commaDistance}, 0, 1, c.height - 1, 0);
        // Ink fills the whole box, 2 columns by the height.
        n->pixelCount = 2 * c.height;
        CorrectLineByContext(p.pass, 20, 10);
        EXPECT_EQ(firstOf(p, n), c.read) << c.height << " " << c.commaDistance;
    }
}

TEST(PunctuationRules, AFullCommaIsAFullStopAndAHighOneAnApostrophe)
{
    PassFixture p;
    LineNode* n = p.cell(U",.", {1000, 1400}, 0, 2, 2, 0);
    // 7 of the 3 x 3 box's 9 pixels are ink, a nearly solid mark.
    n->pixelCount = 7;
    CorrectLineByContext(p.pass, 20, 10);
    EXPECT_EQ(firstOf(p, n), u'.');

    PassFixture high;
    LineNode* h = high.cell(U",.", {1000, 3000}, 0, 2, 19, 16);
    // Half of the 3 x 4 box is ink, so this mark is not taken for a solid dot.
    h->pixelCount = 6;
    h->positionFlags = 0x80;
    CorrectLineByContext(high.pass, 20, 10);
    EXPECT_EQ(firstOf(high, h), u'\'');
    // The apostrophe was not among the candidates; the rule writes it in with a distance of 1.
    EXPECT_EQ(h->result.distances[0], 1);
}

TEST(PunctuationRules, ASquareHyphenIsAFullStopUnlessTheLineHoldsAnAddress)
{
    // The two lines differ only in the "www" further on, which is enough to keep the hyphen. The
    // cell is 5 x 5 and has no full stop candidate, so the rule supplies that class itself.
    for (const std::u32string_view after : {std::u32string_view(U"b"), std::u32string_view(U"b www")}) {
        PassFixture p;
        LineNode* dash = lineAround(
            p, U"a", [](PassFixture& f, int left) { return f.cell(U"-", {900}, left, left + 4, 6, 2); }, after);
        CorrectLineByContext(p.pass, 20, 10);
        EXPECT_EQ(firstOf(p, dash), after.size() == 1 ? u'.' : u'-');
    }
}

TEST(PunctuationRules, AnOpenParenthesisAfterTeWithoutAClosingOneIsAnL)
{
    PassFixture p;
    LineNode* paren = lineAround(
        p, U"Te",
        [](PassFixture& f, int left) {
            return f.cell(U"(l", {900, 1500}, left, left + 3);
        },
        U"");
    CorrectLineByContext(p.pass, 20, 10);
    EXPECT_EQ(firstOf(p, paren), u'l');
}

TEST(PunctuationRules, ALeaningSlashOnAnItalicLineIsAStrokeOfItsNeighboursKind)
{
    struct Case {
        std::u32string_view before;
        std::u32string_view after;
        bool italic;
        char16_t read;
    };
    // The three strokes tie at 1000 behind the slash, so distance cannot choose among them and the
    // neighbours' kind must. The last case repeats the first without the italic flag, and the
    // slash stays.
    const Case cases[] = {{U"AB", U"CD", true, u'I'}, {U"12", U"34", true, u'1'}, {U"ab", U"cd", true, u'l'},
        {U"AB", U"CD", false, u'/'}};
    for (const Case& c : cases) {
        PassFixture p;
        p.pass.italic = c.italic;
        LineNode* slash = lineAround(
            p, c.before,
            [](PassFixture& f, int left) {
                return f.cell(U"/I1l", {900, 1000, 1000, 1000}, left, left + 2, 19, 0);
            },
            c.after);
        CorrectLineByContext(p.pass, 20, 10);
        EXPECT_EQ(firstOf(p, slash), c.read) << std::string(c.before.begin(), c.before.end());
    }
}

TEST(LetterRules, ASmallLetterBeforeACapitalAtTheLineStartTakesTheCapital)
{
    PassFixture p;
    // The capital comes from the candidate list, here 9 percent behind the best; it need not be
    // the same letter, so "c" gives "X".
    LineNode* c = p.cell(U"cX", {1000, 1090}, 0, 7);
    p.cell(U"A", {500}, 10, 17);
    p.cell(U"B", {500}, 20, 27);
    CorrectLineByContext(p.pass, 20, 10);
    EXPECT_EQ(firstOf(p, c), u'X');
}

TEST(LetterRules, ACapitalBetweenSmallLettersWithoutAnAlternativeLosesItsSettledMark)
{
    PassFixture p;
    p.cell(U"a", {500}, 0, 7);
    // "K" is the sole candidate, so there is no small letter to change to: the reading stays and
    // just the mark is cleared.
    LineNode* k = p.cell(U"K", {900}, 10, 17);
    p.cell(U"b", {500}, 20, 27);
    CorrectLineByContext(p.pass, 20, 10);
    EXPECT_EQ(firstOf(p, k), u'K');
    EXPECT_EQ(k->contextMark, 0);
}

TEST(CharacterRules, StrokesRingsAndBars)
{
    struct Case {
        std::u32string_view before;
        std::u32string_view reading;
        std::u32string_view after;
        char16_t read;
    };
    const Case cases[] = {
        {U"AB", U"lI", U"CD", u'I'}, // "l" between capitals within ratio 15
        {U"-", U"o0", U"-", u'0'}, // "o" between hyphens
        {U" ", U"o0", U" ", u'o'}, // "o" between spaces stays
        {U"12", U"|x", U"34", u'1'}, // "|" among digits without a "1" candidate
    };
    for (const Case& c : cases) {
        PassFixture p;
        LineNode* cell = lineAround(
            p, c.before, [](PassFixture& f, int left) { return f.cell(U"", {}, left, left + 1, 9, 0); }, c.after);
        // The readings are filled in after the line is built. The second candidate is 4 percent
        // behind the first, 1040 against 1000, which is within the ratio of 15.
        cell->result.count = static_cast<uint16_t>(c.reading.size());
        for (size_t i = 0; i < c.reading.size(); ++i) {
            cell->result.candidates[i] = p.cls(c.reading[i]);
            cell->result.distances[i] = static_cast<uint16_t>(1000 + 40 * i);
        }
        CorrectLineByContext(p.pass, 20, 10);
        EXPECT_EQ(firstOf(p, cell), c.read) << std::string(c.reading.begin(), c.reading.end());
        // 2000 is neither of the distances set above, 1000 and 1040, so it shows that the rule
        // wrote the "1" itself.
        if (c.read == u'1' && c.reading[0] == U'|')
            EXPECT_EQ(cell->result.distances[0], 2000);
    }
}

TEST(AddressRepair, SlashesBeforeWwwAndFullStopsForCommas)
{
    PassFixture p;
    int x = 0;
    std::vector<LineNode*> cells;
    for (const char32_t c : std::u32string_view(U"ht1lwww")) {
        cells.push_back(p.cell(std::u32string(1, c), {500}, x, x + 7));
        x += 10;
    }
    p.space(x, x + 3);
    LineNode* comma = p.cell(U",", {500}, x + 4, x + 6, 2, 0);
    RepairAddressText(p.pass, 10);
    // The "1" and "l" directly before "www" have no slash candidate, yet both are replaced.
    EXPECT_EQ(firstOf(p, cells[2]), u'/');
    EXPECT_EQ(firstOf(p, cells[3]), u'/');
    EXPECT_EQ(firstOf(p, comma), u'.');
    // The space before the comma stays: when the walk reached it, its next cell still read ",".
    EXPECT_EQ(comma->previous->spaceFlag, 1);
}

TEST(AddressRepair, ANarrowSpaceAfterAnAtSignGoes)
{
    PassFixture p;
    p.cell(U"a", {500}, 0, 7);
    p.cell(U"@", {500}, 10, 17);
    p.space(18, 21);
    p.cell(U"b", {500}, 22, 29);
    RepairAddressText(p.pass, 10);
    // Four nodes went in; the 4-wide space between "@" and "b" is removed from the line, not just
    // unmarked.
    EXPECT_EQ(p.f.childCount(), 3);
}

TEST(CandidateMoves, AClassPlacedAtARankOfAFullList)
{
    PassFixture p;
    LineNode* n = p.cell(U"abcdefghij", {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}, 0, 7);
    // The list is full, so inserting "z" in front shifts the others down a rank and drops "j".
    // Distances stay with their ranks: the first is still 100 and the last 1000.
    PlaceClassAtRank(n->result, p.cls(U'z'), 0);
    EXPECT_EQ(n->result.count, 10);
    EXPECT_EQ(firstOf(p, n), u'z');
    EXPECT_EQ(n->result.candidates[9], p.cls(U'i'));
    EXPECT_EQ(n->result.distances[0], 100);
    EXPECT_EQ(n->result.distances[9], 1000);
    // "c" is already listed, at rank 3 after the insertion, so it trades places with "z" and
    // nothing is shifted or dropped.
    PlaceClassAtRank(n->result, p.cls(U'c'), 0);
    EXPECT_EQ(firstOf(p, n), u'c');
    EXPECT_EQ(n->result.candidates[3], p.cls(U'z'));
}

TEST(NeighbourKinds, AmbiguousNeighboursArePassedOver)
{
    PassFixture p;
    p.cell(U"A", {500}, 0, 7);
    p.cell(U"l", {500}, 10, 17);
    LineNode* q = p.cell(U"x", {500}, 20, 27);
    p.cell(U"7", {500}, 30, 37);
    const NeighbourKinds k = FindNeighbourCategories(p.pass, q);
    // The kind on the left is that of "A", because the search steps over the ambiguous "l" and
    // records this in skippedLeft.
    EXPECT_EQ(k.left, 5);
    EXPECT_TRUE(k.skippedLeft);
    EXPECT_EQ(k.right, 8);
    EXPECT_FALSE(k.fellBack);
    EXPECT_EQ(IsStrokeOrRoundChar('O'), 1);
    EXPECT_EQ(IsStrokeOrRoundChar('Q'), 0);
    EXPECT_EQ(IsLatinLetter('q'), 1);
    EXPECT_EQ(IsLatinLetter('1'), 0);
}

} // namespace
