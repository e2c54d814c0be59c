// Where the Russian and Greek lines differ from the frame's stages, on small made-up lines: the
// Greek punctuation rules of the context pass, the Greek letter rules of the classifier, the place
// of a flat mark at middle height, the margin of a narrow Ί, the word spaces of a large upright
// line, the bars of a Ξ, the recheck of joined cells with its Greek diaeresis join, and a word
// repair's edits written into a Russian word's cells; and a fragmented line is repaired on a copy.

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/frame1/ComponentFilters.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/LetterShapeRules.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/frame1/WordRepairEdits.h"
#include "ocr/alpha/russian-greek/GreekCellResplit.h"
#include "ocr/alpha/russian-greek/GreekLetterConfusions.h"
#include "ocr/alpha/russian-greek/GreekModule.h"
#include "ocr/alpha/russian-greek/RussianModule.h"
#include "ocr/alpha/turkish/TurkishModule.h"
#include "tests/ocr/alpha/common/ContextLineFixture.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class GreekContextLine : public ContextLineFixture {
protected:
    GreekContextLine()
        : ContextLineFixture(kGreekModule)
    {
    }
};

class RussianContextLine : public ContextLineFixture {
protected:
    RussianContextLine()
        : ContextLineFixture(kRussianModule)
    {
    }
};

// The line is 20 rows high: a "." taller than 16 rows and twice as high as wide is an iota.
TEST_F(GreekContextLine, ATallNarrowDotIsAnIotaWhenOffered)
{
    LineNode* tall = cell({{U'.', 1000}, {U'ι', 2500}}, 4, 18);
    LineNode* lower = cell({{U'.', 1000}, {U'ι', 2500}}, 4, 16);
    LineNode* wide = cell({{U'.', 1000}, {U'ι', 2500}}, 10, 18);
    LineNode* noIota = cell({{U'.', 1000}, {U',', 3000}}, 4, 18);
    run();
    EXPECT_EQ(read(tall), U'ι');
    EXPECT_EQ(read(lower), U'.');
    EXPECT_EQ(read(wide), U'.');
    EXPECT_EQ(read(noIota), U','); // the frame's rule: a tall dot is a comma
}

TEST_F(GreekContextLine, AShortApostropheIsACommaWhenOffered)
{
    LineNode* shortOne = cell({{U'\'', 1000}, {U',', 2500}}, 4, 8);
    shortOne->positionFlags = kPlaceShort;
    LineNode* plain = cell({{U'\'', 1000}, {U',', 2500}}, 4, 8);
    LineNode* noComma = cell({{U'\'', 1000}, {U'`', 2500}}, 4, 8);
    noComma->positionFlags = kPlaceShort;
    run();
    EXPECT_EQ(read(shortOne), U',');
    EXPECT_EQ(read(plain), U'\'');
    EXPECT_EQ(read(noComma), U'\'');
}

TEST_F(RussianContextLine, AShortApostropheStays)
{
    LineNode* shortOne = cell({{U'\'', 1000}, {U',', 2500}}, 4, 8);
    shortOne->positionFlags = kPlaceShort;
    run();
    EXPECT_EQ(read(shortOne), U'\'');
}

// A cell drawn by rows of ink spans, the bottom row first; a row may hold several spans.
struct DrawnCell {
    int32_t width;
    std::vector<uint8_t> pixels;

    DrawnCell(int32_t w, const std::vector<std::vector<std::pair<int, int>>>& rows)
        : width(w)
        , pixels(static_cast<size_t>(w) * rows.size(), 255)
    {
        for (size_t y = 0; y < rows.size(); ++y) {
            for (const auto& [from, to] : rows[y]) {
                for (int x = from; x <= to; ++x)
                    pixels[y * static_cast<size_t>(w) + static_cast<size_t>(x)] = 0;
            }
        }
    }
    ClassifierCellInput input() const
    {
        return {static_cast<int16_t>(width), static_cast<int16_t>(pixels.size() / static_cast<size_t>(width)),
            kNoRestriction, pixels.data()};
    }
};

