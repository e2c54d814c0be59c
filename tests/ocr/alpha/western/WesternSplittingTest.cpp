// The Western European splitting of touching letters over cells drawn in the font kept out of
// training and read by the module's classifier.

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/frame1/LineGeometry.h"
#include "ocr/alpha/frame1/LinePass.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/frame1/TouchingSplit.h"
#include "ocr/alpha/western/WesternEuropeanModule.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/frame1_classifier/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A line of cells set on one baseline: each group of letters drawn touching (overlap columns
// shared) makes one cell; groups stand a word gap apart.
class SetCells {
public:
    SetCells(FontFace& face, int pixelSize)
        : m_face(face)
    {
        m_style.pixelSize = pixelSize;
    }
    // False when a letter cannot be drawn.
    bool add(std::u32string_view letters, int overlap)
    {
        std::vector<GlyphCell> glyphs(letters.size());
        int32_t width = 0;
        int32_t height = 0;
        for (size_t i = 0; i < letters.size(); ++i) {
            if (!m_face.renderCell(letters[i], m_style, glyphs[i]))
                return false;
            width += glyphs[i].width - (i > 0 ? overlap : 0);
            height = std::max(height, glyphs[i].height);
        }
        LineNode* n = m_line.add(m_left, 6 + height - 1, m_left + width - 1, 6);
        n->cellBitmap = new uint8_t[static_cast<size_t>(width) * static_cast<size_t>(height)];
        std::fill_n(n->cellBitmap, static_cast<size_t>(width) * static_cast<size_t>(height), uint8_t {255});
        int32_t x = 0;
        for (const GlyphCell& g : glyphs) {
            for (int32_t y = 0; y < g.height; ++y) {
                for (int32_t gx = 0; gx < g.width; ++gx) {
                    if (g.pixels[static_cast<size_t>(y * g.width + gx)] == 0)
                        n->cellBitmap[y * width + x + gx] = 0;
                }
            }
            x += g.width - overlap;
        }
        n->pixelCount = CountBlackPixels(n->cellBitmap, n->box);
        m_cells.push_back(n);
        m_left += width + m_style.pixelSize / 2;
        return true;
    }
    LineFixture& line() { return m_line; }
    LineNode* cell(size_t i) const { return m_cells[i]; }

private:
    FontFace& m_face;
    RenderStyle m_style;
    LineFixture m_line;
    std::vector<LineNode*> m_cells;
    int m_left = 4;
};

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
        LinePass pass {kWesternEuropeanModule, tables, m_state, set.line().area, image, masks, 7, 2, words};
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
