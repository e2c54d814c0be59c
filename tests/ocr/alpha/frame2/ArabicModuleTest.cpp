// The Arabic module's class table, the checks and dots of its cells, its record writer and its
// lifecycle.

#include "ocr/alpha/frame2/arabic/ArabicModule.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/alpha/frame2/arabic/ArabicClassLists.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicLetterCounter.h"
#include "ocr/alpha/frame2/arabic/ArabicLinePipeline.h"
#include "ocr/alpha/frame2/arabic/ArabicMarkAttachment.h"
#include "ocr/alpha/frame2/arabic/ArabicWordStages.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

TEST(ArabicClassTable, CodesAndForms)
{
    const auto& table = ArabicClassTable();
    EXPECT_EQ(table[96].presentation, 0xFE80);
    EXPECT_EQ(table[96].base, 0x0621);
    EXPECT_EQ(table[0].presentation, u'a');
    EXPECT_EQ(table[95].presentation, 0xBB);
    EXPECT_EQ(table[213].base, 0xFEF5); // the lam-alefs keep their ligature code
    EXPECT_EQ(table[231].presentation, 0xFE70);
    EXPECT_EQ(table[231].base, 0x064B);
    EXPECT_EQ(table[240].base, 0x066A);
    // Beh: isolated, final, initial, medial.
    EXPECT_EQ(ArabicPresentationCode(0x0628, kArabicIsolated), 0xFE8F);
    EXPECT_EQ(ArabicPresentationCode(0x0628, kArabicFinal), 0xFE90);
    EXPECT_EQ(ArabicPresentationCode(0x0628, kArabicInitial), 0xFE91);
    EXPECT_EQ(ArabicPresentationCode(0x0628, kArabicMedial), 0xFE92);
    EXPECT_EQ(ArabicPresentationCode(0x0627, kArabicInitial), 0); // alef joins on its right only
    EXPECT_EQ(ArabicFormOfClass(CodeToArabicClass(0xFE92)), kArabicMedial);
    EXPECT_EQ(ArabicFormOfClass(CodeToArabicClass(0xFEFC)), kArabicFinal);
    EXPECT_EQ(LamAlefPresentationCode(0x0627, kArabicIsolated), 0xFEFB);
    EXPECT_TRUE(ArabicJoinsOnLeft(0x0644));
    EXPECT_FALSE(ArabicJoinsOnLeft(0x0648));
}

// A fatha or fathatan below its letter is a kasra or kasratan; a ligature's code stays.
TEST(ArabicClassTable, RecordCodes)
{
    EXPECT_EQ(ArabicRecordCode(CodeToArabicClass(0xFE92), false), 0x0628);
    EXPECT_EQ(ArabicRecordCode(CodeToArabicClass(0xFE76), false), 0x064E);
    EXPECT_EQ(ArabicRecordCode(CodeToArabicClass(0xFE76), true), 0x0650);
    EXPECT_EQ(ArabicRecordCode(CodeToArabicClass(0xFE70), true), 0x064D);
    EXPECT_EQ(ArabicRecordCode(CodeToArabicClass(0xFE78), true), 0x064F); // a damma stays
    EXPECT_EQ(ArabicRecordCode(0xFC08, false), 0xFC08);
    EXPECT_EQ(ArabicRecordCode(kArabicClassCount, true), kArabicClassCount);
}

TEST(ArabicClassTable, UnknownCodesHaveNoClass)
{
    EXPECT_EQ(CodeToArabicClass(0x4E00), kNoArabicClass);
    EXPECT_EQ(CodeToArabicClass(0x0650), kNoArabicClass); // kasra has no class of its own
    EXPECT_EQ(ArabicBaseCode(kArabicClassCount), 0);
    EXPECT_EQ(ArabicBaseCode(kNoArabicClass), 0);
    EXPECT_EQ(ArabicFormOfClass(kNoArabicClass), kArabicIsolated);
}

