// The Hindi class ranges and level references, the candidate moves on the module's record of ten,
// and the typical glyph size of a line of tiny cells.

#include "ocr/alpha/frame2/hindi/HindiCandidates.h"
#include "ocr/alpha/frame2/hindi/HindiCellClassification.h"
#include "ocr/alpha/frame2/hindi/HindiClassTests.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace {

// Checks how the Hindi module sorts class numbers into ranges and reference sets, how it reorders
// a cell's candidates, and how it measures glyph sizes. Candidate tests write a record as codes
// with distances, change it through one or more calls, and turn it back into text, so an expected
// order reads as a string. Candidates and distances are parallel arrays that must move together,
// and the count bounds both.
CellCandidateBlock record(std::initializer_list<std::pair<char16_t, uint16_t>> candidates)
{
    CellCandidateBlock r;
    for (const auto& [code, distance] : candidates) {
        r.candidates[r.count] = HindiSingleClass(code);
        // The count is raised last, after both arrays were written at the same index. Nothing here
        // limits it, so a caller may pass ten pairs at the most.
        r.distances[r.count++] = distance;
    }
    return r;
}

std::u16string classes(const CellCandidateBlock& r)
{
    std::u16string out;
    // The table covers classes of a single code, so a record with composed classes, which lie
    // above 161, cannot be shown this way.
    for (int i = 0; i < r.count; ++i)
        out += kHindiSingleCodes[r.candidates[i]];
    return out;
}

TEST(HindiClassTests, RangesAndTheClassOfACode)
{
    // These are checked at compile time. The 52 Latin letters take classes 0 to 51, which puts the
    // digit 0 at 52 and the digit 9 at 61.
    static_assert(HindiSingleClass(u'a') == 0 && HindiSingleClass(u'0') == 52 && HindiSingleClass(u'|') == 93);
    static_assert(HindiSingleClass(u'\u0905') == 96 && HindiSingleClass(u'\u0966') == 152);
    static_assert(HindiSingleClass(u'\u0929') == kNoHindiClass, "no class of its own");
    // Each range is tested at both ends and just outside them: digits 52 to 61, signs 62 to 95,
    // Devanagari from 96, with its own digits at 152 to 161.
    EXPECT_TRUE(IsAsciiDigitClass(52) && IsAsciiDigitClass(61) && !IsAsciiDigitClass(51) && !IsAsciiDigitClass(62));
    EXPECT_TRUE(IsSignClass(62) && IsSignClass(95) && !IsSignClass(61) && !IsSignClass(96));
    EXPECT_TRUE(IsDevanagariClass(96) && IsDevanagariClass(2527) && !IsDevanagariClass(95));
    EXPECT_TRUE(IsDevanagariDigitClass(152) && IsDevanagariDigitClass(161) && !IsDevanagariDigitClass(151)
        && !IsDevanagariDigitClass(162));
}

TEST(HindiClassTests, LevelReferences)
{
    for (const char16_t c : std::u16string(u"abdeghkmnquyABDEFGHKMNQRTUY2345689\u0905\u0915\u0938\u0950\u0964\u0967"))
        EXPECT_TRUE(IsLevelReferenceClass(HindiSingleClass(c))) << static_cast<int>(c);
    for (const char16_t c : std::u16string(u"cfilopstCIJLOPSZ017&.(\u090D\u0910\u0939\u093D\u0966"))
        EXPECT_FALSE(IsLevelReferenceClass(HindiSingleClass(c))) << static_cast<int>(c);
    // The body references add the round and short letters and the ampersand, never a bare stroke.
    for (const char16_t c : std::u16string(u"coszCOS0&a\u0915"))
        EXPECT_TRUE(IsBodyReferenceClass(HindiSingleClass(c))) << static_cast<int>(c);
    for (const char16_t c : std::u16string(u"fijlptJL17.\u0966"))
        EXPECT_FALSE(IsBodyReferenceClass(HindiSingleClass(c))) << static_cast<int>(c);
    // Composed classes: the bare stem half forms are no references, a full cluster is one.
    const int32_t halfGa = HindiStringToClass(u"\u0917\u094D\u200D");
    const int32_t kaWithAa = HindiStringToClass(u"\u0915\u093E");
    // The lookup returns a signed 32-bit value. It is checked before the casts below, because a
    // negative one would wrap to a large class number and the tests would pass for the wrong
    // reason.
    ASSERT_GT(halfGa, 161);
    ASSERT_GT(kaWithAa, 161);
    EXPECT_FALSE(IsLevelReferenceClass(static_cast<uint16_t>(halfGa)));
    EXPECT_FALSE(IsLevelReferenceClass(2527));
    EXPECT_FALSE(IsBodyReferenceClass(static_cast<uint16_t>(kaWithAa)));
}

