// The Hindi line's candidate ordering (sizes, levels, every cell's bits, the promotion of a fitting
// candidate) and the trimming of doubtful cells at the line's ends.

#include "ocr/alpha/frame2/hindi/HindiLineOrder.h"

#include "ocr/alpha/frame2/ShapeBits.h"
#include "ocr/alpha/frame2/hindi/HindiClassFlags.h"
#include "ocr/alpha/frame2/hindi/HindiClassTests.h"
#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// A text line whose box follows its cells, each read as the given candidates.
struct HindiLine : LineFixture {
    // Candidates are appended in the order given, so the first pair is the cell's reading and
    // distances must be listed in ascending order by the caller. An empty list leaves the cell
    // without a reading, which is what a space needs.
    HindiLineNode* add(LineBox box, std::initializer_list<std::pair<char16_t, uint16_t>> candidates)
    {
        HindiLineNode* n = LineFixture::add(box.left, box.top, box.right, box.bottom);
        for (const auto& [code, distance] : candidates) {
            n->result.candidates[n->result.count] = HindiSingleClass(code);
            n->result.distances[n->result.count] = distance;
            ++n->result.count;
        }
        // Heights grow upwards, so the union takes the larger top and the smaller bottom. The
        // right edge is simply that of the newest cell, with no maximum, so cells have to be added
        // from left to right.
        line->box = n->previous == nullptr ? box
                                           : LineBox {line->box.left, std::max(line->box.top, box.top), box.right,
                                               std::min(line->box.bottom, box.bottom)};
        return n;
    }
    HindiLineNode* space(int16_t left, int16_t right)
    {
        // The box spans 10 to 30 like the letters in these tests, so a space widens the line
        // without changing its height.
        HindiLineNode* s = add(LineBox {left, 30, right, 10}, {});
        s->spaceFlag = 1;
        return s;
    }
};

constexpr uint16_t kLowMark = kShapeBitSmall | kShapeBitLow;

TEST(HindiLineOrder, TheFittingCandidatePromotedWithinTheMargin)
{
    // A low speck read "n" first: "." fits it, "n" does not.
    ASSERT_EQ(hindi::ClassFitsShapeFlags(HindiSingleClass(u'.'), kLowMark), 1);
    // Both assertions guard the premise: if the class tests changed, the promotions below would
    // fail for a reason unrelated to the margin.
    ASSERT_EQ(hindi::ClassFitsShapeFlags(HindiSingleClass(u'n'), kLowMark), 0);
    // Each case sits just inside or outside a limit. A best of 1000 allows up to 1200, so 1190 is
    // promoted and 1210 is not; a best of 1500 allows up to 1650, so 1640 is promoted and 1660 is
    // not.
    struct Case {
        uint16_t best;
        uint16_t fitting;
        bool promoted;
    };
    // Within 11/10 of the best, 12/10 below a best of 1400.
    const Case cases[] = {{1000, 1190, true}, {1000, 1210, false}, {1500, 1640, true}, {1500, 1660, false}};
    for (const Case& c : cases) {
        HindiLine l;
        HindiLineNode* n = l.add(LineBox {0, 12, 4, 10}, {{u'n', c.best}, {u'.', c.fitting}});
        // The flags are set by hand because no line is measured here, and the confidence starts at
        // 128 so that a change to unfit shows.
        n->devanagari.shapeFlags = kLowMark;
        n->devanagari.shapeConfidence = 128;
        PromoteHindiFittingCandidate(n);
        EXPECT_EQ(n->result.candidates[0], HindiSingleClass(c.promoted ? u'.' : u'n')) << c.fitting;
        EXPECT_EQ(n->result.distances[0], c.promoted ? c.fitting : c.best);
        // A fitting candidate beyond the margin does not rescue the cell: the reading stays "n"
        // and is marked unfit.
        EXPECT_EQ(n->devanagari.shapeConfidence, c.promoted ? 128 : kHindiShapeUnfit) << c.fitting;
    }
    // No fitting candidate: the reading stays, marked unfit; a first reading that fits is left alone.
    HindiLine l;
    HindiLineNode* none = l.add(LineBox {0, 12, 4, 10}, {{u'n', 1000}, {u'm', 1010}});
    none->devanagari.shapeFlags = kLowMark;
    none->devanagari.shapeConfidence = 128;
    PromoteHindiFittingCandidate(none);
    EXPECT_EQ(none->result.candidates[0], HindiSingleClass(u'n'));
    EXPECT_EQ(none->devanagari.shapeConfidence, kHindiShapeUnfit);
    // This cell's shape flags are left unset, so "n" counts as fitting although "." is only 10
    // behind, and the confidence keeps its initial 0.
    HindiLineNode* fits = l.add(LineBox {10, 30, 20, 10}, {{u'n', 1000}, {u'.', 1010}});
    PromoteHindiFittingCandidate(fits);
    EXPECT_EQ(fits->result.candidates[0], HindiSingleClass(u'n'));
    EXPECT_EQ(fits->devanagari.shapeConfidence, 0);
}

