// A box's shape bits on a Hindi line against the levels moved onto the reference cell the rules
// choose (behind, a nearer body reference, a surer one ahead, none beyond ten glyph heights), and two
// halves of a drawn letter read again as the letter.

#include "ocr/alpha/frame2/hindi/HindiShapeFlags.h"

#include "ocr/alpha/frame2/LevelShapeFlags.h"
#include "ocr/alpha/frame2/hindi/HindiCellClassification.h"
#include "ocr/alpha/frame2/hindi/HindiClassTests.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"
#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr LineLevels kLevels {40, 30, 10, 0};
constexpr int32_t kW = 16;
constexpr int32_t kH = 30;

struct HindiLine {
    LineWorkArea area;
    HindiLineNode* line = nullptr;
    HindiLineNode* last = nullptr;

    HindiLine()
    {
        EXPECT_TRUE(CreateLineWorkArea(area, 100, 50));
        HindiLineNode* block = InsertBlockNode(area, nullptr, nullptr, {}, 0);
        line = InsertTextLineNode(area, block, nullptr, nullptr, {}, 0);
    }
    ~HindiLine() { ReleaseLineWorkArea(area); }
    HindiLine(const HindiLine&) = delete;
    HindiLine& operator=(const HindiLine&) = delete;

    // A cell read as the code at the distance, with its bits and their confidence.
    HindiLineNode* add(LineBox box, char16_t code, uint16_t distance, uint16_t flags, uint8_t confidence)
    {
        last = InsertCharNode(area, line, last, nullptr, box, 0);
        last->result.count = 1;
        last->result.candidates[0] = HindiSingleClass(code);
        last->result.distances[0] = distance;
        last->devanagari.shapeFlags = flags;
        last->devanagari.shapeConfidence = confidence;
        return last;
    }
};

TEST(HindiShapeFlags, LevelsFitABodyCell)
{
    HindiLine l;
    const HindiLineNode* n = l.add(LineBox {0, 50, 10, 30}, u'n', 1000, 0x2, 255);
    const LineLevels fitted = FitLineLevelsToNode(n, kLevels, kH);
    EXPECT_EQ(fitted.baseline, 30);
    EXPECT_EQ(fitted.xHeight, 50);
    EXPECT_EQ(fitted.top, 60);
    EXPECT_EQ(fitted.descender, 20);
}

TEST(HindiShapeFlags, TheReferenceTheRulesChoose)
{
    // The line stands 20 rows higher than the given levels near the box; a far reference lies lower.
    const LineBox box {100, 50, 110, 30};
    const uint16_t unfitted = ShapeFlagsFromLevels(box, kLevels, kW, kH, false);
    {
        HindiLine l;
        HindiLineNode* n = l.add(LineBox {80, 50, 90, 30}, u'n', 1000, 0x2, 255);
        EXPECT_EQ(ShapeFlagsNearReference(box, n, nullptr, kLevels, kW, kH, false),
            ShapeFlagsFromLevels(box, FitLineLevelsToNode(n, kLevels, kH), kW, kH, false));
        EXPECT_NE(ShapeFlagsFromLevels(box, FitLineLevelsToNode(n, kLevels, kH), kW, kH, false), unfitted);
    }
    {
        // Unsure cells and spaces are no references: the levels as given.
        HindiLine l;
        l.add(LineBox {60, 50, 70, 30}, u'n', 1000, 0x2, 32);
        HindiLineNode* space = l.add(LineBox {80, 50, 90, 30}, u'n', 1000, 0x2, 255);
        space->spaceFlag = 1;
        EXPECT_EQ(ShapeFlagsNearReference(box, space, nullptr, kLevels, kW, kH, false), unfitted);
    }
    {
        // A level reference five cells back gives way to a body reference just behind the box.
        HindiLine l;
        HindiLineNode* far = l.add(LineBox {0, 30, 10, 10}, u'n', 1000, 0x2, 255);
        for (int16_t x = 20; x < 60; x += 10)
            l.add(LineBox {x, 60, static_cast<int16_t>(x + 5), 30}, u'.', 3000, 0, 0);
        HindiLineNode* body = l.add(LineBox {80, 50, 90, 30}, u'o', 1000, 0x2, 255);
        ASSERT_FALSE(IsLevelReferenceClass(body->result.candidates[0]));
        EXPECT_EQ(ShapeFlagsNearReference(box, body, nullptr, kLevels, kW, kH, false),
            ShapeFlagsFromLevels(box, FitLineLevelsToNode(body, kLevels, kH), kW, kH, false));
        // Three cells back the level reference holds.
        EXPECT_EQ(ShapeFlagsNearReference(box, far->next->next, nullptr, kLevels, kW, kH, false),
            ShapeFlagsFromLevels(box, FitLineLevelsToNode(far, kLevels, kH), kW, kH, false));
    }
    {
        // Nothing behind: the first sure cell ahead, unless it lies ten glyph heights away.
        HindiLine l;
        HindiLineNode* near = l.add(LineBox {120, 50, 130, 30}, u'n', 1000, 0x2, 255);
        EXPECT_EQ(ShapeFlagsNearReference(box, nullptr, near, kLevels, kW, kH, false),
            ShapeFlagsFromLevels(box, FitLineLevelsToNode(near, kLevels, kH), kW, kH, false));
        near->box.left = static_cast<int16_t>(box.right + 10 * kH);
        near->box.right = static_cast<int16_t>(near->box.left + 10);
        EXPECT_EQ(ShapeFlagsNearReference(box, nullptr, near, kLevels, kW, kH, false), unfitted);
    }
}