// A 1-bit line image from rows of text, '#' ink, the first row the top one.
struct DrawnLine {
    BitmapPTR image {};
    explicit DrawnLine(const std::vector<std::string>& rows)
    {
        const auto width = static_cast<int32_t>(rows[0].size());
        const auto height = static_cast<int32_t>(rows.size());
        EXPECT_TRUE(allocateBitmapPTR(image, width, height, 1, 0, 0, kEnginePaletteRule));
        const auto stride = static_cast<size_t>(dibStride(width, 1));
        std::memset(image.bits, 0xFF, stride * static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = image.bits + static_cast<size_t>(height - 1 - y) * stride;
            for (int32_t x = 0; x < width; ++x) {
                if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#')
                    row[x / 8] = static_cast<uint8_t>(row[x / 8] & ~(0x80 >> (x % 8)));
            }
        }
    }
    ~DrawnLine() { releaseBitmapBlock(image); }
};

// Which readings a cell's body allows, on a line with a stroke of 4 rows whose tallest piece
// rises 40 rows over its baseline at row 20: a reh must sink more than 6 rows, a dal no more; a lam
// rise 24 rows at least, a beh less than 36, a final or lone beh or teh hang 8 rows at most (a
// deeper bowl is a yeh's); an alef with hamza below needs a mark under the
// baseline or a body sinking there; a six is at least a third as wide as tall; an Arabic comma
// (taller than wide) and an apostrophe mostly over the baseline; the one and the other signs any
// shape. A sad or a dad needs its counter wider than high, or none (filled in at small sizes); a
// meem's or a feh's may stand tall; an ain's or ghain's may not.
TEST(ArabicLinePipeline, CellsAllowTheReadingsTheirBodiesShow)
{
    ArabicLineMetrics metrics;
    metrics.stroke = 4;
    metrics.ascent = 40;
    metrics.baseline = 20;
    struct Case {
        char16_t code;
        int32_t rise;
        int32_t drop;
        int32_t width;
        int32_t markRow; // the centre row of the cell's one mark; none below 0
        bool fits;
    };
    const Case cases[] = {
        {0xFEAE, 10, 7, 4, -1, true}, // reh final, sinking
        {0xFEAE, 10, 6, 4, -1, false}, // reh on the baseline
        {0xFEB0, 10, 2, 4, -1, false}, // zain final on the baseline
        {0xFEAA, 10, 6, 4, -1, true}, // dal final
        {0xFEAA, 10, 7, 4, -1, false}, // dal sinking
        {0xFEAB, 10, 12, 4, -1, false}, // thal sinking
        {0xFE90, 6, 8, 20, -1, true}, // beh final, two pens under the baseline
        {0xFE90, 6, 9, 20, -1, false}, // beh final hanging as a yeh's tail
        {0xFE8F, 6, 9, 20, -1, false}, // beh isolated likewise
        {0xFE96, 6, 9, 20, -1, false}, // teh final likewise
        {0xFE92, 6, 9, 20, -1, true}, // beh medial: a tooth, held to no depth
        {0xFEF2, 6, 9, 20, -1, true}, // yeh final
        {0xFEDF, 24, 0, 4, -1, true}, // lam initial
        {0xFEDF, 23, 0, 4, -1, false}, // lam too low
        {0xFEFB, 23, 0, 4, -1, false}, // lam-alef too low
        {0xFE91, 35, 0, 4, -1, true}, // beh initial
        {0xFE91, 36, 0, 4, -1, false}, // beh too high
        {0xFE8F, 40, 0, 4, -1, false}, // beh isolated too high
        {0x0661, 40, 0, 4, -1, true}, // Arabic-Indic one, tall
        {0x0661, 2, 0, 4, -1, true}, // one, short
        {0x0661, 13, 1, 1, -1, true}, // one, a bare stroke
        {0xFE87, 30, 2, 4, -1, false}, // alef with hamza below, bare
        {0xFE87, 30, 7, 4, -1, true}, // its hamza touching
        {0xFE87, 30, 2, 4, 12, true}, // its hamza a mark below
        {0xFE87, 30, 2, 4, 60, false}, // a mark above
        {0xFEF9, 30, 2, 4, -1, false}, // lam-alef with hamza below, bare
        {0xFEF9, 30, 2, 4, 12, true}, // its hamza a mark below
        {0x0666, 13, 1, 4, -1, false}, // Arabic-Indic six, a stroke
        {0x0666, 13, 1, 5, -1, true}, // six, a third as wide
        {0x0668, 13, 1, 2, -1, false}, // eight, a stroke
        {0x005D, 13, 1, 2, -1, true}, // right square bracket
        {0x060C, 6, 1, 5, -1, true}, // Arabic comma: its tail makes it taller than wide
        {0x060C, 4, 0, 5, -1, false}, // round: a full stop
        {0x060C, 1, 4, 4, -1, false}, // tall but sitting on the baseline: a full stop scaled down
        {0x0027, 9, 1, 3, -1, true}, // an apostrophe, high
        {0x0027, 1, 4, 4, -1, false}, // on the baseline
    };
    for (const Case& c : cases) {
        const uint16_t cls = CodeToArabicClass(c.code);
        ASSERT_NE(cls, kNoArabicClass);
        ArabicCellShape shape;
        shape.bodyRise = c.rise;
        shape.bodyDrop = c.drop;
        shape.bodyWidth = c.width;
        if (c.markRow >= 0) {
            shape.marks = 1;
            shape.firstMark = {0, static_cast<int16_t>(c.markRow + 2), 5, static_cast<int16_t>(c.markRow - 2)};
        }
        EXPECT_EQ(ArabicClassFitsCell(cls, shape, metrics), c.fits)
            << std::hex << static_cast<int>(c.code) << std::dec << " rise " << c.rise << " drop " << c.drop << " width "
            << c.width << " mark " << c.markRow;
    }
    struct CounterCase {
        char16_t code;
        int16_t width; // the counter's, none at 0
        int16_t height;
        bool fits;
    };
    const CounterCase counters[] = {{0xFEBB, 14, 10, true}, {0xFEBB, 7, 9, false}, {0xFEBC, 9, 9, false},
        {0xFEC0, 7, 10, false}, {0xFEBB, 0, 0, true}, {0xFEE4, 7, 9, true}, {0xFED3, 7, 10, true},
        {0xFECC, 7, 9, false}, {0xFECC, 9, 9, true}, {0xFECA, 6, 5, true}, {0xFED0, 5, 6, false}, {0xFECC, 0, 0, true}};
    for (const CounterCase& c : counters) {
        ArabicCellShape shape;
        shape.bodyRise = 10;
        shape.bodyWidth = 15;
        if (c.width > 0)
            shape.counter = {30, static_cast<int16_t>(30 + c.height - 1), static_cast<int16_t>(30 + c.width - 1), 30};
        EXPECT_EQ(ArabicClassFitsCell(CodeToArabicClass(c.code), shape, metrics), c.fits)
            << std::hex << static_cast<int>(c.code) << std::dec << " counter " << c.width << " x " << c.height;
    }
}

