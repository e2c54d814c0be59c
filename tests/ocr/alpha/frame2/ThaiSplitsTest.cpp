// The Thai passes that cut cells holding touching or wide glyphs, read slanted cells again and take
// spaces out of numbers: which cells the touching-glyph pass tries, the class pairs a cut never
// makes, the dictionary's help through the clusters of a space-free phrase, the merge of a second
// reading into a cell's candidates, and the number spacing.

#include "ocr/alpha/common/CellShapeTests.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiCutSearch.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"
#include "ocr/alpha/frame2/thai/ThaiReclassification.h"
#include "ocr/alpha/frame2/thai/ThaiTouchingSplits.h"
#include "ocr/alpha/frame2/thai/ThaiWordClusters.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/ocr/alpha/frame2/StrictReading.h"
#include "tests/ocr/alpha/frame2/ThaiModuleFixture.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

uint16_t cls(char16_t code)
{
    return ThaiUnicodeToClass(code);
}

// A node of the line with a blank cell of its box and the given candidates.
LineNode* addNode(
    LineFixture& f, int left, int right, int height, std::initializer_list<std::pair<char16_t, uint16_t>> read)
{
    LineNode* n = f.add(left, height - 1, right, 0);
    const size_t pixels = static_cast<size_t>(right - left + 1) * static_cast<size_t>(height);
    n->cellBitmap = new uint8_t[pixels];
    std::fill_n(n->cellBitmap, pixels, uint8_t {255});
    for (const auto& [code, distance] : read) {
        n->result.candidates[n->result.count] = cls(code);
        n->result.distances[n->result.count] = distance;
        ++n->result.count;
    }
    return n;
}

class ThaiSplits : public ThaiModuleLoaded {
protected:
    ByteReader dictionary() const { return thaiModule().dictionary().reader(); }
};

TEST_F(ThaiSplits, TheTouchingPassTriesOnlyCellsThatMayHoldTwoGlyphs)
{
    // W 20, H 30; v + 100 is 1900 for an unverified letter.
    struct Case {
        const char* what;
        char16_t code;
        uint16_t d0;
        int width;
        int gap; // to a neighbour on each side; 0 none
        ThaiWordState word;
        ThaiTouchingVerdict verdict;
        bool joined = false; // the cell came from the joining pass
    };
    const Case cases[] = {
        {"a double quote, however wide and badly read", u'"', 3000, 80, 0, {}, ThaiTouchingVerdict::Skip},
        {"an m wider than 2.5 H whatever its neighbours", u'm', 1001, 80, 1, {}, ThaiTouchingVerdict::Split},
        {"an m narrower than W / 2", u'm', 3000, 9, 0, {}, ThaiTouchingVerdict::Skip},
        {"a letter read well", u'x', 1000, 30, 0, {}, ThaiTouchingVerdict::Skip},
        {"a lone letter 10 columns from each neighbour, 29 wide", u'x', 2500, 29, 10, {}, ThaiTouchingVerdict::Skip},
        {"a lone letter 10 columns from each neighbour, 30 wide", u'x', 2500, 30, 10, {}, ThaiTouchingVerdict::Split},
        {"in a long dictionary word below 1.5 (v + 100)", u'x', 2849, 30, 0, {6, true}, ThaiTouchingVerdict::Skip},
        {"in a long dictionary word at 1.5 (v + 100)", u'x', 2850, 30, 0, {6, true}, ThaiTouchingVerdict::Split},
        {"an n read well, measured for a thin column", u'n', 500, 30, 0, {}, ThaiTouchingVerdict::Measure},
        {"a per-cent sign read badly", u'%', 3000, 30, 0, {}, ThaiTouchingVerdict::Split},
        {"a per-cent sign joined from its rings and slash", u'%', 3000, 30, 0, {}, ThaiTouchingVerdict::Skip, true},
    };
    for (const Case& c : cases) {
        LineFixture f;
        if (c.gap > 0)
            addNode(f, 0, 9, 30, {{u'x', 500}});
        const int left = c.gap > 0 ? 9 + c.gap : 0;
        LineNode* node = addNode(f, left, left + c.width - 1, 30, {{c.code, c.d0}, {u'z', 3000}});
        node->finalFlag = c.joined ? 1 : 0;
        if (c.gap > 0)
            addNode(f, left + c.width + c.gap, left + c.width + c.gap + 9, 30, {{u'x', 500}});
        ThaiWorkPair pair;
        LineImage image(8, 8);
        const ThaiSplitContext context {thaiModule(), pair, f.area, image.bitmap, 1, 20, 30, false};
        uint32_t L = 0;
        EXPECT_EQ(JudgeTouchingThaiGlyph(context, node, c.word, L), c.verdict) << c.what;
    }
}