// A body of ten rows, a blank row and the given mark rows above it.
DrawnCell markedBody(
    const std::vector<std::pair<int, int>>& bodyRow, std::vector<std::vector<std::pair<int, int>>> mark)
{
    std::vector<std::vector<std::pair<int, int>>> rows(10, bodyRow);
    rows.emplace_back();
    rows.insert(rows.end(), mark.begin(), mark.end());
    return DrawnCell(12, rows);
}

char16_t firstAfterRules(
    const ClassTables& t, const DrawnCell& drawn, std::u16string_view letters, std::vector<uint16_t> distances)
{
    CellCandidateBlock block;
    block.count = static_cast<uint16_t>(letters.size());
    for (size_t i = 0; i < letters.size(); ++i) {
        block.candidates[i] = t.classOf(letters[i]);
        block.distances[i] = distances[i];
    }
    static const NormalisedCharImage grid {};
    ResolveGreekLetterConfusions(t, grid, drawn.input(), block);
    return kGreekModule.classCharacter(block.candidates[0]);
}

TEST(GreekLetterRules, TheMarkAboveTellsTheAccentedPairsApart)
{
    const ClassTables t = BuildClassTables(kGreekModule);
    const std::vector<std::pair<int, int>> stem {{0, 1}, {10, 11}};
    const DrawnCell acute = markedBody(stem, {{{4, 5}}, {{5, 6}}, {{6, 7}}});
    const DrawnCell dots = markedBody(stem, {{{2, 3}, {8, 9}}, {{2, 3}, {8, 9}}});
    const DrawnCell dotsAndTonos = markedBody(stem, {{{1, 2}, {5, 6}, {9, 10}}, {{1, 2}, {6, 7}, {9, 10}}});
    struct Case {
        const DrawnCell* drawn;
        std::u16string_view letters;
        uint16_t second;
        char16_t read;
    };
    const Case cases[] = {
        {&acute, u"ϋύ", 1250, u'ύ'},
        {&acute, u"ϋύ", 1400, u'ϋ'}, // too far behind
        {&dots, u"ϋύ", 1100, u'ϋ'},
        {&dotsAndTonos, u"ϊΐ", 1100, u'ΐ'},
        {&dots, u"ϊΐ", 1100, u'ϊ'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstAfterRules(t, *c.drawn, c.letters, {1000, c.second}), c.read)
            << static_cast<int>(c.letters[0]) << " " << c.second;
    }
}

TEST(GreekLetterRules, AnAlphaIsStraightOnTheRightAndAnOmicronRound)
{
    const ClassTables t = BuildClassTables(kGreekModule);
    const std::vector<std::pair<int, int>> accent {{6, 7}};
    auto letter = [&](std::vector<std::pair<int, int>> body) {
        std::vector<std::vector<std::pair<int, int>>> rows;
        for (const auto& span : body)
            rows.push_back({span});
        rows.emplace_back();
        rows.insert(rows.end(), 3, accent);
        return DrawnCell(12, rows);
    };
    const DrawnCell omicron
        = letter({{3, 8}, {1, 10}, {0, 11}, {0, 11}, {0, 11}, {0, 11}, {0, 11}, {0, 11}, {1, 10}, {3, 8}});
    const DrawnCell alpha
        = letter({{2, 11}, {1, 11}, {0, 11}, {0, 11}, {0, 11}, {0, 11}, {0, 11}, {0, 11}, {1, 11}, {3, 11}});
    EXPECT_EQ(firstAfterRules(t, alpha, u"όά", {1000, 1200}), u'ά');
    EXPECT_EQ(firstAfterRules(t, omicron, u"όά", {1000, 1200}), u'ό');
    EXPECT_EQ(firstAfterRules(t, alpha, u"όά", {1000, 1400}), u'ό');
}

