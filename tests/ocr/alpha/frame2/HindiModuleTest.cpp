// The Hindi module's classes and codes, its line records, its lifecycle with "dict_in.dat" and the
// line failures the dispatch sees.

#include "ocr/alpha/frame2/hindi/HindiModule.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/alpha/frame2/ShapeBits.h"
#include "ocr/alpha/frame2/hindi/HindiCellClassification.h"
#include "ocr/alpha/frame2/hindi/HindiClassFlags.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiDistanceCalibration.h"
#include "ocr/alpha/frame2/hindi/HindiResults.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/ocr/alpha/frame2/LineModuleChecks.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(HindiClasses, EverySequenceFindsItsOwnClassAndNothingElseFindsOne)
{
    for (uint16_t cls = 0; cls < kHindiClassCount; ++cls) {
        const std::span<const char16_t> units = GetHindiClassSequence(cls);
        ASSERT_FALSE(units.empty()) << cls;
        EXPECT_EQ(HindiSequenceToClass(units.data(), static_cast<uint16_t>(units.size())), cls) << cls;
    }
    EXPECT_EQ(HindiSequenceToClass(u"\u0915\u094D\u0915\u094D", 4), -1);
    EXPECT_EQ(HindiSequenceToClass(u" ", 1), -1);
    EXPECT_EQ(HindiStringToClass(u"\u0903"), kHindiVisargaClass);
    EXPECT_TRUE(GetHindiClassSequence(2528).empty());
    char16_t buffer[8];
    EXPECT_EQ(HindiClassToUnicode(2513, buffer), 7);
    EXPECT_EQ(std::u16string_view(buffer), u"\u0918\u094D\u0930\u094D\u0930\u094D\u0930");
    EXPECT_EQ(HindiClassToUnicode(2600, buffer), 0);
}

// The classes the passes know by number hold their sequences: the composition's half forms and ta
// forms, and the bounds of its consonant families' ranges.
TEST(HindiClasses, NamedClassesHoldTheirSequences)
{
    struct Case {
        std::u16string text;
        int cls;
    };
    const Case cases[] = {
        {u"\u0917\u094D\u200D", 834},
        {u"\u0930\u094D", 605},
        {u"\u0929\u094D", 485},
        {u"\u0924\u093C\u093F", 1040},
        {u"\u0924\u094D\u200D\u093F", 1655},
        {u"\u0930\u094D\u0916", 1325},
        {u"\u0916\u093C\u094D\u0930\u0941", 2155},
        {u"\u0916\u094D", 229},
        {u"\u0915\u093C\u093E", 719},
        {u"\u091C\u094D\u0930\u094B\u0902", 2167},
        {u"\u0932\u0952", 625},
        {u"\u0930\u094D\u0915\u094D\u0930\u093F", 2468},
        {u"\u0930\u094D\u091C\u094D\u091E\u093E", 2471},
        {u"\u0918\u094D\u0930\u094D\u0930\u094D\u0930", 2513},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HindiStringToClass(c.text.c_str()), c.cls) << c.cls;
}

TEST(HindiClasses, CodesToClassesAndCategories)
{
    struct Case {
        char16_t code;
        uint16_t cls;
    };
    for (const Case& c : {Case {u'a', 0}, Case {u'!', 64}, Case {u'|', 93}, Case {u' ', 255}, Case {0x7F, 255},
             Case {0x2018, 94}, Case {0x0905, 96}, Case {0x0915, 112}, Case {0x0929, 0xFFFF}, Case {0x0964, 150},
             Case {0x096F, 161}, Case {0x0903, 2527}, Case {0x0958, 0xFFFF}})
        EXPECT_EQ(HindiCodeToClass(c.code), c.cls) << std::hex << static_cast<int>(c.code);
    struct Category {
        char16_t code;
        int category;
        int index;
    };
    for (const Category& c : {Category {0x0904, 1, 0}, Category {0x0961, 1, 18}, Category {0x0977, 1, 24},
             Category {0x0915, 2, 0}, Category {0x095F, 2, 44}, Category {0x097F, 2, 51}, Category {0x0947, 3, 3},
             Category {0x0963, 4, 7}, Category {0x094C, 5, 6}, Category {0x093F, 6, 0}, Category {0x094D, 7, 0},
             Category {0x0902, 11, 2}, Category {0x093C, 12, 0}, Category {0x0903, 13, 0}, Category {0x200C, 14, 0},
             Category {0x200D, 15, 0}, Category {u'a', 0, 0}}) {
        int index = -1;
        EXPECT_EQ(DevanagariCharCategory(c.code, &index), c.category) << std::hex << static_cast<int>(c.code);
        EXPECT_EQ(index, c.index) << std::hex << static_cast<int>(c.code);
    }
    EXPECT_EQ(HindiClassCategory(0), 3);
    EXPECT_EQ(HindiClassCategory(30), 5);
    EXPECT_EQ(HindiClassCategory(152), 8);
    EXPECT_EQ(HindiClassCategory(2526), 1);
}