TEST(HindiCandidates, PromoteMovesAPresentClassAndAnswersWhetherItIsFirst)
{
    CellCandidateBlock r = record({{u'l', 1000}, {u'1', 1200}, {u'|', 1300}});
    EXPECT_EQ(hindi::PromoteCandidate(r, HindiSingleClass(u'|')), 1);
    EXPECT_EQ(classes(r), u"|l1");
    // The distance travels with its class, so after a promotion the first distance (1300) may be
    // larger than the next (1000) and the list is no longer sorted.
    EXPECT_EQ(r.distances[0], 1300);
    EXPECT_EQ(hindi::PromoteCandidate(r, HindiSingleClass(u'|')), 1) << "already first";
    EXPECT_EQ(hindi::PromoteCandidate(r, HindiSingleClass(u'I')), 0);
    EXPECT_EQ(classes(r), u"|l1");
    // This takes an index, not a class: entry 2 of "|l1" is "1", and the two before it move down
    // one place.
    hindi::MoveCandidateToFront(r, 2);
    EXPECT_EQ(classes(r), u"1|l");
}

TEST(HindiCandidates, PromoteIfCloseWeighsTheFactorAndTheBestDistance)
{
    struct Case {
        uint16_t best;
        uint16_t other;
        int factor;
        bool moves;
    };
    // The factor counts tenths of the best distance, and an exact tie does not move. A best of
    // 1500 is above the 1400 limit, so factor 11 stays 11: 16490 < 16500 moves, 16500 does not.
    const Case cases[] = {
        {2000, 2999, 15, true}, // 29990 < 30000
        {2000, 3000, 15, false},
        {1000, 1599, 15, true}, // below 1400 the factor is one more: 15990 < 16000
        {1000, 1600, 15, false},
        {1500, 1649, 11, true},
        {1500, 1650, 11, false},
    };
    for (const Case& c : cases) {
        CellCandidateBlock r = record({{u'[', c.best}, {u'E', c.other}});
        EXPECT_EQ(hindi::PromoteCandidateIfClose(r, HindiSingleClass(u'E'), c.factor), c.moves ? 1 : 0)
            << c.best << " " << c.other;
        EXPECT_EQ(r.candidates[0], HindiSingleClass(c.moves ? u'E' : u'['));
    }
}

TEST(HindiCandidates, PromoteOrInsertKeepsTenCandidates)
{
    CellCandidateBlock full = record({{u'a', 100}, {u'b', 200}, {u'c', 300}, {u'd', 400}, {u'e', 500}, {u'f', 600},
        {u'g', 700}, {u'h', 800}, {u'i', 900}, {u'j', 1000}});
    // The record is full, so the new class pushes out the last one, "j". It borrows the best
    // distance, which leaves 100 in the first two places and 900 in the tenth.
    EXPECT_EQ(hindi::PromoteOrInsertCandidate(full, HindiSingleClass(u'0')), 1);
    EXPECT_EQ(full.count, 10);
    EXPECT_EQ(classes(full), u"0abcdefghi");
    EXPECT_EQ(full.distances[0], 100) << "the former best distance";
    EXPECT_EQ(full.distances[9], 900);

    CellCandidateBlock three = record({{u'\u0966', 900}, {u'o', 1000}, {u'0', 1100}});
    // The class is already present, so it is moved and not added twice. In the record of two below
    // it is absent, and the count grows to 3.
    hindi::PromoteOrInsertCandidate(three, HindiSingleClass(u'0'));
    EXPECT_EQ(classes(three), u"0\u0966o");
    CellCandidateBlock two = record({{u'\u0966', 900}, {u'o', 1000}});
    hindi::PromoteOrInsertCandidate(two, HindiSingleClass(u'0'));
    EXPECT_EQ(classes(two), u"0\u0966o");
    EXPECT_EQ(two.count, 3);
}