TEST(GreekLetterRules, ASmallPiMovesUpBehindItsCapital)
{
    const ClassTables t = BuildClassTables(kGreekModule);
    const DrawnCell solid(4, std::vector<std::vector<std::pair<int, int>>>(4, {{0, 3}}));
    CellCandidateBlock block;
    block.count = 4;
    const char16_t letters[] = {u'Π', u'Ρ', u'Τ', u'π'};
    for (int i = 0; i < 4; ++i) {
        block.candidates[i] = t.classOf(letters[i]);
        block.distances[i] = static_cast<uint16_t>(1000 + 100 * i);
    }
    static const NormalisedCharImage grid {};
    ResolveGreekLetterConfusions(t, grid, solid.input(), block);
    const uint16_t order[] = {t.classOf(U'Π'), t.classOf(U'π'), t.classOf(U'Ρ'), t.classOf(U'Τ')};
    const uint16_t distances[] = {1000, 1300, 1100, 1200};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(block.candidates[i], order[i]) << i;
        EXPECT_EQ(block.distances[i], distances[i]) << i;
    }
}

TEST(PlaceOnTheLine, AFlatMarkAtMiddleHeightIsAHyphenOrAGreekGuillemet)
{
    const ClassTables russian = BuildClassTables(kRussianModule);
    const ClassTables greek = BuildClassTables(kGreekModule);
    const auto middle = static_cast<int16_t>(kPlaceFlatMark | kPlaceMiddle);
    struct Case {
        const ClassTables* tables;
        char32_t c;
        int fits;
    };
    for (const Case& c :
        {Case {&russian, U'-', 1}, Case {&russian, U'«', 0}, Case {&russian, U'»', 0}, Case {&russian, U'_', 0},
            Case {&greek, U'-', 1}, Case {&greek, U'«', 1}, Case {&greek, U'»', 1}, Case {&greek, U'_', 0}}) {
        EXPECT_EQ(ClassFitsPosition(*c.tables, c.tables->classOf(c.c), middle), c.fits)
            << static_cast<uint32_t>(c.c) << (c.tables == &greek ? " Greek" : " Russian");
    }
}

// A narrow x-height cell read as Ί is most likely its stem ι: ι comes first within 1.6.
TEST(PlaceOnTheLine, ANarrowBodyReadAsIotaTonosTakesTheIotaWithinAWiderMargin)
{
    const ClassTables t = BuildClassTables(kGreekModule);
    struct Case {
        uint16_t iota;
        bool promoted;
    };
    for (const Case c : {Case {1550, true}, Case {1650, false}}) {
        LineFixture f;
        LineNode* n = f.add(0, 10, 3, 0);
        n->result.count = 2;
        n->result.candidates[0] = t.classOf(U'Ί');
        n->result.distances[0] = 1000;
        n->result.candidates[1] = t.classOf(U'ι');
        n->result.distances[1] = c.iota;
        n->positionFlags = static_cast<int16_t>(kPlaceBody | kPlaceNarrow);
        n->positionWeight = kWeightMeasured;
        CheckCandidatesAgainstPosition(t, n);
        EXPECT_EQ(n->result.candidates[0], t.classOf(c.promoted ? U'ι' : U'Ί')) << c.iota;
        EXPECT_EQ(n->positionWeight, c.promoted ? kWeightMeasured : kWeightUnfit) << c.iota;
    }
}

// Wide cells 40 columns across with gaps of 3, then a gap of 10 before a cell 10 wide and a gap of
// 3 after it: the gap of 10 lies between the letter gap and the certain-space gap.
bool spaceBeforeSmallCell(const ModuleConstants& module, int16_t lineHeight, bool italic)
{
    const ClassTables t = BuildClassTables(module);
    LineFixture f;
    int left = 0;
    const int widths[] = {40, 40, 40, 40, 10, 40};
    const int gaps[] = {0, 3, 3, 3, 10, 3};
    for (int i = 0; i < 6; ++i) {
        left += gaps[i];
        f.addCell(t.classOf(U'a'), left, left + widths[i] - 1, lineHeight);
        left += widths[i];
    }
    f.line->box = {0, static_cast<int16_t>(lineHeight - 1), static_cast<int16_t>(left - 1), 0};
    EXPECT_TRUE(
        InsertWordSpaces(t, f.line, f.area, 30, italic, nullptr, nullptr, module.refinements.smallCellsJoinTallLines));
    int index = 0;
    for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next, ++index) {
        if (n->spaceFlag != 0)
            return index == 4;
    }
    return false;
}

