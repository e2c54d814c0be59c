// The second frame's merging passes and the steps they share: the word read around a pair, the
// dictionary's say on a joined reading, the quote-mark pair, and the joins of a letter drawn in the
// held-out face and cut in two.

#include "ocr/alpha/frame2/CellMerging.h"
#include "ocr/alpha/common/CellProfiles.h"
#include "tests/ocr/alpha/frame2/PassFixture.h"
#include "tests/ocr/alpha/frame2/WordFileFixture.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const BuiltWordFile& wordFile()
{
    static const BuiltWordFile file({"cod", "dose", "modern", "the"});
    return file;
}

struct MergeLine : PassFixture {
    MergeLine() { dictionary = wordFile().dictionary(); }
    // Cells 8 columns wide reading the letters, each at the distance given.
    void letters(std::u32string_view text, uint16_t distance = 900)
    {
        int left = 0;
        for (const char32_t c : text) {
            if (c == U' ')
                space(left, left + 3);
            else
                cell(std::u32string(1, c), {distance}, left, left + 7);
            left += 9;
        }
    }
    LineNode* at(size_t i) const
    {
        LineNode* n = f.line->firstChild;
        while (i-- > 0)
            n = n->next;
        return n;
    }
    CellCandidateBlock joined(char32_t c, uint16_t distance) const
    {
        CellCandidateBlock block;
        block.count = 1;
        block.candidates[0] = cls(c);
        block.distances[0] = distance;
        return block;
    }
};

TEST(CellMerging, WordsAreReadAroundThePair)
{
    MergeLine line;
    line.letters(U"x! C0l1d");
    const MergeWord first = NextWordString(line.pass, line.f.line->firstChild);
    EXPECT_EQ(first.text, "x");
    EXPECT_EQ(first.after, line.at(2));
    const MergeWord second = NextWordString(line.pass, first.after);
    EXPECT_EQ(second.text, "col1d") << "a 1 without the tall bit stays a 1";
    EXPECT_EQ(second.after, nullptr);
    size_t position = 9;
    EXPECT_EQ(BuildMergedWord(line.pass, line.at(4), false, position), "cl1d");
    EXPECT_EQ(position, 1u);
    EXPECT_EQ(BuildMergedWord(line.pass, line.at(4), true, position), "c1d");
}

TEST(CellMerging, TheDictionaryAcceptsAJoinedLetterThatIsNoRepeat)
{
    MergeLine line;
    line.letters(U"clse", 1500);
    // "c" and "l" read together as "d": "dse" is no word, "cl" + "ose" would need an "o".
    EXPECT_EQ(AcceptMergeByDictionary(line.pass, line.at(0), line.at(1), false, 0, 2600, line.joined(U'd', 1000)), 0);
    MergeLine dose;
    dose.letters(U"close", 1500);
    EXPECT_EQ(AcceptMergeByDictionary(dose.pass, dose.at(0), dose.at(1), false, 0, 2600, dose.joined(U'd', 1000)), 1);
    EXPECT_EQ(AcceptMergeByDictionary(dose.pass, dose.at(0), dose.at(1), false, 0, 900, dose.joined(U'd', 1000)), 0)
        << "beyond the limit";
    // "o" "l" read as one "o" makes "cod": a repeat of the first part unless it reads well.
    struct Case {
        uint16_t joinedDistance;
        int32_t sameRowGap;
        int accepted;
    };
    for (const Case& c : {Case {1800, 0, 1}, Case {1900, 0, 0}, Case {1400, 2, 1}, Case {1600, 2, 0}}) {
        MergeLine cod;
        cod.letters(U"cold");
        cod.at(1)->result.distances[0] = 1500;
        EXPECT_EQ(AcceptMergeByDictionary(
                      cod.pass, cod.at(1), cod.at(2), false, c.sameRowGap, 2600, cod.joined(U'o', c.joinedDistance)),
            c.accepted)
            << c.joinedDistance << " " << c.sameRowGap;
    }
}

