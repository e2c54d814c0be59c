// The letters-and-digits module's splitting and merging where they depart from the frame's, on
// glyphs of the held-out Liberation Sans read by the module's classifier: a well read wide "M" or
// "W" stays whole, the cut search starts nearer the edge on a line of wide characters, a raised
// "T" "M" is weighed as one broken letter, two "v" never become a "w" for a "W" beside them, and a
// piece repeats the merged letter only by its first reading. Each case is run with the module's
// choice turned off too, so that it fails where the choice does not hold.

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/english_vietnamese/EnglishAlnumModule.h"
#include "ocr/alpha/frame1/BrokenCharacterMerge.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Reading {
    char32_t c;
    uint16_t distance;
};

class AlnumPieces : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::string> fonts = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(!fonts.empty(), "fonts-liberation2");
        m_face = FontFace::open(fonts.front());
        ASSERT_NE(m_face, nullptr);
        ASSERT_TRUE(m_module.createClassifierContext(&m_context));
        m_state.context = m_context;
    }
    void TearDown() override { FirstFrameModule::destroyClassifierContext(&m_context); }

    GlyphCell glyph(std::u16string_view text, int pixels) const
    {
        RenderStyle style;
        style.pixelSize = pixels;
        GlyphCell g;
        EXPECT_TRUE(m_face->renderCell(text, style, g)) << std::string(text.begin(), text.end());
        return g;
    }
    // A cell of the glyph with its lower left corner at the place, read as the readings say.
    LineNode* add(LineFixture& f, const GlyphCell& g, int left, int bottom, std::initializer_list<Reading> readings)
    {
        LineNode* n = f.add(left, bottom + g.height - 1, left + g.width - 1, bottom);
        n->cellBitmap = new uint8_t[g.pixels.size()];
        std::copy(g.pixels.begin(), g.pixels.end(), n->cellBitmap);
        n->pixelCount = CountBlackPixels(n->cellBitmap, n->box);
        n->result.count = static_cast<uint16_t>(readings.size());
        int k = 0;
        for (const Reading& r : readings) {
            n->result.candidates[k] = m_module.tables().classOf(r.c);
            n->result.distances[k++] = r.distance;
        }
        return n;
    }
    // A pass of the given constants over the fixture's line, its size the given one.
    FirstFrameLinePass pass(const ModuleConstants& constants, LineFixture& f, int W, int H)
    {
        f.line->box = {0, static_cast<int16_t>(H * 2), static_cast<int16_t>(f.last()->box.right), 0};
        m_state.charWidth = static_cast<uint16_t>(W);
        m_state.charHeight = static_cast<uint16_t>(H);
        return {constants, m_module.tables(), m_state, f.area, m_noImage, m_masks, 7, 2, m_words};
    }
    static int cells(const LineFixture& f)
    {
        int n = 0;
        for (const LineNode* c = f.line->firstChild; c != nullptr; c = c->next)
            ++n;
        return n;
    }
    char32_t read(const LineNode* n) const { return kEnglishAlnumModule.classCharacter(n->result.candidates[0]); }

    FirstFrameModule m_module {kEnglishAlnumModule};
    ClassifierContext* m_context = nullptr;
    LineRecognitionState m_state;
    std::vector<uint16_t> m_masks = BuildGroupMasks(kEnglishAlnumModule, m_module.tables(), 2);
    WordDictionary m_words;
    BitmapPTR m_noImage;
    std::unique_ptr<FontFace> m_face;
};

// Two "n" drawn as one cell between 5/3 and 2 heights wide, read "M" or "W": the first stage leaves
// it whole while it reads closer than 1700, and cuts it in two "n" otherwise.
TEST_F(AlnumPieces, AWellReadWideMOrWNarrowerThanTwoHeightsStaysWhole)
{
    struct Case {
        char32_t read;
        uint16_t distance;
        bool spares;
        bool whole;
    };
    const Case cases[]
        = {{U'M', 1650, true, true}, {U'W', 1650, true, true}, {U'M', 1750, true, false}, {U'M', 1650, false, false}};
    const GlyphCell nn = glyph(u"nn", 32);
    for (const Case& c : cases) {
        LineFixture f;
        LineNode* wide = add(f, nn, 0, 0, {{c.read, c.distance}});
        // A block far to the right sets the line's height so that the cell is wide by the first test.
        const int H = nn.width * 10 / 18;
        GlyphCell block {8, 2 * H - nn.height, std::vector<uint8_t>(static_cast<size_t>(8 * (2 * H - nn.height)), 0)};
        add(f, block, nn.width + 20, 0, {{U'I', 500}});
        FirstFrameLinePass p = pass(kEnglishAlnumModule, f, H, H);
        p.splitRules.sparesWellReadMW = c.spares;
        SplitTouchingCells(p);
        EXPECT_EQ(cells(f) == 2, c.whole) << static_cast<char>(c.read) << " " << c.distance << " " << c.spares;
        if (!c.whole)
            EXPECT_EQ(read(wide), U'n') << "the kept part";
    }
}

