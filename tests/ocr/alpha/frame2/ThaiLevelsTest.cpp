// The Thai line's geometry: its four levels, every cell's shape flags against them, the promotion
// of the candidate that fits a cell's shape, and the class sets the geometry and later passes read.

#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiLineLevels.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"
#include "tests/ocr/alpha/frame2/ThaiReadCells.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <utility>

namespace {

constexpr uint16_t kKoKai = 98; // U+0E01, a body-band consonant

uint16_t cls(char16_t code)
{
    return ThaiUnicodeToClass(code);
}

// Body-band consonants from row 10 to 29, a tall one to 37 and one descending to row 4.
void addLevelledLine(LineFixture& f)
{
    for (int i = 0; i < 8; ++i)
        addRead(f, 20 * i, 20 * i + 17, 10, 29, {{kKoKai, 800}, {99, 2000}});
    addRead(f, 160, 177, 10, 37, {{cls(u'\u0E1B'), 800}, {kKoKai, 2000}});
    addRead(f, 180, 197, 10, 37, {{cls(u'\u0E1B'), 800}, {kKoKai, 2000}});
    addRead(f, 200, 217, 4, 29, {{cls(u'\u0E0E'), 800}, {kKoKai, 2000}});
}

TEST(ThaiLineLevels, TopsAndBottomsOfTallCellsGiveTheFourLevels)
{
    LineFixture f;
    addLevelledLine(f);
    LineLevels levels;
    ASSERT_TRUE(EstimateThaiLineLevels(f.line, levels, 20));
    EXPECT_EQ(levels.top, 37);
    EXPECT_EQ(levels.xHeight, 29);
    EXPECT_EQ(levels.baseline, 10);
    EXPECT_EQ(levels.descender, 4);
    // Body-band readings alone show one top level: the top line is raised a third of the body.
    LineFixture body;
    for (int i = 0; i < 6; ++i)
        addRead(body, 20 * i, 20 * i + 17, 10, 29, {{kKoKai, 800}, {99, 2000}});
    ASSERT_TRUE(EstimateThaiLineLevels(body.line, levels, 20));
    EXPECT_EQ(levels.xHeight, 29);
    EXPECT_EQ(levels.top, 35);
    // Unsure readings raise nothing.
    for (LineNode* c = body.line->firstChild; c != nullptr; c = c->next)
        c->result.distances[0] = 1900;
    ASSERT_TRUE(EstimateThaiLineLevels(body.line, levels, 20));
    EXPECT_EQ(levels.top, 29);
    LineFixture empty;
    EXPECT_TRUE(EstimateThaiLineLevels(empty.line, levels, 1));
}

TEST(ThaiLineLevels, ShapeFlagsSayWhereABoxSits)
{
    const LineLevels levels {37, 29, 10, 4};
    struct Case {
        const char* what;
        LineBox box; // left, top, right, bottom
        uint16_t flags;
    };
    const Case cases[] = {
        {"body consonant", {0, 29, 17, 10}, 0x2},
        {"tall consonant", {0, 37, 17, 10}, 0x4},
        {"descending consonant", {0, 29, 17, 4}, 0x8},
        {"tone mark above", {0, 35, 5, 32}, 0x90},
        {"flat stroke at the baseline", {0, 6, 19, 4}, 0x120},
        {"dash in the middle", {0, 20, 9, 18}, 0x220},
        {"narrow stem", {0, 37, 3, 10}, 0x44},
        {"more than the body band", {0, 32, 17, 8}, 0x400},
        {"short cell high in the band", {0, 33, 17, 20}, 0x800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShapeFlagsFromLevels(c.box, levels, 18, 20, false), c.flags) << c.what;
    // A slanted line calls a cell narrow sooner.
    const LineBox leaning {0, 37, 9, 10};
    EXPECT_EQ(ShapeFlagsFromLevels(leaning, levels, 18, 20, false), 0x4);
    EXPECT_EQ(ShapeFlagsFromLevels(leaning, levels, 18, 20, true), 0x44);
}

TEST(ThaiLineLevels, ConfidentCellsAreReferencesAndTheOthersAreMeasuredLocally)
{
    LineFixture f;
    addLevelledLine(f);
    LineNode* mark = addRead(f, 220, 225, 32, 35, {{cls(u'\''), 900}, {cls(u'`'), 950}});
    LineNode* unsure = addRead(f, 240, 257, 10, 29, {{kKoKai, 1000}, {99, 1050}});
    // A reference cell lifted by ten rows (a line that rises) carries the next unsure cell with it;
    // it lies too far off to move the levels of the cells before it.
    LineNode* lifted = addRead(f, 500, 517, 20, 39, {{kKoKai, 800}, {99, 2000}});
    LineNode* liftedUnsure = addRead(f, 520, 537, 20, 39, {{kKoKai, 1000}, {99, 1050}});
    const LineLevels levels {37, 29, 10, 4};
    AssignThaiShapeFlags(f.line, levels, 18, 20, false);
    const LineNode* first = f.line->firstChild;
    EXPECT_EQ(first->positionWeight, kThaiShapeStateReference);
    EXPECT_EQ(first->positionFlags, 2);
    EXPECT_EQ(unsure->positionWeight, kThaiShapeStateMeasured);
    EXPECT_EQ(unsure->positionFlags, 2);
    EXPECT_EQ(mark->positionFlags, 0x90);
    EXPECT_EQ(lifted->positionWeight, kThaiShapeStateReference);
    EXPECT_EQ(liftedUnsure->positionFlags, 2);
    EXPECT_EQ(ShapeFlagsFromLevels(liftedUnsure->box, levels, 18, 20, false), 0); // unfitted it tells nothing
    EXPECT_EQ(ComputeNodeShapeFlags(liftedUnsure->box, lifted, nullptr, levels, 18, 20, false), 2);
    EXPECT_EQ(ComputeNodeShapeFlags(liftedUnsure->box, nullptr, nullptr, levels, 18, 20, false), 0);
}

// A measured cell of the given flags with its ranked candidates.
struct Promoted {
    LineFixture f;
    LineNode* node;

    Promoted(uint16_t flags, std::initializer_list<std::pair<uint16_t, uint16_t>> candidates)
        : node(addRead(f, 0, 17, 10, 29, candidates))
    {
        node->positionFlags = static_cast<int16_t>(flags);
        node->positionWeight = kThaiShapeStateMeasured;
        PromoteFittingCandidate(thaiModule(), node);
    }
    uint16_t best() const { return node->result.candidates[0]; }
};

TEST(ThaiLineLevels, TheCandidateThatFitsTheShapeIsPromotedWhenClose)
{
    // A small high cell takes a fitting sign within 18 tenths of the best, not beyond.
    EXPECT_EQ(Promoted(0x90, {{kKoKai, 1000}, {cls(u'\''), 1700}}).best(), cls(u'\''));
    const Promoted far(0x90, {{kKoKai, 1000}, {cls(u'\''), 1900}});
    EXPECT_EQ(far.best(), kKoKai);
    EXPECT_EQ(far.node->positionWeight, kThaiShapeStateUnfit);
    // No candidate fits: the order stays and the state says so.
    const Promoted none(0x8, {{kKoKai, 1000}, {99, 1100}});
    EXPECT_EQ(none.best(), kKoKai);
    EXPECT_EQ(none.node->positionWeight, kThaiShapeStateUnfit);
    // The best fits: nothing changes.
    const Promoted fits(0x2, {{kKoKai, 1000}, {cls(u'\''), 1010}});
    EXPECT_EQ(fits.best(), kKoKai);
    EXPECT_EQ(fits.node->positionWeight, kThaiShapeStateMeasured);
    // A small letter never gives way to its capital.
    EXPECT_EQ(Promoted(0x4, {{cls(u'o'), 1000}, {cls(u'O'), 1010}}).best(), cls(u'o'));
    // "c" read on a tall cell where "G" fits first ends as a close "C".
    const Promoted c(0x4, {{cls(u'c'), 1000}, {cls(u'G'), 1100}, {cls(u'C'), 1150}});
    EXPECT_EQ(c.best(), cls(u'C'));
    EXPECT_EQ(c.node->result.distances[0], 1099);
    // Without a close "C" the small letter stays.
    EXPECT_EQ(Promoted(0x4, {{cls(u'c'), 1000}, {cls(u'G'), 1100}, {cls(u'C'), 1400}}).best(), cls(u'c'));
}

TEST(ThaiLineLevels, ABodyBandCellHoldsNoMark)
{
    const uint16_t wo = cls(u'\u0E27');
    const auto woSaraI = static_cast<uint16_t>(ThaiCodesToClass(u"\u0E27\u0E34", 2));
    const auto woSaraU = static_cast<uint16_t>(ThaiCodesToClass(u"\u0E27\u0E38", 2));
    EXPECT_TRUE(ThaiClassHasMark(woSaraI));
    EXPECT_FALSE(ThaiClassHasMark(wo));
    EXPECT_EQ(ClassFitsShapeFlags(woSaraI, kThaiShapeBody), 0);
    EXPECT_EQ(ClassFitsShapeFlags(woSaraU, kThaiShapeBody), 0);
    EXPECT_EQ(ClassFitsShapeFlags(wo, kThaiShapeBody), 1);
    EXPECT_EQ(ClassFitsShapeFlags(woSaraI, kThaiShapeAbove), 1);
    // The letter takes the front from wherever it stands, or takes the reading's place.
    const Promoted present(kThaiShapeBody, {{woSaraI, 1600}, {cls(u','), 1700}, {wo, 2400}});
    EXPECT_EQ(present.best(), wo);
    EXPECT_EQ(present.node->result.distances[0], 2400);
    const Promoted absent(kThaiShapeBody, {{woSaraI, 1600}, {cls(u','), 1700}});
    EXPECT_EQ(absent.best(), wo);
    EXPECT_EQ(absent.node->result.distances[0], 1600);
    // A cell that reaches above the mean line keeps its mark.
    EXPECT_EQ(Promoted(kThaiShapeAbove, {{woSaraI, 1600}, {wo, 1650}}).best(), woSaraI);
}

TEST(ThaiLineLevels, OrderingMeasuresTheLineIntoThePair)
{
    LineFixture f;
    addLevelledLine(f);
    LineNode* misread = addRead(f, 220, 225, 32, 35, {{kKoKai, 1000}, {cls(u'\''), 1200}});
    ThaiWorkPair pair;
    ASSERT_TRUE(OrderThaiLineCandidates(thaiModule(), pair, f.line, false, true, false));
    EXPECT_EQ(pair.levels.top, 37);
    EXPECT_EQ(pair.levels.baseline, 10);
    EXPECT_GT(pair.typicalHeight, 10);
    EXPECT_EQ(misread->result.candidates[0], kKoKai); // measuring alone promotes nothing
    ASSERT_TRUE(OrderThaiLineCandidates(thaiModule(), pair, f.line, true, false, false));
    EXPECT_EQ(misread->result.candidates[0], cls(u'\''));
}

TEST(ThaiClassSets, MembershipOfTheFixedSets)
{
    struct Case {
        bool (*test)(uint16_t);
        std::u16string_view in;
        std::u16string_view out;
    };
    const Case cases[] = {
        {IsThaiLevelReferenceClass, u"abgAG29\u0E01\u0E1B", u"copCO017.&\u0E32\u0E45\u0E50\u300A"},
        {IsThaiBodyReferenceClass, u"acoCO0&\u0E01\u0E32", u"fijlptJL17.\u300D"},
        {IsThaiRightPieceClass, u"lnvIV1`^)[]'<|", u"mo(>\u0E01"},
        {IsThaiJoinFriendlyClass, u"cgjC079`(-_,./\\|", u"abm28!\u0E01"},
        {IsThaiWordBreakClass, u"!@#$%&*=+;\"?", u"a.,-\u0E01"},
        {IsCaseLookalikeLetter, u"ckopsvwxzCKOPSVWXZ", u"abAB0\u0E01"},
        {IsThaiZoneExemptSign, u"@#&()-_+;:',./\u300A\u300D", u"a0!\"<|\u0E01"},
        {IsThaiNeighbourSign, u"!\"#$%&()*+,-./:;<=>?@[\\]^_{}\u300A", u"`~'|a0\u0E01"},
        {IsThaiBarOrRing, u"loIOZ01`~'|\u0E50", u"abP2.\u0E01"},
        {IsThaiLetterDigitLookalike, u"bhjloBIJOSZ015|\u0E50", u"acP2.\u0E01"},
        {IsThaiDigitLookalike, u"loIO01\u0E50", u"bZ5|\u0E51"},
    };
    for (const Case& c : cases) {
        for (const char16_t code : c.in)
            EXPECT_TRUE(c.test(cls(code))) << static_cast<int>(code);
        for (const char16_t code : c.out)
            EXPECT_FALSE(c.test(cls(code))) << static_cast<int>(code);
        EXPECT_FALSE(c.test(169));
    }
    for (const char16_t code : std::u16string_view(u"`~!$%^*=[{]};'\",?\\|\u300C\u300D"))
        EXPECT_EQ(ThaiWordEndSignValue(cls(code)), 1) << static_cast<int>(code);
    EXPECT_EQ(ThaiWordEndSignValue(cls(u'/')), 2);
    EXPECT_EQ(ThaiWordEndSignValue(cls(u'.')), 0);
    EXPECT_EQ(ThaiWordEndSignValue(cls(u'a')), 0);
    EXPECT_EQ(ThaiWordEndSignValue(169), 0);
    EXPECT_EQ(ThaiCaseOfClass(cls(u'z')), 0);
    EXPECT_EQ(ThaiCaseOfClass(cls(u'A')), 1);
    EXPECT_EQ(ThaiCaseOfClass(cls(u'5')), 2);
    EXPECT_EQ(ThaiCaseOfClass(1108), 2);
}

} // namespace
