// The joining of Devanagari pieces into one character: the classes the rules name, the consonant
// families, the ink tests at the join (never reading outside a cell), the zone kinds of a joined
// pair and the walk's joins, trials and keeps read through the trained classifier.

#include "ocr/alpha/frame2/hindi/HindiConjunctComposition.h"
#include "ocr/alpha/frame2/hindi/HindiCharacterCuts.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace hindi_conjunct_classes;

TEST(HindiConjunctClasses, TheNamedClassesAndFamiliesHoldTheirSequences)
{
    struct Named {
        uint16_t cls;
        const char16_t* sequence;
    };
    for (const Named n : {Named {kHalfGa, u"\u0917\u094D\u200D"}, Named {kHalfPa, u"\u092A\u094D\u200D"},
             Named {kHalfSha, u"\u0936\u094D\u200D"}, Named {kHalfSa, u"\u0938\u094D\u200D"},
             Named {kRaVirama, u"\u0930\u094D"}, Named {kRaHalfI, u"\u0930\u094D\u200D\u093F"},
             Named {kPaTa, u"\u092A\u094D\u0924"}, Named {kNaVirama, u"\u0928\u094D"},
             Named {kNnnaVirama, u"\u0929\u094D"}, Named {kRaI, u"\u0930\u093F"},
             Named {kTaForms[5], u"\u0924\u094D\u200D\u093F"}, Named {kBaHalfI, u"\u092C\u094D\u200D\u093F"},
             Named {213, u"\u0916\u0901"}, Named {229, u"\u0916\u094D"}, Named {1325, u"\u0930\u094D\u0916"},
             Named {2471, u"\u0930\u094D\u091C\u094D\u091E\u093E"}, Named {2389, u"\u0932\u094D\u0930\u0940\u0902"},
             Named {2468, u"\u0930\u094D\u0915\u094D\u0930\u093F"}}) {
        EXPECT_EQ(HindiStringToClass(n.sequence), n.cls) << n.cls;
    }
    struct Family {
        uint16_t cls;
        int family;
    };
    for (const Family f : {Family {113, 1}, Family {229, 1}, Family {2269, 1}, Family {119, 2}, Family {2293, 2},
             Family {139, 3}, Family {2368, 3}, Family {112, 4}, Family {718, 4}, Family {2264, 4}, Family {114, 0},
             Family {2265, 0}, Family {40, 0}}) {
        EXPECT_EQ(HindiConsonantFamily(f.cls), f.family) << f.cls;
    }
}

// A's last column holds ink in the rows given (from the bottom).
LineNode* addBlock(LineFixture& f, int left, int width, int height, int bottom = 0)
{
    LineNode* n = f.add(left, bottom + height - 1, left + width - 1, bottom);
    n->cellBitmap = new uint8_t[static_cast<size_t>(width * height)];
    std::fill_n(n->cellBitmap, width * height, uint8_t {255});
    return n;
}

void ink(LineNode* n, int x, int y)
{
    n->cellBitmap[(y - n->box.bottom) * n->box.width() + (x - n->box.left)] = 0;
}

TEST(HindiJoinTests, InkAtTheJoinIsSoughtInTheSharedRowsBelowTheTopOne)
{
    LineFixture f;
    LineNode* a = addBlock(f, 0, 6, 8);
    LineNode* b = addBlock(f, 6, 3, 8);
    EXPECT_FALSE(TestInkAtJoin(a, b));
    ink(a, 5, 7); // the top shared row is not looked at
    EXPECT_FALSE(TestInkAtJoin(a, b));
    ink(a, 5, 3);
    EXPECT_TRUE(TestInkAtJoin(a, b));
    EXPECT_FALSE(TestInkAtJoin(b, a)) << "b does not start right of a";
    // A piece that starts two columns past a: the column before it lies outside a's cell.
    LineNode* far = addBlock(f, 8, 3, 8);
    EXPECT_FALSE(TestInkAtJoin(a, far));
}

