// The Thai cell joining pass: the words it collects, the dictionary's say on a join inside a
// space-free phrase, the small-mark test, the three-cell sum, and the pass over cells cut from
// glyphs drawn in Norasi and read by the module's classifier.

#include "ocr/alpha/frame2/thai/ThaiCellJoining.h"
#include "ocr/alpha/frame2/CellMerging.h"
#include "ocr/alpha/frame2/thai/ThaiCellClassification.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "tests/ocr/alpha/frame2/StrictReading.h"
#include "tests/ocr/alpha/frame2/ThaiModuleFixture.h"
#include "tests/ocr/alpha/frame2/ThaiReadCells.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

uint16_t cls(std::u16string_view codes)
{
    return static_cast<uint16_t>(ThaiCodesToClass(codes.data(), static_cast<int>(codes.size())));
}

// A cell reading the codes at the distance, no bitmap.
LineNode* addCodes(LineFixture& f, int left, std::u16string_view codes, uint16_t distance = 800)
{
    return addRead(f, left, left + 9, 0, 19, {{cls(codes), distance}});
}

TEST(ThaiJoiningWords, CollectStopsAtSpacesAndWordBreaksAndLowersCapitals)
{
    LineFixture f;
    LineNode* bang = addCodes(f, 0, u"!");
    LineNode* first = addCodes(f, 10, u"A");
    addCodes(f, 20, u"\u0E01\u0E34");
    addRead(f, 30, 39, 0, 19, {}); // no reading: passed over
    LineNode* space = addCodes(f, 40, u"b");
    space->spaceFlag = 1;
    LineNode* after = addCodes(f, 50, u"c");
    ThaiCollectedWord word = CollectThaiWord(bang, 256);
    EXPECT_EQ(word.first, first);
    EXPECT_EQ(word.after, after);
    EXPECT_EQ(word.text, u"a\u0E01\u0E34");
    word = CollectThaiWord(after, 256);
    EXPECT_EQ(word.text, u"c");
    EXPECT_EQ(word.after, nullptr);
    // No room for the terminator: the word ends before the node.
    EXPECT_EQ(CollectThaiWord(first, 3).text, u"a");
    EXPECT_EQ(CollectThaiWord(space->next->next, 256).first, nullptr);
}

TEST(ThaiJoiningWords, TheWordAroundANodeLeavesItOutAndSaysWhere)
{
    LineFixture f;
    addCodes(f, 0, u"?");
    addCodes(f, 10, u"x");
    LineNode* node = addCodes(f, 20, u"\u0E01\u0E34");
    addCodes(f, 30, u"y");
    addCodes(f, 40, u"z");
    ThaiWordSlot word = BuildWordAroundNode(node, 256, false);
    EXPECT_EQ(word.text, u"xyz");
    EXPECT_EQ(word.slot, 1);
    EXPECT_EQ(word.slotLength, 2);
    word = BuildWordAroundNode(node, 256, true);
    EXPECT_EQ(word.text, u"xz");
    EXPECT_EQ(word.slot, 1);
    EXPECT_EQ(BuildWordAroundNode(f.line->firstChild, 256, false).slot, -1);
}

TEST(ThaiJoiningWords, SmallMarksAreShortAndReadAsMarks)
{
    struct Case {
        std::u16string_view second; // a second candidate of both cells
        int height;
        int pair;
    };
    // H 40: 3H/4 is 30.
    const Case cases[] = {{u",", 30, 1}, {u"I", 12, 1}, {u"'", 31, 0}, {u"x", 12, 0}};
    for (const Case& c : cases) {
        LineFixture f;
        LineNode* a = addRead(f, 0, 4, 0, c.height - 1, {{cls(u"x"), 900}, {cls(c.second), 1500}});
        LineNode* b = addRead(f, 6, 10, 0, c.height - 1, {{cls(u"x"), 900}, {cls(c.second), 1500}});
        EXPECT_EQ(IsSmallMarkPair(a, b, 40), c.pair) << c.height;
    }
}

