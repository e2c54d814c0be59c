// The module's outside face: which files each language maps (and what a missing root-word list
// costs), the remapping when another language follows without a release, its place behind the
// seam, the caller's image left as it was, and single characters.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/ThinJointSplit.h"
#include "ocr/alpha/western/WesternWordCheck.h"
#include "ocr/assembly/EngineAssembly.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/words/WordDictionaries.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool built(const char* file)
{
    return fs::exists(fs::path(LORIMEL_RESOURCES_DIR) / file);
}

class WesternEuropeanModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_INSTALLED(built("dict_ger.dat") && built("dict_fr.dat") && built("rootword_ger.dat")
                && built("dict_swe.dat") && built("rootword_swe.dat"),
            "wngerman, wfrench, wswedish");
        ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    }
    void TearDown() override
    {
        while (westernEuropeanModule().referenceCount() > 0)
            ReleaseWesternEuropeanEngine();
        ocrEngineState().reset();
    }
    FirstFrameModule& module = westernEuropeanModule();
};

TEST_F(WesternEuropeanModuleTest, GermanMapsItsRootWordsAndFrenchOnlyItsWords)
{
    EXPECT_EQ(InitWesternEuropeanEngine(3), 1);
    EXPECT_TRUE(module.dictionary().mapped());
    EXPECT_TRUE(module.rootWords().mapped());
    EXPECT_EQ(ReleaseWesternEuropeanEngine(), 1);
    EXPECT_FALSE(module.dictionary().mapped());
    EXPECT_FALSE(module.rootWords().mapped());

    EXPECT_EQ(InitWesternEuropeanEngine(2), 1);
    EXPECT_TRUE(module.dictionary().mapped());
    EXPECT_FALSE(module.rootWords().mapped());
}

// The loaded language's files are mapped once: the module reads the state's mapping, maps only
// another variant's files itself, and never reads a mapping the state has let go.
TEST_F(WesternEuropeanModuleTest, TheLoadedLanguagesFilesAreReadWhereTheStateMapsThem)
{
    ASSERT_EQ(LoadWordDictionaries(OcrGerman), 1);
    const OcrEngineState& state = ocrEngineState();
    EXPECT_EQ(InitWesternEuropeanEngine(3), 1);
    EXPECT_EQ(module.dictionary().base, state.file(EngineDataFile::WordDictionary).base);
    EXPECT_EQ(module.rootWords().base, state.file(EngineDataFile::RootWordList).base);
    EXPECT_EQ(LookupWesternEuropeanWord(module.wordDictionary(), "haus"), 0);

    // French is not the loaded language: its words are the module's own mapping.
    EXPECT_EQ(LoadWesternEuropeanDictionary(2), 1);
    ASSERT_TRUE(module.dictionary().mapped());
    EXPECT_NE(module.dictionary().base, state.file(EngineDataFile::WordDictionary).base);

    EXPECT_EQ(LoadWesternEuropeanDictionary(3), 1);
    ASSERT_EQ(module.dictionary().base, state.file(EngineDataFile::WordDictionary).base);
    UnloadWordDictionaries();
    EXPECT_FALSE(module.dictionary().mapped());
    EXPECT_FALSE(module.rootWords().mapped());
    EXPECT_EQ(LookupWesternEuropeanWord(module.wordDictionary(), "haus"), -2);
}

// A former load's words never check another language's line.
TEST_F(WesternEuropeanModuleTest, AnotherLanguageWithoutReleaseMapsItsOwnFiles)
{
    // What the module reads tells the languages apart; where the kernel maps a file does not (it
    // may well reuse the address the former file had).
    const auto reads = [&](const char* word) { return LookupWesternEuropeanWord(module.wordDictionary(), word) == 0; };
    InitWesternEuropeanEngine(2);
    EXPECT_TRUE(reads("pourquoi"));
    EXPECT_FALSE(reads("haus"));
    InitWesternEuropeanEngine(3);
    EXPECT_EQ(module.loadedVariant(), 3);
    EXPECT_TRUE(module.rootWords().mapped());
    EXPECT_TRUE(reads("haus"));
    EXPECT_FALSE(reads("pourquoi"));
    EXPECT_EQ(LoadWesternEuropeanDictionary(2), 1);
    EXPECT_EQ(module.loadedVariant(), 2);
    EXPECT_FALSE(module.rootWords().mapped());
    EXPECT_TRUE(reads("pourquoi"));
    EXPECT_FALSE(reads("haus"));
    // German, then Swedish: the German root words go with the German words.
    InitWesternEuropeanEngine(3);
    InitWesternEuropeanEngine(7);
    EXPECT_EQ(module.loadedVariant(), 7);
    ASSERT_TRUE(module.rootWords().mapped());
    EXPECT_EQ(static_cast<uintmax_t>(module.rootWords().size),
        fs::file_size(fs::path(LORIMEL_RESOURCES_DIR) / "rootword_swe.dat"));
}