// Two bodies meeting at columns 5 and 6; a kha's strokes must meet within its stroke thickness of
// the lowest shared row, the other families' anywhere.
TEST(HindiJoinTests, BodiesTouchInInkAndAKhaOnlyLow)
{
    LineFixture f;
    LineNode* a = addBlock(f, 0, 6, 12);
    LineNode* b = addBlock(f, 6, 6, 12);
    a->devanagari.bodyZone = ZoneBox {0, 5, 9, 0};
    b->devanagari.bodyZone = ZoneBox {6, 11, 9, 0};
    a->devanagari.strokeThickness = 2;
    ink(a, 5, 5);
    ink(b, 6, 5);
    for (int mode = 1; mode <= 4; ++mode)
        EXPECT_EQ(TestBodiesTouch(a, b, mode), mode != 1) << mode;
    ink(a, 5, 1);
    ink(b, 6, 1);
    EXPECT_TRUE(TestBodiesTouch(a, b, 1));
    // A body box reaching past the cell (after a merge) reads background there.
    LineNode* c = addBlock(f, 20, 4, 12);
    LineNode* d = addBlock(f, 30, 4, 12);
    c->devanagari.bodyZone = ZoneBox {20, 29, 11, 0};
    d->devanagari.bodyZone = ZoneBox {30, 33, 11, 0};
    EXPECT_FALSE(TestBodiesTouch(c, d, 2));
    d->devanagari.bodyZone.reset();
    EXPECT_FALSE(TestBodiesTouch(a, d, 2));
}

TEST(HindiJoinTests, AJoinedPairKeepsTheZonesOfBoth)
{
    struct Case {
        uint8_t a;
        uint8_t b;
        uint8_t joined;
    };
    for (const Case c : {Case {kPieceWithUpperZone, kPieceWithLowerZone, kPieceWithBothZones},
             Case {kPieceWithUpperZone, kPieceWithoutZones, kPieceWithUpperZone},
             Case {kPieceWithoutZones, kPieceWithLowerZone, kPieceWithLowerZone},
             Case {kLeftCutPiece, kPieceWithoutZones, kPieceWithoutZones},
             Case {kPieceWithoutZones, kPieceWithBothZones, kPieceWithBothZones}}) {
        LineFixture f;
        LineNode* a = f.add(0, 9, 4, 0);
        f.add(5, 9, 9, 0)->devanagari.pieceKind = c.b;
        a->devanagari.pieceKind = c.a;
        MergeZoneKinds(a);
        EXPECT_EQ(a->devanagari.pieceKind, c.joined) << int {c.a} << " + " << int {c.b};
    }
}

// A line of pieces drawn as blocks of ink, read by the trained classifier when joined.
struct ComposeLine {
    ClassifierContext context;
    LineFixture f;
    const std::vector<uint16_t>& masks = hindiModule().classMasks();

    ComposeLine() { EXPECT_TRUE(hindiModule().createWorkObject(context)); }

    // A piece reading the class, inked over its whole box save a blank left column.
    LineNode* piece(uint16_t cls, int left, int width, int height, uint8_t kind = kPieceWithoutZones, int bottom = 0)
    {
        LineNode* n = addBlock(f, left, width, height, bottom);
        for (int y = bottom; y < bottom + height; ++y) {
            for (int x = left + 1; x < left + width; ++x)
                ink(n, x, y);
        }
        n->result.count = 1;
        n->result.candidates[0] = cls;
        n->result.distances[0] = 900;
        n->devanagari.pieceKind = kind;
        return n;
    }
    int compose() { return ComposeHindiConjuncts(context, f.line, f.area, 20, 24, 20, masks, 7); }
};

TEST(HindiConjunctComposition, AnEmptyLineAndALoneNodeAreLeftAsTheyAre)
{
    ComposeLine empty;
    EXPECT_EQ(empty.compose(), 1);
    ComposeLine one;
    one.piece(HindiCodeToClass(u'\u0915'), 0, 10, 20);
    EXPECT_EQ(one.compose(), 1);
    EXPECT_EQ(one.f.childCount(), 1);
}

// A letter and a tall narrow stem touching it in ink become one cell, read anew; a stem followed by
// "L" is only tried, which a piece without an upper zone never is.
TEST(HindiConjunctComposition, ADetachedStemJoinsItsLetterUnlessAnLFollows)
{
    for (const bool lAfter : {false, true}) {
        ComposeLine line;
        LineNode* a = line.piece(HindiCodeToClass(u'\u0915'), 0, 12, 20);
        line.piece(HindiCodeToClass(u'I'), 12, 3, 20);
        if (lAfter)
            line.piece(HindiCodeToClass(u'L'), 20, 10, 20);
        ASSERT_EQ(line.compose(), 1);
        EXPECT_EQ(line.f.childCount(), lAfter ? 3 : 1) << lAfter;
        if (lAfter)
            continue;
        EXPECT_EQ(a->box.right, 14);
        EXPECT_EQ(a->finalFlag, 1);
        EXPECT_GT(a->result.count, 0);
        EXPECT_EQ(a->pixelCount, 11 * 20 + 2 * 20);
    }
}