// The records of a line of cells of the given classes (0 a space).
std::u16string recordsOf(std::initializer_list<uint16_t> classes, LineResultBlock& block)
{
    LineFixture f;
    int left = 0;
    for (const uint16_t cls : classes) {
        f.addCell(cls, left, left + 5, 10, cls == 0);
        left += 7;
    }
    WriteHindiLineResults(f.line, 10, block);
    return codesOf(block);
}

TEST(HindiRecords, HalfFormsViramasAndTheHeldBackVowelSign)
{
    struct Case {
        const char* name;
        std::initializer_list<uint16_t> classes;
        std::u16string records;
    };
    const uint16_t ka = 112;
    const Case cases[] = {
        {"visible virama", {212}, u"\u0915\u094D\u200C"},
        {"half form", {1481}, u"\u0939\u094D"},
        {"held back to the consonant", {2138, ka}, u"\u0939\u094D\u0915\u093F"},
        {"dropped before a space", {2138, 0, ka}, u"\u0939\u094D \u0915"},
        {"dropped before a composed class", {2138, 162}, u"\u0939\u094D\u0905\u0901"},
        {"no cells", {}, u""},
    };
    for (const Case& c : cases) {
        LineResultBlock block {};
        EXPECT_EQ(recordsOf(c.classes, block), c.records) << c.name;
    }
    // The sign carries the box and distance of the consonant after it.
    LineFixture f;
    f.addCell(2138, 0, 5)->result.distances[0] = 4095;
    LineNode* consonant = f.addCell(ka, 7, 12);
    consonant->result.distances[0] = 4096;
    LineResultBlock block {};
    WriteHindiLineResults(f.line, 10, block);
    ASSERT_EQ(block.count, 4);
    EXPECT_EQ(block.sixField[0].distance, 127);
    EXPECT_EQ(block.sixField[3].distance, 0xFFFF);
    EXPECT_EQ(block.sixField[3].left, 7);
    EXPECT_EQ(block.sixField[3].top, 0);
    EXPECT_EQ(block.sixField[3].bottom, 9);
}

TEST(HindiRecords, NeverMoreThan512)
{
    LineFixture f;
    for (int i = 0; i < 600; ++i)
        f.addCell(112, i, i);
    LineResultBlock block {};
    WriteHindiLineResults(f.line, 10, block);
    EXPECT_EQ(block.count, 512);
    // A composed class that no longer fits whole is left out.
    LineFixture g;
    for (int i = 0; i < 510; ++i)
        g.addCell(112, i, i);
    g.addCell(2513, 511, 520);
    WriteHindiLineResults(g.line, 10, block);
    EXPECT_EQ(block.count, 510);
}

class HindiLifecycle : public ::testing::Test {
protected:
    void TearDown() override
    {
        hindiModule().release();
        ocrEngineState().reset();
    }
};

TEST_F(HindiLifecycle, MapsItsDictionaryOnlyForVariantTwo)
{
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(LORIMEL_RESOURCES_DIR) / "dict_in.dat"));
    ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    HindiModule& m = hindiModule();
    EXPECT_EQ(m.loadDictionary(3), 1);
    EXPECT_FALSE(m.dictionary().mapped());
    EXPECT_EQ(m.init(7), 1);
    EXPECT_TRUE(m.dictionary().mapped());
    EXPECT_EQ(m.confusableCounts()[84], 3); // the apostrophe keeps its later group
    m.release();
    EXPECT_FALSE(m.dictionary().mapped());
}

TEST_F(HindiLifecycle, ADictionaryWhoseHeaderLeavesTheFileIsNotMapped)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "hindi-dictionary-test";
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / "dict_in.dat", std::ios::binary);
        const int32_t header[4] = {0, 4000, 0, 9999};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    ASSERT_EQ(OcrSetDataFolder((folder.string() + "/").c_str()), 1);
    HindiModule& m = hindiModule();
    EXPECT_EQ(m.init(2), 1); // the module reads lines without words
    EXPECT_FALSE(m.dictionary().mapped());
    std::filesystem::remove_all(folder);
}