TEST_F(WesternEuropeanModuleTest, AMissingRootWordListUnmapsTheDictionaryToo)
{
    const fs::path folder = fs::path(::testing::TempDir()) / "western_without_roots";
    fs::create_directories(folder);
    fs::copy_file(fs::path(LORIMEL_RESOURCES_DIR) / "dict_swe.dat", folder / "dict_swe.dat",
        fs::copy_options::overwrite_existing);
    fs::remove(folder / "rootword_swe.dat");
    ASSERT_EQ(OcrSetDataFolder((folder.string() + "/").c_str()), 1);
    EXPECT_EQ(InitWesternEuropeanEngine(7), 1);
    EXPECT_FALSE(module.dictionary().mapped());
    EXPECT_FALSE(module.rootWords().mapped());
    EXPECT_EQ(LoadWesternEuropeanDictionary(7), 0);
    // A variant of no language maps nothing and is no failure.
    EXPECT_EQ(LoadWesternEuropeanDictionary(12), 1);
    EXPECT_FALSE(module.dictionary().mapped());
}

TEST(WesternEuropeanSeam, TheAssembledEngineReadsCodesSixToFifteenWithTheModule)
{
    OcrEngineState state;
    InstallOcrEngineStages(state);
    EXPECT_EQ(
        state.values.lineModules[static_cast<size_t>(EngineRecognizer::WesternEuropean)], &westernEuropeanModule());
}

class DrawnWesternEuropean : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::string> paths = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(!paths.empty(), "fonts-liberation2");
        m_face = FontFace::open(paths.front());
        ASSERT_NE(m_face, nullptr);
    }
    std::unique_ptr<FontFace> m_face;
};

// A speckled line is cleaned up before it is read again; the picture the caller handed in stays
// as it was.
TEST_F(DrawnWesternEuropean, ReadingLeavesTheCallersImageAsItWas)
{
    BitmapPTR image;
    RenderStyle style;
    style.pixelSize = 20;
    ASSERT_TRUE(m_face->renderLine(U"Größe und Übermaß, ça va", style, image));
    std::mt19937 random(44);
    const auto stride = static_cast<size_t>(dibStride(image.header->width, 1));
    const size_t bytes = stride * static_cast<size_t>(image.header->height);
    for (size_t i = 0; i < bytes; ++i) {
        if (random() % 40 == 0)
            image.bits[i] = static_cast<uint8_t>(image.bits[i] ^ (1u << (random() % 8)));
    }
    const std::vector<uint8_t> before(image.bits, image.bits + bytes);
    LineResultBlock block {};
    RecognizeWesternEuropeanLine(block, 7, 3, image);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), image.bits));
    releaseBitmapBlock(image);
}

TEST_F(DrawnWesternEuropean, ASingleCharacterAnswersItsLatinOneCode)
{
    BitmapPTR cell;
    RenderStyle style;
    ASSERT_TRUE(m_face->renderLine(U"é", style, cell));
    uint16_t output[12] = {};
    ASSERT_EQ(RecognizeWesternEuropeanChar(output, 7, 2, cell), 1);
    ASSERT_GE(output[0], 1);
    EXPECT_EQ(output[1], 0xE9);
    EXPECT_LT(output[1 + output[0]], 255);
    releaseBitmapBlock(cell);
}

