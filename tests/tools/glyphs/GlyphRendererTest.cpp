// The glyph renderer's cells: a character is drawn as a line draws it, cropped to its ink; a cluster
// (a letter with its marks, a consonant with its vowel sign) is shaped into one cell that holds the
// ink of all its units, and a face that lacks one of them draws none of it.

#include "tools/glyphs/GlyphRenderer.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/StraddlingCell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const std::string kFreeSerif = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";

std::unique_ptr<FontFace> openInstalled(const std::string& path)
{
    std::unique_ptr<FontFace> face = FontFace::open(path);
    EXPECT_NE(face, nullptr) << path;
    return face;
}

// The black pixels of a 1-bit line image cropped to their extent, in the cell's form.
GlyphCell inkOfLine(const BitmapPTR& image)
{
    const int32_t width = image.header->width;
    const int32_t height = image.header->height;
    const auto stride = dibStride(width, 1);
    auto black = [&](int32_t x, int32_t y) { return (image.bits[y * stride + x / 8] & (0x80 >> (x % 8))) == 0; };
    int32_t left = INT32_MAX, right = -1, bottom = INT32_MAX, top = -1;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (black(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
    }
    GlyphCell cell;
    if (right < 0)
        return cell;
    cell.width = right - left + 1;
    cell.height = top - bottom + 1;
    cell.pixels.assign(static_cast<size_t>(cell.width * cell.height), 255);
    for (int32_t y = 0; y < cell.height; ++y) {
        for (int32_t x = 0; x < cell.width; ++x) {
            if (black(left + x, bottom + y))
                cell.pixels[static_cast<size_t>(y * cell.width + x)] = 0;
        }
    }
    return cell;
}

// A character's cell holds the same pixels as the character drawn on a line, at every style the
// classifier builders draw with; so does a cluster whose marks sit on the baseline.
TEST(GlyphRendererTest, ACellIsTheInkOfItsTextDrawnOnALine)
{
    SKIP_UNLESS_INSTALLED(std::filesystem::exists(kDejaVuSerif), "fonts-dejavu-core");
    const std::unique_ptr<FontFace> face = openInstalled(kDejaVuSerif);
    ASSERT_NE(face, nullptr);
    const RenderStyle styles[] = {
        {16, 0.0, 0, 128, true},
        {22, 0.0, 0, 128, false},
        {30, 0.10, 0, 128, true},
        {44, 0.0, 40, 128, true},
        {30, 0.0, -20, 128, true},
        {22, 0.0, 0, 64, true},
        {44, 0.0, 0, 192, true},
    };
    for (const std::u16string text : {u"a", u"W", u"g", u"j", u",", u"|", u"\u015F", u"@", u"ab"}) {
        for (const RenderStyle& style : styles) {
            SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(text[0]) << " at " << std::dec
                                            << style.pixelSize << " px, threshold " << style.threshold);
            GlyphCell cell;
            ASSERT_TRUE(face->renderCell(text, style, cell));
            BitmapPTR line {};
            ASSERT_TRUE(face->renderLine(std::u32string(text.begin(), text.end()), style, line));
            const GlyphCell drawn = inkOfLine(line);
            releaseBitmapBlock(line);
            EXPECT_EQ(cell.width, drawn.width);
            EXPECT_EQ(cell.height, drawn.height);
            EXPECT_EQ(cell.pixels, drawn.pixels);
            if (text.size() == 1) {
                GlyphCell single;
                ASSERT_TRUE(face->renderCell(static_cast<char32_t>(text[0]), style, single));
                EXPECT_EQ(single.pixels, cell.pixels);
            }
        }
    }
}

struct ClusterCase {
    const std::string* font;
    const char* package;
    std::u16string_view first; // the cluster's first unit
    std::u16string_view cluster;
    bool taller; // its marks stand above or below the first unit; else they stand beside it
};

