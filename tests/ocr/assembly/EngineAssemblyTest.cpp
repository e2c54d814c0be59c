// The assembled engine: every seam holds its stage unless it is on the list of stages not built yet,
// and lines drawn at
// test time in the font family kept out of the recognisers' training are read through it: the
// language data loaded through the installed stages, the line read by the dispatch with the first
// frame's recogniser (upright, vertical and upside down), the data released again.

#include "ocr/assembly/EngineAssembly.h"

#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"
#include "ocr/cjk/chinese/ChineseRecognizer.h"
#include "ocr/cjk/japanese/JapaneseRecognizer.h"
#include "ocr/cjk/korean/KoreanRecognizer.h"
#include "ocr/core/GlimmetKernel.h"
#include "ocr/core/LineFinder.h"
#include "ocr/core/LineRecognitionStages.h"
#include "ocr/core/NotAvailableStages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/Utf16.h"
#include "ocr/dispatch/LineDispatch.h"
#include "ocr/entry/WordServices.h"
#include "ocr/image/PackedDib.h"
#include "ocr/image/QuarterTurnGeometry.h"
#include "ocr/image/QuarterTurns.h"
#include "ocr/layout/DocumentAnalysis.h"
#include "ocr/lines/LineFindingStage.h"
#include "tests/ocr/lines/TextPage.h"
#include "tests/ocr/support/PageTreeFixture.h"
#include "tests/ocr/words/WordFixtures.h"
#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct LanguageLine {
    const char* label;
    uint16_t language;
    const char* dictionary;
    const char* encoding; // of the dictionary's words
    const char* word; // one word of the line, for the dictionary
    FirstFrameModule& (*module)();
    const char* text; // UTF-8
    // The letters the language adds to ASCII; a letter outside them and ASCII is of another script
    // or code page.
    std::u32string nationalLetters;
    double accuracyFloor;
};

const LanguageLine kLines[] = {
    {"Turkish", 16, "dict_tky.dat", "cp1254", "yağız", turkishModule,
        "Pijamalı hasta yağız şoföre çabucak güvendi. PİJAMALI ŞOFÖR GÜVENDİ 1923", U"ÇĞÖÜİŞçğöüış", 0.47},
    {"Polish", 18, "dict_po.dat", "cp1250", "łódź", centralEuropeanModule,
        "Zażółć gęślą jaźń. Pchnąć w tę łódź jeża lub ośm skrzyń fig 1410", U"ĄĆĘŁŃÓŚŹŻąćęłńóśźż", 0.28},
};

// How the line lies on its page: as drawn; turned a quarter clockwise, its text running down, a
// vertical line of the page tree; or turned upside down, read with rotation 2.
enum class Placement { Upright, Vertical, UpsideDown };

struct LineReading {
    std::u16string text;
    std::u16string resultCodes; // the best candidates of the character results
    // Left, top, right, bottom, rows from the top: the line's ink, and the union of the results' boxes.
    std::array<int32_t, 4> inkFromTop;
    std::array<int32_t, 4> resultsFromTop;
};

std::u32string codePointsOf(const std::u16string& units)
{
    std::u32string codePoints(units.size() + 1, 0);
    EXPECT_GE(Utf16ToCodePoints(units, codePoints), 0);
    codePoints.resize(std::char_traits<char32_t>::length(codePoints.c_str()));
    return codePoints;
}

std::u32string codePointsOf(const std::string& utf8)
{
    std::u16string units(utf8.size() + 1, 0);
    const int count = Utf8ToUtf16(units, reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
    EXPECT_GE(count, 0) << "not UTF-8: " << utf8;
    units.resize(static_cast<size_t>(std::max(count, 0)));
    return codePointsOf(units);
}

std::string utf8Of(const std::u32string& codePoints)
{
    std::string out;
    for (const char32_t c : codePoints) {
        uint8_t bytes[4] = {};
        const int n = CodePointToUtf8(bytes, c);
        EXPECT_GT(n, 0) << static_cast<uint32_t>(c);
        out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(std::max(n, 0)));
    }
    return out;
}

// Word spaces are a later pass of the recogniser: the lines are compared without them.
std::u32string withoutSpaces(std::u32string text)
{
    std::erase(text, U' ');
    return text;
}