// A raised a or o of an Italian line (an ordinal: 1º, 2ª) takes its own sign; a full-sized one,
// or one of another language, stays a letter.
TEST(WesternEuropeanStages, ItalianRaisedLettersTakeTheOrdinalSigns)
{
    const ClassTables& tables = westernEuropeanModule().tables();
    const std::vector<uint16_t> masks = BuildGroupMasks(kWesternEuropeanModule, tables, 5);
    for (const int16_t variant : {int16_t {5}, int16_t {2}}) {
        LineFixture f;
        const uint16_t high = kPlaceHigh | kPlaceSmallMark;
        LineNode* raisedO = f.addCell(tables.classOf(U'o'), 0, 4);
        raisedO->positionFlags = static_cast<int16_t>(high);
        LineNode* raisedA = f.addCell(tables.classOf(U'a'), 6, 10);
        raisedA->positionFlags = static_cast<int16_t>(kPlaceHigh | kPlaceFlatMark);
        LineNode* body = f.addCell(tables.classOf(U'o'), 12, 16);
        body->positionFlags = kPlaceBody;
        LineNode* lowO = f.addCell(tables.classOf(U'o'), 18, 20);
        lowO->positionFlags = static_cast<int16_t>(kPlaceLow | kPlaceSmallMark);
        LineRecognitionState state;
        const BitmapPTR image;
        const WordDictionary words;
        FirstFrameLinePass pass {kWesternEuropeanModule, tables, state, f.area, image, masks, 7, variant, words};
        ASSERT_TRUE(MarkItalianRaisedLetters(pass));
        const bool italian = variant == 5;
        EXPECT_EQ(raisedO->result.candidates[0], tables.classOf(italian ? U'\u00BA' : U'o'));
        EXPECT_EQ(raisedA->result.candidates[0], tables.classOf(italian ? U'\u00AA' : U'a'));
        EXPECT_EQ(body->result.candidates[0], tables.classOf(U'o'));
        EXPECT_EQ(lowO->result.candidates[0], tables.classOf(U'o'));
        if (italian) {
            EXPECT_EQ(raisedO->result.distances[0], 1);
            EXPECT_EQ(*tables.codeOf(U'\u00BA'), 0xBA); // answered as Latin-1
        }
    }
}

// The first splitting stage's choice: a cell wider than two and a half letters always; a narrow,
// well-read one only when a thin neck joins its strokes; a badly read one of ordinary width.
TEST(WesternEuropeanStages, TheSplittingPassCutsWideCellsAndThinJoints)
{
    const ClassTables& tables = westernEuropeanModule().tables();
    const std::vector<uint16_t> masks = BuildGroupMasks(kWesternEuropeanModule, tables, 2);
    const auto image = LineImage::fromArt({
        "..........................................",
        "#####......#####...#####......#####.......",
        "#####......#####...#####......#####.......",
        "#####......#####...################.......",
        "################...################.......",
        "#####......#####...################.......",
        "#####......#####...################.......",
        "#####......#####...#####......#####.......",
        "..........................................",
    });
    LineFixture f;
    const uint16_t h = tables.classOf(U'H');
    auto cell = [&](int left, int right, uint16_t distance) {
        LineNode* n = f.add(left, 8, right, 0);
        n->result.count = 2;
        n->result.candidates[0] = h;
        n->result.candidates[1] = tables.classOf(U'N');
        n->result.distances[0] = distance;
        n->result.distances[1] = static_cast<uint16_t>(distance + 900);
        return n;
    };
    const LineNode* neck = cell(0, 15, 900);
    const LineNode* thick = cell(19, 34, 900);
    LineRecognitionState state;
    const WordDictionary words;
    FirstFrameLinePass pass {kWesternEuropeanModule, tables, state, f.area, image->bitmap, masks, 7, 2, words};
    int32_t stroke = -1;
    constexpr int32_t H = 9;
    EXPECT_TRUE(WantsProfileSplit(pass, neck, H, stroke));
    EXPECT_EQ(stroke, 4);
    EXPECT_FALSE(WantsProfileSplit(pass, thick, H, stroke)); // its joint is four rows thick
    LineNode* wide = cell(36, 59, 900); // 2 x 24 > 5 x 9
    EXPECT_TRUE(WantsProfileSplit(pass, wide, H, stroke));
    wide->box.right = 57; // 2 x 22 < 5 x 9, and 3 x 22 > 5 x 9 only counts for a poor reading
    EXPECT_FALSE(WantsProfileSplit(pass, wide, H, stroke));
    wide->result.distances[0] = 1700;
    EXPECT_TRUE(WantsProfileSplit(pass, wide, H, stroke));
}

