// The check of every Thai cell's reading against its neighbours' kinds: digits among letters, letters
// among digits, the case of Latin letters among others, and the neighbour kinds it weighs by.

#include "ocr/alpha/frame2/thai/ThaiCellVerification.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiLineLevels.h"
#include "tests/ocr/alpha/frame2/ThaiReadCells.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

uint16_t cls(char16_t code)
{
    return ThaiUnicodeToClass(code);
}

using Readings = std::initializer_list<std::pair<uint16_t, uint16_t>>;

// Three body-band cells read confidently as the given class around a middle cell with its readings;
// every cell's shape measured as body.
struct Surrounded {
    LineFixture f;
    ThaiWorkPair pair;
    LineNode* middle = nullptr;

    Surrounded(uint16_t before, uint16_t after, Readings readings, uint16_t flags = kThaiShapeBody)
    {
        int left = 0;
        auto add = [&](Readings r) {
            LineNode* n = addRead(f, left, left + 17, 10, 29, r);
            n->positionFlags = kThaiShapeBody;
            n->positionWeight = kThaiShapeStateMeasured;
            left += 20;
            return n;
        };
        add({{before, 800}});
        add({{before, 800}});
        middle = add(readings);
        middle->positionFlags = static_cast<int16_t>(flags);
        add({{after, 800}});
        EXPECT_TRUE(VerifyThaiCellCandidates(thaiModule(), pair, f.area, f.line, 20, 18, false));
    }
    uint16_t best() const { return middle->result.candidates[0]; }
};

TEST(ThaiVerification, AReadingOfAnotherKindThanItsNeighboursGivesWayToACloseOne)
{
    const uint16_t koKai = cls(u'\u0E01');
    const uint16_t ngoNgu = cls(u'\u0E07');
    const uint16_t six = cls(u'\u0E56');
    const uint16_t one = cls(u'\u0E51');
    struct Case {
        const char* what;
        uint16_t around;
        Readings readings;
        uint16_t best;
    };
    const Case cases[] = {
        {"a digit among letters with a letter within 15 per cent", koKai, {{six, 1500}, {ngoNgu, 1700}}, ngoNgu},
        {"a digit among letters with a letter farther off", koKai, {{six, 1500}, {ngoNgu, 1800}}, six},
        {"a close digit reading gives way less readily", koKai, {{six, 1000}, {ngoNgu, 1200}}, six},
        {"a digit among digits", one, {{six, 1500}, {ngoNgu, 1510}}, six},
        {"a letter among digits", one, {{ngoNgu, 1500}, {six, 1600}}, six},
        {"a letter among letters", koKai, {{ngoNgu, 1500}, {six, 1510}}, ngoNgu},
        {"a capital among small letters without its small form takes it", cls(u'a'), {{cls(u'O'), 900}}, cls(u'o')},
    };
    for (const Case& c : cases) {
        const Surrounded s(c.around, c.around, c.readings);
        EXPECT_EQ(s.best(), c.best) << c.what;
        EXPECT_EQ(s.middle->contextMark, 1) << c.what;
    }
    // A capital that differs from its small letter by more than size stays, unverified.
    const Surrounded k(cls(u'a'), cls(u'e'), {{cls(u'K'), 900}, {cls(u'k'), 1200}});
    EXPECT_EQ(k.best(), cls(u'K'));
    EXPECT_EQ(k.middle->contextMark, 0);
    // A small letter among capitals takes a close capital that fits the cell.
    const Readings smallK = {{cls(u'k'), 1000}, {cls(u'K'), 1100}};
    EXPECT_EQ(Surrounded(cls(u'A'), cls(u'B'), smallK, kThaiShapeAbove).best(), cls(u'K'));
    EXPECT_EQ(Surrounded(cls(u'A'), cls(u'B'), smallK, kThaiShapeBody).best(), cls(u'k'));
}

TEST(ThaiVerification, NeighbourKindsPassOverBarsAndFallBackAcrossThem)
{
    LineFixture f;
    LineNode* letter = addRead(f, 0, 17, 10, 29, {{cls(u'\u0E01'), 800}});
    addRead(f, 20, 22, 10, 29, {{cls(u'l'), 800}});
    LineNode* node = addRead(f, 30, 47, 10, 29, {{cls(u'\u0E56'), 800}});
    LineNode* digit = addRead(f, 50, 67, 10, 29, {{cls(u'2'), 800}});
    ThaiNeighbourKinds k = FindThaiNeighbourKinds(node, node->previous, node->next);
    EXPECT_EQ(k.previous, kThaiKindOther);
    EXPECT_TRUE(k.previousSkipped);
    EXPECT_EQ(k.next, kThaiKindDigit);
    EXPECT_FALSE(k.fellBack);
    // A sign tells no kind; with none on either side the bars themselves answer.
    letter->result.candidates[0] = cls(u'.');
    digit->result.candidates[0] = cls(u'?');
    k = FindThaiNeighbourKinds(node, node->previous, node->next);
    EXPECT_TRUE(k.fellBack);
    EXPECT_EQ(k.previous, kThaiKindSmall);
    EXPECT_EQ(k.next, 0);
}