// The columns and rows of the image's ink, as the layout stage would box the line.
PageBox inkBox(const BitmapPTR& image)
{
    const int32_t width = image.header->width;
    const int32_t height = image.header->height;
    PageBox box {INT16_MAX, -1, -1, INT16_MAX};
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = image.bits + static_cast<size_t>(dibStride(width, 1) * y);
        for (int32_t x = 0; x < width; ++x) {
            if ((row[x / 8] & (0x80 >> (x % 8))) != 0) // palette entry 0 is black
                continue;
            box.left = static_cast<int16_t>(std::min<int32_t>(box.left, x));
            box.right = static_cast<int16_t>(std::max<int32_t>(box.right, x));
            box.bottom = static_cast<int16_t>(std::min<int32_t>(box.bottom, y));
            box.top = static_cast<int16_t>(std::max<int32_t>(box.top, y));
        }
    }
    return box;
}

class AssembledEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::string> fonts = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(!fonts.empty(), "fonts-liberation2");
        m_face = FontFace::open(fonts.front()); // Liberation Sans
        ASSERT_NE(m_face, nullptr);
        ocrEngineState().reset();
        InstallOcrEngineStages(ocrEngineState());
        m_folder = wordfixtures::freshFolder("engine-assembly");
        ASSERT_EQ(OcrSetDataFolder(m_folder.c_str()), 1);
    }
    void TearDown() override
    {
        ocrEngineState().reset();
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }

    // The line drawn at the size, placed on its page and boxed as one line of one block, read as text
    // and as character results.
    LineReading readLine(const LanguageLine& line, int pixelSize, Placement placement = Placement::Upright)
    {
        RenderStyle style;
        style.pixelSize = pixelSize;
        BitmapPTR page {};
        EXPECT_TRUE(m_face->renderLine(codePointsOf(std::string(line.text)), style, page));
        OcrModeMask mask = line.language;
        if (placement != Placement::Upright) {
            EXPECT_EQ(RotateBitmapPtrInPlace(page, placement == Placement::Vertical ? 90 : 180), 1);
        }
        if (placement == Placement::UpsideDown)
            mask |= 2u << 14; // rotation 2
        const int32_t height = page.header->height;
        const PageBox ink = inkBox(page);
        PageTreeFixture tree;
        PageNode* node = tree.addLine(tree.addBlock());
        node->box = ink;
        if (placement == Placement::Vertical) {
            // Vertical lines keep their boxes in the page turned a quarter the other way.
            TransformBox(&node->box, 3, page.header->width, height);
            node->setDirection(1);
        }
        LineReading reading;
        reading.inkFromTop = {ink.left, height - 1 - ink.top, ink.right, height - 1 - ink.bottom};

        std::vector<char16_t> text(512, u'?');
        EXPECT_EQ(RecognizeLineToText(tree.pool, node, mask, text.data(), 512, page), 0);
        reading.text = text.data();

        std::vector<OcrCharResult> results(512);
        EXPECT_EQ(
            ocrEngineState().values.stages->recognizeLineToResults(tree.pool, node, mask, results.data(), 512, page),
            0);
        reading.resultsFromTop = {INT32_MAX, INT32_MAX, -1, -1};
        for (const OcrCharResult& r : results) {
            if (r.isEnd())
                break;
            reading.resultCodes += static_cast<char16_t>(r.codes[0]);
            reading.resultsFromTop
                = {std::min(reading.resultsFromTop[0], r.left), std::min(reading.resultsFromTop[1], r.top),
                    std::max(reading.resultsFromTop[2], r.right), std::max(reading.resultsFromTop[3], r.bottom)};
        }
        releaseBitmapBlock(page);
        return reading;
    }

    std::unique_ptr<FontFace> m_face;
    std::filesystem::path m_folder;
};