TEST(HindiLines, BadLinesFailAndNothingIsWritten)
{
    OcrEngineState state;
    InstallSecondFrameModules(state);
    LineRecognizerModule* module = state.values.lineModules[static_cast<size_t>(EngineRecognizer::Hindi)];
    ASSERT_EQ(module, &hindiModule());
    expectBadLinesFail(*module, 7);
}

} // namespace

namespace {

// The single-character operation reads a drawn letter of a held-out face and writes its answer in
// the counted form; a buffer too small for it answers 0.
TEST(HindiSingleCharacter, ReadsALetterIntoTheCountedForm)
{
    const std::vector<std::string> fonts = devanagariHeldOutFontPaths();
    ASSERT_FALSE(fonts.empty()) << "fonts-noto-core";
    const std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
    ASSERT_NE(face, nullptr);
    RenderStyle style;
    style.pixelSize = 48;
    GlyphCell cell;
    ASSERT_TRUE(face->renderCell(U'\u0915', style, cell));
    const std::unique_ptr<LineImage> image = LineImage::fromCell(cell.width, cell.height, cell.pixels.data());
    std::vector<uint16_t> output(128, 0xEEEE);
    ASSERT_EQ(hindiModule().recognizeChar(output, image->bitmap), 1);
    EXPECT_GE(output[0], 1);
    EXPECT_LE(output[0], 10);
    EXPECT_EQ(output[1], 1); // ka is one code
    EXPECT_EQ(output[2], 0x0915);
    std::vector<uint16_t> small(3);
    EXPECT_EQ(hindiModule().recognizeChar(small, image->bitmap), 0);
}

} // namespace

