// Loop removal on drawn Thai glyphs of a looped training face: the loops at stroke ends are erased
// or filled and the rest of the letter stays; rings that are marks or digits of their own, and
// letters without a loop, are left alone.

#include "tools/frame1_classifier/LoopRemoval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr const char* kLoopedFace = "/usr/share/fonts/truetype/tlwg/Kinnari.ttf";
constexpr int kSize = 36;

GlyphCell draw(FontFace& face, const std::u16string& text)
{
    RenderStyle style;
    style.pixelSize = kSize;
    GlyphCell cell;
    EXPECT_TRUE(face.renderCell(text, style, cell));
    return cell;
}

int64_t inkOf(const GlyphCell& cell)
{
    return std::count(cell.pixels.begin(), cell.pixels.end(), uint8_t {0});
}

std::string picture(const GlyphCell& cell)
{
    std::string out;
    for (int32_t y = cell.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < cell.width; ++x)
            out += cell.pixels[static_cast<size_t>(y * cell.width + x)] == 0 ? '#' : '.';
        out += '\n';
    }
    return out;
}

class StrokeLoops : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(kLoopedFace)) << "fonts-tlwg-kinnari-ttf";
        m_face = FontFace::open(kLoopedFace);
        ASSERT_NE(m_face, nullptr);
    }
    std::unique_ptr<FontFace> m_face;
};

TEST_F(StrokeLoops, LoopsAtStrokeEndsGoAndTheLetterStays)
{
    // do dek, bo baimai, lo ling, ngo ngu: each begins with a loop.
    for (const char16_t letter : {u'\u0E14', u'\u0E1A', u'\u0E25', u'\u0E07'}) {
        const GlyphCell cell = draw(*m_face, std::u16string(1, letter));
        GlyphCell erased;
        ASSERT_TRUE(RemoveStrokeLoops(cell, kSize, LoopRemoval::Erase, erased)) << picture(cell);
        EXPECT_EQ(erased.pixels.size(), static_cast<size_t>(erased.width * erased.height));
        EXPECT_LT(inkOf(erased), inkOf(cell)) << picture(erased);
        EXPECT_GT(3 * inkOf(erased), inkOf(cell)) << picture(erased);
        // The letter keeps most of its extent; its ink box is cut anew.
        EXPECT_LE(erased.width, cell.width);
        EXPECT_GT(2 * erased.height, cell.height) << picture(erased);
        // Filled, the loop's ring stays where it was and its hole is inked.
        GlyphCell filled;
        ASSERT_TRUE(RemoveStrokeLoops(cell, kSize, LoopRemoval::Fill, filled));
        EXPECT_EQ(filled.width, cell.width);
        EXPECT_EQ(filled.height, cell.height);
        EXPECT_GT(inkOf(filled), inkOf(cell)) << picture(filled);
        for (const GlyphCell& loopless : {erased, filled}) {
            GlyphCell again;
            EXPECT_FALSE(RemoveStrokeLoops(loopless, kSize, LoopRemoval::Erase, again)) << picture(loopless);
        }
    }
}

TEST_F(StrokeLoops, RingsOfTheirOwnAndLooplessShapesStay)
{
    // nikhahit, the Thai zero, sara aa, and cells without ink or of the wrong size.
    for (const char16_t code : {u'\u0E4D', u'\u0E50', u'\u0E32'}) {
        const GlyphCell cell = draw(*m_face, std::u16string(1, code));
        for (const LoopRemoval how : {LoopRemoval::Erase, LoopRemoval::Fill}) {
            GlyphCell loopless;
            EXPECT_FALSE(RemoveStrokeLoops(cell, kSize, how, loopless)) << picture(cell);
            EXPECT_EQ(loopless.width, 0);
        }
    }
    GlyphCell loopless;
    EXPECT_FALSE(RemoveStrokeLoops(GlyphCell {}, kSize, LoopRemoval::Fill, loopless));
    EXPECT_FALSE(RemoveStrokeLoops(GlyphCell {3, 3, {0, 0}}, kSize, LoopRemoval::Erase, loopless));
}

} // namespace