TEST(EngineAssembly, FillsEverySeam)
{
    OcrEngineState state;
    // Whatever the seams held before (here nothing at all), the assembly decides each.
    forEachSeam(state.values, [](std::string_view, auto*& seam, auto&) { seam = nullptr; });
    InstallOcrEngineStages(state);

    forEachSeam(state.values, [&](std::string_view name, auto* seam, auto& notAvailable) {
        ASSERT_NE(seam, nullptr) << name;
        EXPECT_NE(seam, &notAvailable) << name << " is left not available";
    });
    const auto module
        = [&](EngineRecognizer recognizer) { return state.values.lineModules[static_cast<size_t>(recognizer)]; };
    EXPECT_EQ(module(EngineRecognizer::Turkish), &turkishModule());
    EXPECT_EQ(module(EngineRecognizer::CentralEuropean), &centralEuropeanModule());
    EXPECT_EQ(module(EngineRecognizer::Russian), &russianModule());
    EXPECT_EQ(module(EngineRecognizer::Greek), &greekModule());
    EXPECT_EQ(module(EngineRecognizer::Vietnamese), &vietnameseModule());
    EXPECT_EQ(module(EngineRecognizer::EnglishAlnum), &englishAlnumModule());
    EXPECT_EQ(state.values.lineFinder, &LineFindingStage());
    EXPECT_EQ(state.values.cjkRecognizers[static_cast<size_t>(EngineRecognizer::Japanese)], &JapaneseEngine());
    EXPECT_EQ(state.values.cjkRecognizers[static_cast<size_t>(EngineRecognizer::Chinese)], &ChineseEngine());
    EXPECT_EQ(state.values.cjkRecognizers[static_cast<size_t>(EngineRecognizer::Korean)], &KoreanEngine());
}

// The pen-camera kernel behind its seam binarises a colour picture (the not-available one answers
// -1): a white picture comes back 1-bit at its size.
// The word services' entry point reaches the Arabic recogniser's dictionary and affix rules once
// the assembly has installed it: the language's load maps its words, the rules find the base form.
TEST(EngineAssembly, ArabicBaseFormsComeFromTheRecognizer)
{
    const std::filesystem::path folder = wordfixtures::freshFolder("assembly-arabic-words");
    wordfixtures::buildDictionary(folder, "dict_ar.dat", "utf16", {"كتاب", "قلم", "مدرسة", "مكتبات"});
    ocrEngineState().reset();
    InstallOcrEngineStages(ocrEngineState());
    ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
    std::array<char16_t, 32> output {};
    EXPECT_EQ(OcrPrototypeWord(OcrArabic, u"\u0627\u0644\u0643\u062A\u0627\u0628", output), 1);
    EXPECT_EQ(std::u16string(output.data()), u"\u0643\u062A\u0627\u0628");
    EXPECT_EQ(OcrPrototypeWord(OcrArabic, u"\u0642\u0644\u0645", output), 1);
    EXPECT_EQ(std::u16string(output.data()), u"\u0642\u0644\u0645");
    ocrEngineState().reset();
    std::filesystem::remove_all(folder);
}

TEST(EngineAssembly, InstallsThePenCameraKernel)
{
    OcrEngineState state;
    InstallOcrEngineStages(state);
    const std::vector<uint8_t> white(static_cast<size_t>(dibStride(40, 24) * 20), 0xFF);
    BitmapInfoHeader* picture = nullptr;
    ASSERT_EQ(CreatePackedDib(40, 20, 24, white.data(), &picture, 0), 1);
    BitmapInfoHeader* binarised = nullptr;
    EXPECT_EQ(state.values.glimmetKernel->binarize(picture, &binarised, 9), 0);
    ASSERT_NE(binarised, nullptr);
    EXPECT_EQ(binarised->bitCount, 1);
    EXPECT_EQ(binarised->width, 40);
    EXPECT_EQ(binarised->height, 20);
    std::free(binarised);
    std::free(picture);
}

TEST_F(AssembledEngine, RenderedLinesReadThroughTheDispatch)
{
    LineRecognitionStages* stages = ocrEngineState().values.stages;
    for (const LanguageLine& line : kLines) {
        SCOPED_TRACE(line.label);
        wordfixtures::buildDictionary(m_folder, line.dictionary, "eightbit", {line.word}, line.encoding);
        ASSERT_EQ(stages->loadLanguageData(line.language), 1);
        EXPECT_EQ(line.module().referenceCount(), 1);
        EXPECT_TRUE(line.module().dictionary().mapped());

        const std::u32string expected = withoutSpaces(codePointsOf(std::string(line.text)));
        for (int size : {20, 32, 48}) {
            const LineReading result = readLine(line, size);
            EXPECT_EQ(result.resultCodes, result.text) << size << " px";
            EXPECT_EQ(result.resultsFromTop, result.inkFromTop) << size << " px";
            const std::string utf8 = utf8Of(codePointsOf(result.text));
            const std::u32string reading = withoutSpaces(codePointsOf(utf8));
            const double accuracy
                = 1.0 - static_cast<double>(editDistance(expected, reading)) / static_cast<double>(expected.size());
            std::printf("%-8s %2d px %5.1f%%: %s\n", line.label, size, 100.0 * accuracy, utf8.c_str());
            EXPECT_GE(accuracy, line.accuracyFloor) << size << " px: " << utf8;
            const auto national = [&](char32_t c) { return line.nationalLetters.find(c) != std::u32string::npos; };
            for (const char32_t c : reading) {
                EXPECT_TRUE((c >= 0x21 && c < 0x7F) || national(c))
                    << "U+" << std::hex << static_cast<uint32_t>(c) << " in " << utf8;
            }
            EXPECT_TRUE(std::any_of(reading.begin(), reading.end(), national)) << utf8;
        }

        ASSERT_EQ(stages->unloadLanguageData(), 1);
        EXPECT_EQ(line.module().referenceCount(), 0);
        EXPECT_FALSE(line.module().dictionary().mapped());
        EXPECT_FALSE(ocrEngineState().file(EngineDataFile::WordDictionary).mapped());
    }
}

