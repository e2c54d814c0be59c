// The Thai class sets and code tests, the close-candidate promotion without the frame's allowance,
// and the joining of two cells into one re-read cell over the module's classifier.

#include "ocr/alpha/frame2/thai/ThaiCellOperations.h"
#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "tests/ocr/alpha/frame2/ThaiReadCells.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace {

// Hands the single code over by address as a run of length 1, then narrows the result to the
// 16-bit class that the set tests take.
uint16_t cls(char16_t code)
{
    return static_cast<uint16_t>(ThaiCodesToClass(&code, 1));
}

TEST(ThaiClassSets, MembersByClassAndNoClassAbove168)
{
    struct Case {
        bool (*test)(uint16_t);
        const char* name;
        std::u16string members;
        std::u16string others;
    };
    // The sets overlap rather than divide the classes: U+0E50 is a member in three rows and U+300A
    // in two. A change to one set therefore says nothing about its neighbours.
    const Case cases[] = {
        {IsThaiDigitLookalike, "digit look-alikes", u"loIO01\u0E50", u"Zb2\u0E01"},
        {IsThaiZoneExemptSign, "zone-exempt signs", u"@#&()-_+;:',./\u300A\u300D", u"!|~a1"},
        {IsThaiNeighbourSign, "neighbour signs", u"!\"$*<>[]\\{}\u300A", u"`~'|a1\u0E01"},
        {IsThaiBarOrRing, "bars and rings", u"loIOZ01`~'|\u0E50", u"bS5\u0E01"},
        {IsThaiPlainLetterOrDigit, "letters and digits but a e i o u", u"bcdxyzAEIOU09", u"aeiou!\u0E01"},
        {IsThaiLetterDigitLookalike, "letter-digit look-alikes", u"bhjloBIJOSZ015|\u0E50", u"ac2\u0E01"},
        {IsThaiLetterClass, "letters", u"aZ\u0E01\u0E2E\u0E30\u0E32\u0E40\u0E45", u"09!\u0E2F\u0E46\u0E50\u0E5B"},
    };
    for (const Case& c : cases) {
        for (const char16_t m : c.members)
            EXPECT_TRUE(c.test(cls(m))) << c.name << " " << static_cast<int>(m);
        for (const char16_t o : c.others)
            EXPECT_FALSE(c.test(cls(o))) << c.name << " " << static_cast<int>(o);
        // Class 169 must fail every set in the table except the letter set. That one is picked out
        // by its function pointer and gets the opposite check after the loop.
        if (c.test != IsThaiLetterClass)
            EXPECT_FALSE(c.test(169)) << c.name;
    }
    // A combined class is a letter; no class past the numbering is one of a set.
    EXPECT_TRUE(IsThaiLetterClass(169));
    EXPECT_FALSE(IsThaiPlainLetterOrDigit(1108));
}

TEST(ThaiCodeTests, ConsonantsToneMarksAndMarkPositions)
{
    EXPECT_TRUE(IsThaiConsonantCode(0x0E01));
    EXPECT_TRUE(IsThaiConsonantCode(0x0E2E));
    // U+0E24 and U+0E26 lie between the accepted codes U+0E01 and U+0E2E, so a plain range
    // comparison would wrongly accept them.
    EXPECT_FALSE(IsThaiConsonantCode(0x0E24));
    EXPECT_FALSE(IsThaiConsonantCode(0x0E26));
    EXPECT_FALSE(IsThaiConsonantCode(0x0E2F));
    EXPECT_TRUE(IsThaiToneMarkCode(0x0E48));
    EXPECT_TRUE(IsThaiToneMarkCode(0x0E4C));
    EXPECT_FALSE(IsThaiToneMarkCode(0x0E4D));
    // Wrapping the literal in a view leaves out its terminating null, which a loop over the array
    // itself would also test. U+0E4C counts here as a mark above although it is a tone mark too,
    // while the tone mark U+0E48 gives 0 below, so the two tests cannot replace each other.
    for (const char16_t above : std::u16string_view(u"\u0E31\u0E34\u0E37\u0E47\u0E4C\u0E4E"))
        EXPECT_EQ(ThaiMarkPosition(above), 2) << static_cast<int>(above);
    for (const char16_t below : std::u16string_view(u"\u0E38\u0E3A"))
        EXPECT_EQ(ThaiMarkPosition(below), 1) << static_cast<int>(below);
    for (const char16_t none : std::u16string_view(u"\u0E01\u0E32\u0E48\u0E4B"))
        EXPECT_EQ(ThaiMarkPosition(none), 0) << static_cast<int>(none);
    const std::array<int32_t, 3> values {7, -2, 7};
    // With 7 at both ends of the array, the first index wins. A value not found gives -1, as does
    // an empty list.
    EXPECT_EQ(FindThaiValue(values, 7), 0);
    EXPECT_EQ(FindThaiValue(values, -2), 1);
    EXPECT_EQ(FindThaiValue(values, 5), -1);
    EXPECT_EQ(FindThaiValue({}, 5), -1);
}

