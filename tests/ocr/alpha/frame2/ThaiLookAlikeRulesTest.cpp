// The Thai look-alike rules: bars and rings among digits and letters, the signs the Hindi module
// shares with Thai parameters, "hg" as "ng", "5" as "3", and the joins a bar may make.

#include "ocr/alpha/frame2/thai/ThaiLookAlikeRules.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "tests/ocr/alpha/frame2/ThaiReadCells.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// Candidates and expectations are both compared as classes, so every literal code in the tests
// passes through here first; a raw code put into a candidate slot would mean some other class.
uint16_t cls(char16_t code)
{
    return ThaiUnicodeToClass(code);
}

using Readings = std::initializer_list<std::pair<uint16_t, uint16_t>>;

// The context a walk would hand the rules; joins are counted, never made.
struct Rules {
    LookAlikeContext context;
    // Starts at 0 in each new object, so a test that counts joins needs a fresh one for each line
    // it tries.
    int joins = 0;

    explicit Rules(uint8_t previousKind = 0, uint8_t nextKind = 0, uint8_t mask = 0, uint16_t flags = 0)
    {
        context.previousKind = previousKind;
        context.nextKind = nextKind;
        context.mask = mask;
        context.shapeFlags = flags;
        context.H = 40;
        context.W = 24;
        // The callback holds this object's address, so the object must not be copied or moved
        // before the rules run: the copy's callback would go on counting in the original.
        // Returning false leaves the line's cells as they were built.
        context.join = [this](LineNode*, std::span<const uint16_t>, bool) {
            ++joins;
            return false;
        };
    }
    // Expects the rules to succeed, so a reading that should fail has to call them directly. The
    // rules change the node in place, and the answer is whatever candidate stands first
    // afterwards.
    uint16_t apply(LineNode* node, bool previousSkipped = false)
    {
        EXPECT_EQ(ApplyThaiLookAlikeRules(node, context, previousSkipped), 1);
        return node->result.candidates[0];
    }
};

// Cells read confidently as the given texts, one after another with 2 blank columns between them;
// the middle cell takes its own readings.
struct Line {
    // Holds the cells that middle points into, so the line has to outlive any use of that pointer.
    LineFixture f;
    LineNode* middle = nullptr;

    // The readings are used only during construction and not kept, so a braced list written in the
    // call is enough.
    Line(std::u16string before, Readings readings, std::u16string after)
    {
        int left = 0;
        // The code only tells a blank from a read cell; a blank ignores the readings passed with
        // it. For a letter and a space before the middle cell, the letter takes columns 0 to 15,
        // the blank 18 to 27 and the middle cell 28 to 43.
        auto add = [&](char16_t code, Readings r) {
            LineNode* n = code == u' ' ? f.addCell(0, left, left + 9, 30, true) : addRead(f, left, left + 15, 0, 29, r);
            left += code == u' ' ? 10 : 18;
            return n;
        };
        for (char16_t c : before)
            add(c, {{cls(c), 800}});
        // Code 0 is not a space, so the middle cell is always a read cell. It has to be added
        // between the two loops, since the columns are handed out from left to right.
        middle = add(0, readings);
        for (char16_t c : after)
            add(c, {{cls(c), 800}});
    }
};

TEST(ThaiLookAlikeRules, BarsAndRingsTakeTheKindOfTheirNeighbours)
{
    struct Case {
        const char* what;
        std::u16string before;
        Readings readings;
        std::u16string after;
        // These go into the context as written and are not worked out from the texts, so a changed
        // neighbour in before or after needs its kind changed here as well.
        uint8_t pk, nk, mask;
        char16_t expected;
    };
    // Neighbours outweigh distance in the two O cases: a 0 at 1500 wins between digits, while a
    // closer 0 at 1000 loses between letters.
    const Case cases[] = {
        {"a bar between digits without a 1 candidate", u"2", {{cls(u'|'), 900}}, u"5", 8, 8, 8, u'1'},
        {"a bar between digits with a 1 candidate", u"2", {{cls(u'|'), 900}, {cls(u'1'), 1500}}, u"5", 8, 8, 8, u'1'},
        {"a bar between letters takes its first bar letter", u"a", {{cls(u'|'), 900}, {cls(u'I'), 1500}}, u"b", 3, 3, 1,
            u'I'},
        {"an O between digits", u"2", {{cls(u'O'), 900}, {cls(u'0'), 1500}}, u"5", 8, 8, 8, u'0'},
        {"an O between letters stays", u"a", {{cls(u'O'), 900}, {cls(u'0'), 1000}}, u"b", 3, 3, 1, u'O'},
        {"a Thai zero before a comma after a space", u"\u0E01 ", {{cls(u'\u0E50'), 900}, {cls(u'0'), 1500}}, u",", 0, 0,
            0, u'0'},
        {"an l among digits", u"2", {{cls(u'l'), 900}, {cls(u'1'), 2000}}, u"5", 8, 8, 8, u'1'},
        {"an I after a capital before a small letter", u"B", {{cls(u'I'), 900}, {cls(u'l'), 2000}}, u"a", 5, 3, 1,
            u'l'},
        {"an l between capitals", u"AB", {{cls(u'l'), 1000}, {cls(u'I'), 1400}}, u"C", 5, 5, 1, u'I'},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because the rules reorder the middle cell's candidates.
        Line line(c.before, c.readings, c.after);
        Rules rules(c.pk, c.nk, c.mask);
        EXPECT_EQ(rules.apply(line.middle), cls(c.expected)) << c.what;
    }
    // The doubled distance of a "1" put first without a candidate.
    Line bare(u"2", {{cls(u'|'), 900}}, u"5");
    Rules(8, 8, 8).apply(bare.middle);
    // Twice the 900 of the bar it displaced.
    EXPECT_EQ(bare.middle->result.distances[0], 1800);
}