TEST_F(ThaiSplits, SignsAndShortLatinWordsDrawnInNorasiKeepTheirCells)
{
    // Norasi draws "%" as two rings and a slash, which the joining pass makes one cell of; the cut
    // pass must leave that cell whole. From 44 px on, the upper ring touches the slash and the sign
    // comes to the joining pass as two cells. "Tel" keeps its "l" through the sign checks.
    const std::string path = "/usr/share/fonts/truetype/tlwg/Norasi.ttf";
    ASSERT_TRUE(std::filesystem::exists(path)) << "fonts-tlwg-norasi-ttf";
    std::unique_ptr<FontFace> face = FontFace::open(path);
    ASSERT_NE(face, nullptr);
    const struct {
        std::u32string text;
        int size;
    } cases[] = {
        {U"50%", 20}, {U"50%", 32}, {U"50%", 40}, {U"50%", 44}, {U"50%", 48}, {U"50%", 56}, {U"Tel", 32}, {U"Tel", 48}};
    for (const auto& c : cases) {
        const std::u32string read = readDrawnLine(*face, c.text, c.size,
            [](LineResultBlock& block, BitmapPTR& image) { return RecognizeThaiLine(block, 7, 2, image); });
        EXPECT_EQ(read, c.text) << c.size << " px: " << score(c.text, read).summary();
    }
}

TEST(ThaiCutPairs, TrapPairsAreRefused)
{
    struct Case {
        const char* what;
        char16_t whole;
        char16_t a;
        char16_t b;
        ThaiCutForm form;
        bool thaiNeighbours;
        bool refused;
    };
    const Case cases[] = {
        {"m never r + n", u'm', u'r', u'n', {2000, kThaiCutOther, 0}, false, true},
        {"m into r + n in a wide glyph of thin strokes", u'm', u'r', u'n', {2000, 0, 2}, false, true},
        {"m into r + n in a wide glyph at a thin column", u'm', u'r', u'n', {2000, 0, 8}, false, false},
        {"a bracket cut out", u'x', u'[', u'a', {2000, kThaiCutOther, 0}, false, true},
        {"r after a Thai letter", u'x', 0x0E01, u'r', {2000, kThaiCutOther, 0}, false, true},
        {"Latin letters between Thai letters", 0x0E1E, u's', u't', {2500, kThaiCutOther, 0}, true, true},
        {"Latin letters between Latin letters", u'L', u's', u't', {2500, kThaiCutOther, 0}, false, false},
        {"a Thai glyph into Latin letters", 0x0E1E, u'w', u's', {2500, 0, 3}, false, true},
        {"U into l + J read closely", u'U', u'l', u'J', {2000, kThaiCutOther, 0}, false, true},
        {"two Thai letters", u'x', 0x0E43, 0x0E21, {2400, kThaiCutUnknownHb, 0}, true, false},
    };
    for (const Case& c : cases) {
        LineFixture f;
        if (c.thaiNeighbours)
            addNode(f, 0, 9, 20, {{0x0E01, 500}});
        LineNode* node = addNode(f, 10, 29, 20, {{c.whole, 2400}});
        if (c.thaiNeighbours)
            addNode(f, 30, 39, 20, {{0x0E01, 500}});
        std::vector<int32_t> ink(20, 12);
        ink[10] = 3; // thin enough for a stroke of 8, not for one of 2
        EXPECT_EQ(RefusesThaiCutPair(node, cls(c.a), cls(c.b), 10, c.form, ink), c.refused) << c.what;
    }
}

