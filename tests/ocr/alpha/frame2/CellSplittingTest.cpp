// The second frame's cuts of cells that hold touching characters, over cells drawn in the held-out
// faces and read by the English classifier, and the cut search and shear they run on.

#include "ocr/alpha/frame2/CellSplitting.h"
#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/frame2/CellPass.h"
#include "ocr/alpha/frame2/LineGuides.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"
#include "ocr/alpha/frame2/english/EnglishModule.h"
#include "tests/ocr/alpha/frame2/DrawnCellLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

const BuiltWordFile& wordFile()
{
    static const BuiltWordFile file({"bitten", "corner", "modern", "this", "with"});
    return file;
}

// A drawn line under the pass, with the words these tests cut toward.
struct SplitLine : DrawnCellLine {
    SplitLine(FontFace& face, int size)
        : DrawnCellLine(wordFile(), face, size)
    {
    }
};

// The word's letters drawn a few columns apart, the pair among them drawn touching.
struct DrawnWord {
    std::u32string_view before;
    std::u32string_view pair;
    std::u32string_view after;
    int overlap = 1;

    void drawOn(SplitLine& line, int size) const
    {
        const int gap = size / 12 + 1;
        for (const char32_t l : before)
            line.set.add(std::u32string(1, l), 0, gap);
        line.set.add(pair, overlap, gap);
        for (const char32_t l : after)
            line.set.add(std::u32string(1, l), 0, gap);
    }
    // The drawn letters; those around the pair in small letters when `folded` (a letter alone on a
    // line whose case looks alike cannot be told from its capital).
    std::string text(bool folded = false) const
    {
        std::string out;
        for (const std::u32string_view part : {before, pair, after})
            for (const char32_t c : part)
                out.push_back(static_cast<char>(folded && part != pair ? std::tolower(static_cast<int>(c)) : c));
        return out;
    }
};

// Both cuts as the driver runs them.
std::string cut(SplitLine& line)
{
    SplitWideCells(line.pass);
    SplitWordCells(line.pass, line.pass.Wc, line.pass.Hc);
    return line.text();
}

TEST(CellSplitting, TouchingPairsInTheHeldOutFacesAreCut)
{
    struct Case {
        size_t face; // Sans, Serif, Mono
        int size;
        DrawnWord word;
    };
    const Case cases[] = {
        {0, 32, {U"", U"Th", U"is", 1}},
        {1, 32, {U"", U"Th", U"is", 2}},
        {1, 20, {U"", U"Th", U"is", 1}},
        {2, 32, {U"", U"Th", U"is", 2}},
        {0, 32, {U"bi", U"tt", U"en", 2}},
        {1, 48, {U"bi", U"tt", U"en", 1}},
        {2, 20, {U"bi", U"tt", U"en", 1}},
        {1, 32, {U"", U"wi", U"th", 2}},
        {2, 48, {U"", U"wi", U"th", 2}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FontFace> face = heldOutFace(c.face);
        ASSERT_NE(face, nullptr) << "fonts-liberation2";
        SplitLine line(*face, c.size);
        c.word.drawOn(line, c.size);
        ASSERT_TRUE(line.read());
        const std::string before = line.text();
        std::string got = cut(line);
        for (size_t i = 0; i < got.size(); ++i) {
            if (i < c.word.before.size() || i >= c.word.before.size() + c.word.pair.size())
                got[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(got[i])));
        }
        EXPECT_EQ(got, c.word.text(true))
            << c.word.text() << " face " << c.face << " at " << c.size << " px, read before the cuts as " << before;
    }
}

// A touching "rn" that reads "m" is never cut by the search, even where the dictionary would
// confirm the cut: the word passes, not the cut, decide between "rn" and "m". The same cell under
// word rules without the refusal is cut.
TEST(CellSplitting, TheSearchNeverCutsAnMIntoRAndN)
{
    std::unique_ptr<FontFace> face = heldOutFace(0);
    ASSERT_NE(face, nullptr) << "fonts-liberation2";
    WordRules permissive = kEnglishWordRules;
    permissive.refusedSplits = {};
    for (const bool refused : {true, false}) {
        SplitLine line(*face, 32);
        DrawnWord {U"co", U"rn", U"er", 1}.drawOn(line, 32);
        ASSERT_TRUE(line.read());
        SecondFrameLinePass pass(englishModule(), line.context, line.set.line().area, line.image.bitmap, 7, 1,
            line.dictionary, refused ? kEnglishWordRules : permissive);
        const CellSplitter splitter {pass, line.pass.geometry, english::kSplitRules,
            static_cast<uint16_t>(line.pass.Wc), static_cast<uint16_t>(line.pass.Hc), line.pass.wide};
        LineNode* m = line.set.cell(2);
        ASSERT_EQ(line.text().substr(2, 1), "m");
        const std::vector<int32_t> ink = ColumnInkProfile(m->cellBitmap, m->box.width(), m->box.height());
        EXPECT_EQ(SplitCellWithDictionary(splitter, m, line.pass.Wc, ink, 2400, 3), !refused);
        // The first two letters stand alone on the line, where their case cannot be told.
        EXPECT_EQ(line.text().substr(2), refused ? "mer" : "rner");
    }
}