// The counter is the largest white a piece's own ink closes in; a loop open to the box's edge, or
// ink of another label round the white, closes none.
TEST(ArabicLetterCounter, IsTheLargestWhiteTheBodyClosesIn)
{
    const std::vector<std::string> rows = {// top row first; 1 the piece's ink, 2 another label's
        "11111111.222", "1......1.2.2", "1......1.222", "11111111....", ".........111", ".........1.1", ".........111"};
    LabelMap labels;
    ASSERT_TRUE(labels.allocate(12, static_cast<int32_t>(rows.size())));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t x = 0; x < rows[r].size(); ++x)
            labels.at(static_cast<int32_t>(x), static_cast<int32_t>(rows.size() - 1 - r))
                = rows[r][x] == '.' ? 0 : rows[r][x] - '0';
    struct Case {
        LineBox own;
        LineBox counter; // right below left: none
    };
    const Case cases[] = {
        {{0, 6, 7, 3}, {1, 5, 6, 4}}, // a long loop
        {{0, 6, 7, 4}, {0, 0, -1, 0}}, // its bottom row outside the piece's box: open
        {{9, 2, 11, 0}, {10, 1, 10, 1}}, // a one-pixel counter
        {{9, 6, 11, 4}, {0, 0, -1, 0}}, // another label's loop
    };
    for (const Case& c : cases) {
        LineNode piece {};
        piece.labelId = 1;
        piece.arabic.ownLeft = c.own.left;
        piece.arabic.ownTop = c.own.top;
        piece.arabic.ownRight = c.own.right;
        piece.arabic.ownBottom = c.own.bottom;
        const LineBox counter = MeasureArabicCounter(&piece, labels);
        EXPECT_EQ(counter.width() > 0, c.counter.width() > 0) << c.own.left << "," << c.own.bottom;
        if (c.counter.width() > 0) {
            EXPECT_EQ(counter.left, c.counter.left);
            EXPECT_EQ(counter.top, c.counter.top);
            EXPECT_EQ(counter.right, c.counter.right);
            EXPECT_EQ(counter.bottom, c.counter.bottom);
        }
    }
}

