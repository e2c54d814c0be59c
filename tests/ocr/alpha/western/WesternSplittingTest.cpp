// The Western European splitting of touching letters over cells drawn in the font kept out of
// training and read by the module's classifier.

#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "tests/ocr/alpha/western/SetCells.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class WesternSplitting : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::string> paths = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(!paths.empty(), "fonts-liberation2");
        m_face = FontFace::open(paths.front());
        ASSERT_NE(m_face, nullptr);
        ASSERT_TRUE(westernEuropeanModule().createClassifierContext(&m_state.context));
    }
    void TearDown() override { FirstFrameModule::destroyClassifierContext(&m_state.context); }

    // The letters the cells between the neighbours read after the split of the middle cell.
    std::string splitMiddle(std::u32string_view letters, int overlap, int size, bool again)
    {
        const ClassTables& tables = westernEuropeanModule().tables();
        const std::vector<uint16_t> masks = BuildGroupMasks(kWesternEuropeanModule, tables, 2);
        SetCells set(*m_face, size);
        if (!set.add(U"no", 0) || !set.add(letters, overlap) || !set.add(U"ue", 0))
            return "?";
        LineNode* textLine = set.line().line;
        uint16_t W = 0;
        uint16_t H = 0;
        MeasureCharSize(textLine, W, H);
        m_state.charWidth = W;
        m_state.charHeight = H;
        ClassifyLineCells(m_state, textLine, set.line().area, W, H, masks, 7);
        const WordDictionary words;
        const BitmapPTR image;
        FirstFrameLinePass pass {kWesternEuropeanModule, tables, m_state, set.line().area, image, masks, 7, 2, words};
        if (!UpdateLineGeometry(pass.geometry, m_state, textLine, false, true, false))
            return "!";
        W = std::max<uint16_t>(W, static_cast<uint16_t>(2 * H / 3));
        SplitCell(pass, set.cell(1), W, H, again);
        std::string out;
        for (const LineNode* c = set.cell(0)->next; c != set.cell(2); c = c->next)
            out.push_back(static_cast<char>(kWesternEuropeanModule.classCharacter(c->result.candidates[0])));
        return out;
    }

    std::unique_ptr<FontFace> m_face;
    LineRecognitionState m_state;
};

// Three letters drawn touching whose two thin places the cut test refuses: the single cut leaves
// two letters in the wider piece, and only the second search, on that piece's own columns, reads
// all three. Without it the pair stays one cell ("rn" read as "m").
TEST_F(WesternSplitting, AThreeLetterCellIsCutIntoThree)
{
    struct Case {
        std::u32string_view letters;
        int overlap;
        int size;
    };
    for (const Case& c : {Case {U"nac", 1, 32}, Case {U"rsu", 1, 32}, Case {U"uzn", 2, 32}, Case {U"evn", 1, 20}}) {
        std::string drawn;
        for (const char32_t l : c.letters)
            drawn.push_back(static_cast<char>(l));
        EXPECT_EQ(splitMiddle(c.letters, c.overlap, c.size, true), drawn) << drawn;
        EXPECT_EQ(splitMiddle(c.letters, c.overlap, c.size, false).size(), 2u) << drawn;
    }
}

} // namespace