TEST(ThaiCutPairs, AWIsTwoVOnlyWhenTheUpperInkRunsAcrossTheCut)
{
    const std::vector<int32_t> ink(12, 4);
    for (const bool joined : {true, false}) {
        LineFixture f;
        LineNode* w = f.addArtCell(0,
            {
                joined ? "############" : "#####..#####",
                "#...#..#...#",
                ".#..#..#..#.",
                "..##....##..",
            });
        w->result.count = 1;
        w->result.candidates[0] = cls(u'w');
        w->result.distances[0] = 2000;
        EXPECT_EQ(RefusesThaiCutPair(w, cls(u'v'), cls(u'v'), 6, {2000, kThaiCutOther, 0}, ink), !joined)
            << (joined ? "joined" : "apart");
    }
}

TEST(ThaiCutPairs, TheLineStrokeIsMeasuredOnAWideLeaningStripWithoutLosingItsInk)
{
    // A bar near the right of a 64-column strip: shearing a row by the strip's width would push all
    // of it past the edge; by its height it moves two columns at most.
    LineImage image(64, 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 50; x < 55; ++x)
            image.setBlack(x, y);
    }
    LineFixture f;
    LineNode* node = f.add(0, 11, 63, 0);
    int32_t stroke = 0;
    HasThinJoint(node, stroke, true, image.bitmap);
    EXPECT_GE(stroke, 5);
}