// Marks against the line's dot: one, a pair, a heap of three; a hamza, a madda, noise are none. A
// dot of two pixels is drawn one to three high or wide at 20 px, and is still one dot.
TEST(ArabicMarks, CountsTheDotsOfAMark)
{
    struct Case {
        int32_t dot;
        int16_t width;
        int16_t height;
        int32_t dots;
    };
    const Case cases[] = {{10, 10, 10, 1}, {10, 14, 13, 1}, {10, 22, 10, 2}, {10, 26, 12, 2}, {10, 22, 20, 3},
        {10, 12, 22, 0}, {10, 30, 10, 0}, {10, 5, 5, 0}, {10, 10, 26, 0}, {2, 2, 2, 1}, {2, 1, 2, 1}, {2, 2, 1, 1},
        {2, 2, 3, 1}, {2, 4, 4, 3}, {3, 7, 5, 3}, {3, 4, 5, 0}, {3, 6, 8, 0}};
    for (const Case& c : cases) {
        const LineBox mark {100, static_cast<int16_t>(50 + c.height - 1), static_cast<int16_t>(100 + c.width - 1), 50};
        EXPECT_EQ(ArabicMarkDots(mark, c.dot), c.dots) << c.width << " x " << c.height << " against " << c.dot;
    }
    EXPECT_EQ(ArabicMarkDots(LineBox {0, 9, 9, 0}, 0), 0);
}

// The letters' dots above and below; hamzas and kaf's mark are no dots.
TEST(ArabicClassTable, DotsOfTheLetters)
{
    EXPECT_EQ(ArabicLetterDots(u'\u0642'), (ArabicDots {2, 0})); // qaf
    EXPECT_EQ(ArabicLetterDots(u'\u0641'), (ArabicDots {1, 0})); // feh
    EXPECT_EQ(ArabicLetterDots(u'\u0628'), (ArabicDots {0, 1})); // beh
    EXPECT_EQ(ArabicLetterDots(u'\u062B'), (ArabicDots {3, 0})); // theh
    EXPECT_EQ(ArabicLetterDots(u'\u064A'), (ArabicDots {0, 2})); // yeh
    EXPECT_EQ(ArabicLetterDots(u'\u0627'), (ArabicDots {0, 0})); // alef
    EXPECT_EQ(ArabicLetterDots(u'\u0626'), std::nullopt); // yeh with hamza
    EXPECT_EQ(ArabicLetterDots(u'\u0643'), std::nullopt); // kaf
    EXPECT_EQ(ArabicLetterDots(u'\u0640'), std::nullopt); // tatweel
    EXPECT_EQ(ArabicLetterDots(u'a'), std::nullopt);
}