TEST(WordGaps, ASmallCellAfterAWideOneStaysInItsWordOnLargeUprightLines)
{
    struct Case {
        const ModuleConstants* module;
        int16_t height;
        bool italic;
        bool space;
    };
    const Case cases[] = {
        {&kTurkishModule, 50, false, true},
        {&kRussianModule, 50, false, false},
        {&kGreekModule, 50, false, false},
        {&kRussianModule, 49, false, true},
        {&kRussianModule, 50, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spaceBeforeSmallCell(*c.module, c.height, c.italic), c.space)
            << c.module->name << " " << c.height << (c.italic ? " italic" : "");
    }
}

TEST(Grouping, TheThreeBarsOfAXiAreOneCell)
{
    auto image = LineImage::fromArt({
        "###########",
        "###########",
        "...........",
        "...........",
        "...........",
        "..#######..",
        "..#######..",
        "...........",
        "...........",
        "...........",
        "###########",
        "###########",
    });
    for (const bool joinFlatTriples : {false, true}) {
        LineWorkArea area;
        LabelMap labels;
        LineNode* line = ExtractSortedLine(area, labels, *image);
        ASSERT_NE(line, nullptr);
        GroupComponentParts(line, area, 0, labels, 10, 12, 3, false, joinFlatTriples);
        int count = 0;
        for (const LineNode* n = line->firstChild; n != nullptr; n = n->next)
            ++count;
        if (joinFlatTriples) {
            EXPECT_EQ(count, 1);
            EXPECT_EQ(line->firstChild->box.top, 11);
            EXPECT_EQ(line->firstChild->box.bottom, 0);
        } else {
            EXPECT_GT(count, 1);
        }
        ReleaseLineWorkArea(area);
    }
}

// One classifier and line record of a module over a fixture line.
struct ModuleLine {
    explicit ModuleLine(const ModuleConstants& constants, int32_t w, int32_t h)
        : module(constants)
        , masks(BuildGroupMasks(constants, module.tables(), 2))
    {
        EXPECT_TRUE(module.createClassifierContext(&context));
        state.context = context;
        state.charWidth = static_cast<uint16_t>(w);
        state.charHeight = static_cast<uint16_t>(h);
    }
    ~ModuleLine() { FirstFrameModule::destroyClassifierContext(&context); }
    ModuleLine(const ModuleLine&) = delete;
    ModuleLine& operator=(const ModuleLine&) = delete;

    void recheck(int32_t w, int32_t h)
    {
        FirstFrameLinePass pass {module.constants(), module.tables(), state, f.area, noImage, masks, 7, 2, words};
        RecheckMergedCells(pass, f.line, w, h);
    }
    uint16_t cls(char32_t c) const { return module.tables().classOf(c); }

    FirstFrameModule module;
    ClassifierContext* context = nullptr;
    LineRecognitionState state;
    std::vector<uint16_t> masks;
    WordDictionary words;
    BitmapPTR noImage {};
    LineFixture f;
};