// A split-off ra reading half sa among its next three candidates is only tried, and a trial needs
// both body boxes; without that candidate it joins whatever the reading. Only the candidates the
// record counts are looked at: a half sa left behind past the count is none.
TEST(HindiConjunctComposition, ASplitOffRaWithAHalfSaCandidateIsOnlyTried)
{
    struct Case {
        uint16_t count;
        bool halfSa;
        int children;
    };
    for (const Case c : {Case {3, false, 1}, Case {3, true, 2}, Case {2, true, 1}}) {
        ComposeLine line;
        LineNode* ra = line.piece(HindiCodeToClass(u'\u0930'), 0, 8, 20, kLeftCutPiece);
        line.piece(HindiCodeToClass(u'\u0915'), 8, 12, 20);
        ra->result.count = c.count;
        ra->result.candidates[1] = HindiCodeToClass(u'\u0915');
        ra->result.candidates[2] = c.halfSa ? kHalfSa : HindiCodeToClass(u'\u0935');
        ASSERT_EQ(line.compose(), 1);
        EXPECT_EQ(line.f.childCount(), c.children) << c.count << " " << c.halfSa;
    }
}

// The i sign drawn left of its consonant reads as "f" at a word's start; with the upper zone of its
// hook it joins the consonant after it, without one it is left alone.
TEST(HindiConjunctComposition, AnISignBeforeItsConsonantJoinsItWhenItHasAnUpperZone)
{
    for (const bool upper : {true, false}) {
        ComposeLine line;
        LineNode* sign = line.piece(HindiCodeToClass(u'f'), 0, 5, 26);
        line.piece(HindiCodeToClass(u'\u0915'), 5, 12, 20);
        if (upper)
            sign->devanagari.upperZone = ZoneBox {0, 4, 25, 20};
        ASSERT_EQ(line.compose(), 1);
        EXPECT_EQ(line.f.childCount(), upper ? 1 : 2) << upper;
    }
}

// Two comma strokes high beside a letter make one double quotation mark; low on the line they are
// tried, and kept apart.
TEST(HindiConjunctComposition, TwoRaisedCommaStrokesJoinAndLowOnesStayApart)
{
    for (const bool raised : {true, false}) {
        ComposeLine line;
        line.piece(HindiCodeToClass(u'\u0915'), 0, 12, 24);
        const int bottom = raised ? 16 : 0;
        LineNode* a = line.piece(HindiCodeToClass(u','), 16, 3, 8, kPieceWithoutZones, bottom);
        line.piece(HindiCodeToClass(u','), 20, 3, 8, kPieceWithoutZones, bottom);
        ASSERT_EQ(line.compose(), 1);
        EXPECT_EQ(line.f.childCount(), raised ? 2 : 3) << raised;
        const uint16_t quote = HindiCodeToClass(u'"');
        const bool quoteRead = std::find(a->result.candidates, a->result.candidates + a->result.count, quote)
            != a->result.candidates + a->result.count;
        if (raised && quoteRead)
            EXPECT_EQ(a->result.candidates[0], quote);
    }
}

// Two tall bars after a space that follows a letter, at a word end, are a double danda.
TEST(HindiConjunctComposition, TwoBarsAfterASpaceBecomeADoubleDanda)
{
    ComposeLine line;
    line.piece(HindiCodeToClass(u'\u0915'), 0, 12, 24);
    line.f.addCell(0, 13, 17, 24, true);
    LineNode* a = line.piece(HindiCodeToClass(u'\u0964'), 18, 3, 22);
    line.piece(HindiCodeToClass(u'|'), 22, 3, 22);
    ASSERT_EQ(line.compose(), 1);
    EXPECT_EQ(line.f.childCount(), 3);
    EXPECT_EQ(a->box.right, 24);
    const uint16_t dandas = HindiCodeToClass(u'\u0965');
    const bool read = std::find(a->result.candidates, a->result.candidates + a->result.count, dandas)
        != a->result.candidates + a->result.count;
    EXPECT_EQ(a->result.candidates[0] == dandas, read);
}

// A word space is no part of a glyph: a reading that always joins its successor leaves a space
// after it alone (the space's mask is all ink).
TEST(HindiConjunctComposition, AWordSpaceIsNeverJoined)
{
    ComposeLine line;
    line.piece(kRaHalfI, 0, 10, 20);
    LineNode* space = line.f.addCell(0, 10, 16, 20, true);
    space->cellBitmap = new uint8_t[7 * 20]();
    line.piece(kRaHalfI, 17, 10, 20);
    line.piece(HindiCodeToClass(u'\u0915'), 27, 12, 20);
    ASSERT_EQ(line.compose(), 1);
    EXPECT_EQ(line.f.childCount(), 3);
    EXPECT_EQ(line.f.line->firstChild->next->spaceFlag, 1);
}

} // namespace