// Readings whose dots match the cell's go first in their order, the dotless ones for a cell without
// marks, a letter carrying a hamza only where the marks make three dots on its side (a hamza
// counted as dots); a cell whose marks are not all dots, or make dots no letter has (a neighbour's
// dot taken in), keeps its order.
TEST(ArabicLinePipeline, ReadingsWithTheCellsDotsGoFirst)
{
    auto order = [](std::optional<ArabicDots> dots, int32_t marks) {
        std::vector<ClassDistance> c;
        // feh, teh, one, qaf, yeh with hamza
        for (const char16_t code : {u'\uFED3', u'\uFE97', u'\u0661', u'\uFED7', u'\uFE8C'})
            c.push_back({CodeToArabicClass(code), static_cast<uint32_t>(1000 + c.size())});
        ArabicCellShape shape;
        shape.dots = dots;
        shape.marks = marks;
        PreferArabicDottedReadings(shape, c);
        std::u16string out;
        for (const ClassDistance& d : c)
            out += ArabicClassTable()[d.cls].presentation;
        return out;
    };
    EXPECT_EQ(order(ArabicDots {2, 0}, 1), u"\uFE97\u0661\uFED7\uFED3\uFE8C");
    EXPECT_EQ(order(ArabicDots {1, 0}, 1), u"\uFED3\u0661\uFE97\uFED7\uFE8C");
    EXPECT_EQ(order(std::nullopt, 1), u"\uFED3\uFE97\u0661\uFED7\uFE8C");
    EXPECT_EQ(order(ArabicDots {0, 0}, 0), u"\u0661\uFED3\uFE97\uFED7\uFE8C");
    EXPECT_EQ(order(ArabicDots {4, 0}, 2), u"\uFED3\uFE97\u0661\uFED7\uFE8C");
    EXPECT_EQ(order(ArabicDots {1, 1}, 2), u"\uFED3\uFE97\u0661\uFED7\uFE8C");
    // A counted hamza is a heap of three: the letter carrying it goes first only then.
    EXPECT_EQ(order(ArabicDots {3, 0}, 1), u"\u0661\uFE8C\uFED3\uFE97\uFED7");
}

// The records of a line's children: a space is 32 with distance 0, a cell its base code with its
// distance shifted by 5 (65535 above 4095), rows counted from the top; at most 512 records.
TEST(ArabicLineResults, WritesBaseCodesDistancesAndAtMost512Records)
{
    LineWorkArea area;
    ASSERT_TRUE(InitLineWorkArea(area, 100, 50));
    const LineBox whole {0, 19, 999, 0};
    LineNode* group = InsertLineGroupNode(area, nullptr, nullptr, whole, 0);
    LineNode* textLine = InsertTextLineNode(area, group, nullptr, nullptr, whole, 0);
    LineNode* last = nullptr;
    const uint16_t distances[] = {4095, 4096, 0};
    for (int i = 0; i < 600; ++i) {
        last = InsertComponentNode(
            area, textLine, last, nullptr, LineBox {static_cast<int16_t>(i), 15, static_cast<int16_t>(i), 2}, 0);
        ASSERT_NE(last, nullptr);
        if (i == 1) {
            MakeSpaceNode(last);
            continue;
        }
        last->result.count = 1;
        last->result.candidates[0] = 0x0628;
        last->result.distances[0] = distances[i % 3];
    }
    auto block = std::make_unique<LineResultBlock>();
    EXPECT_EQ(WriteArabicLineResults(textLine, 20, *block), 512);
    EXPECT_EQ(block->count, 512);
    EXPECT_EQ(block->sixField[0].code, 0x0628);
    EXPECT_EQ(block->sixField[0].distance, 127);
    EXPECT_EQ(block->sixField[1].code, 32);
    EXPECT_EQ(block->sixField[1].distance, 0);
    EXPECT_EQ(block->sixField[2].distance, 0);
    EXPECT_EQ(block->sixField[4].distance, 0xFFFF);
    EXPECT_EQ(block->sixField[0].top, 4);
    EXPECT_EQ(block->sixField[0].bottom, 17);
    // A line without children gives no record.
    LineNode* empty = InsertTextLineNode(area, group, textLine, nullptr, whole, 0);
    EXPECT_EQ(WriteArabicLineResults(empty, 20, *block), 0);
    EXPECT_EQ(block->count, 0);
    ReleaseLineWorkArea(area);
}

TEST(ArabicModule, CountsItsUsersAndMapsItsDictionaryOnce)
{
    ArabicModule module;
    module.release(); // a release without init leaves the count at 0
    EXPECT_EQ(module.referenceCount(), 0);
    EXPECT_EQ(module.init(2), 1);
    EXPECT_EQ(module.init(2), 1);
    EXPECT_EQ(module.referenceCount(), 2);
    module.release();
    module.release();
    module.release();
    EXPECT_EQ(module.referenceCount(), 0);
    EXPECT_FALSE(module.dictionary().mapped());
    EXPECT_TRUE(module.loadDictionary(3)); // a variant without a word file maps nothing
    EXPECT_FALSE(module.dictionary().mapped());
}