// A joined cell of a rendered "o" and a light dot four rows above it: a letter whose accent stands
// apart keeps it in Greek whatever it weighs, while a cell read otherwise is read again without it.
TEST(MergedCellRecheck, AGreekAccentedLetterStaysWhole)
{
    const std::vector<std::string> fonts = heldOutFontPaths();
    SKIP_UNLESS_INSTALLED(!fonts.empty(), "fonts-liberation2");
    const std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
    GlyphCell o;
    ASSERT_TRUE(face->renderCell(U'o', RenderStyle {}, o));
    for (const char32_t reading : {U'ό', U'8'}) {
        ModuleLine m(kGreekModule, o.width, o.height);
        LineNode* joined = m.f.add(0, o.height + 5, o.width - 1, 0);
        const int32_t w = o.width;
        joined->cellBitmap = new uint8_t[static_cast<size_t>(w * (o.height + 6))];
        for (int32_t y = 0; y < o.height + 6; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const bool ink = y < o.height ? o.pixels[static_cast<size_t>(y * w + x)] == 0
                                              : y >= o.height + 4 && x >= w / 2 && x < w / 2 + 2;
                joined->cellBitmap[y * w + x] = ink ? 0 : 255;
            }
        }
        joined->pixelCount = CountBlackPixels(joined->cellBitmap, joined->box);
        joined->mergeMark = 1;
        joined->result.count = 1;
        joined->result.candidates[0] = m.cls(reading);
        joined->result.distances[0] = 3000;
        m.recheck(o.width, o.height);
        EXPECT_EQ(joined->box.top, reading == U'ό' ? o.height + 5 : o.height - 1) << static_cast<uint32_t>(reading);
    }
}

// A rendered ϊ whose left dot was grouped with the "o" before it: the recheck cuts the dot off the
// "o" and the Greek line gives it back to the iota, which then reads with its diaeresis.
TEST(MergedCellRecheck, AGreekDiaeresisCutOffTheLetterBeforeJoinsTheIota)
{
    const std::vector<std::string> fonts = heldOutFontPaths();
    SKIP_UNLESS_INSTALLED(!fonts.empty(), "fonts-liberation2");
    const std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
    GlyphCell o;
    GlyphCell iota;
    RenderStyle style;
    style.pixelSize = 48;
    ASSERT_TRUE(face->renderCell(U'o', style, o));
    ASSERT_TRUE(face->renderCell(U'ϊ', style, iota));
    auto ink = [](const GlyphCell& g, int32_t x, int32_t y) {
        return x >= 0 && x < g.width && y >= 0 && y < g.height && g.pixels[static_cast<size_t>(y * g.width + x)] == 0;
    };
    // The dots are the rows above the iota's highest blank row; the left dot ends at its first gap.
    int32_t gap = iota.height - 1;
    auto blankRow = [&](int32_t y) {
        for (int32_t x = 0; x < iota.width; ++x)
            if (ink(iota, x, y))
                return false;
        return true;
    };
    while (gap > 0 && !blankRow(gap))
        --gap;
    ASSERT_GT(gap, o.height) << "the dots stand above the letter before";
    int32_t leftDotEnd = 0;
    auto inkColumn = [&](int32_t x) {
        for (int32_t y = gap + 1; y < iota.height; ++y)
            if (ink(iota, x, y))
                return true;
        return false;
    };
    while (leftDotEnd < iota.width && !inkColumn(leftDotEnd))
        ++leftDotEnd;
    const int32_t leftDotStart = leftDotEnd;
    while (inkColumn(leftDotEnd + 1))
        ++leftDotEnd;
    for (const ModuleConstants* constants : {&kGreekModule, &kRussianModule}) {
        ModuleLine m(*constants, o.width, iota.height);
        // The iota starts two columns after the "o"; the "o"'s cell reaches over the left dot.
        const int32_t x0 = o.width + 2;
        const int32_t aw = std::max(o.width, x0 + leftDotEnd + 1);
        LineNode* a = m.f.add(0, iota.height - 1, aw - 1, 0);
        a->cellBitmap = new uint8_t[static_cast<size_t>(aw * iota.height)];
        for (int32_t y = 0; y < iota.height; ++y) {
            for (int32_t x = 0; x < aw; ++x) {
                const bool dot = y > gap && x >= x0 && x - x0 <= leftDotEnd && ink(iota, x - x0, y);
                a->cellBitmap[y * aw + x] = ink(o, x, y) || dot ? 0 : 255;
            }
        }
        int32_t stemLeft = leftDotEnd + 1;
        while (stemLeft < iota.width && [&] {
            for (int32_t y = 0; y < iota.height; ++y)
                if (ink(iota, stemLeft, y))
                    return false;
            return true;
        }())
            ++stemLeft;
        const int32_t bw = iota.width - stemLeft;
        LineNode* b = m.f.add(x0 + stemLeft, iota.height - 1, x0 + iota.width - 1, 0);
        b->cellBitmap = new uint8_t[static_cast<size_t>(bw * iota.height)];
        for (int32_t y = 0; y < iota.height; ++y)
            for (int32_t x = 0; x < bw; ++x)
                b->cellBitmap[y * bw + x] = ink(iota, x + stemLeft, y) ? 0 : 255;
        for (LineNode* n : {a, b})
            n->pixelCount = CountBlackPixels(n->cellBitmap, n->box);
        a->mergeMark = 1;
        a->result.count = 1;
        a->result.candidates[0] = m.cls(U'8');
        a->result.distances[0] = 3000;
        b->result.count = 1;
        b->result.candidates[0] = m.cls(U'i');
        b->result.distances[0] = 1500;
        m.recheck(o.width, o.height);
        const bool greek = constants == &kGreekModule;
        const char16_t read = constants->classCharacter(b->result.candidates[0]);
        if (greek) {
            EXPECT_TRUE(read == u'ϊ' || read == u'Ϊ') << static_cast<int>(read);
            EXPECT_EQ(b->box.left, x0 + leftDotStart);
            EXPECT_EQ(b->mergeMark, 1);
        } else {
            EXPECT_EQ(read, u'i');
            EXPECT_EQ(b->box.left, x0 + stemLeft);
        }
    }
}

