// Pictures of text in a real font, as the OCR corpus is drawn: paragraphs broken at spaces within
// the width, every word kept in order, and the picture cropped to its ink with the margin asked for.

#include "tools/text_page/FontTextPicture.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr int32_t kWidth = 600;

class FontTextPictureTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::string> fonts = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(!fonts.empty(), "fonts-liberation2");
        m_face = FontFace::open(fonts.front());
        ASSERT_NE(m_face, nullptr);
        m_style.pixelSize = 46;
    }

    int32_t inkWidth(const std::u32string& text)
    {
        BitmapPTR image {};
        std::vector<LineGlyph> glyphs;
        EXPECT_TRUE(m_face->renderLine(text, m_style, image, &glyphs));
        releaseBitmapBlock(image);
        int32_t left = INT32_MAX, right = -1;
        for (const LineGlyph& glyph : glyphs)
            if (glyph.left >= 0) {
                left = std::min(left, glyph.left);
                right = std::max(right, glyph.right);
            }
        return right - left + 1;
    }

    // The rows (from the top) and columns of the 1-bit picture that hold ink.
    struct InkBox {
        int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    };
    static InkBox inkBox(const BitmapPTR& picture)
    {
        InkBox box;
        const int32_t width = picture.header->width, height = picture.header->height;
        const auto stride = static_cast<size_t>(dibStride(width, 1));
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = picture.bits + static_cast<size_t>(height - 1 - y) * stride;
            for (int32_t x = 0; x < width; ++x)
                if ((row[x / 8] & (0x80 >> (x % 8))) == 0)
                    box = {
                        std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
        return box;
    }

    std::unique_ptr<FontFace> m_face;
    RenderStyle m_style;
};

TEST_F(FontTextPictureTest, BreaksParagraphsAtSpacesWithinTheWidthKeepingEveryWord)
{
    const std::u32string paragraph
        = U"Pijamalı hasta yağız şoföre çabucak güvendi, ve Öğretmen 25 öğrenciye kitap dağıttı.";
    const std::u32string tooWide = U"Kitap Donaudampfschifffahrtsgesellschaftskapitän okudu";
    const auto wrapped = wrapParagraphs(*m_face, {paragraph, tooWide}, m_style, kWidth);
    ASSERT_EQ(wrapped.size(), 2u);
    ASSERT_GT(wrapped[0].size(), 1u);
    std::u32string joined;
    for (const std::u32string& line : wrapped[0]) {
        EXPECT_LE(inkWidth(line), kWidth);
        joined += (joined.empty() ? U"" : U" ") + line;
    }
    EXPECT_EQ(joined, paragraph);
    // A word wider than the column stands on a line of its own.
    EXPECT_EQ(
        wrapped[1], (std::vector<std::u32string> {U"Kitap", U"Donaudampfschifffahrtsgesellschaftskapitän", U"okudu"}));
    // Without a width each paragraph stays whole.
    EXPECT_EQ(
        wrapParagraphs(*m_face, {paragraph}, m_style, 0), (std::vector<std::vector<std::u32string>> {{paragraph}}));
}

TEST_F(FontTextPictureTest, CropsToTheInkWithTheMarginAndSetsParagraphsApart)
{
    constexpr int32_t kMargin = 24;
    BitmapPTR oneParagraph {};
    BitmapPTR twoParagraphs {};
    ASSERT_TRUE(
        drawParagraphs(*m_face, {{U"Łódź jest duża", U"Gdańsk leży nad morzem"}}, m_style, kMargin, oneParagraph));
    ASSERT_TRUE(
        drawParagraphs(*m_face, {{U"Łódź jest duża"}, {U"Gdańsk leży nad morzem"}}, m_style, kMargin, twoParagraphs));
    for (const BitmapPTR* picture : {&oneParagraph, &twoParagraphs}) {
        EXPECT_EQ(picture->header->bitCount, 1);
        const InkBox box = inkBox(*picture);
        EXPECT_EQ(box.left, kMargin);
        EXPECT_EQ(box.top, kMargin);
        EXPECT_EQ(box.right, picture->header->width - 1 - kMargin);
        EXPECT_EQ(box.bottom, picture->header->height - 1 - kMargin);
    }
    // Half a line between paragraphs: a line is as high as the font's ascender and descender with
    // the renderer's margins, about 1.25 em.
    const int32_t gap = twoParagraphs.header->height - oneParagraph.header->height;
    EXPECT_GE(gap, m_style.pixelSize * 5 / 10);
    EXPECT_LE(gap, m_style.pixelSize * 7 / 10);
    EXPECT_EQ(oneParagraph.header->width, twoParagraphs.header->width);
    releaseBitmapBlock(oneParagraph);
    releaseBitmapBlock(twoParagraphs);
    BitmapPTR nothing {};
    EXPECT_FALSE(drawParagraphs(*m_face, {{U"   "}}, m_style, kMargin, nothing));
    EXPECT_EQ(nothing.bits, nullptr);
}

} // namespace