// The cut search starts a quarter of a character into the cell on a line of wide characters in this
// module, half a character in a module without that choice.
TEST_F(AlnumPieces, TheCutSearchKnowsALineOfWideCharacters)
{
    ModuleConstants frameCuts = kEnglishAlnumModule;
    frameCuts.refinements.cutsNearerOnWideLines = false;
    struct Case {
        int width;
        const ModuleConstants* constants;
        bool wide;
    };
    const Case cases[] = {{30, &kEnglishAlnumModule, true}, {10, &kEnglishAlnumModule, false}, {30, &frameCuts, false}};
    for (const Case& c : cases) {
        LineFixture f;
        const GlyphCell solid {c.width, 20, std::vector<uint8_t>(static_cast<size_t>(c.width * 20), 0)};
        for (int i = 0; i < 4; ++i)
            add(f, solid, i * (c.width + 3), 0, {{U'o', 500}});
        FirstFrameLinePass p = pass(*c.constants, f, c.width, 20);
        const CellSplitter splitter = p;
        EXPECT_EQ(splitter.wide, c.wide) << c.width << " " << c.constants->refinements.cutsNearerOnWideLines;
    }
}

// A "T" and an "M" drawn small and high beside a full "H": the module weighs the pair as the pieces
// of one letter (the joined cell reads far better than the parts' doubtful readings); the frame's
// rule passes over them.
TEST_F(AlnumPieces, ARaisedTMBesideALetterIsWeighedAsOneBrokenLetter)
{
    const GlyphCell h = glyph(u"H", 32);
    const GlyphCell t = glyph(u"T", 20);
    const GlyphCell m = glyph(u"M", 20);
    for (const bool rule : {true, false}) {
        ModuleConstants constants = kEnglishAlnumModule;
        constants.refinements.mergesRaisedTM = rule;
        LineFixture f;
        LineNode* letter = add(f, h, 0, 0, {{U'H', 500}});
        letter->positionFlags = kPlaceTall;
        const int raised = h.height / 2 + 1;
        // Far enough from the "H" that the two are never weighed as a pair.
        add(f, t, h.width + 30, raised, {{U'T', 9000}});
        add(f, m, h.width + 30 + t.width + 2, raised, {{U'M', 9000}});
        FirstFrameLinePass p = pass(constants, f, h.width, h.height);
        ASSERT_TRUE(MergeBrokenCharacters(p, h.width, h.height));
        EXPECT_EQ(cells(f), rule ? 2 : 3) << rule;
    }
}

// Two "v" side by side whose joined image reads "w", after a well placed "W": the frame takes them
// for a broken "w" beside it, the module does not.
TEST_F(AlnumPieces, TwoVBesideAWAreNoW)
{
    const GlyphCell w = glyph(u"W", 32);
    const GlyphCell v = glyph(u"v", 32);
    for (const bool rule : {false, true}) {
        ModuleConstants constants = kEnglishAlnumModule;
        constants.refinements.mergesVVBesideW = rule;
        LineFixture f;
        add(f, w, 0, 0, {{U'W', 500}});
        add(f, v, w.width + 3, 0, {{U'v', 1000}});
        LineNode* right = add(f, v, w.width + 3 + v.width, 0, {{U'v', 700}});
        FirstFrameLinePass p = pass(constants, f, w.width, w.height);
        ASSERT_TRUE(MergeBrokenCharacters(p, w.width, w.height));
        EXPECT_EQ(cells(f), rule ? 2 : 3) << rule;
        if (rule)
            EXPECT_TRUE(read(f.last()) == U'w' || read(f.last()) == U'W');
        else
            EXPECT_EQ(f.last(), right);
    }
}

// "c" and "l" joined read "d" and make "dog" of "clog": the module merges them though the "l" has a
// close "d" among its later readings; the frame's test of every reading takes that "d" for a repeat.
TEST_F(AlnumPieces, APieceRepeatsTheMergedLetterOnlyByItsFirstReading)
{
    const std::string bytes = BuildWordFile({"dog"}, "english");
    m_words = {reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()),
        &kEnglishAlnumModule.words, OcrEnglishAlnum, 0};
    const GlyphCell c = glyph(u"c", 32);
    const GlyphCell l = glyph(u"l", 32);
    const GlyphCell o = glyph(u"o", 32);
    const GlyphCell g = glyph(u"g", 32);
    for (const bool firstOnly : {true, false}) {
        ModuleConstants constants = kEnglishAlnumModule;
        constants.refinements.mergeRepeatReadsFirstCandidate = firstOnly;
        LineFixture f;
        add(f, c, 0, 0, {{U'c', 800}});
        add(f, l, c.width + 1, 0, {{U'l', 800}, {U'd', 600}});
        const int next = c.width + 1 + l.width + 3;
        add(f, o, next, 0, {{U'o', 500}});
        add(f, g, next + o.width + 3, -(g.height - o.height), {{U'g', 500}});
        FirstFrameLinePass p = pass(constants, f, l.height * 2 / 3, l.height);
        ASSERT_TRUE(MergeBrokenCharactersByDictionary(p, l.height * 2 / 3, l.height));
        EXPECT_EQ(cells(f), firstOnly ? 3 : 4) << firstOnly;
        if (firstOnly)
            EXPECT_EQ(read(f.line->firstChild), U'd');
    }
}

} // namespace