namespace {

constexpr uint16_t kSmallMarksOfTest[] = {62, 69, 71, 74, 84, 85, 87, 89, 94, 95, 152};

// A cell at most half the typical height is scored against the small marks (narrow) or the flat
// signs (wide) only, a taller one against every class, each as far as the request allows: a small
// cell of a request for digits has nothing to be read as and becomes a space.
TEST(HindiCellGroups, ProportionsAndTheRequestChooseTheClassesScored)
{
    const std::vector<uint16_t> masks = MakeHindiClassMasks();
    std::vector<uint16_t> classes(kHindiClassCount);
    struct Case {
        int32_t width;
        int32_t height;
        uint8_t request;
        uint16_t group;
        int listed;
    };
    for (const Case& c : {Case {5, 10, 7, kHindiSmallMarks, 11}, Case {5, 10, 2, kHindiSmallMarks, 0},
             Case {30, 10, 7, kHindiFlatSigns, 14}, Case {12, 25, 7, kHindiAllClasses, kHindiClassCount},
             Case {12, 25, 2, kHindiAllClasses, 10}}) {
        const uint16_t group = HindiCellGroup(c.width, c.height, 20, 30);
        EXPECT_EQ(group, c.group) << c.width << " x " << c.height;
        const HindiCell cell {static_cast<int16_t>(c.width), static_cast<int16_t>(c.height), group, nullptr};
        EXPECT_EQ(SelectHindiCandidateClasses(cell, classes.data(), masks, c.request), c.listed)
            << c.width << " x " << c.height << " for " << int {c.request};
    }
    ClassifierContext context;
    ASSERT_TRUE(hindiModule().createWorkObject(context));
    LineFixture f;
    LineNode* dot = f.addArtCell(0, {"###", "###", "###"});
    EXPECT_LT(RecognizeHindiLineNode(context, dot, 20, 30, masks, 2), 0);
    EXPECT_EQ(dot->spaceFlag, 1);
    EXPECT_EQ(dot->result.candidates[0], 32);
    EXPECT_EQ(dot->result.distances[0], 1);
    LineNode* read = f.addArtCell(10, {"###", "###", "###"});
    EXPECT_GT(RecognizeHindiLineNode(context, read, 20, 30, masks, 7), 0);
    EXPECT_EQ(read->spaceFlag, 0);
    CellCandidateBlock record;
    EXPECT_EQ(RecognizeHindiCellImage(context, nullptr, read->box, record, 20, 30, masks, 7), 0);
}

// A tall thin cell is scored against the narrow glyphs only, and a request for letters adds "J"
// whatever its shape; the single-character path may name the group itself.
TEST(HindiCellGroups, ATallThinCellIsScoredAgainstTheNarrowGlyphs)
{
    const std::vector<uint16_t> masks = MakeHindiClassMasks();
    std::vector<uint16_t> classes(kHindiClassCount);
    EXPECT_EQ(HindiCellGroup(5, 25, 20, 30), kHindiNarrowGlyphs);
    EXPECT_EQ(HindiCellGroup(9, 25, 20, 30), kHindiAllClasses) << "three widths reach its height";
    const HindiCell cell {5, 25, kHindiNarrowGlyphs, nullptr};
    const int letters = SelectHindiCandidateClasses(cell, classes.data(), masks, 1);
    ASSERT_GT(letters, 2);
    const std::vector<uint16_t> listed(classes.begin(), classes.begin() + letters);
    EXPECT_EQ(listed.back(), HindiCodeToClass(u'J'));
    for (const char16_t c : {u'l', u'I', u'\u0964'})
        EXPECT_NE(std::find(listed.begin(), listed.end(), HindiCodeToClass(c)), listed.end()) << int {c};
    EXPECT_EQ(std::find(listed.begin(), listed.end(), HindiCodeToClass(u'\u0915')), listed.end());
    for (auto it = listed.begin(); it + 1 != listed.end(); ++it)
        EXPECT_NE(HindiClassFlags(*it) & kShapeBitNarrow, 0) << *it;
    const int digits = SelectHindiCandidateClasses(cell, classes.data(), masks, 2);
    EXPECT_EQ(std::vector<uint16_t>(classes.begin(), classes.begin() + digits),
        std::vector<uint16_t> {HindiCodeToClass(u'1')})
        << "no J for a request without letters";

    ClassifierContext context;
    ASSERT_TRUE(hindiModule().createWorkObject(context));
    LineFixture f;
    LineNode* dot = f.addArtCell(0, {"###", "###", "###"});
    ASSERT_GT(RecognizeHindiLineNodeByGroup(context, dot, 3, masks, 7), 0);
    EXPECT_NE(std::find(std::begin(kSmallMarksOfTest), std::end(kSmallMarksOfTest), dot->result.candidates[0]),
        std::end(kSmallMarksOfTest));
    EXPECT_LT(RecognizeHindiLineNodeByGroup(context, dot, 3, masks, 2), 0) << "no small mark is a digit";
    EXPECT_EQ(dot->spaceFlag, 1);
    LineNode* bar = f.addArtCell(10, {"#", "#", "#", "#", "#", "#", "#", "#"});
    ASSERT_GT(RecognizeHindiLineNodeByGroup(context, bar, 1, masks, 7), 0);
    EXPECT_NE(HindiClassFlags(bar->result.candidates[0]) & kShapeBitNarrow, 0);
}

// The classes' shape bits come from their drawings: marks by where they sit, letters by the zones
// they reach; a composed class carries zone bits only. A class fits a cell's bits as its glyph could
// have drawn the cell, and on a Hindi line a glyph-sized cell marked high needs a class marked so.
TEST(HindiClassFlags, DrawnGeometryAndTheFitTest)
{
    const auto flags
        = [](const char16_t* text) { return HindiClassFlags(static_cast<uint16_t>(HindiStringToClass(text))); };
    EXPECT_EQ(flags(u"a"), kShapeBitBody);
    EXPECT_EQ(flags(u"o"), kShapeBitBody | kShapeBitCaseBySize);
    EXPECT_EQ(flags(u"b"), kShapeBitAbove);
    EXPECT_EQ(flags(u"p") & (kShapeBitBelow | kShapeBitCaseBySize), kShapeBitBelow | kShapeBitCaseBySize);
    EXPECT_NE(flags(u"l") & kShapeBitNarrow, 0);
    EXPECT_NE(flags(u"\u0964") & kShapeBitNarrow, 0);
    EXPECT_EQ(flags(u"-"), kShapeBitFlat | kShapeBitMiddle);
    EXPECT_EQ(flags(u"_"), kShapeBitFlat | kShapeBitLow);
    EXPECT_EQ(flags(u".") & (kShapeBitLow | kShapeBitHigh), kShapeBitLow);
    EXPECT_EQ(flags(u"'") & (kShapeBitLow | kShapeBitHigh), kShapeBitHigh);
    EXPECT_EQ(flags(u"\u0915"), kShapeBitBody);
    EXPECT_EQ(flags(u"\u0915\u093F"), kShapeBitAbove);
    EXPECT_EQ(flags(u"\u0915\u0941"), kShapeBitBody | kShapeBitBelow);
    for (uint16_t cls = kHindiSingleClasses; cls < kHindiClassCount; ++cls)
        ASSERT_EQ(HindiClassFlags(cls) & ~(kShapeBitBody | kShapeBitAbove | kShapeBitBelow), 0) << cls;
    EXPECT_EQ(HindiClassFlags(kHindiClassCount), 0);

    struct Case {
        uint16_t classBits;
        uint16_t cellBits;
        bool fits;
    };
    const uint16_t dotLow = kShapeBitSmall | kShapeBitLow;
    for (const Case& c : {Case {kShapeBitAbove, 0, true}, Case {dotLow, kShapeBitFlat, false},
             Case {dotLow, kShapeBitSmall | kShapeBitLow, true}, Case {dotLow, kShapeBitSmall | kShapeBitHigh, false},
             Case {kShapeBitBody, kShapeBitAbove, false}, Case {kShapeBitAbove | kShapeBitNarrow, kShapeBitAbove, true},
             Case {kShapeBitAbove, kShapeBitNarrow, false}, Case {kShapeBitBelow, kShapeBitSpans, true},
             Case {kShapeBitBody, kShapeBitSpans, false}, Case {0, kShapeBitLowBody, true},
             Case {kShapeBitBody | kShapeBitBelow, kShapeBitLowBody, true},
             Case {kShapeBitAbove, kShapeBitLowBody, false}})
        EXPECT_EQ(ShapeBitsFit(c.classBits, c.cellBits, true), c.fits) << c.classBits << " in " << c.cellBits;
    const uint16_t highGlyph = kShapeBitBody | kShapeBitHigh;
    EXPECT_FALSE(ShapeBitsFit(kShapeBitBody, highGlyph, true));
    EXPECT_TRUE(ShapeBitsFit(kShapeBitBody, highGlyph, false)) << "the Thai test lets it pass";
    EXPECT_EQ(hindi::ClassFitsShapeFlags(HindiCodeToClass(u'\u0915'), kShapeBitAbove), 0);
    EXPECT_EQ(
        hindi::ClassFitsShapeFlags(static_cast<uint16_t>(HindiStringToClass(u"\u0915\u093F")), kShapeBitAbove), 1);
}

// A bare bar on a Devanagari line read as a bracket or the vertical line reads the danda when it is
// a candidate; a bar with a foot keeps its reading.
TEST(HindiCellGroups, ABareBarReadsTheDanda)
{
    const HindiModule& module = hindiModule();
    const auto cls = [](char16_t c) { return HindiCodeToClass(c); };
    LineFixture f;
    LineNode* bare = f.addArtCell(0, {"#", "#", "#", "#", "#", "#"});
    LineNode* footed = f.addArtCell(4, {".#", ".#", ".#", ".#", ".#", "##"});
    for (const auto& [bar, expected] : {std::pair {bare, cls(u'\u0964')}, std::pair {footed, cls(u']')}}) {
        bar->result.count = 3;
        const uint16_t classes[] = {cls(u']'), cls(u'|'), cls(u'\u0964')};
        const uint16_t distances[] = {434, 590, 991};
        std::copy(std::begin(classes), std::end(classes), bar->result.candidates);
        std::copy(std::begin(distances), std::end(distances), bar->result.distances);
        PreferDevanagariLookAlike(bar, module.confusableGroups(), module.confusableCounts());
        EXPECT_EQ(bar->result.candidates[0], expected);
    }
}

// A conjunct read barely better than a plain cluster, a short e or o read where Hindi writes the
// long one, and a nukta in a cell that took no dot of its own, give way; clearly better readings and
// the nasal signs stay, and a plain reading with a nasal sign wins only in a cell that took a mark
// from above its headline.
TEST(HindiCellGroups, PlainReadingsWinCloseCalls)
{
    struct Case {
        std::u16string best;
        std::u16string other;
        uint16_t otherDistance;
        bool nasalMarked;
        bool promoted;
        bool undotted = false; // the nukta rule instead of the plain-reading rules
    };
    // The edge of a gate of the given ratio over a best of 1000, which the calibration's power widens.
    const auto edge
        = [](double ratio) { return static_cast<uint16_t>(1000 * CalibratedRatio(kHindiDistanceCalibration, ratio)); };
    const std::u16string conjunct = u"\u0924\u094D\u0928";
    const std::u16string rephE = u"\u0930\u094D\u092C\u0947";
    for (const Case& c : {Case {conjunct, u"\u092C", uint16_t(edge(1.1) - 10), false, true},
             Case {conjunct, u"\u092C", uint16_t(edge(1.1) + 10), false, false},
             Case {u"\u0915\u0946", u"\u0915\u0947", edge(1.3), false, true},
             Case {u"\u0915\u0946", u"\u0915\u0947", uint16_t(edge(1.3) + 10), false, false},
             Case {u"\u0915\u0902", u"\u0915", 1010, false, false},
             Case {rephE, u"\u092C\u0947\u0902", 1050, false, false},
             Case {rephE, u"\u092C\u0947\u0902", 1050, true, true},
             Case {u"\u0915\u093C", u"\u0915", edge(1.3), false, true, true},
             Case {u"\u0915\u093C", u"\u0915", uint16_t(edge(1.3) + 10), false, false, true},
             Case {u"\u0915\u093C", u"\u0915\u0902", 1100, false, false, true},
             Case {u"\u0915\u093C", u"\u0915\u0902", 1100, true, true, true}}) {
        CellCandidateBlock record;
        record.count = 2;
        record.candidates[0] = static_cast<uint16_t>(HindiStringToClass(c.best.c_str()));
        record.distances[0] = 1000;
        record.candidates[1] = static_cast<uint16_t>(HindiStringToClass(c.other.c_str()));
        record.distances[1] = c.otherDistance;
        ASSERT_LT(std::max(record.candidates[0], record.candidates[1]), kHindiClassCount) << "classes of the table";
        const uint16_t expected = c.promoted ? record.candidates[1] : record.candidates[0];
        if (c.undotted)
            PreferReadingsWithoutNukta(record, c.nasalMarked);
        else
            PreferPlainReadings(record, c.nasalMarked);
        EXPECT_EQ(record.candidates[0], expected) << "other at " << c.otherDistance;
    }
}

// The typical size of a long line of tall glyphs, whose heights add up beyond 16 bits; and of a
// line of wide ones.
TEST(HindiGlyphSizes, TypicalSizesOfLongAndWideLines)
{
    LineFixture tall;
    for (int i = 0; i < 600; ++i)
        tall.add(160 * i, 199, 160 * i + 149, 0);
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_FALSE(EstimateGlyphSizes(tall.line, width, height));
    EXPECT_EQ(height, 200);
    EXPECT_EQ(width, 150);
    LineFixture wide;
    wide.add(0, 9, 29, 0);
    wide.add(40, 9, 69, 0);
    wide.add(80, 1, 81, 0); // a dot counts for neither size
    EXPECT_TRUE(EstimateGlyphSizes(wide.line, width, height));
    EXPECT_EQ(height, 10);
}

} // namespace