TEST(ThaiJoiningWords, ThreeWeakPartsAreSummedWhole)
{
    // 3 x 21846 is past 16 bits; wrapped, the sum would be 2 and the join refused.
    EXPECT_TRUE(ThreeCellReadingBetter(17000, 21846, 21846, 21846, 200, 40));
    EXPECT_FALSE(ThreeCellReadingBetter(17000, 2, 0, 0, 200, 40));
    // The width test of the middle rule: 3t < sum only counts for a joined cell up to 1.5 H.
    EXPECT_TRUE(ThreeCellReadingBetter(1000, 1050, 1050, 1050, 60, 40));
    EXPECT_FALSE(ThreeCellReadingBetter(1000, 1050, 1050, 1050, 61, 40));
}

class ThaiJoining : public ThaiModuleLoaded {
protected:
    ByteReader dictionary() const { return thaiModule().dictionary().reader(); }
};

TEST_F(ThaiJoining, AJoinedReadingMakesAWordWithAllItsCodesInPlace)
{
    struct Case {
        const char* what;
        std::vector<std::u16string> before; // a class a cell
        std::u16string joined; // the joined reading
        std::vector<std::u16string> after;
        uint16_t distance;
        int word;
    };
    // "กิน" (to eat) in a phrase: the combined class's both codes stand in the joined nodes' place.
    const Case cases[] = {
        {"a combined class", {u"\u0E09\u0E31", u"\u0E19"}, u"\u0E01\u0E34",
            {u"\u0E19", u"\u0E02\u0E49", u"\u0E32", u"\u0E27"}, 1500, 1},
        {"the same at the limit", {u"\u0E09\u0E31", u"\u0E19"}, u"\u0E01\u0E34", {u"\u0E19"}, 2100, 0},
        {"no word", {u"\u0E09\u0E31", u"\u0E19"}, u"\u0E0E\u0E34", {u"\u0E19", u"\u0E0B"}, 1500, 0},
        {"too short", {}, u"\u0E01\u0E34", {}, 1500, 0},
    };
    for (const Case& c : cases) {
        LineFixture f;
        int left = 0;
        for (const std::u16string& codes : c.before)
            addCodes(f, left += 10, codes);
        LineNode* a = addCodes(f, left += 10, u"r", 2500);
        LineNode* b = addCodes(f, left += 10, u"n", 2500);
        for (const std::u16string& codes : c.after)
            addCodes(f, left += 10, codes);
        CellCandidateBlock record;
        record.count = 1;
        record.candidates[0] = cls(c.joined);
        record.distances[0] = c.distance;
        EXPECT_EQ(MergeMakesThaiWord(a, b, nullptr, 0, 2100, record, dictionary()), c.word) << c.what;
        // Without a dictionary no join is a word.
        EXPECT_EQ(MergeMakesThaiWord(a, b, nullptr, 0, 2100, record, ByteReader {}), 0) << c.what;
    }
}

TEST_F(ThaiJoining, ARepeatOfAPartOrASignAcrossAGapIsNoWord)
{
    LineFixture f;
    addCodes(f, 0, u"\u0E09\u0E31");
    addCodes(f, 20, u"\u0E19");
    LineNode* a = addCodes(f, 30, u"\u0E01\u0E34", 1000);
    LineNode* b = addCodes(f, 40, u"n", 2500);
    addCodes(f, 50, u"\u0E19");
    CellCandidateBlock record;
    record.count = 1;
    record.candidates[0] = cls(u"\u0E01\u0E34");
    record.distances[0] = 1200;
    // The joined reading is A's at no better than 5/4 of A's distance.
    EXPECT_EQ(MergeMakesThaiWord(a, b, nullptr, 0, 2100, record, dictionary()), 1);
    record.distances[0] = 1251;
    EXPECT_EQ(MergeMakesThaiWord(a, b, nullptr, 0, 2100, record, dictionary()), 0);
    // Apart by 2 on the same rows, the joined reading must beat A's outright.
    record.distances[0] = 1001;
    EXPECT_EQ(MergeMakesThaiWord(a, b, nullptr, 2, 2100, record, dictionary()), 0);
    // A sign beside a gap of 4 on the same rows.
    a->result.candidates[0] = cls(u"r");
    b->result.candidates[0] = cls(u"-");
    EXPECT_EQ(MergeMakesThaiWord(a, b, nullptr, 3, 2100, record, dictionary()), 1);
    EXPECT_EQ(MergeMakesThaiWord(a, b, nullptr, 4, 2100, record, dictionary()), 0);
}