TEST(HindiLineOrder, MeasuresTheLineAndPromotesOnEveryCell)
{
    HindiLine l;
    // Six equal letters fix the line's measures before the small speck joins them.
    for (int16_t x = 0; x < 120; x += 20)
        l.add(LineBox {x, 30, static_cast<int16_t>(x + 14), 10}, {{u'n', 900}});
    l.space(120, 129);
    // A speck on the baseline read "n" a little better than ".".
    HindiLineNode* speck = l.add(LineBox {130, 13, 133, 10}, {{u'n', 1000}, {u'.', 1100}});
    LineLevels levels {};
    int32_t W = 0;
    int32_t H = 0;
    // Without measuring nothing is known of the cells: every class fits, nothing moves.
    ASSERT_TRUE(hindi::OrderLineCandidates({levels, W, H}, l.line, true, false, false));
    EXPECT_EQ(H, 0);
    EXPECT_EQ(speck->result.candidates[0], HindiSingleClass(u'n'));

    // The second switch measures and the first promotes. Measuring stores levels, sizes and each
    // cell's flags but leaves the candidate order alone, and the later promoting call works from
    // what was stored.
    ASSERT_TRUE(hindi::OrderLineCandidates({levels, W, H}, l.line, false, true, false));
    // Rows 10 to 30 inclusive make 21; the speck's four rows do not pull the height down.
    EXPECT_EQ(H, 21);
    EXPECT_GT(W, 0);
    EXPECT_EQ(levels.baseline, 10);
    EXPECT_EQ(levels.xHeight, 30);
    for (const HindiLineNode* c = l.line->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag != 0) {
            EXPECT_EQ(c->devanagari.shapeFlags, 0);
            continue;
        }
        EXPECT_NE(c->devanagari.shapeFlags, 0);
        EXPECT_EQ(c->devanagari.shapeConfidence, 128);
    }
    EXPECT_EQ(speck->result.candidates[0], HindiSingleClass(u'n'));
    // The same arguments as the first call now move the speck, since its flags are known and 1100
    // lies within 12/10 of 1000. The letters hold a single candidate, so they have nothing to
    // swap.
    ASSERT_TRUE(hindi::OrderLineCandidates({levels, W, H}, l.line, true, false, false));
    EXPECT_EQ(speck->result.candidates[0], HindiSingleClass(u'.'));
    EXPECT_EQ(l.line->firstChild->result.candidates[0], HindiSingleClass(u'n'));
}

TEST(HindiLineOrder, DoubtfulCellsTrimmedFromTheEnds)
{
    // The distances bracket the limits. An unfit letter goes from both ends at 2600, only from the
    // tail at 2400 and from neither at 2200, so the tail is the stricter end.
    struct Case {
        const char* name;
        char16_t code;
        uint16_t distance;
        bool unfit;
        bool goesAtHead;
        bool goesAtTail;
    };
    const Case cases[] = {
        {"far reading", u'\u0915', 3400, false, true, true},
        {"sure letter", u'\u0915', 3000, false, false, false},
        {"unfit letter", u'\u0915', 2600, true, true, true},
        {"unfit letter, tail only", u'\u0915', 2400, true, false, true},
        {"sign", u'!', 2600, false, true, true},
        {"close sign", u'!', 2400, false, false, false},
        {"close unfit letter", u'\u0915', 2200, true, false, false},
    };
    for (const Case& c : cases) {
        for (const bool tail : {false, true}) {
            HindiLine l;
            auto addCase = [&](int16_t x) {
                l.add(LineBox {x, 30, static_cast<int16_t>(x + 14), 10}, {{c.code, c.distance}})
                    ->devanagari.shapeConfidence
                    = c.unfit ? kHindiShapeUnfit : 128;
            };
            // The tested cell goes in before or after the sure letter at 20 to 34, keeping the
            // left to right order that the line box relies on.
            if (!tail)
                addCase(0);
            l.add(LineBox {20, 30, 34, 10}, {{u'\u0915', 900}});
            if (tail)
                addCase(40);
            TrimWeakHindiLineEnds(l.area, l.line);
            // One cell left means the tested cell was trimmed, as the letter at distance 900 is
            // expected to stay in every case.
            EXPECT_EQ(l.childCount(), (tail ? c.goesAtTail : c.goesAtHead) ? 1 : 2)
                << c.name << (tail ? " at the tail" : " at the head");
        }
    }
    // Spaces go from both ends; a "-" at the tail goes after a space, not after a letter; an empty line stays empty.
    for (const bool afterSpace : {true, false}) {
        HindiLine l;
        l.space(0, 9);
        l.add(LineBox {10, 30, 24, 10}, {{u'\u0915', 900}});
        if (afterSpace)
            l.space(25, 34);
        // At 2000 the "-" is closer than the "!" kept at 2400, so distance alone does not explain
        // its removal; the space before it decides. The trailing space must go first for the "-"
        // to become the last cell.
        l.add(LineBox {35, 22, 40, 20}, {{u'-', 2000}});
        l.space(41, 50);
        TrimWeakHindiLineEnds(l.area, l.line);
        // After a space, the "-" and the spaces all go and one letter remains; directly after the
        // letter, the "-" stays as the second cell.
        EXPECT_EQ(l.childCount(), afterSpace ? 1 : 2);
        EXPECT_EQ(l.line->firstChild->spaceFlag, 0);
    }
    HindiLine empty;
    TrimWeakHindiLineEnds(empty.area, empty.line);
    EXPECT_EQ(empty.line->firstChild, nullptr);
}

} // namespace