// A page of the language's text in two lines, found by the installed line finder (document
// analysis keeps them in one block), each found line read through the dispatch.
TEST_F(AssembledEngine, DrawnPagesReadEndToEnd)
{
    LineRecognitionStages* stages = ocrEngineState().values.stages;
    for (const LanguageLine& line : kLines) {
        SCOPED_TRACE(line.label);
        wordfixtures::buildDictionary(m_folder, line.dictionary, "eightbit", {line.word}, line.encoding);
        ASSERT_EQ(stages->loadLanguageData(line.language), 1);
        const std::u32string text = codePointsOf(std::string(line.text));
        const size_t cut = text.find(U' ', text.size() / 2);
        const std::u32string halves[] = {text.substr(0, cut), text.substr(cut + 1)};
        for (const int size : {20, 32}) {
            TextPage page(*m_face, 40 + 20 * size, 40 + 4 * size);
            page.addText(halves[0], size, 20, 20);
            page.addText(halves[1], size, 20, 20 + 3 * size / 2);

            DaResult blocks;
            ASSERT_EQ(DaAnalysis_Conn(page.image(), &blocks, 1, line.language), 0);
            EXPECT_EQ(blocks.blockCount, 1);
            DaFreeResult(&blocks);

            LineFinder* finder = ocrEngineState().values.lineFinder;
            std::vector<LineBoxRecord> boxes(512);
            int count = 0;
            const int32_t bytes
                = finder->getLineSkew(page.image(), nullptr, 16, &count, boxes.data(), 512, line.language, false);
            std::vector<uint8_t> storage(static_cast<size_t>(bytes));
            ASSERT_EQ(
                finder->getLineSkew(page.image(), storage.data(), 16, &count, boxes.data(), 512, line.language, false),
                0);
            ASSERT_EQ(count, 2);
            auto* pool = reinterpret_cast<PageNodePool*>(storage.data());
            std::u32string reading;
            for (PageNode* found = pool->firstTop->firstChild; found != nullptr; found = found->next) {
                std::vector<char16_t> read(512, u'?');
                EXPECT_EQ(RecognizeLineToText(*pool, found, line.language, read.data(), 512, page.image()), 0);
                reading += withoutSpaces(codePointsOf(std::u16string(read.data())));
            }
            const std::u32string expected = withoutSpaces(text);
            const double accuracy
                = 1.0 - static_cast<double>(editDistance(expected, reading)) / static_cast<double>(expected.size());
            std::printf("page %-8s %2d px %5.1f%%: %s\n", line.label, size, 100.0 * accuracy, utf8Of(reading).c_str());
            EXPECT_GE(accuracy, line.accuracyFloor - 0.1) << size << " px: " << utf8Of(reading);
        }
        ASSERT_EQ(stages->unloadLanguageData(), 1);
    }
}