// The English word file of variant 1 is let go when variant 2 asks for its own (none here); the
// English index keeps a mapping of its own.
TEST(ArabicModule, AnotherVariantLetsTheFirstFileGo)
{
    ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    ArabicModule module;
    ASSERT_TRUE(module.loadDictionary(1));
    const uint8_t* english = module.dictionary().base;
    EXPECT_TRUE(module.loadDictionary(1));
    EXPECT_EQ(module.dictionary().base, english);
    EXPECT_EQ(module.loadDictionary(2),
        std::filesystem::exists(std::filesystem::path(LORIMEL_RESOURCES_DIR) / "dict_ar.dat"));
    EXPECT_NE(module.dictionary().base, english);
    ASSERT_TRUE(module.loadEnglishDictionary());
    EXPECT_NE(module.englishWordArea(), nullptr);
    module.unloadEnglishDictionary();
    EXPECT_EQ(module.englishWordArea(), nullptr);
    ocrEngineState().reset();
}

TEST(ArabicModule, PairAndStartUp)
{
    ArabicModule module;
    module.init(2);
    ASSERT_TRUE(module.hasClassifierData());
    ArabicClassifierPair pair;
    ASSERT_TRUE(module.createClassifier(pair));
    EXPECT_EQ(pair.first->shift, kArabicFirstShift);
    EXPECT_EQ(pair.second->shift, kArabicSecondShift);
    EXPECT_EQ(pair.second->classCount, 70); // the ligatures
    EXPECT_EQ(pair.first->candidateCapacity, 10);
    ArabicModule::destroyClassifier(pair);
    EXPECT_EQ(pair.first, nullptr);
    module.release();

    OcrEngineState state;
    InstallSecondFrameModules(state);
    EXPECT_EQ(state.values.lineModules[static_cast<size_t>(EngineRecognizer::Arabic)], &arabicModule());
}

// The recogniser's classifiers and the held-out Noto Sans Arabic face, to read lines drawn in it.
class ArabicSansLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_face = FontFace::open("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf");
        if (m_face == nullptr)
            GTEST_SKIP() << "fonts-noto-core";
        m_module.init(2);
        ASSERT_TRUE(m_module.createClassifier(m_pair));
    }
    void TearDown() override
    {
        ArabicModule::destroyClassifier(m_pair);
        m_module.release();
    }

    // The text drawn at the size (in the face given, else Sans) and read; false when it cannot be
    // drawn or read.
    bool read(const std::u32string& text, int size, LineWorkArea& area, FontFace* face = nullptr)
    {
        RenderStyle style;
        style.pixelSize = size;
        BitmapPTR image {};
        const bool read = (face != nullptr ? face : m_face.get())->renderLine(text, style, image)
            && RunArabicLinePipeline(*m_pair.first, m_pair.second.get(), image, area, 7);
        releaseBitmapBlock(image);
        return read;
    }

    std::unique_ptr<FontFace> m_face;
    ArabicModule& m_module = arabicModule();
    ArabicClassifierPair m_pair;
};

// A joined word cut into its letters gives their forms in the line's order from its left:
// final, medial ..., initial.
TEST_F(ArabicSansLines, JoinedWordsReadInTheirForms)
{
    LineWorkArea area;
    ASSERT_TRUE(read(U"بنتم", 40, area));
    std::vector<int> forms;
    for (const LineNode* n = FirstTextLine(area)->firstChild; n != nullptr; n = n->next)
        forms.push_back(ArabicNodeForm(n));
    EXPECT_EQ(forms, (std::vector<int> {kArabicFinal, kArabicMedial, kArabicMedial, kArabicInitial}));
    EXPECT_EQ(FirstTextLine(area)->firstChild->result.candidates[0], 0x0645); // a meem, as its code
    ReleaseLineWorkArea(area);
}