TEST(CellMerging, QuoteMarkPairs)
{
    MergeLine line;
    line.cell(U"'", {900}, 0, 2, 30, 24);
    line.cell(U"x.", {900, 1200}, 5, 7, 30, 24);
    line.cell(U"x", {900}, 10, 12, 30, 10);
    line.cell(U"", {}, 15, 17, 30, 24);
    EXPECT_EQ(IsQuoteMarkPair(line.pass, line.at(0), line.at(1), 20), 1);
    EXPECT_EQ(IsQuoteMarkPair(line.pass, line.at(1), line.at(2), 20), 0) << "no mark among its candidates";
    EXPECT_EQ(IsQuoteMarkPair(line.pass, line.at(0), line.at(2), 30), 0);
    EXPECT_EQ(IsQuoteMarkPair(line.pass, line.at(0), line.at(3), 20), 0) << "a cell without candidates";
    line.at(2)->result.candidates[0] = line.cls(U',');
    EXPECT_EQ(IsQuoteMarkPair(line.pass, line.at(0), line.at(2), 20), 0) << "taller than 3 Hc / 4";
}

TEST(CellMerging, AKnownWordIsLeftAlone)
{
    MergeLine line;
    line.letters(U"the");
    EXPECT_EQ(MergeForDictionaryPass(line.pass, 8, 10), 1);
    EXPECT_EQ(MergeStrokePairsPass(line.pass, 8, 10), 1);
    EXPECT_EQ(line.at(2)->next, nullptr);
}

// A letter drawn in the held-out face and cut at its middle column into two cells, each read as the
// strokes given, with the position bits given.
struct CutLetter : PassFixture {
    GlyphCell glyph;
    LineNode* left = nullptr;
    LineNode* right = nullptr;

    CutLetter(char16_t letter, std::u32string_view reading, int16_t leftFlags, int16_t rightFlags)
    {
        const std::vector<std::string> fonts = heldOutFontPaths();
        std::unique_ptr<FontFace> face = fonts.empty() ? nullptr : FontFace::open(fonts.front());
        RenderStyle style;
        style.pixelSize = 48;
        if (face == nullptr || !face->renderCell(std::u16string(1, letter), style, glyph))
            return;
        const int32_t middle = glyph.width / 2;
        left = piece(0, middle - 1, reading[0], leftFlags);
        right = piece(middle, glyph.width - 1, reading[1], rightFlags);
        pass.state.charWidth = static_cast<uint16_t>(glyph.width);
        pass.state.charHeight = static_cast<uint16_t>(glyph.height);
    }
    LineNode* piece(int32_t first, int32_t last, char32_t reading, int16_t flags)
    {
        LineNode* n = cell(std::u32string(1, reading), {1500}, first, last, glyph.height - 1, 0);
        const int32_t w = last - first + 1;
        n->cellBitmap = new uint8_t[static_cast<size_t>(w * glyph.height)];
        for (int32_t y = 0; y < glyph.height; ++y)
            std::memcpy(n->cellBitmap + y * w, glyph.pixels.data() + y * glyph.width + first, static_cast<size_t>(w));
        n->positionFlags = flags;
        return n;
    }
};

TEST(CellMerging, TwoStrokesBecomeTheLetterTheirPatternAsksFor)
{
    {
        CutLetter n(u'n', U"ll", 0x02, 0x02);
        ASSERT_NE(n.left, nullptr) << "fonts-liberation2";
        EXPECT_EQ(MergeStrokePairsPass(n.pass, n.glyph.width, n.glyph.height), 1);
        EXPECT_EQ(n.left->next, nullptr);
        EXPECT_EQ(n.left->result.candidates[0], n.cls(U'n'));
        EXPECT_EQ(n.left->box.right, n.glyph.width - 1);
        EXPECT_EQ(n.left->finalFlag, 1);
    }
    {
        // Two x-height strokes of an "h" ask for an "n": the joined "h" is not taken.
        CutLetter h(u'h', U"ll", 0x02, 0x02);
        EXPECT_EQ(MergeStrokePairsPass(h.pass, h.glyph.width, h.glyph.height), 1);
        EXPECT_NE(h.left->next, nullptr);
    }
    {
        CutLetter h(u'h', U"ll", 0x04, 0x02);
        EXPECT_EQ(MergeStrokePairsPass(h.pass, h.glyph.width, h.glyph.height), 1);
        EXPECT_EQ(h.left->next, nullptr);
        EXPECT_EQ(h.left->result.candidates[0], h.cls(U'h'));
    }
}

