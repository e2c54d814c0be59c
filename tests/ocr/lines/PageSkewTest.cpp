// The page's skew measured on paragraphs drawn in the held-out font with their baselines climbing
// at a known angle, both ways, at two sizes; and the pages that say nothing about it.

#include "ocr/lines/PageSkew.h"
#include "ocr/image/EngineBitmaps.h"
#include "tests/ocr/lines/TextPage.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Draws six lines at a chosen slope and expects the measured skew to come back with the same sign
// and size, in tenths of the unit addText takes. Pages with too little text to judge by must give
// 0.
const std::u32string kParagraph[] = {
    U"The quick brown fox jumps over the lazy dog",
    U"and packs my box with five dozen liquor jugs;",
    U"sphinx of black quartz, judge my vow quietly.",
    U"Pijamalı hasta yağız şoföre çabucak güvendi.",
    U"Zwölf Boxkämpfer jagen Viktor quer über den",
    U"großen Sylter Deich, und es regnet weiter so.",
};

// Above the steepest slope drawn, 50 tenths, so no expected angle sits at the limit.
constexpr int32_t kMostTenths = 60;

class PageSkewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_face = OpenHeldOutFont();
        SKIP_UNLESS_INSTALLED(m_face != nullptr, "fonts-liberation2");
    }

    std::unique_ptr<FontFace> m_face;
};

TEST_F(PageSkewTest, FindsTheAngleOfTheLinesBothWaysWithinATenth)
{
    for (const int size : {24, 46}) {
        for (const int32_t tenths : {0, 5, 20, -20, 50, -50}) {
            SCOPED_TRACE("size " + std::to_string(size) + ", " + std::to_string(tenths) + " tenths");
            const int32_t width = 24 * size;
            // The extra width / 8 of height leaves room for the climb, and the first line starts
            // width / 16 lower so that slopes of either sign fit. At size 24 that is 72 and 36
            // rows.
            TextPage page(*m_face, width + 80, 12 * size + width / 8);
            for (int i = 0; i < 6; ++i)
                page.addText(kParagraph[i], size, 40, 40 + width / 16 + i * (3 * size / 2), tenths / 10.0);
            EXPECT_NEAR(MeasurePageSkew(page.image(), kMostTenths), tenths, 1);
        }
    }
}

TEST_F(PageSkewTest, APageWithoutLinesOfTextHasNoSkew)
{
    TextPage blank(*m_face, 400, 300);
    EXPECT_EQ(MeasurePageSkew(blank.image(), kMostTenths), 0);
    TextPage word(*m_face, 400, 300);
    // The word is drawn at a slope of 30 tenths, yet one short word must not count as evidence.
    word.addText(U"Ok", 46, 100, 100, 3.0);
    EXPECT_EQ(MeasurePageSkew(word.image(), kMostTenths), 0);
    EXPECT_EQ(MeasurePageSkew(BitmapPTR {}, kMostTenths), 0);
}

} // namespace