// Marks placed by the font (above, below, or before the consonant they follow in the text) land in
// the cluster's one cell.
TEST(GlyphRendererTest, AClusterIsOneCellThatHoldsTheInkOfAllItsUnits)
{
    const ClusterCase cases[] = {
        {&kDejaVuSans, "fonts-dejavu-core", u"e", u"e\u0301", true}, // é with a combining acute
        {&kDejaVuSans, "fonts-dejavu-core", u"g", u"g\u0323", true}, // a dot below
        {&kDejaVuSans, "fonts-dejavu-core", u"a", u"ab", false},
        {&kFreeSerif, "fonts-freefont-ttf", u"\u0E01", u"\u0E01\u0E34\u0E48", true}, // Thai ko kai, sara i, mai ek
        {&kFreeSerif, "fonts-freefont-ttf", u"\u0915", u"\u0915\u093F", false}, // Devanagari ki: the sign before ka
        {&kFreeSerif, "fonts-freefont-ttf", u"\u0938", u"\u0938\u094D\u0924", false}, // sta: a half sa joined to ta
    };
    for (const ClusterCase& c : cases) {
        SCOPED_TRACE(testing::Message() << *c.font << ", cluster of " << c.cluster.size() << " units from U+"
                                        << std::hex << static_cast<uint32_t>(c.first[0]));
        SKIP_UNLESS_INSTALLED(std::filesystem::exists(*c.font), c.package);
        const std::unique_ptr<FontFace> face = openInstalled(*c.font);
        ASSERT_NE(face, nullptr);
        ASSERT_TRUE(face->drawsAll(c.cluster));
        RenderStyle style;
        style.pixelSize = 40;
        GlyphCell first;
        GlyphCell cluster;
        ASSERT_TRUE(face->renderCell(c.first, style, first));
        ASSERT_TRUE(face->renderCell(c.cluster, style, cluster));
        if (c.taller) {
            EXPECT_GT(cluster.height, first.height + style.pixelSize / 10);
            EXPECT_GE(cluster.width, first.width);
        } else {
            EXPECT_GT(cluster.width, first.width + style.pixelSize / 10);
        }
        EXPECT_EQ(cluster.pixels.size(), static_cast<size_t>(cluster.width * cluster.height));
        EXPECT_TRUE(std::ranges::find(cluster.pixels, 0) != cluster.pixels.end());
    }
}

// A face without one of the units draws none of the cluster, though it draws the others; a text
// without ink is no cell either.
TEST(GlyphRendererTest, AFaceWithoutOneOfTheUnitsRefusesTheCluster)
{
    SKIP_UNLESS_INSTALLED(std::filesystem::exists(kDejaVuSans), "fonts-dejavu-core");
    const std::unique_ptr<FontFace> face = openInstalled(kDejaVuSans);
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(face->hasGlyph(U'e'));
    ASSERT_FALSE(face->hasGlyph(U'\u0E48'));
    const RenderStyle style;
    for (const std::u16string_view text : {u"e\u0E48", u"\u0E01\u0E34", u"\u4E00e", u"", u"  "}) {
        SCOPED_TRACE(testing::Message() << text.size() << " units");
        GlyphCell cell;
        EXPECT_FALSE(face->renderCell(text, style, cell));
        if (text.find(u' ') == std::u16string_view::npos) {
            EXPECT_FALSE(face->drawsAll(text));
        }
    }
}

} // namespace

// A collection's faces open by index and name themselves; an index past the last opens none.
TEST(GlyphRendererTest, ACollectionOpensEachFaceByIndex)
{
    const std::string collection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    SKIP_OR_FAIL_UNDER_CI(std::filesystem::exists(collection), "fonts-noto-cjk is not installed");
    std::vector<std::string> families;
    for (int index = 0; index < 64; ++index) {
        const std::unique_ptr<FontFace> face = FontFace::open(collection, index);
        if (!face)
            break;
        families.push_back(face->familyName());
    }
    EXPECT_NE(std::find(families.begin(), families.end(), "Noto Sans CJK SC"), families.end());
    EXPECT_NE(std::find(families.begin(), families.end(), "Noto Sans CJK TC"), families.end());
    EXPECT_LT(families.size(), 64u);
}