// A vertical line and an upside-down one are cut out upright, so the recogniser sees the pixels of
// the upright line, and their readings are turned back onto the page's ink.
TEST_F(AssembledEngine, VerticalAndUpsideDownLinesReadAsTheUprightOne)
{
    const LanguageLine& line = kLines[0];
    wordfixtures::buildDictionary(m_folder, line.dictionary, "eightbit", {line.word}, line.encoding);
    LineRecognitionStages* stages = ocrEngineState().values.stages;
    ASSERT_EQ(stages->loadLanguageData(line.language), 1);
    const LineReading upright = readLine(line, 32);
    ASSERT_FALSE(upright.text.empty());
    for (const Placement placement : {Placement::Vertical, Placement::UpsideDown}) {
        SCOPED_TRACE(placement == Placement::Vertical ? "vertical" : "upside down");
        const LineReading reading = readLine(line, 32, placement);
        EXPECT_EQ(reading.resultCodes, reading.text);
        EXPECT_EQ(reading.resultsFromTop, reading.inkFromTop);
        if (placement == Placement::Vertical) {
            EXPECT_EQ(reading.text, upright.text);
            continue;
        }
        // Read backwards, the cells come in order of their upright right edges, so cells that share
        // columns (dots and accents, cells of their own until they are grouped) may trade places.
        std::u16string backwards = reading.text;
        std::u16string forwards = upright.text;
        std::ranges::sort(backwards);
        std::ranges::sort(forwards);
        EXPECT_EQ(backwards, forwards);
    }
    ASSERT_EQ(stages->unloadLanguageData(), 1);
}

} // namespace

// Code 33 loads the Hindi module with its word file, and a page of two Hindi lines (Noto Sans
// Devanagari, held out of the classifier's training) found by the line finder reads through the
// dispatch into character results; the joiners and the word spaces (a later pass) are left out of
// the comparison.
TEST(AssembledHindiEngine, DrawnPageReadsEndToEnd)
{
    const std::vector<std::string> fonts = devanagariHeldOutFontPaths();
    SKIP_UNLESS_INSTALLED(!fonts.empty(), "fonts-noto-core");
    const std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
    ASSERT_NE(face, nullptr);
    ocrEngineState().reset();
    InstallOcrEngineStages(ocrEngineState());
    const std::filesystem::path folder = wordfixtures::freshFolder("engine-assembly-hindi");
    ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
    wordfixtures::buildDictionary(folder, "dict_in.dat", "utf16", {"भारत", "विशाल"});
    LineRecognitionStages* stages = ocrEngineState().values.stages;
    ASSERT_EQ(stages->loadLanguageData(OcrHindi), 1);
    EXPECT_TRUE(hindiModule().dictionary().mapped());

    const std::u32string halves[] = {U"भारत एक विशाल देश है।", U"यहाँ अनेक भाषाएँ बोली जाती हैं।"};
    const int size = 32;
    TextPage page(*face, 40 + 14 * size, 40 + 4 * size);
    page.addText(halves[0], size, 20, 20);
    page.addText(halves[1], size, 20, 20 + 2 * size);
    LineFinder* finder = ocrEngineState().values.lineFinder;
    std::vector<LineBoxRecord> boxes(512);
    int count = 0;
    const int32_t bytes = finder->getLineSkew(page.image(), nullptr, 16, &count, boxes.data(), 512, OcrHindi, false);
    std::vector<uint8_t> storage(static_cast<size_t>(bytes));
    ASSERT_EQ(finder->getLineSkew(page.image(), storage.data(), 16, &count, boxes.data(), 512, OcrHindi, false), 0);
    ASSERT_EQ(count, 2);
    auto* pool = reinterpret_cast<PageNodePool*>(storage.data());
    auto comparable = [](std::u32string text) {
        std::erase_if(text, [](char32_t c) { return c == U' ' || c == 0x200C || c == 0x200D; });
        return text;
    };
    std::u32string reading;
    for (PageNode* found = pool->firstTop->firstChild; found != nullptr; found = found->next) {
        std::vector<OcrCharResult> results(512);
        EXPECT_EQ(stages->recognizeLineToResults(*pool, found, OcrHindi, results.data(), 512, page.image()), 0);
        std::u16string units;
        for (const OcrCharResult& r : results) {
            if (r.isEnd())
                break;
            units += static_cast<char16_t>(r.codes[0]);
        }
        reading += comparable(codePointsOf(units));
    }
    const std::u32string expected = comparable(halves[0] + halves[1]);
    const double accuracy
        = 1.0 - static_cast<double>(editDistance(expected, reading)) / static_cast<double>(expected.size());
    std::printf("page Hindi %2d px %5.1f%%: %s\n", size, 100.0 * accuracy, utf8Of(reading).c_str());
    EXPECT_GE(accuracy, 0.9) << utf8Of(reading); // every code read right when it was set
    ASSERT_EQ(stages->unloadLanguageData(), 1);
    EXPECT_FALSE(hindiModule().dictionary().mapped());
    ocrEngineState().reset();
    std::filesystem::remove_all(folder);
}
