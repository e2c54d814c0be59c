// The second frame's merging passes and the steps they share: the word read around a pair, the
// dictionary's say on a joined reading, the quote-mark pair, the general pass's vetoes and routes,
// and the joins of a letter drawn in the held-out face and cut in two or three.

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

// A letter drawn in the held-out face and cut into equal parts, each a cell read as the stroke
// given, with the position bits given.
struct CutLetter : PassFixture {
    GlyphCell glyph;
    std::vector<LineNode*> parts;
    LineNode* left = nullptr;
    LineNode* right = nullptr;

    CutLetter(char16_t letter, std::u32string_view reading, std::initializer_list<int16_t> flags, uint8_t classByte = 7)
        : PassFixture(classByte)
    {
        const std::vector<std::string> fonts = heldOutFontPaths();
        std::unique_ptr<FontFace> face = fonts.empty() ? nullptr : FontFace::open(fonts.front());
        RenderStyle style;
        style.pixelSize = 48;
        if (face == nullptr || !face->renderCell(std::u16string(1, letter), style, glyph))
            return;
        parts = cut(0, reading, flags);
        left = parts.front();
        right = parts.back();
        pass.state.charWidth = static_cast<uint16_t>(glyph.width);
        pass.state.charHeight = static_cast<uint16_t>(glyph.height);
    }
    // The letter's parts once more, `offset` columns to the right, after the cells there are.
    std::vector<LineNode*> cut(int32_t offset, std::u32string_view reading, std::initializer_list<int16_t> flags)
    {
        std::vector<LineNode*> made;
        const auto n = static_cast<int32_t>(reading.size());
        int32_t first = 0;
        for (const int16_t f : flags) {
            const auto i = static_cast<int32_t>(made.size());
            const int32_t last = (i + 1) * glyph.width / n - 1;
            LineNode* part = cell(std::u32string(1, reading[static_cast<size_t>(i)]), {1500}, offset + first,
                offset + last, glyph.height - 1, 0);
            const int32_t w = last - first + 1;
            part->cellBitmap = new uint8_t[static_cast<size_t>(w * glyph.height)];
            for (int32_t y = 0; y < glyph.height; ++y)
                std::memcpy(
                    part->cellBitmap + y * w, glyph.pixels.data() + y * glyph.width + first, static_cast<size_t>(w));
            part->positionFlags = f;
            made.push_back(part);
            first = last + 1;
        }
        return made;
    }
};

TEST(CellMerging, TwoStrokesBecomeTheLetterTheirPatternAsksFor)
{
    {
        CutLetter n(u'n', U"ll", {0x02, 0x02});
        ASSERT_NE(n.left, nullptr) << "fonts-liberation2";
        EXPECT_EQ(MergeStrokePairsPass(n.pass, n.glyph.width, n.glyph.height), 1);
        EXPECT_EQ(n.left->next, nullptr);
        EXPECT_EQ(n.left->result.candidates[0], n.cls(U'n'));
        EXPECT_EQ(n.left->box.right, n.glyph.width - 1);
        EXPECT_EQ(n.left->finalFlag, 1);
    }
    {
        // Two x-height strokes of an "h" ask for an "n": the joined "h" is not taken.
        CutLetter h(u'h', U"ll", {0x02, 0x02});
        EXPECT_EQ(MergeStrokePairsPass(h.pass, h.glyph.width, h.glyph.height), 1);
        EXPECT_NE(h.left->next, nullptr);
    }
    {
        CutLetter h(u'h', U"ll", {0x04, 0x02});
        EXPECT_EQ(MergeStrokePairsPass(h.pass, h.glyph.width, h.glyph.height), 1);
        EXPECT_EQ(h.left->next, nullptr);
        EXPECT_EQ(h.left->result.candidates[0], h.cls(U'h'));
    }
}

// An "M" cut into three strokes, each read as a doubtful tall "I" and each carrying a joined mark:
// the three cells become one, whose joined mark is cleared and whose ink is counted again.
TEST(CellMerging, AThreeCellJoinClearsTheJoinedMark)
{
    CutLetter m(u'M', U"III", {0x04, 0x04, 0x04});
    ASSERT_NE(m.left, nullptr) << "fonts-liberation2";
    for (LineNode* part : m.parts) {
        part->result.distances[0] = 1700;
        part->mergeMark = 1;
    }
    EXPECT_EQ(MergeBrokenCellsPass(m.pass, m.glyph.width, m.glyph.height), 1);
    ASSERT_EQ(m.left->next, nullptr);
    EXPECT_EQ(m.left->result.candidates[0], m.cls(U'M'));
    EXPECT_EQ(m.left->mergeMark, 0);
    EXPECT_EQ(m.left->box.right, m.glyph.width - 1);
    const auto size = static_cast<size_t>(m.left->box.width() * m.left->box.height());
    EXPECT_EQ(m.left->pixelCount, std::count(m.left->cellBitmap, m.left->cellBitmap + size, uint8_t {0}));
}