// A module may refuse every cut of the search whose piece reads as one of its listed classes (the
// signs a cut leaves of a letter's serif or stroke).
TEST(CellSplitting, TheSearchRefusesAPieceOfARefusedClass)
{
    std::unique_ptr<FontFace> face = heldOutFace(0);
    ASSERT_NE(face, nullptr) << "fonts-liberation2";
    for (const bool refused : {false, true}) {
        SplitLine line(*face, 32);
        DrawnWord {U"bi", U"tt", U"en", 2}.drawOn(line, 32);
        ASSERT_TRUE(line.read());
        SplitRules rules = english::kSplitRules;
        if (refused)
            rules.refusedPieces = U"t";
        const CellSplitter splitter {line.pass, line.pass.geometry, rules, static_cast<uint16_t>(line.pass.Wc),
            static_cast<uint16_t>(line.pass.Hc), line.pass.wide};
        LineNode* pair = line.set.cell(2);
        const std::vector<int32_t> ink = ColumnInkProfile(pair->cellBitmap, pair->box.width(), pair->box.height());
        EXPECT_EQ(SplitCellWithDictionary(splitter, pair, line.pass.Wc, ink, 2400, 3), !refused);
    }
}

TEST(CellSplitting, ADoubleQuoteIsNeverCut)
{
    std::unique_ptr<FontFace> face = heldOutFace(0);
    ASSERT_NE(face, nullptr) << "fonts-liberation2";
    SplitLine line(*face, 48);
    line.set.add(U"\"", 0);
    line.set.add(U"a", 0);
    ASSERT_TRUE(line.read());
    LineNode* quote = line.set.line().line->firstChild;
    // Read as badly as a cut would need.
    quote->result.candidates[0] = line.pass.tables.classOf(U'"');
    quote->result.distances[0] = 2400;
    quote->result.count = std::max<uint16_t>(quote->result.count, 2);
    EXPECT_EQ(SplitWordCells(line.pass, line.pass.Wc, line.pass.Hc), 0);
    EXPECT_EQ(line.text(), "\"a");
}

// A cell between 5/3 and 2 line heights wide goes to the first cut at once when it reads worse
// than 1600, unless it is a well read "M" or "W".
TEST(CellSplitting, TheFirstCutSparesAWellReadWideMOrW)
{
    std::unique_ptr<FontFace> face = heldOutFace(0);
    ASSERT_NE(face, nullptr) << "fonts-liberation2";
    struct Case {
        char32_t reading;
        uint16_t distance;
        bool cut;
    };
    for (const Case& c :
        {Case {U'M', 1650, false}, Case {U'W', 1650, false}, Case {U'M', 1700, true}, Case {U'n', 1650, true}}) {
        SplitLine line(*face, 32);
        line.set.add(U"o", 0, 4);
        line.set.add(U"mn", 1, 4);
        line.set.add(U"h", 0, 4);
        ASSERT_TRUE(line.read());
        LineNode* wide = line.set.cell(1);
        ASSERT_GT(3 * wide->box.width(), 5 * line.pass.Hc);
        ASSERT_LT(wide->box.width(), 2 * line.pass.Hc);
        wide->result.candidates[0] = line.pass.tables.classOf(c.reading);
        wide->result.distances[0] = c.distance;
        wide->positionFlags = 0;
        SplitWideCells(line.pass);
        EXPECT_EQ(line.text().size(), c.cut ? 4u : 3u) << static_cast<char>(c.reading) << " at " << c.distance;
    }
}

// The second cut looks at a cell by its reading: a joined cell only above 2300, a trade mark sign
// from 1400 (where another sign needs 1800) unless it is short. The touching "tt" of "bitten" is cut
// whenever it is looked at.
TEST(CellSplitting, TheSecondCutLooksAtACellByItsReading)
{
    std::unique_ptr<FontFace> face = heldOutFace(0);
    ASSERT_NE(face, nullptr) << "fonts-liberation2";
    struct Case {
        char32_t reading;
        uint16_t distance;
        uint8_t joined;
        int16_t flags;
        bool cut;
    };
    for (const Case& c : {Case {U't', 2400, 1, 0, true}, Case {U't', 2200, 1, 0, false}, Case {U'™', 1700, 0, 0, true},
             Case {U'™', 1700, 0, 0x800, false}, Case {U'*', 1700, 0, 0, false}}) {
        SplitLine line(*face, 32);
        DrawnWord {U"bi", U"tt", U"en", 2}.drawOn(line, 32);
        ASSERT_TRUE(line.read());
        LineNode* tt = line.set.cell(2);
        tt->result.candidates[0] = line.pass.tables.classOf(c.reading);
        tt->result.distances[0] = c.distance;
        tt->result.count = std::max<uint16_t>(tt->result.count, 2);
        tt->finalFlag = c.joined;
        tt->positionFlags = static_cast<int16_t>((tt->positionFlags & ~0x70) | c.flags);
        tt->positionWeight = 0;
        EXPECT_EQ(SplitWordCells(line.pass, line.pass.Wc, line.pass.Hc), c.cut ? 1 : 0)
            << static_cast<uint32_t>(c.reading) << " at " << c.distance;
    }
}