TEST(ThaiLookAlikeRules, SignsFollowTheSharedRulesWithThaiFactors)
{
    struct Case {
        const char* what;
        std::u16string before;
        Readings readings;
        std::u16string after;
        uint8_t pk, nk;
        // Every cell is built with the same box, so a case is narrow only through the flags it
        // passes.
        uint16_t flags;
        char16_t expected;
    };
    // Several cases come in pairs that change one thing. With the best at 1000, E wins at 1400 and
    // loses at 1500; Z with a 2 at 1200 changes between digits and stays between letters. Before
    // g, h becomes an n that was not offered, while before a it stays although n is offered at
    // 900.
    const Case cases[] = {
        // Factor 15 for "t": 10 x 1400 is below 15 x 1000, 10 x 1600 is not.
        {"a narrow [ at the line's end, t close", u"a", {{cls(u'['), 1000}, {cls(u't'), 1400}}, u"", 3, 0, 0x40, u't'},
        {"a narrow [ at the line's end, t far", u"a", {{cls(u'['), 1000}, {cls(u't'), 1600}}, u"", 3, 0, 0x40, u'['},
        {"a wide [ with a close E", u"", {{cls(u'['), 1000}, {cls(u'E'), 1400}}, u"", 0, 0, 0, u'E'},
        {"a Thai promotion gets no extra tenth below 1400", u"", {{cls(u'['), 1000}, {cls(u'E'), 1500}}, u"", 0, 0, 0,
            u'['},
        {"Z between digits", u"1", {{cls(u'Z'), 1000}, {cls(u'2'), 1200}}, u"3", 8, 8, 0, u'2'},
        {"Z after a digit at the line's end beyond its next", u"1", {{cls(u'Z'), 1000}, {cls(u'2'), 1200}}, u".", 8, 0,
            0, u'2'},
        {"Z among letters", u"a", {{cls(u'Z'), 1000}, {cls(u'2'), 1200}}, u"b", 3, 3, 0, u'Z'},
        {"9 after a letter with a close g", u"a", {{cls(u'9'), 1000}, {cls(u'g'), 1400}}, u"", 3, 0, 0, u'g'},
        {"h before g", u"", {{cls(u'h'), 800}, {cls(u'b'), 900}}, u"g", 0, 3, 0, u'n'},
        {"h before a", u"", {{cls(u'h'), 800}, {cls(u'n'), 900}}, u"a", 0, 3, 0, u'h'},
    };
    for (const Case& c : cases) {
        Line line(c.before, c.readings, c.after);
        Rules rules(c.pk, c.nk, 0, c.flags);
        EXPECT_EQ(rules.apply(line.middle), cls(c.expected)) << c.what;
    }
    Line hg(u"", {{cls(u'h'), 800}, {cls(u'b'), 900}}, u"g");
    // The table passes 3 as the next kind for this line, but here both kinds are 0 and the
    // distance must still drop from 800 to 1, so the rule has to find the g in the line itself.
    Rules().apply(hg.middle);
    EXPECT_EQ(hg.middle->result.distances[0], 1) << "the n put first is taken as drawn";
}

TEST(ThaiLookAlikeRules, OnlyABarThatGetsThroughItsRulesTriesTheJoins)
{
    // A "1" without a close "7" ends its rules: never joined with ")" or "<".
    for (const char16_t after : {u')', u'<'}) {
        // Same distances and same second reading as the ring below; only the first reading
        // differs, so that alone must keep the join from being tried.
        Line line(u"", {{cls(u'1'), 900}, {cls(u'('), 1000}}, std::u16string(1, after));
        Rules rules;
        rules.apply(line.middle);
        EXPECT_EQ(rules.joins, 0) << static_cast<char>(after);
    }
    // An "l" whose second reading is "(" before a close ")" is offered as a ring.
    Line ring(u"", {{cls(u'l'), 900}, {cls(u'('), 1000}}, u")");
    Rules rules;
    rules.apply(ring.middle);
    // Exactly one: the refused join must not be offered again, and apply still expects the rules
    // to end in success.
    EXPECT_EQ(rules.joins, 1);
}