// Glyphs drawn in Norasi at 48 px, cut into cells of a line whose levels the test sets from the
// glyphs, read by the module's classifier.
struct DrawnLine {
    LineFixture f;
    ThaiWorkPair pair;
    LineImage image {8, 8};
    std::unique_ptr<FontFace> face;
    int32_t W = 0;
    int32_t H = 0;
    int left = 0;
    uint16_t request = 3; // letters and digits; 7 adds the signs

    bool open()
    {
        face = FontFace::open("/usr/share/fonts/truetype/tlwg/Norasi.ttf");
        if (face == nullptr || !thaiModule().createWorkObject(pair))
            return false;
        GlyphCell k;
        if (!draw(u"\u0E01", k))
            return false;
        W = k.width;
        H = k.height * 3 / 2;
        pair.typicalWidth = W;
        pair.typicalHeight = H;
        pair.levels = {static_cast<int16_t>(20 + 3 * k.height / 2), static_cast<int16_t>(20 + k.height - 1), 20,
            static_cast<int16_t>(20 - k.height / 3)};
        return true;
    }
    bool draw(std::u16string_view text, GlyphCell& glyph) const
    {
        RenderStyle style;
        style.pixelSize = 48;
        return face->renderCell(text, style, glyph);
    }
    // Columns first..last of the glyph as a cell at the line's column `at`, standing on the baseline
    // or raised above it.
    LineNode* cut(const GlyphCell& glyph, int at, int first, int last,
        std::initializer_list<std::pair<uint16_t, uint16_t>> read, int raise = 0)
    {
        const int w = last - first + 1;
        const int bottom = 20 + glyph.bottom + raise;
        LineNode* n = addRead(f, at, at + w - 1, bottom, bottom + glyph.height - 1, read);
        n->cellBitmap = new uint8_t[static_cast<size_t>(w * glyph.height)];
        for (int y = 0; y < glyph.height; ++y)
            std::copy_n(&glyph.pixels[static_cast<size_t>(y * glyph.width + first)], w, &n->cellBitmap[y * w]);
        n->pixelCount = static_cast<int32_t>(std::count(n->cellBitmap, n->cellBitmap + w * glyph.height, 0));
        return n;
    }
    // A whole glyph reading its own codes.
    LineNode* whole(std::u16string_view text)
    {
        GlyphCell glyph;
        if (!draw(text, glyph))
            return nullptr;
        LineNode* n = cut(glyph, left, 0, glyph.width - 1, {{cls(text), 700}});
        left += glyph.width + 3;
        return n;
    }
    // The glyph's joined reading: its class and distance.
    std::pair<uint16_t, uint16_t> reading(const GlyphCell& glyph)
    {
        const LineBox box {0, static_cast<int16_t>(glyph.height - 1), static_cast<int16_t>(glyph.width - 1), 0};
        CellCandidateBlock record;
        if (!RecognizeCellImage(pair, glyph.pixels.data(), box, record, W, H, request) || record.count == 0)
            return {0xFFFF, 0};
        return {record.candidates[0], record.distances[0]};
    }
    int run()
    {
        f.line->box.top = static_cast<int16_t>(pair.levels.top + 10);
        return CorrectThaiLine({thaiModule(), pair, f.area, image.bitmap, request, W, H, false}, f.line);
    }
    std::vector<uint16_t> classes() const
    {
        std::vector<uint16_t> out;
        for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next)
            out.push_back(n->result.candidates[0]);
        return out;
    }
};

// The first blank column of the glyph's blank run nearest after its middle, and the first ink
// column after that run.
std::pair<int, int> blankColumns(const GlyphCell& glyph)
{
    std::vector<int> ink(static_cast<size_t>(glyph.width), 0);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            ink[static_cast<size_t>(x)] += glyph.pixels[static_cast<size_t>(y * glyph.width + x)] == 0 ? 1 : 0;
    int gap = glyph.width / 2;
    while (gap < glyph.width && ink[static_cast<size_t>(gap)] != 0)
        ++gap;
    while (gap > 0 && ink[static_cast<size_t>(gap - 1)] == 0)
        --gap;
    int second = gap;
    while (second < glyph.width && ink[static_cast<size_t>(second)] == 0)
        ++second;
    return {gap, second};
}