namespace {

// Danda-like stems read as danda: upright they are no italic line; sheared one column per three
// rows to the right they are.
TEST(HindiItalic, UprightStemsAreNotItalicAndShearedOnesAre)
{
    auto line = [](bool sheared, LineFixture& f) {
        for (int cell = 0; cell < 6; ++cell) {
            std::vector<std::string> rows;
            for (int y = 17; y >= 0; --y) {
                std::string row(9, '.');
                const int x = sheared ? y / 3 : 3;
                row.replace(static_cast<size_t>(x), 3, "###");
                rows.push_back(row);
            }
            std::vector<const char*> art;
            for (const std::string& r : rows)
                art.push_back(r.c_str());
            LineNode* n = f.add(12 * cell, 17, 12 * cell + 8, 0);
            n->cellBitmap = new uint8_t[9 * 18];
            for (int y = 0; y < 18; ++y) {
                for (int x = 0; x < 9; ++x)
                    n->cellBitmap[y * 9 + x] = art[static_cast<size_t>(17 - y)][x] == '#' ? 0 : 255;
            }
            n->result.count = 1;
            n->result.candidates[0] = 150; // danda
            n->result.distances[0] = 900;
        }
    };
    LineFixture upright;
    line(false, upright);
    EXPECT_FALSE(DetectHindiItalicLine(upright.line));
    LineFixture sheared;
    line(true, sheared);
    EXPECT_TRUE(DetectHindiItalicLine(sheared.line));
}

} // namespace