// Kufi draws a meem's and a feh's loop taller than wide, which the classifier, scaling each cell to
// its grid, takes for a sad's or a dad's long one: the counter tells them apart at every size (a
// meem may still read as an ain at 32 px).
TEST_F(ArabicSansLines, KufisTallLoopsAreNoSadsOrDads)
{
    std::unique_ptr<FontFace> kufi = FontFace::open("/usr/share/fonts/truetype/noto/NotoKufiArabic-Regular.ttf");
    ASSERT_NE(kufi, nullptr);
    for (int size : {20, 32, 48}) {
        LineWorkArea area;
        ASSERT_TRUE(read(U"المدرسة في المساء", size, area, kufi.get()));
        std::u16string text; // in writing order
        for (const LineNode* n = FirstTextLine(area)->firstChild; n != nullptr; n = n->next)
            text.insert(text.begin(), n->spaceFlag != 0 ? u' ' : static_cast<char16_t>(n->result.candidates[0]));
        EXPECT_EQ(text.find_first_of(u"\u0635\u0636"), std::u16string::npos) << size;
        EXPECT_NE(text.find(u'\u0641'), std::u16string::npos) << size;
        ReleaseLineWorkArea(area);
    }
}

// Drawn large (as a page's line is scaled), the lam and the final yeh of "إلى" together match a
// lam's outline, or a reh's, or a J's: the cutting keeps the yeh's bowl a letter of its own, and the
// yeh stays.
TEST_F(ArabicSansLines, NoLamIsReadOverTheJoinToTheYehAfterIt)
{
    for (int size : {60, 80}) {
        LineWorkArea area;
        ASSERT_TRUE(read(U"ذهب الولد إلى المدرسة", size, area));
        std::u16string text; // in writing order
        for (const LineNode* n = FirstTextLine(area)->firstChild; n != nullptr; n = n->next)
            text.insert(text.begin(), n->spaceFlag != 0 ? u' ' : static_cast<char16_t>(n->result.candidates[0]));
        EXPECT_NE(text.find(u" \u0625\u0644\u0649 "), std::u16string::npos) << size;
        ReleaseLineWorkArea(area);
    }
}

TEST(ArabicModule, ReadsOneCellInTheFormAsked)
{
    const DrawnLine dot({"......", ".####.", ".####.", ".####.", "......"});
    std::array<uint8_t, 16> output {};
    ArabicModule& module = arabicModule();
    module.init(2);
    ASSERT_TRUE(module.recognizeChar(output, 0, 7, dot.image));
    EXPECT_GE(output[0], 1);
    EXPECT_LE(output[0], 10);
    std::array<uint8_t, 2> tooSmall {};
    EXPECT_FALSE(module.recognizeChar(tooSmall, 0, 7, dot.image));
    module.release();
}

// hunspell-ar's list holds separator, file-name and comment lines, affix flags and the odd
// diacritised stem: the word list keeps undiacritised words of Arabic letters only.
TEST(ArabicWordList, KeepsUndiacritisedArabicWordsOnly)
{
    const std::string bytes
        = BuildWordFile({"7", "::::::::::::::", "stopwords.dic", "#####\t2",
                            "\u0643\u0650\u062A\u064E\u0627\u0628\u064C/12", "\u0628\u064A\u062F", "abc"},
            "utf16", "--hunspell --arabic");
    ASSERT_GE(bytes.size(), 8u);
    uint32_t headerBytes = 0;
    std::memcpy(&headerBytes, bytes.data() + 4, 4);
    ASSERT_EQ(headerBytes % 4, 0u);
    std::vector<uint32_t> entries(headerBytes / 4);
    ASSERT_GE(bytes.size(), headerBytes);
    std::memcpy(entries.data(), bytes.data(), headerBytes);
    std::u16string words((bytes.size() - headerBytes) / 2, u'\0');
    std::memcpy(words.data(), bytes.data() + headerBytes, 2 * words.size());
    // Entry L is where the words of L units start; the last entry is where the words end.
    EXPECT_EQ(words.substr(entries[3], entries[4] - entries[3]), u"\u0628\u064A\u062F");
    EXPECT_EQ(words.substr(entries[4], entries[5] - entries[4]), u"\u0643\u062A\u0627\u0628");
    EXPECT_EQ(entries.back(), 7u);
}

} // namespace