// The cells of a read word, 10 columns wide and 2 apart, after a repair of one edit at its first
// letter: their letters and their left and right columns.
struct RepairedCell {
    char16_t letter;
    int16_t left;
    int16_t right;
    bool operator==(const RepairedCell&) const = default;
};

std::vector<RepairedCell> repairedCells(std::u16string_view read, std::u16string_view repaired, int16_t kind)
{
    const ClassTables t = BuildClassTables(kRussianModule);
    const std::vector<uint16_t> masks = BuildGroupMasks(kRussianModule, t, 2);
    LineRecognitionState state;
    const WordDictionary words;
    BitmapPTR noImage {};
    LineFixture f;
    std::vector<LineNode*> cells;
    for (size_t i = 0; i < read.size(); ++i) {
        const auto left = static_cast<int>(12 * i);
        LineNode* n = f.addCell(t.classOf(read[i]), left, left + 9, 20);
        n->cellBitmap = new uint8_t[200]();
        n->pixelCount = 200;
        cells.push_back(n);
    }
    FirstFrameLinePass pass {kRussianModule, t, state, f.area, noImage, masks, 7, 2, words};
    WordCandidate candidate;
    candidate.word = std::u16string(repaired);
    candidate.edits[0] = {0, kind};
    candidate.editCount = 1;
    ApplyWordRepair(pass, LetterForm {t, kRussianModule, false}, cells, candidate);
    std::vector<RepairedCell> out;
    for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next)
        out.push_back({kRussianModule.classCharacter(n->result.candidates[0]), n->box.left, n->box.right});
    return out;
}