// An "n" cut in two, two small dots, and the "n" cut in two again. Where the class byte allows no
// small mark, the joined dots cannot be read: the pass ends there, after the first "n" was joined
// and before the second one is looked at.
TEST(CellMerging, AReadingThatFailsEndsThePassWhereItIs)
{
    for (const uint8_t classByte : {uint8_t {1}, uint8_t {7}}) {
        CutLetter n(u'n', U"ll", {0x02, 0x02}, classByte);
        ASSERT_NE(n.left, nullptr) << "fonts-liberation2";
        for (int k = 0; k < 2; ++k) {
            const int left = n.glyph.width + 5 + 5 * k;
            LineNode* dot = n.cell(U".", {1700}, left, left + 3, 3, 0);
            dot->cellBitmap = new uint8_t[16];
            std::fill_n(dot->cellBitmap, 16, uint8_t {0});
            dot->positionFlags = 0x02;
        }
        const std::vector<LineNode*> second = n.cut(n.glyph.width + 20, U"ll", {0x02, 0x02});
        const int failed = classByte == 1 ? 1 : 0;
        EXPECT_EQ(MergeBrokenCellsPass(n.pass, n.glyph.width, n.glyph.height), 1 - failed);
        EXPECT_EQ(n.left->result.candidates[0], n.cls(U'n')) << int {classByte};
        EXPECT_EQ(second.front()->next == second.back(), failed == 1) << int {classByte};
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

// An "r" and an "n" read at 1700, their joined reading "m" at 1800: the distance test passes, and
// the veto holds only where a blank column parts them.
TEST(CellMerging, AnRAndAnNApartAreNoM)
{
    for (const int16_t apart : {0, 1}) {
        MergeLine line;
        line.f.line->box.top = 40;
        LineNode* r = inkedCell(line, U"r", {0, 20, 9, 5}, 0, 9, 160);
        LineNode* n = inkedCell(
            line, U"n", {static_cast<int16_t>(10 + apart), 20, static_cast<int16_t>(19 + apart), 5}, 0, 9, 160);
        ASSERT_EQ(MeasureCellGap(r, n, 41).gap, apart);
        const BrokenPairJudgement j = JudgeBrokenPair(line.pass, r, n, 30, 'm', 1800);
        EXPECT_TRUE(j.trial);
        EXPECT_EQ(j.accepted, apart == 0) << apart;
    }
}

// A stroke and a low bar read as "L" at 1400, both parts at 1500: two blank columns between them on
// the same rows veto the "L", one does not.
TEST(CellMerging, AStrokeAndABarTwoColumnsApartAreNoL)
{
    for (const int16_t apart : {1, 2}) {
        MergeLine line;
        line.f.line->box.top = 40;
        LineNode* stroke = inkedCell(line, U"I", {0, 20, 3, 5}, 0, 3, 64);
        LineNode* bar = inkedCell(
            line, U"_", {static_cast<int16_t>(4 + apart), 7, static_cast<int16_t>(13 + apart), 5}, 0, 9, 30);
        stroke->result.distances[0] = 1500;
        bar->result.distances[0] = 1500;
        ASSERT_EQ(MeasureCellGap(stroke, bar, 41).sameRow, apart);
        const BrokenPairJudgement j = JudgeBrokenPair(line.pass, stroke, bar, 30, 'L', 1400);
        EXPECT_TRUE(j.trial);
        EXPECT_EQ(j.accepted, apart == 1) << apart;
    }
}

// A well read "T" and "M" set high beside a tall "H" go to the joined trial, which takes the
// trade-mark sign; set on the line, they are left to the dictionary.
TEST(CellMerging, ATAndAnMSetHighTryTheTradeMark)
{
    for (const bool high : {true, false}) {
        MergeLine line;
        line.f.line->box.top = 40;
        const int16_t bottom = high ? 20 : 0;
        const int16_t top = static_cast<int16_t>(bottom + 9);
        inkedCell(line, U"H", {0, 29, 15, 0}, 0, 15, 480)->positionFlags = 0x04;
        LineNode* t = inkedCell(line, U"T", {18, top, 23, bottom}, 0, 5, 60);
        LineNode* m = inkedCell(line, U"M", {25, top, 32, bottom}, 0, 7, 80);
        t->result.distances[0] = 900;
        m->result.distances[0] = 900;
        const BrokenPairJudgement j = JudgeBrokenPair(line.pass, t, m, 30, 0x99, 1200);
        EXPECT_EQ(j.trial, high);
        EXPECT_EQ(j.accepted, high);
        EXPECT_FALSE(JudgeBrokenPair(line.pass, t, m, 30, 'W', 1200).accepted) << "another joined reading";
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