TEST(ThaiWordClusters, ClustersKeepLeadingVowelsMarksAndFollowingVowelsWithTheirConsonant)
{
    struct Case {
        std::u16string word;
        std::vector<int32_t> starts;
    };
    const Case cases[] = {
        {u"", {0, 0}},
        {u"\u0E40\u0E21\u0E37\u0E2D\u0E07", {0, 3, 4, 5}}, // sara e, mo ma, sara ue | o ang | ngo ngu
        {u"\u0E19\u0E49\u0E33", {0, 3}}, // no nu with mai tho and sara am
        {u"ab", {0, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentThaiClusters(c.word), c.starts) << c.word.size();
}

TEST_F(ThaiSplits, ACutWhosePiecesMakeADictionaryWordIsHelped)
{
    // "phasa thai" with its so rue si (at 2) as the piece to replace.
    const ThaiWordAround word {u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22", 2, 1, 7};
    struct Case {
        char16_t piece;
        int answer;
        uint16_t distance;
    };
    for (const Case& c : {Case {0x0E29, 1, 1000}, Case {u'x', 0, 1200}, Case {u'1', 0, 1200}}) {
        uint16_t distance = 1200;
        const uint16_t piece = cls(c.piece);
        EXPECT_EQ(ScoreSplitByDictionary(&distance, &piece, 1, word, dictionary()), c.answer)
            << static_cast<int>(c.piece);
        EXPECT_EQ(distance, c.distance) << static_cast<int>(c.piece);
    }
    const std::vector<int32_t> starts = SegmentThaiClusters(word.text);
    EXPECT_EQ(FindClusterWordsAroundCodes(word.text, 2, 1, starts, dictionary()), 1);
    EXPECT_EQ(FindClusterWordsAroundCodes(word.text, 2, 1, starts, ByteReader {}), 0);
}

TEST_F(ThaiSplits, TheWordAroundANodeStopsAtSpacesAndSigns)
{
    LineFixture f;
    addNode(f, 0, 9, 20, {{u'a', 500}});
    f.addCell(32, 10, 14, 20, true);
    addNode(f, 15, 24, 20, {{0x0E20, 500}});
    LineNode* node = addNode(f, 25, 34, 20, {{u'A', 500}});
    addNode(f, 35, 44, 20, {{u',', 500}});
    const ThaiWordAround word = GatherThaiWordAroundNode(node, kThaiWordCapacity);
    EXPECT_EQ(word.text, std::u16string(u"\u0E20a"));
    EXPECT_EQ(word.pos, 1);
    EXPECT_EQ(word.ncodes, 1);
    EXPECT_EQ(word.nodes, 2);
    EXPECT_TRUE(GatherThaiWordAroundNode(node->next, kThaiWordCapacity).text.empty());
}

TEST(ThaiReclassification, ASecondReadingEntersTheCandidatesWithoutListingAClassTwice)
{
    struct Case {
        const char* what;
        uint16_t cls;
        uint16_t distance;
        std::vector<uint16_t> classes;
        std::vector<uint16_t> distances;
    };
    const Case cases[] = {
        {"a listed class read closer moves up", 3, 1100, {1, 3, 2}, {1000, 1100, 1200}},
        {"a listed class read no closer stays once", 2, 1600, {1, 2, 3}, {1000, 1200, 1500}},
        {"a new class takes its place and pushes the last out", 7, 1100, {1, 7, 2}, {1000, 1100, 1200}},
        {"a new class read worse than every candidate stays out", 7, 1600, {1, 2, 3}, {1000, 1200, 1500}},
    };
    for (const Case& c : cases) {
        CellCandidateBlock record;
        record.count = 3;
        const uint16_t classes[] = {1, 2, 3};
        const uint16_t distances[] = {1000, 1200, 1500};
        std::copy_n(classes, 3, record.candidates);
        std::copy_n(distances, 3, record.distances);
        MergeReclassifiedCandidate(record, c.cls, c.distance);
        EXPECT_EQ(record.count, 3) << c.what;
        EXPECT_EQ(std::vector<uint16_t>(record.candidates, record.candidates + 3), c.classes) << c.what;
        EXPECT_EQ(std::vector<uint16_t>(record.distances, record.distances + 3), c.distances) << c.what;
    }
}

TEST_F(ThaiSplits, AnUprightLineIsNotReadAgain)
{
    LineFixture f;
    LineNode* node = addNode(f, 0, 19, 20, {{u'x', 2000}, {u'y', 2010}});
    ThaiWorkPair pair;
    EXPECT_EQ(ReclassifyAmbiguousNodes(thaiModule(), pair, f.line, f.area, false, 1), 0);
    EXPECT_EQ(node->result.candidates[0], cls(u'x'));
    EXPECT_EQ(node->result.distances[1], 2010);
}

TEST(ThaiNumberSpaces, NarrowSpacesBesideOnesAndHyphensGo)
{
    // H 20: spaces narrower than 10 go beside a "1", narrower than 20 beside a hyphen.
    struct Case {
        std::u16string line; // '_' a space node
        int spaceWidth;
        int nodesLeft;
    };
    const Case cases[] = {
        {u"2_1", 9, 2},
        {u"2_1", 10, 3},
        {u"1_2", 9, 2},
        {u"2_3", 5, 3},
        {u"2._1", 9, 3},
        {u"2_-_3", 19, 3},
        {u"2_-_3", 20, 5},
        {u"_1", 2, 2},
    };
    for (const Case& c : cases) {
        LineFixture f;
        int left = 0;
        for (const char16_t code : c.line) {
            const bool space = code == u'_';
            const int width = space ? c.spaceWidth : 8;
            f.addCell(space ? uint16_t {32} : cls(code), left, left + width - 1, 20, space);
            left += width;
        }
        RemoveSpacesInNumbers(f.area, f.line, 20);
        EXPECT_EQ(f.childCount(), c.nodesLeft) << c.line.size() << " cells, spaces " << c.spaceWidth;
    }
}

} // namespace