TEST_F(ThaiJoining, PiecesOfOneGlyphJoinWhenTheyTouchAndStayTwoWithWhiteBetween)
{
    struct Case {
        const char* what;
        std::u16string glyph;
        std::u16string left; // the halves' readings
        std::u16string right;
        int apart; // blank columns put between the halves
        bool joined;
    };
    // An "m" cut into "r" and "n" sharing a column, read as close as the joined cell allows and no
    // closer, so that only the touching pattern joins them. A Thai letter cut likewise and read
    // badly joins when touching; with white between its halves it stays two, as printed Thai
    // letters are whole.
    const Case cases[] = {
        {"r n touching", u"m", u"r", u"n", 0, true},
        {"r n apart", u"m", u"r", u"n", 3, false},
        {"mo ma touching", u"\u0E21", u"\u0E0E", u"\u0E0F", 0, true},
        {"mo ma apart", u"\u0E21", u"\u0E0E", u"\u0E0F", 2, false},
    };
    for (const Case& c : cases) {
        DrawnLine line;
        ASSERT_TRUE(line.open()) << "fonts-tlwg-norasi-ttf";
        GlyphCell glyph;
        ASSERT_TRUE(line.draw(c.glyph, glyph));
        const auto [joined, V] = line.reading(glyph);
        ASSERT_EQ(joined, cls(c.glyph)) << c.what;
        const auto d = c.glyph == u"m" ? static_cast<uint16_t>(std::max(1000, 3 * V / 4 + 1)) : uint16_t {3000};
        const int half = glyph.width / 2;
        line.cut(glyph, 0, 0, half, {{cls(c.left), d}});
        line.cut(glyph, half + c.apart, half, glyph.width - 1, {{cls(c.right), d}});
        EXPECT_EQ(line.run(), 1);
        const std::vector<uint16_t> expected
            = c.joined ? std::vector<uint16_t> {cls(c.glyph)} : std::vector<uint16_t> {cls(c.left), cls(c.right)};
        EXPECT_EQ(line.classes(), expected) << c.what;
    }
}

TEST_F(ThaiJoining, TwoCommasHighOnTheLineJoinToADoubleQuote)
{
    DrawnLine line;
    ASSERT_TRUE(line.open()) << "fonts-tlwg-norasi-ttf";
    line.request = 7;
    GlyphCell quote;
    ASSERT_TRUE(line.draw(u"\"", quote));
    ASSERT_EQ(line.reading(quote).first, cls(u"\""));
    const auto [gap, second] = blankColumns(quote);
    ASSERT_GT(gap, 0);
    ASSERT_LT(second, quote.width);
    // Flags 0x880 on the first: joined whatever the distances say; the second is no small mark.
    LineNode* a = line.cut(quote, 0, 0, gap - 1, {{cls(u","), 1500}});
    LineNode* b = line.cut(quote, second, second, quote.width - 1, {{cls(u","), 1500}});
    a->positionFlags = 0x880;
    b->positionFlags = 0x10;
    EXPECT_EQ(line.run(), 1);
    EXPECT_EQ(line.classes(), std::vector<uint16_t> {cls(u"\"")});
}

TEST_F(ThaiJoining, RingsBesideASlashJoinToAPerCentSign)
{
    DrawnLine line;
    ASSERT_TRUE(line.open()) << "fonts-tlwg-norasi-ttf";
    line.request = 7;
    GlyphCell ring;
    GlyphCell slash;
    ASSERT_TRUE(line.draw(u"o", ring) && line.draw(u"/", slash));
    // "o" "/" "o" as a per-cent sign draws them: the first ring over the slash's left columns and
    // above the second ring's middle, the second on the baseline under the slash's right columns.
    constexpr int kOverlap = 2;
    const int slashLeft = ring.width - kOverlap;
    line.cut(ring, 0, 0, ring.width - 1, {{cls(u"o"), 900}}, ring.height / 2 + 1);
    line.cut(slash, slashLeft, 0, slash.width - 1, {{cls(u"/"), 900}});
    line.cut(ring, slashLeft + slash.width - kOverlap, 0, ring.width - 1, {{cls(u"o"), 900}});
    EXPECT_EQ(line.run(), 1);
    EXPECT_EQ(line.classes(), std::vector<uint16_t> {cls(u"%")});
}

