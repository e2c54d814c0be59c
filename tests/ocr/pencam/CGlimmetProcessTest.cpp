#include "ocr/pencam/CGlimmetProcess.h"
#include "ocr/image/CHDBitmap.h"
#include "ocr/image/GroupTree.h"
#include "ocr/image/PackedDib.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/pen_strip/PenStrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// What the stand-in line reader saw of the grouped tree, and what it answers.
struct ReaderLog {
    // Adds up over the runs of one test, so a final zero proves that no run got as far as the
    // reader.
    int calls = 0;
    uint8_t hintIn = 0;
    std::vector<PageBox> pieces; // of the first line of the first group
    uint8_t hintOut = 0;
    int answer = 1;
};
// Global because the reader's signature has no parameter through which a test could pass its own
// log.
ReaderLog g_log;

// The hint is both input and output, so it is saved before being overwritten. The walk needs a
// first group with at least one line in it.
int logReader(const BitmapPTR& /*page*/, PageNodePool& pool, const GlimmetOptions& /*options*/, uint8_t* hint,
    uint16_t* out, int32_t /*capacity*/)
{
    ++g_log.calls;
    g_log.hintIn = *hint;
    // Each run replaces the pieces of the one before, so a test comparing two runs must copy the
    // first list.
    g_log.pieces.clear();
    const PageNode* group = GetFirstGroup(pool);
    for (const PageNode* p = group->firstChild->firstChild; p != nullptr; p = p->next)
        g_log.pieces.push_back(p->box);
    *hint = g_log.hintOut;
    out[0] = 0xFFFF;
    return g_log.answer;
}

bool samePieces(const std::vector<PageBox>& a, const std::vector<PageBox>& b)
{
    // The size test comes first because std::equal is given no end for the second list. Order
    // counts: the same boxes in another sequence do not match.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const PageBox& x, const PageBox& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    });
}

class CGlimmetProcessTest : public ::testing::Test {
protected:
    // A fresh log per test keeps one test's hintOut or answer from steering the next. Within a
    // test they stay set until changed.
    void SetUp() override { g_log = ReaderLog {}; }
    void TearDown() override { releaseBitmapBlock(m_picture); }

    // The drawn Latin strip of the seed as an 8-bit packed picture.
    BitmapInfoHeader* latinStrip(uint32_t seed)
    {
        PenStrip strip;
        if (!drawPenStrip(StripScript::Latin, seed, strip))
            return nullptr;
        // The fixture owns a single picture, so a header returned earlier must not be used once
        // another picture is asked for.
        releaseBitmapBlock(m_picture);
        return strip.toBitmap(m_picture) ? m_picture.header : nullptr;
    }

    // A white 1-bit packed picture with black blocks, as a binariser leaves text.
    BitmapInfoHeader* oneBitLetters(int32_t width, int32_t height)
    {
        releaseBitmapBlock(m_picture);
        allocateBitmapPTR(m_picture, width, height, 1, 0, 0, BitmapPaletteRule::GreyRampUpToEightBits);
        // Set bits are white under the grey ramp, so filling with 0xFF gives a blank page.
        std::memset(m_picture.bits, 0xFF, static_cast<size_t>(dibStride(width, 1) * height));
        CHDBitmap view(m_picture);
        for (int32_t i = 0; i < 10; ++i) {
            for (int32_t y = 60; y < 90; ++y) {
                // Each letter is 22 wide: a bar over rows 60 to 63 joins two stems 4 wide, making
                // it one connected piece. For i = 1 it spans x 76 to 97, with stems at 76 to 79
                // and 87 to 90.
                for (int32_t x = 40 + 36 * i; x < 62 + 36 * i; ++x)
                    view.SetPixel(x, y, (x - 40 - 36 * i) % 11 < 4 || y < 64 ? 0 : 1);
            }
        }
        return m_picture.header;
    }

    static GlimmetOptions english()
    {
        GlimmetOptions options {};
        options.optionWord = 0x0600;
        options.inputKind = GlimmetOrientation::Horizontal;
        return options;
    }

    BitmapPTR m_picture {};
};

TEST_F(CGlimmetProcessTest, ADrawnStripIsGroupedAndItsPensLineHandedToTheReader)
{
    BitmapInfoHeader* packed = latinStrip(3);
    SKIP_UNLESS_INSTALLED(packed != nullptr, "fonts-liberation2");
    BitmapInfoHeader* before = packed;
    const std::vector<uint8_t> pixels(m_picture.bits, m_picture.bits + kStripWidth * kStripHeight);
    g_log.hintOut = 2;
    GlimmetResult result;
    // The log's default answer of 1 counts as success, and the return value is then the reader's
    // outgoing hint plus one: 2 gives 3.
    EXPECT_EQ(RunGlimmetProcess(&packed, english(), 1, result, logReader), 3);
    EXPECT_EQ(result.kind, 16);
    ASSERT_NE(result.values, nullptr);
    EXPECT_EQ(result.values[0], 0xFFFF);
    EXPECT_EQ(g_log.hintIn, 18); // horizontal family, horizontal input
    // Only a lower bound, since the number of pieces depends on the drawn text.
    EXPECT_GE(g_log.pieces.size(), 5u);
    // The caller's picture is neither replaced nor written.
    EXPECT_EQ(packed, before);
    EXPECT_EQ(std::memcmp(pixels.data(), m_picture.bits, pixels.size()), 0);
}