// A line of cells read as the given texts, 2 columns apart and 20 rows high; verified at H 20.
struct SignLine {
    LineFixture f;
    ThaiWorkPair pair;
    std::vector<LineNode*> cells;
    int left = 0;

    LineNode* add(Readings readings, int width = 12, int bottom = 0, int top = 19)
    {
        cells.push_back(addRead(f, left, left + width - 1, bottom, top, readings));
        left += width + 2;
        return cells.back();
    }
    void addText(std::u16string_view text)
    {
        for (const char16_t c : text) {
            if (c == u' ') {
                cells.push_back(f.addCell(0, left, left + 7, 20, true));
                left += 10;
            } else {
                add({{cls(c), 800}});
            }
        }
    }
    bool verify() { return VerifyThaiCellCandidates(thaiModule(), pair, f.area, f.line, 20, 12, false); }
};

TEST(ThaiVerification, SignsAreReReadFromTheirCells)
{
    // A short dash reads "." unless the line holds an address.
    for (const std::u16string_view text : {u"ab ", u"www "}) {
        SignLine line;
        line.addText(text);
        LineNode* dash = line.add({{cls(u'-'), 800}, {cls(u'~'), 1500}}, 5, 8, 12);
        ASSERT_TRUE(line.verify());
        EXPECT_EQ(dash->result.candidates[0], cls(text == u"ab " ? u'.' : u'-'))
            << std::string(text.begin(), text.end());
    }
    // A tall upright slash after "Te" at a word's end is the "l" of "Tel"; so is a "(" nothing closes.
    for (const char16_t sign : {u'/', u'('}) {
        SignLine line;
        line.addText(u"Te");
        LineNode* bar = line.add({{cls(sign), 800}, {cls(u'l'), 1500}}, 4);
        ASSERT_TRUE(line.verify());
        EXPECT_EQ(bar->result.candidates[0], cls(u'l')) << static_cast<char>(sign);
    }
    // A "." twice as high as wide and more is a comma.
    SignLine stop;
    LineNode* tall = stop.add({{cls(u'.'), 800}, {cls(u','), 1500}}, 3, 0, 7);
    ASSERT_TRUE(stop.verify());
    EXPECT_EQ(tall->result.candidates[0], cls(u','));
}

TEST(ThaiVerification, TheColonAndSemicolonTestsReadTheCellsInk)
{
    // Two parts of three rows: the semicolon is a colon.
    SignLine semicolon;
    LineNode* s = semicolon.f.addArtCell(0, {"###", "###", "###", "   ", "   ", "###", "###", "###"});
    s->result.count = 2;
    s->result.candidates[0] = cls(u';');
    s->result.distances[0] = 1000;
    s->result.candidates[1] = cls(u':');
    s->result.distances[1] = 1200;
    ASSERT_TRUE(semicolon.verify());
    EXPECT_EQ(s->result.candidates[0], cls(u':'));
    // A colon of flat strokes at least 10 wide is sara a.
    SignLine flat;
    LineNode* c = flat.f.addArtCell(
        0, {"############", "############", "            ", "            ", "############", "############"});
    c->result.count = 2;
    c->result.candidates[0] = cls(u':');
    c->result.distances[0] = 1000;
    c->result.candidates[1] = cls(u'\u0E30');
    c->result.distances[1] = 1800;
    ASSERT_TRUE(flat.verify());
    EXPECT_EQ(c->result.candidates[0], cls(u'\u0E30'));
    // A colon without a cell bitmap skips its test, and the cells after it are still weighed.
    SignLine bare;
    bare.add({{cls(u':'), 800}});
    bare.addText(u"2");
    LineNode* bar = bare.add({{cls(u'|'), 900}});
    bare.addText(u"5");
    ASSERT_TRUE(bare.verify());
    EXPECT_EQ(bar->contextMark, 1);
    EXPECT_EQ(bar->result.candidates[0], cls(u'1'));
}

TEST(ThaiVerification, AReadingWithoutCodesFailsThePass)
{
    LineFixture f;
    addRead(f, 0, 17, 10, 29, {{cls(u'\u0E01'), 800}});
    addRead(f, 20, 37, 10, 29, {{2000, 800}});
    ThaiWorkPair pair;
    EXPECT_FALSE(VerifyThaiCellCandidates(thaiModule(), pair, f.area, f.line, 20, 18, false));
}

} // namespace