TEST(HindiShapeFlags, TwoHalvesOfADrawnLetterReadAsTheLetter)
{
    ASSERT_TRUE(hindiModule().hasClassifierData());
    ClassifierContext context;
    ASSERT_TRUE(hindiModule().createWorkObject(context));
    const std::vector<std::string> faces = devanagariHeldOutFontPaths();
    ASSERT_FALSE(faces.empty()) << "fonts-noto-core";
    std::unique_ptr<FontFace> face = FontFace::open(faces.front());
    ASSERT_NE(face, nullptr);
    GlyphCell glyph;
    ASSERT_TRUE(face->renderCell(std::u16string_view(u"\u0915"), RenderStyle {}, glyph));
    const auto w = static_cast<int16_t>(glyph.width);
    const auto h = static_cast<int16_t>(glyph.height);
    const LineBox whole {0, static_cast<int16_t>(h - 1), static_cast<int16_t>(w - 1), 0};
    CellCandidateBlock expected;
    ASSERT_EQ(
        RecognizeHindiCellImage(context, glyph.pixels.data(), whole, expected, w, h, hindiModule().classMasks(), 3), 1);

    HindiLine l;
    const auto half = static_cast<int16_t>(w / 2);
    HindiLineNode* left = l.add(LineBox {0, whole.top, static_cast<int16_t>(half - 1), 0}, u'r', 2500, 0, 0);
    HindiLineNode* right = l.add(LineBox {half, whole.top, whole.right, 0}, u'l', 2500, 0, 0);
    for (HindiLineNode* n : {left, right}) {
        const int32_t nw = n->box.width();
        n->cellBitmap = new uint8_t[static_cast<size_t>(nw * h)];
        for (int32_t y = 0; y < h; ++y)
            std::copy_n(&glyph.pixels[static_cast<size_t>(y * w + n->box.left)], nw, n->cellBitmap + y * nw);
    }
    const std::array<uint16_t, 0> none {};
    ASSERT_EQ(hindi::ClassifyMergedNodePair(
                  context, l.area, left, right, h, w, hindiModule().classMasks(), none, false, kLevels, false),
        1);
    EXPECT_EQ(l.line->firstChild, left);
    EXPECT_EQ(left->next, nullptr);
    EXPECT_EQ(left->box.right, whole.right);
    EXPECT_EQ(left->result.candidates[0], expected.candidates[0]);
    EXPECT_EQ(left->result.distances[0], expected.distances[0]);
    EXPECT_EQ(left->finalFlag, 1);
}

} // namespace