TEST_F(ThaiJoining, TwoSaraEBesideALetterJoinToSaraAe)
{
    DrawnLine line;
    ASSERT_TRUE(line.open()) << "fonts-tlwg-norasi-ttf";
    ASSERT_NE(line.whole(u"\u0E01"), nullptr);
    GlyphCell ae;
    ASSERT_TRUE(line.draw(u"\u0E41", ae));
    // Sara ae is two sara e: cut it at its blank columns, each half read well as sara e.
    const auto [gap, second] = blankColumns(ae);
    ASSERT_GT(gap, 0);
    ASSERT_LT(second, ae.width - 1);
    line.cut(ae, line.left, 0, gap - 1, {{cls(u"\u0E40"), 600}});
    line.cut(ae, line.left + second, second, ae.width - 1, {{cls(u"\u0E40"), 600}});
    EXPECT_EQ(line.run(), 1);
    EXPECT_EQ(line.classes(), (std::vector<uint16_t> {cls(u"\u0E01"), cls(u"\u0E41")}));
}

TEST_F(ThaiJoining, AJoinThatMakesADictionaryWordWinsAndADictionaryWordIsLeftAlone)
{
    struct Case {
        const char* what;
        std::u16string before;
        std::u16string leftPiece; // the halves' readings
        std::u16string rightPiece;
        bool joined;
    };
    // The halves of "น" read well as other letters: only the dictionary makes them one, in "ทาน"
    // (to give alms) and not after "xq"; "ไป" (to go) is a word already and is passed over.
    const Case cases[] = {
        {"a word with the join", u"\u0E17\u0E32", u"\u0E01", u"\u0E32", true},
        {"no word either way", u"xq", u"\u0E01", u"\u0E32", false},
        {"a word already", u"", u"\u0E44", u"\u0E1B", false},
    };
    for (const Case& c : cases) {
        DrawnLine line;
        ASSERT_TRUE(line.open()) << "fonts-tlwg-norasi-ttf";
        for (const char16_t code : c.before)
            ASSERT_NE(line.whole(std::u16string(1, code)), nullptr);
        GlyphCell nu;
        ASSERT_TRUE(line.draw(u"\u0E19", nu));
        const int half = nu.width / 2;
        line.cut(nu, line.left, 0, half - 1, {{cls(c.leftPiece), 900}});
        line.cut(nu, line.left + half, half, nu.width - 1, {{cls(c.rightPiece), 900}});
        const size_t cells = c.before.size() + 2;
        EXPECT_EQ(line.run(), 1);
        const std::vector<uint16_t> read = line.classes();
        ASSERT_EQ(read.size(), c.joined ? cells - 1 : cells) << c.what;
        if (c.joined)
            EXPECT_EQ(read.back(), cls(u"\u0E19")) << c.what;
    }
}

TEST_F(ThaiJoining, LettersDrawnTouchingReadAsTheyStandWithNoBreakBetween)
{
    // "ทน" is no "nu": the two letters stay two and keep their Thai readings; a phrase drawn without
    // a space reads without one.
    const std::unique_ptr<FontFace> face = FontFace::open("/usr/share/fonts/truetype/tlwg/Norasi.ttf");
    ASSERT_NE(face, nullptr) << "fonts-tlwg-norasi-ttf";
    const auto read = [&](const std::u32string& text) {
        return readDrawnLine(*face, text, 32,
            [](LineResultBlock& block, BitmapPTR& image) { return RecognizeThaiLine(block, 7, 2, image); });
    };
    EXPECT_EQ(read(U"\u0E17\u0E19"), U"\u0E17\u0E19");
    const std::u32string phrase = read(U"\u0E04\u0E19\u0E44\u0E17\u0E22\u0E01\u0E34\u0E19\u0E02\u0E49\u0E32\u0E27");
    EXPECT_EQ(phrase.find(U' '), std::u32string::npos) << phrase.size();
}

} // namespace
