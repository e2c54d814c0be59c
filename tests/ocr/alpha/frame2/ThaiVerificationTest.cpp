// The check of every Thai cell's reading against its neighbours' kinds: digits among letters, letters
// among digits, the case of Latin letters among others, and the neighbour kinds it weighs by.

#include "ocr/alpha/frame2/thai/ThaiCellVerification.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiLineLevels.h"
#include "tests/ocr/alpha/frame2/ThaiReadCells.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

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
        EXPECT_TRUE(VerifyThaiCellCandidates(thaiModule(), f.line));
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

TEST(ThaiVerification, AReadingWithoutCodesFailsThePass)
{
    LineFixture f;
    addRead(f, 0, 17, 10, 29, {{cls(u'\u0E01'), 800}});
    addRead(f, 20, 37, 10, 29, {{2000, 800}});
    EXPECT_FALSE(VerifyThaiCellCandidates(thaiModule(), f.line));
}

} // namespace