TEST_F(CGlimmetProcessTest, TheOrientationByteGivesTheKindAndTheAnswer)
{
    struct Case {
        uint8_t selector;
        uint8_t inputKind;
        uint8_t hintIn;
        uint8_t hintOut;
        uint8_t kind;
        int answer;
    };
    // The answer follows hintOut alone, as 35 giving 36 shows. The kind follows inputKind, with 0
    // reported as 16. The incoming hint depends on both selector and inputKind: input 32 gives 17
    // with selector 1 but 33 with selector 0.
    for (const Case c : {Case {1, 16, 18, 2, 16, 3}, Case {1, 32, 17, 1, 32, 2}, Case {0, 0, 35, 0, 16, 1},
             Case {0, 32, 33, 35, 32, 36}}) {
        BitmapInfoHeader* packed = oneBitLetters(480, 150);
        GlimmetOptions options = english();
        options.inputKind = c.inputKind;
        g_log.hintOut = c.hintOut;
        GlimmetResult result;
        EXPECT_EQ(RunGlimmetProcess(&packed, options, c.selector, result, logReader), c.answer);
        EXPECT_EQ(g_log.hintIn, c.hintIn);
        EXPECT_EQ(result.kind, c.kind);
    }
}

TEST_F(CGlimmetProcessTest, APaletteWithWhiteFirstReadsAsTheSamePictureWithBlackFirst)
{
    BitmapInfoHeader* packed = oneBitLetters(480, 150);
    GlimmetResult result;
    ASSERT_EQ(RunGlimmetProcess(&packed, english(), 1, result, logReader), 1);
    const std::vector<PageBox> blackFirst = g_log.pieces;
    ASSERT_FALSE(blackFirst.empty());

    // White first, the pixels inverted: the same picture.
    for (int64_t i = 0; i < dibStride(480, 1) * 150; ++i)
        m_picture.bits[i] = static_cast<uint8_t>(~m_picture.bits[i]);
    // A palette entry takes four bytes, so the second starts at offset 4; only its three colour
    // bytes are changed.
    std::memset(m_picture.palette, 0xFF, 3);
    std::memset(m_picture.palette + 4, 0, 3);
    ASSERT_EQ(RunGlimmetProcess(&packed, english(), 1, result, logReader), 1);
    EXPECT_TRUE(samePieces(g_log.pieces, blackFirst));

    // Black first but a grey second entry: black stays black, nothing is inverted.
    packed = oneBitLetters(480, 150);
    // The rebuilt picture has its original pixels and a new palette, so this checks the grey entry
    // apart from the inversion above.
    std::memset(m_picture.palette + 4, 200, 3);
    ASSERT_EQ(RunGlimmetProcess(&packed, english(), 1, result, logReader), 1);
    EXPECT_TRUE(samePieces(g_log.pieces, blackFirst));
}

TEST_F(CGlimmetProcessTest, EachFailingStageAnswersItsCode)
{
    // Nothing survives the noise pass of a picture of specks.
    BitmapInfoHeader* packed = oneBitLetters(480, 150);
    // Wipes the letters, leaving only the eleven single black pixels set below, at x 20 to 420.
    std::memset(m_picture.bits, 0xFF, static_cast<size_t>(dibStride(480, 1) * 150));
    CHDBitmap view(m_picture);
    for (int32_t x = 20; x < 460; x += 40)
        view.SetPixel(x, 70, 0);
    GlimmetResult result;
    EXPECT_EQ(RunGlimmetProcess(&packed, english(), 1, result, logReader), GlimmetResultCode::NoComponent);
    EXPECT_EQ(g_log.calls, 0);

    // A reader's failure: the buffer is the caller's all the same.
    packed = oneBitLetters(480, 150);
    g_log.answer = -4;
    EXPECT_EQ(RunGlimmetProcess(&packed, english(), 1, result, logReader), GlimmetResultCode::RecognitionFailed);
    EXPECT_NE(result.values, nullptr);
    EXPECT_EQ(RunGlimmetProcess(&packed, english(), 1, result, nullptr), GlimmetResultCode::RecognitionFailed);

    // A picture that is not 1-bit does not list.
    CGlimmetProcess process;
    // Run is called directly here: RunGlimmetProcess accepts an 8-bit strip, as the first test
    // shows, whereas Run expects a picture already reduced to 1 bit.
    BitmapPTR grey {};
    ASSERT_TRUE(allocateBitmapPTR(grey, 40, 20, 8, 0, 0, BitmapPaletteRule::GreyRampUpToEightBits));
    EXPECT_EQ(process.Run(grey, english(), 1, result, logReader), GlimmetResultCode::ListingFailed);
    releaseBitmapBlock(grey);
}