TEST(HindiCandidates, PutFirstTakesTheLastSlotAtDistanceOne)
{
    CellCandidateBlock r = record({{u'-', 900}, {u'_', 1000}, {u'~', 1100}});
    // The new class overwrites the last slot before it moves to the front, so "~" is lost even
    // though the record has room for ten. An empty record gains its first entry instead.
    hindi::PutClassFirst(r, HindiSingleClass(u'.'));
    EXPECT_EQ(classes(r), u".-_");
    EXPECT_EQ(r.distances[0], 1);
    hindi::PutClassFirst(r, HindiSingleClass(u'_'));
    EXPECT_EQ(classes(r), u"_.-");
    EXPECT_EQ(r.distances[0], 1);
    CellCandidateBlock empty;
    hindi::PutClassFirst(empty, HindiSingleClass(u'l'));
    EXPECT_EQ(classes(empty), u"l");
}

TEST(HindiCandidates, TheFirstFittingCandidateByTheHindiTest)
{
    // Bits 0: every class fits, the best distance answers.
    const CellCandidateBlock r = record({{u'o', 1000}, {u'O', 1300}});
    // The last argument is the index to start from, and the result is an index. When nothing fits,
    // the result equals the count, here 2, so callers must compare before they use it.
    EXPECT_EQ(hindi::FindFittingCandidate(r.candidates, r.count, 0, 0), 0);
    EXPECT_EQ(hindi::FittingCandidateDistance(r, 0), 1000u);
    EXPECT_EQ(hindi::FindFittingCandidate(r.candidates, r.count, 0, 1), 1);
    // A small high mark fits neither letter: twice the best.
    EXPECT_EQ(hindi::FindFittingCandidate(r.candidates, r.count, 0x90, 0), 2);
    EXPECT_EQ(hindi::FittingCandidateDistance(r, 0x90), 2000u);
}

TEST(HindiGlyphSizes, ALineOfTinyCellsMeasuresItsHeightOverTheOnesOfHeightOneAndTwo)
{
    LineWorkArea area;
    ASSERT_TRUE(CreateLineWorkArea(area, 100, 50));
    HindiLineNode* block = InsertBlockNode(area, nullptr, nullptr, {}, 0);
    HindiLineNode* line = InsertTextLineNode(area, block, nullptr, nullptr, {}, 0);
    HindiLineNode* last = nullptr;
    int16_t x = 0;
    for (const int16_t h : {1, 2, 2, 3, 4}) {
        // Edges are inclusive, so a top of h - 1 over a bottom of 0 gives height h. Passing the
        // previous node keeps the cells in reading order, and the step of 4 leaves two free
        // columns between them.
        last
            = InsertCharNode(area, line, last, nullptr, LineBox {x, static_cast<int16_t>(h - 1), int16_t(x + 1), 0}, 0);
        x = static_cast<int16_t>(x + 4);
    }
    int32_t W = 0;
    int32_t H = 0;
    EstimateGlyphSizes(line, W, H);
    // Heights 3 and 4 are left out of the mean. The sum 5 over 3 cells is an integer division, so
    // the expected height is 1.
    EXPECT_EQ(H, 5 / 3) << "a = 1: the mean of heights 1, 2 and 2";
    ReleaseLineWorkArea(area);
}

} // namespace