TEST(ThaiPromotion, ACloseCandidateMovesUpWithoutTheConfidentAllowance)
{
    struct Case {
        uint16_t best;
        uint16_t other;
        // In tenths of the best distance: at 15, a best of 2000 admits only distances below 3000,
        // so 2900 moves up and 3000 does not.
        int factor;
        int moved;
    };
    // 1500 x 10 is not below 1000 x 15; the frame would give the confident best a tenth more.
    const Case cases[] = {{1000, 1500, 15, 0}, {1000, 1499, 15, 1}, {2000, 2900, 15, 1}, {2000, 3000, 15, 0}};
    LineFixture f;
    for (const Case& c : cases) {
        CellCandidateBlock& r = addRead(f, 0, 5, 0, 9, {{5, c.best}, {9, c.other}})->result;
        EXPECT_EQ(PromoteThaiCandidateIfClose(r, 9, c.factor), c.moved) << c.other;
        EXPECT_EQ(r.candidates[0], c.moved == 1 ? 9 : 5);
        // A promotion reorders the record without adding or dropping an entry.
        EXPECT_EQ(r.count, 2);
    }
    // The frame's own function does move the pair that the first case refuses, 1500 against 1000
    // at 15, so the two functions differ exactly at this limit.
    EXPECT_EQ(PromoteIfClose(addRead(f, 0, 5, 0, 9, {{5, 1000}, {9, 1500}})->result, 9, 15), 1);
    // Class 9 is not in this record, so there is nothing to promote, however generous the factor.
    EXPECT_EQ(PromoteThaiCandidateIfClose(addRead(f, 0, 5, 0, 9, {{5, 1000}})->result, 9, 30), 0);
}

// Ko kai drawn in Norasi at 48 px, cut into two cells at its middle column, and a second ko kai 5
// columns to the right of a first.
struct MergeLine {
    LineFixture f;
    GlyphCell glyph;
    ThaiWorkPair pair;

    // Must succeed before addPart is called, because it fills the glyph that the parts are cut
    // from. The null test comes first so that a missing face is never asked to draw.
    bool draw()
    {
        const std::unique_ptr<FontFace> face = FontFace::open("/usr/share/fonts/truetype/tlwg/Norasi.ttf");
        RenderStyle style;
        style.pixelSize = 48;
        return face != nullptr && face->renderCell(std::u16string(u"\u0E01"), style, glyph)
            && thaiModule().createWorkObject(pair);
    }
    // Where the part stands on the line (left) is independent of which glyph columns it holds
    // (first to last, both inclusive), so the same letter can be placed twice.
    LineNode* addPart(int left, int first, int last)
    {
        const int w = last - first + 1;
        LineNode* n = f.add(left, glyph.height - 1, left + w - 1, 0);
        n->cellBitmap = new uint8_t[static_cast<size_t>(w * glyph.height)];
        // Copied row by row because the part's rows are w bytes long and the glyph's are
        // glyph.width. For a 40-column glyph cut from column 20, row 1 is read from byte 60 and
        // written at byte 20.
        for (int y = 0; y < glyph.height; ++y)
            std::copy_n(&glyph.pixels[static_cast<size_t>(y * glyph.width + first)], w, &n->cellBitmap[y * w]);
        return n;
    }
};

TEST(ThaiNodePairMerge, TwoHalvesOfALetterReadAsTheLetter)
{
    MergeLine m;
    ASSERT_TRUE(m.draw()) << "fonts-tlwg-norasi-ttf";
    // An odd width leaves the extra column to the right half: 41 columns split into 0 to 19 and 20
    // to 40. No column is lost or shared, which the pixel count at the end relies on.
    const int half = m.glyph.width / 2;
    LineNode* left = m.addPart(0, 0, half - 1);
    LineNode* right = m.addPart(half, half, m.glyph.width - 1);
    // Set on the cell that disappears, to show that the surviving left cell takes the mark over.
    right->mergeMark = 1;
    m.pair.typicalWidth = m.glyph.width;
    m.pair.typicalHeight = m.glyph.height;
    ASSERT_EQ(MergeThaiNodePair(m.pair, m.f.area, left, right, {}, false, false), 1);
    EXPECT_EQ(m.f.line->firstChild, left);
    EXPECT_EQ(left->next, nullptr);
    EXPECT_EQ(left->box.right, m.glyph.width - 1);
    EXPECT_EQ(left->result.candidates[0], cls(u'\u0E01'));
    EXPECT_EQ(left->finalFlag, 1);
    EXPECT_EQ(left->mergeMark, 1);
    // Ink is stored as 0, so the joined cell must count exactly the ink of the uncut letter.
    EXPECT_EQ(left->pixelCount, std::count(m.glyph.pixels.begin(), m.glyph.pixels.end(), 0));
}

TEST(ThaiNodePairMerge, CellsApartJoinOnlyWhenTheReadingFitsOrTheCallerAccepts)
{
    MergeLine m;
    ASSERT_TRUE(m.draw()) << "fonts-tlwg-norasi-ttf";
    m.pair.typicalWidth = m.glyph.width;
    m.pair.typicalHeight = m.glyph.height;
    LineNode* a = m.addPart(0, 0, m.glyph.width - 1);
    LineNode* b = m.addPart(m.glyph.width + 5, 0, m.glyph.width - 1);
    // A copy, since the accepted join further down rewrites the box of a.
    const LineBox before = a->box;
    // The refusal must leave both cells as they were, because the next call joins the same two.
    ASSERT_EQ(MergeThaiNodePair(m.pair, m.f.area, a, b, {}, false, false), 0);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(a->box.right, before.right);
    ASSERT_EQ(MergeThaiNodePair(m.pair, m.f.area, a, b, {}, true, false), 1);
    EXPECT_EQ(a->next, nullptr);
    // The second cell starts at width + 5 and is width columns wide, so its last column is 2 *
    // width + 4.
    EXPECT_EQ(a->box.right, 2 * m.glyph.width + 4);
    // A cell without a bitmap is never joined.
    LineNode* bare = m.f.add(a->box.right + 1, 5, a->box.right + 4, 0);
    // The cell touches its neighbour and the caller accepts, so neither distance nor a poor
    // reading explains the refusal.
    EXPECT_EQ(MergeThaiNodePair(m.pair, m.f.area, a, bare, {}, true, false), 0);
}

} // namespace