TEST_F(CGlimmetProcessTest, APictureThatCannotBeCopiedOrBinarisedAnswersZero)
{
    GlimmetResult result;
    BitmapInfoHeader* none = nullptr;
    EXPECT_EQ(RunGlimmetProcess(&none, english(), 1, result, logReader), 0);
    EXPECT_EQ(RunGlimmetProcess(nullptr, english(), 1, result, logReader), 0);
    BitmapInfoHeader* packed = oneBitLetters(480, 150);
    // The unary plus turns each lambda into a plain function pointer; without it the four would
    // have different types and could not share one list.
    for (const auto& spoil : {+[](BitmapInfoHeader& h) { h.bitCount = 16; }, +[](BitmapInfoHeader& h) { h.size = 12; },
             +[](BitmapInfoHeader& h) { h.height = 0; }, +[](BitmapInfoHeader& h) { h.width = -5; }}) {
        // The header is restored after each run, so each refusal comes from one spoiled field
        // alone.
        const BitmapInfoHeader kept = *packed;
        spoil(*packed);
        EXPECT_EQ(RunGlimmetProcess(&packed, english(), 1, result, logReader), 0);
        *packed = kept;
    }
    EXPECT_EQ(g_log.calls, 0);
}

// The stroke is one pixel wide at x 20, so the columns that toggle are 19, 20 and 21. On rows 1 to
// 8 black and white swap there, leaving a white centre between two black columns, while rows 0 and
// 9 keep the original stroke.
TEST(ClearFullHeightEdgeColumnsTest, AFullHeightStrokeTogglesItsEdgeColumnsBetweenTheFirstAndLastRows)
{
    BitmapPTR picture {};
    ASSERT_TRUE(allocateBitmapPTR(picture, 40, 10, 1, 0, 0, BitmapPaletteRule::GreyRampUpToEightBits));
    std::memset(picture.bits, 0xFF, static_cast<size_t>(dibStride(40, 1) * 10));
    CHDBitmap view(picture);
    for (int32_t y = 0; y < 10; ++y)
        view.SetPixel(20, y, 0);
    view.SetPixel(5, 4, 0); // a dot is an edge in one row only
    ClearFullHeightEdgeColumns(picture);
    for (int32_t y = 0; y < 10; ++y) {
        const bool inner = y > 0 && y < 9;
        EXPECT_EQ(view.GetPixel(19, y), inner ? 0 : 1) << y;
        EXPECT_EQ(view.GetPixel(20, y), inner ? 1 : 0) << y;
        EXPECT_EQ(view.GetPixel(21, y), inner ? 0 : 1) << y;
    }
    EXPECT_EQ(view.GetPixel(5, 4), 0);
    EXPECT_EQ(view.GetPixel(4, 4), 1);
    releaseBitmapBlock(picture);
}

TEST(CGlimmetProcessHandBackTest, TheHeldPictureComesBackFlippedInPlaceOfTheCallers)
{
    BitmapPTR held {};
    ASSERT_TRUE(allocateBitmapPTR(held, 16, 8, 1, 0, 0, BitmapPaletteRule::GreyRampUpToEightBits));
    std::memset(held.bits, 0xFF, static_cast<size_t>(dibStride(16, 1) * 8));
    CHDBitmap(held).SetPixel(2, 1, 0);
    BitmapPTR caller {};
    ASSERT_TRUE(allocateBitmapPTR(caller, 4, 4, 8, 0, 0, BitmapPaletteRule::GreyRampUpToEightBits));
    BitmapInfoHeader* image = caller.header;
    CGlimmetProcess process;
    // With nothing held, HandBack reports false.
    EXPECT_FALSE(process.HandBack(&image));
    process.hold(held.header);
    ASSERT_TRUE(process.HandBack(&image));
    EXPECT_FALSE(process.holdsImage());
    BitmapPTR back = bitmapOfPackedDib(image);
    CHDBitmap view(back);
    EXPECT_EQ(view.width(), 16);
    // Flipping 8 rows moves row y to 7 - y, so the black pixel set at row 1 is found at row 6 and
    // its old place is white.
    EXPECT_EQ(view.GetPixel(2, 6), 0);
    EXPECT_EQ(view.GetPixel(2, 1), 1);
    // After the hand-back the block belongs to the caller, who releases it with free.
    std::free(image);
}

} // namespace