TEST(ThaiLookAlikeRules, AOneBetweenDigitsWithAHeavyBarOnALeaningStemIsASeven)
{
    // Three rows of bar over a stem two pixels wide that rises to the right, and an upright stem.
    std::vector<std::string> leaning(15, std::string(14, ' '));
    // Copied while still blank; taken after the next loop it would carry the bar too.
    std::vector<std::string> upright = leaning;
    for (int row = 0; row < 3; ++row)
        leaning[static_cast<size_t>(row)] = std::string(14, '#');
    for (int y = 0; y < 12; ++y) {
        // Row 14 is the bottom one. The stem starts there in columns 0 and 1 and moves one column
        // right per row, reaching columns 11 and 12 in row 3, just under the bar. Replacing two
        // characters by two keeps each row 14 wide.
        leaning[static_cast<size_t>(14 - y)].replace(static_cast<size_t>(y), 2, "##");
        upright[static_cast<size_t>(14 - y)].replace(6, 2, "##");
    }
    for (int row = 0; row < 3; ++row)
        upright[static_cast<size_t>(row)].replace(6, 2, "##");
    for (const auto& [art, expected] : {std::pair {leaning, u'7'}, std::pair {upright, u'1'}}) {
        LineFixture f;
        addRead(f, 0, 13, 0, 14, {{cls(u'2'), 800}});
        // These pointers lead into the strings of art, which must stay unchanged while the cell is
        // being drawn.
        std::vector<const char*> rows;
        for (const std::string& row : art)
            rows.push_back(row.c_str());
        // The cell takes a braced list, which cannot be made from a vector, so the rows are
        // written out and each drawing needs all 15. Starting at column 16, its 14 columns end at
        // 29, two blank columns from either neighbour.
        LineNode* n = f.addArtCell(16,
            {rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], rows[6], rows[7], rows[8], rows[9], rows[10],
                rows[11], rows[12], rows[13], rows[14]});
        n->result.count = 2;
        n->result.candidates[0] = cls(u'1');
        n->result.distances[0] = 1000;
        // The 7 is offered at the same distance in both rounds, so only the drawn stem can decide
        // between them.
        n->result.candidates[1] = cls(u'7');
        n->result.distances[1] = 1200;
        addRead(f, 32, 45, 0, 14, {{cls(u'5'), 800}});
        EXPECT_EQ(Rules(8, 8, 8).apply(n), cls(expected)) << static_cast<char>(expected);
    }
}

TEST(ThaiLookAlikeRules, FiveReadsThreeOnlyFarOffAndOpenToTheLeft)
{
    // A "3": its upper third opens to the left, its right edge is smooth.
    const std::initializer_list<const char*> three = {
        "#########",
        "        #",
        "        #",
        "        #",
        "    #####",
        "        #",
        "        #",
        "        #",
        "        #",
        "        #",
        "        #",
        "#########",
    };
    // A "5": ink at the left edge of every upper row.
    const std::initializer_list<const char*> five = {
        "#########",
        "#        ",
        "#        ",
        "#        ",
        "#########",
        "        #",
        "        #",
        "        #",
        "        #",
        "        #",
        "        #",
        "#########",
    };
    struct Case {
        const char* what;
        // Copying such a list does not copy its rows; they belong to three and five, which
        // therefore have to outlive the cases.
        std::initializer_list<const char*> art;
        uint16_t d0;
        char16_t expected;
    };
    // Each refusal changes one condition of the first case: the distance falls from 2200 to 2100,
    // or the drawing is swapped. The two drawings differ only in the four rows below the top one.
    const Case cases[] = {
        {"a far 5 drawn as a 3", three, 2200, u'3'},
        {"a close 5 is never changed", three, 2100, u'5'},
        {"a 5 whose upper third holds ink at its left edge", five, 2200, u'5'},
    };
    for (const Case& c : cases) {
        LineFixture f;
        LineNode* n = f.addArtCell(0, c.art);
        n->result.count = 2;
        n->result.candidates[0] = cls(u'5');
        n->result.distances[0] = c.d0;
        n->result.candidates[1] = cls(u'3');
        // Kept 100 behind the best so that the candidates stay ranked: a 5 at 2200 has its 3 at
        // 2300.
        n->result.distances[1] = static_cast<uint16_t>(c.d0 + 100);
        Rules rules;
        EXPECT_EQ(rules.apply(n), cls(c.expected)) << c.what;
    }
}

TEST(ThaiLookAlikeRules, AReadingWithoutCodesFails)
{
    LineFixture f;
    // The distance is as good as that of the confident cells above, so the failure must come from
    // the class and not from a doubtful reading.
    LineNode* n = addRead(f, 0, 9, 0, 9, {{2000, 800}});
    Rules rules;
    EXPECT_EQ(ApplyThaiLookAlikeRules(n, rules.context, false), 0);
}

} // namespace