// A grave accent drawn touching a "w", cut at three columns with a narrow character width, so
// that every piece is wide enough to stand. The English walk keeps the accent with a "w" (no cell
// ends at the first cut), and drops every piece that reads worse than a well read whole (an "m" at
// 1650); without the rule in question the cut is made.
TEST(CellSplitting, TheWalkKeepsTheGraveOfAWAndDropsWorsePieces)
{
    for (const size_t faceNumber : {0, 1, 2}) {
        std::unique_ptr<FontFace> face = heldOutFace(faceNumber);
        ASSERT_NE(face, nullptr) << "fonts-liberation2";
        RenderStyle style;
        style.pixelSize = 48;
        GlyphCell grave;
        GlyphCell w;
        ASSERT_TRUE(face->renderCell(U'`', style, grave) && face->renderCell(U'w', style, w));
        for (const char32_t whole : {U'w', U'm'}) {
            for (const bool rule : {true, false}) {
                SplitLine line(*face, 48);
                line.set.add(U"o", 0, 4);
                line.set.add(U"`w", 0, 4);
                line.set.add(U"h", 0, 4);
                ASSERT_TRUE(line.read());
                LineNode* cell = line.set.cell(1);
                cell->result.candidates[0] = line.pass.tables.classOf(whole);
                cell->result.distances[0] = whole == U'w' ? 2500 : 1650;
                cell->positionFlags = 0;
                SplitRules rules = english::kSplitRules;
                (whole == U'w' ? rules.keepsGravePieceOfW : rules.dropsWorsePieces) = rule;
                const CellSplitter splitter {line.pass, line.pass.geometry, rules, static_cast<uint16_t>(line.pass.Wc),
                    static_cast<uint16_t>(line.pass.Hc), line.pass.wide};
                const std::vector<int32_t> cuts {
                    grave.width - 1, grave.width + w.width / 3, grave.width + 2 * w.width / 3};
                const int32_t graveEnd = cell->box.left + cuts[0];
                WalkCutColumns(splitter, cell, cuts, 4);
                size_t cells = 0;
                bool cutAtGrave = false;
                for (const LineNode* c = line.set.line().line->firstChild; c != nullptr; c = c->next) {
                    ++cells;
                    cutAtGrave = cutAtGrave || c->box.right == graveEnd;
                }
                const std::string label = "face " + std::to_string(faceNumber) + " " + static_cast<char>(whole)
                    + (rule ? " with" : " without") + " the rule";
                if (whole == U'w')
                    EXPECT_EQ(cutAtGrave, !rule) << label;
                else
                    EXPECT_EQ(cells == 3, rule) << label;
            }
        }
    }
}

// A thin place a third of a character into the cell: the search of a line of wide characters
// starts a quarter in and finds it, the plain search starts half-way and does not.
TEST(CellSplitting, WideLinesSearchNearerTheLeftEdge)
{
    LineFixture f;
    const LineNode* cell = f.add(0, 19, 29, 0);
    std::vector<int32_t> ink(30, 20);
    std::vector<int32_t> extents(30, 20);
    ink[8] = 1;
    extents[8] = 1;
    EXPECT_EQ(FindCutColumns(cell, 24, ink, extents, true), std::vector<int32_t> {8});
    EXPECT_TRUE(FindCutColumns(cell, 24, ink, extents, false).empty());
}

TEST(CellSplitting, TheShearStandsALeaningStrokeUpright)
{
    LineFixture f;
    constexpr int32_t h = 40;
    constexpr int32_t w = 14;
    LineNode* cell = f.add(5, h - 1, 5 + w - 1, 0);
    cell->cellBitmap = new uint8_t[w * h];
    std::fill_n(cell->cellBitmap, w * h, uint8_t {255});
    // Row 0 is the bottom: a stroke leaning right by the shear's own slope.
    for (int32_t y = 0; y < h; ++y)
        cell->cellBitmap[y * w + y * 17560 / 65536] = 0;
    ASSERT_TRUE(ShearCellBitmap(cell));
    EXPECT_LE(cell->box.width(), 3);
    EXPECT_EQ(cell->box.left, 5);
    EXPECT_EQ(cell->pixelCount, CountBlackPixels(cell->cellBitmap, cell->box));
    EXPECT_GE(cell->pixelCount, h);

    LineNode* empty = f.add(30, 9, 39, 0);
    EXPECT_FALSE(ShearCellBitmap(empty));
    EXPECT_EQ(empty->box.right, 39);
}

} // namespace