TEST(RepairEdits, PiecesMergeCellsAreCutAndThreeBecomeTwo)
{
    struct Case {
        std::u16string_view read;
        std::u16string_view repaired;
        int16_t kind;
        std::vector<RepairedCell> cells;
    };
    const Case cases[] = {
        // "rn" read for m: one cell over both boxes.
        {u"rnо", u"mо", kEditTwoForOne, {{u'm', 0, 21}, {u'о', 24, 33}}},
        // m read for "rn": cut at the middle of its width.
        {u"mо", u"rnо", kEditOneForTwo, {{u'r', 0, 4}, {u'n', 4, 9}, {u'о', 12, 21}}},
        // m read for "ffi": cut at thirds.
        {u"m", u"ffi", kEditOneForThree, {{u'f', 0, 3}, {u'f', 3, 6}, {u'i', 6, 9}}},
        // "vwv" read for "ww": two cells meeting at the middle of the whole span.
        {u"vwv", u"ww", kEditThreeForTwo, {{u'w', 0, 16}, {u'w', 16, 33}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repairedCells(c.read, c.repaired, c.kind), c.cells) << c.kind;
}

// A bar of one-pixel columns with one-pixel gaps is repaired into one piece before it is read; the
// caller's picture stays as it was drawn.
TEST(FragmentedLines, AreRepairedOnACopy)
{
    for (auto recognize : {RecognizeRussianLine, RecognizeGreekLine}) {
        LineImage bar(48, 12);
        for (int32_t x = 4; x < 43; x += 2) {
            for (int32_t y = 4; y < 7; ++y)
                bar.setBlack(x, y);
        }
        LineResultBlock block {};
        ASSERT_EQ(recognize(block, 7, 2, bar.bitmap), 1);
        ASSERT_GE(block.count, 1);
        EXPECT_EQ(block.fiveField[0].left, 4);
        EXPECT_EQ(block.fiveField[block.count - 1].right, 42);
        EXPECT_FALSE(bar.isBlack(5, 5));
        EXPECT_TRUE(bar.isBlack(4, 5));
    }
}

// A "w" in a word that becomes Greek is two letters run together: a rendered νν read as "w" comes
// out as two cells, each read as ν and cut at the middle of the box.
TEST(GreekDoubleU, IsReadAgainAsTwoGreekLetters)
{
    const std::vector<std::string> fonts = heldOutFontPaths();
    SKIP_UNLESS_INSTALLED(!fonts.empty(), "fonts-liberation2");
    const std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
    GlyphCell nuNu;
    ASSERT_TRUE(face->renderCell(u"νν", RenderStyle {}, nuNu));
    ModuleLine m(kGreekModule, nuNu.width / 2, nuNu.height);
    LineNode* cell = m.f.add(0, nuNu.height - 1, nuNu.width - 1, 0);
    cell->cellBitmap = new uint8_t[nuNu.pixels.size()];
    std::copy(nuNu.pixels.begin(), nuNu.pixels.end(), cell->cellBitmap);
    cell->pixelCount = CountBlackPixels(cell->cellBitmap, cell->box);
    cell->result.count = 1;
    cell->result.candidates[0] = m.cls(U'w');
    cell->result.distances[0] = 1500;
    FirstFrameLinePass pass {kGreekModule, m.module.tables(), m.state, m.f.area, m.noImage, m.masks, 7, 2, m.words};
    ASSERT_TRUE(SplitLatinDoubleU(pass, cell));
    ASSERT_EQ(m.f.line->firstChild->next, cell);
    const LineNode* left = m.f.line->firstChild;
    EXPECT_EQ(left->box.left, 0);
    EXPECT_LE(left->box.right, nuNu.width / 2);
    EXPECT_GT(cell->box.left, nuNu.width / 2);
    for (const LineNode* n : {left, static_cast<const LineNode*>(cell)})
        EXPECT_EQ(kGreekModule.classCharacter(n->result.candidates[0]), u'ν') << n->box.left;
}

// A cell the work area hands out counts as examined by the context pass in Russian and Greek
// lines, so the splits ask more of it; a Turkish one does not.
TEST(FreshCells, CountAsExaminedInRussianAndGreekLines)
{
    for (const ModuleConstants* constants : {&kRussianModule, &kGreekModule, &kTurkishModule}) {
        ModuleLine m(*constants, 10, 20);
        LineNode* fresh = m.f.addCell(m.cls(U'a'), 0, 9, 20);
        FirstFrameLinePass pass {*constants, m.module.tables(), m.state, m.f.area, m.noImage, m.masks, 7, 2, m.words};
        EXPECT_EQ(pass.examinedByContext(fresh), constants != &kTurkishModule) << constants->name;
        fresh->contextMark = kContextSmallLetter;
        EXPECT_FALSE(pass.examinedByContext(fresh)) << constants->name;
    }
}

// The word spaces count the Greek Ι ι as strokes and Ο ο as round letters, as they do l and o.
TEST(WordGaps, GreekStrokesAndRoundLettersCountAsTheirLatinTwins)
{
    const ClassTables greek = BuildClassTables(kGreekModule);
    const ClassTables russian = BuildClassTables(kRussianModule);
    struct Case {
        const ClassTables* tables;
        char32_t c;
        uint8_t kind;
    };
    for (const Case& c : {Case {&greek, U'ι', 2}, Case {&greek, U'Ι', 2}, Case {&greek, U'l', 2},
             Case {&greek, U'ο', 1}, Case {&greek, U'Ο', 1}, Case {&greek, U'«', 1}, Case {&greek, U'α', 0},
             Case {&russian, U'|', 2}, Case {&russian, U'7', 1}, Case {&russian, U'№', 1}, Case {&russian, U'о', 0}}) {
        EXPECT_EQ(c.tables->spaceKinds[c.tables->classOf(c.c)], c.kind) << static_cast<uint32_t>(c.c);
    }
}

} // namespace

// The Greek per-character rules join cells the extraction cut apart: a small ring, a slash and a
// lower small ring are one percent sign; a τ touching the r after it is one letter. Apart, or the
// second ring not below the first, they stay.
TEST(GreekCharRules, JoinAPercentSignAndATauTouchingItsR)
{
    struct Box {
        char32_t c;
        int16_t left, top, right, bottom;
    };
    struct Case {
        std::vector<Box> cells;
        size_t cellsAfter;
    };
    const Case cases[] = {
        {{{U'O', 0, 39, 9, 30}, {U'/', 11, 39, 18, 0}, {U'O', 20, 9, 29, 0}}, 1},
        {{{U'O', 0, 39, 9, 30}, {U'/', 11, 39, 18, 0}, {U'O', 20, 35, 29, 26}}, 3},
        {{{U'τ', 0, 19, 9, 0}, {U'r', 8, 19, 15, 0}}, 1},
        {{{U'τ', 0, 19, 9, 0}, {U'r', 11, 19, 18, 0}}, 2},
    };
    for (const Case& c : cases) {
        ModuleLine m(kGreekModule, 10, 40);
        for (const Box& b : c.cells) {
            LineNode* n = m.f.addCell(m.cls(b.c), b.left, b.right, b.top - b.bottom + 1);
            n->box = {b.left, b.top, b.right, b.bottom};
            const size_t size = static_cast<size_t>(n->box.width()) * static_cast<size_t>(n->box.height());
            n->cellBitmap = new uint8_t[size]();
            n->pixelCount = static_cast<int32_t>(size);
        }
        FirstFrameLinePass pass {kGreekModule, m.module.tables(), m.state, m.f.area, m.noImage, m.masks, 7, 2, m.words};
        const ShapeRuleInput in {m.f.line->firstChild, 0, 0, 0, 40, 10, false, false};
        kGreekModule.hooks.applyShapeRules(pass, in);
        size_t cells = 0;
        for (const LineNode* n = m.f.line->firstChild; n != nullptr; n = n->next)
            ++cells;
        EXPECT_EQ(cells, c.cellsAfter) << "case of " << c.cells.size() << " cells, the last at " << c.cells.back().left;
        if (c.cellsAfter == 1)
            EXPECT_EQ(m.f.line->firstChild->box.right, c.cells.back().right);
    }
}