// A cell of the box whose ink fills the given columns (relative to its left) from its bottom row up
// until `pixels` are black.
LineNode* inkedCell(
    MergeLine& line, std::u32string_view reading, LineBox box, int32_t firstInk, int32_t lastInk, int32_t pixels)
{
    LineNode* n = line.cell(reading, {1700}, box.left, box.right, box.top, box.bottom);
    const int32_t w = box.width();
    n->cellBitmap = new uint8_t[static_cast<size_t>(w * box.height())];
    std::fill_n(n->cellBitmap, w * box.height(), uint8_t {255});
    for (int32_t k = 0, y = 0; k < pixels; ++y)
        for (int32_t x = firstInk; x <= lastInk && k < pixels; ++x, ++k)
            n->cellBitmap[y * w + x] = 0;
    n->pixelCount = pixels;
    return n;
}

TEST(CellMerging, TwoCommasFarApartMeetTheGeometryOnlyWithNearlyEqualInk)
{
    for (const int32_t second : {41, 42}) {
        MergeLine line;
        line.f.line->box.top = 40;
        LineNode* a = inkedCell(line, U",", {0, 20, 9, 5}, 6, 8, 40);
        LineNode* b = inkedCell(line, U",", {13, 20, 22, 5}, 2, 4, second);
        ASSERT_EQ(MeasureCellGap(a, b, 41).gap, 6);
        EXPECT_EQ(IsBrokenCellCandidate(line.pass, a, b, 30), second == 41) << second;
    }
}

TEST(CellMerging, TheDotOfAnIJoinsItsStem)
{
    const std::vector<std::string> fonts = heldOutFontPaths();
    std::unique_ptr<FontFace> face = fonts.empty() ? nullptr : FontFace::open(fonts.front());
    GlyphCell glyph;
    RenderStyle style;
    style.pixelSize = 48;
    ASSERT_TRUE(face != nullptr && face->renderCell(u"i", style, glyph)) << "fonts-liberation2";
    // The first blank row above the stem parts the glyph.
    auto blank = [&](int32_t y) {
        return std::all_of(glyph.pixels.begin() + y * glyph.width, glyph.pixels.begin() + (y + 1) * glyph.width,
            [](uint8_t p) { return p != 0; });
    };
    int32_t gap = 0;
    while (gap < glyph.height && !blank(gap))
        ++gap;
    int32_t dot = gap;
    while (dot < glyph.height && blank(dot))
        ++dot;
    ASSERT_LT(dot, glyph.height);
    MergeLine line;
    line.f.line->box.top = static_cast<int16_t>(glyph.height + 10);
    auto part = [&](char32_t reading, uint16_t distance, int32_t first, int32_t last, int16_t flags) {
        LineNode* n = line.cell(std::u32string(1, reading), {distance}, 0, glyph.width - 1, last, first);
        const size_t size = static_cast<size_t>(glyph.width * (last - first + 1));
        n->cellBitmap = new uint8_t[size];
        std::copy_n(glyph.pixels.begin() + first * glyph.width, size, n->cellBitmap);
        n->pixelCount = static_cast<int32_t>(std::count(n->cellBitmap, n->cellBitmap + size, uint8_t {0}));
        n->positionFlags = flags;
        return n;
    };
    LineNode* stem = part(U'l', 1700, 0, gap - 1, 0x02);
    part(U'.', 1000, dot, glyph.height - 1, 0x80);
    line.pass.state.charWidth = static_cast<uint16_t>(glyph.width);
    line.pass.state.charHeight = static_cast<uint16_t>(glyph.height);
    EXPECT_EQ(MergeBrokenCellsPass(line.pass, glyph.width, glyph.height), 1);
    EXPECT_EQ(stem->next, nullptr);
    EXPECT_EQ(stem->box.top, glyph.height - 1);
    EXPECT_EQ(stem->result.candidates[0], line.cls(U'i'));
    EXPECT_EQ(stem->finalFlag, 1);
    EXPECT_EQ(stem->mergeMark, 0);
}

TEST(CellMerging, TheGapOfAnEmptyLineIsNone)
{
    MergeLine line;
    line.letters(U"ab");
    const CellGap gap = MeasureCellGap(line.at(0), line.at(1), 0);
    EXPECT_EQ(gap.gap, 0);
    EXPECT_EQ(gap.sameRow, 0);
}

} // namespace