// The pass over suspect cells: a well-read "d" goes on only when its right quarter opens, a wide
// cell always, a cell narrower than half a letter never; a valid word's long letters count lighter.
// The cells stand far apart: a cell narrower than three times its gap stays whole.
TEST(WesternEuropeanStages, SuspectCellsAreChosenByTheirShape)
{
    const ClassTables& tables = westernEuropeanModule().tables();
    const std::vector<uint16_t> masks = BuildGroupMasks(kWesternEuropeanModule, tables, 2);
    LineFixture f;
    auto cell = [&](char32_t c, int left, std::initializer_list<const char*> rows, uint16_t distance) {
        LineNode* n = f.addArtCell(left, rows);
        n->result.count = 2;
        n->result.candidates[0] = tables.classOf(c);
        n->result.candidates[1] = tables.classOf(U'a');
        n->result.distances[0] = distance;
        n->result.distances[1] = static_cast<uint16_t>(2 * distance);
        return n;
    };
    const LineNode* open = cell(U'd', 0,
        {
            "..##########",
            ".#.........#",
            "#...........",
            "#...........",
            "#...........",
            "#...........",
            ".#.........#",
            "..##########",
        },
        1200);
    const LineNode* closed = cell(U'd', 200,
        {
            "...........#",
            "..##########",
            ".#.........#",
            "#..........#",
            "#..........#",
            "#..........#",
            ".#.........#",
            "..##########",
        },
        1200);
    const LineNode* wide = cell(U'm', 400, {"##########################", "#.......#........#.......#"}, 1200);
    const LineNode* narrow = cell(U'e', 600, {"####", "#..#"}, 3000);
    LineRecognitionState state;
    const WordDictionary words;
    const LineImage image(80, 8);
    FirstFrameLinePass pass {kWesternEuropeanModule, tables, state, f.area, image.bitmap, masks, 7, 2, words};
    constexpr int32_t W = 10;
    constexpr int32_t H = 8;
    uint32_t v = 0;
    EXPECT_TRUE(IsSuspectCell(pass, open, W, H, false, 4, v));
    EXPECT_FALSE(IsSuspectCell(pass, closed, W, H, false, 4, v));
    EXPECT_TRUE(IsSuspectCell(pass, wide, W, H, false, 4, v)); // 2 x 26 > 5 x 8
    EXPECT_FALSE(IsSuspectCell(pass, narrow, W, H, false, 4, v)); // 2 x 4 < W
    IsSuspectCell(pass, wide, W, H, true, 6, v);
    EXPECT_EQ(v, 800u); // two thirds in a valid word of more than five letters
    IsSuspectCell(pass, wide, W, H, true, 5, v);
    EXPECT_EQ(v, 1000u);
}

// A mark-sized cell of an Italian line may be a raised a or o, but only when letters are read.
TEST(WesternEuropeanClasses, RaisedLettersAreOfferedOnlyWhenLettersAre)
{
    const ClassTables& tables = westernEuropeanModule().tables();
    const std::vector<uint16_t> masks = BuildGroupMasks(kWesternEuropeanModule, tables, 5);
    uint16_t classes[kMaxModuleClasses] = {};
    auto offered = [&](int16_t selector, uint16_t restriction, int16_t width, int16_t height) {
        const ClassifierCellInput cell {width, height, restriction, nullptr};
        const int n = SelectCandidateClasses(
            cell, tables, classes, masks, SelectorForVariant(kWesternEuropeanModule, selector, 5));
        return std::u16string_view(reinterpret_cast<const char16_t*>(classes), static_cast<size_t>(n));
    };
    const auto a = static_cast<char16_t>(tables.classOf(U'a'));
    const auto o = static_cast<char16_t>(tables.classOf(U'o'));
    EXPECT_NE(offered(7, kSmallMark, 4, 4).find(a), std::u16string_view::npos);
    EXPECT_NE(offered(7, kSmallMark, 4, 4).find(o), std::u16string_view::npos);
    EXPECT_NE(offered(7, kFlatMark, 5, 4).find(o), std::u16string_view::npos);
    EXPECT_EQ(offered(7, kFlatMark, 8, 4).find(o), std::u16string_view::npos); // too flat for a letter
    EXPECT_EQ(offered(2, kSmallMark, 4, 4).size(), 0u); // digits only: nothing a mark could be
    EXPECT_EQ(offered(6, kSmallMark, 4, 4).find(a), std::u16string_view::npos);
}

} // namespace