// A number inside an Arabic line reads left to right, as pages show it, while the words round it
// run from the right; in a Latin line nothing is turned.
TEST(GlyphRendererTest, ANumberInARightToLeftLineIsDrawnLeftToRight)
{
    const std::unique_ptr<FontFace> face = openInstalled(kDejaVuSans);
    ASSERT_NE(face, nullptr);
    const auto leftOf = [&](const std::u32string& text, char32_t a, char32_t b) {
        RenderStyle style;
        style.pixelSize = 32;
        BitmapPTR image {};
        std::vector<LineGlyph> glyphs;
        EXPECT_TRUE(face->renderLine(text, style, image, &glyphs));
        releaseBitmapBlock(image);
        int32_t left[2] = {INT_MAX, INT_MAX};
        for (const LineGlyph& g : glyphs)
            for (int k = 0; k < 2; ++k)
                if (g.character == (k == 0 ? a : b))
                    left[k] = std::min(left[k], g.left);
        return left[0] < left[1];
    };
    EXPECT_TRUE(leftOf(U"\u0639\u0627\u0645 \u0661\u0669\u0664\u0668 \u0643\u0627\u0646", U'\u0661', U'\u0668'));
    EXPECT_TRUE(leftOf(U"\u0639\u0627\u0645 25", U'2', U'5'));
    EXPECT_TRUE(leftOf(U"\u0639\u0627\u0645 \u0643\u0627\u0646", U'\u0643', U'\u0639')); // the words from the right
    EXPECT_TRUE(leftOf(U"year 1948", U'1', U'8'));
}

// The CJK cell form turns the cell's rows over and marks ink with 1.
TEST(GlyphRendererTest, InkRowsFromTopTurnTheRowsOver)
{
    const GlyphCell cell {3, 2, {0, 255, 255, 255, 255, 0}}; // bottom row first: ink at its left
    EXPECT_EQ(InkRowsFromTop(cell), (std::vector<uint8_t> {0, 0, 1, 1, 0, 0}));
}

// A cell cut across two characters runs from the fraction of the first one's drawn columns to the
// same fraction of the second one's, cropped to the ink rows between.
TEST(GlyphRendererTest, AStraddlingCellRunsFromOneCharacterIntoTheNext)
{
    SKIP_OR_FAIL_UNDER_CI(std::filesystem::exists(kDejaVuSans), "fonts-dejavu-core is not installed");
    const std::unique_ptr<FontFace> face = openInstalled(kDejaVuSans);
    RenderStyle style;
    style.pixelSize = 40;
    BitmapPTR line {};
    std::vector<LineGlyph> glyphs;
    ASSERT_TRUE(face->renderLine(U"Lo", style, line, &glyphs));
    std::free(line.header);
    ASSERT_EQ(glyphs.size(), 2u);
    for (const double fraction : {0.0, 0.5, 1.0}) {
        InkCell cell;
        ASSERT_TRUE(RenderStraddlingCell(*face, U'L', U'o', style, fraction, cell));
        const auto at
            = [fraction](const LineGlyph& g) { return g.left + static_cast<int32_t>(fraction * (g.right - g.left)); };
        EXPECT_EQ(cell.width, at(glyphs[1]) - at(glyphs[0]) + 1) << fraction;
        ASSERT_EQ(static_cast<int>(cell.ink.size()), cell.width * cell.height);
        EXPECT_EQ(std::count(cell.ink.begin(), cell.ink.begin() + cell.width, 1) > 0, true) << "ink in the top row";
    }
    // The cut from the middle of "L" holds its foot only, lower than the whole "L".
    InkCell middle;
    ASSERT_TRUE(RenderStraddlingCell(*face, U'L', U'o', style, 0.5, middle));
    GlyphCell whole;
    ASSERT_TRUE(face->renderCell(U'L', style, whole));
    EXPECT_LT(middle.height, whole.height);
    // A space draws no ink to cut into.
    InkCell none;
    EXPECT_FALSE(RenderStraddlingCell(*face, U'L', U' ', style, 0.5, none));
}
