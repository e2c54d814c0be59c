#include "ocr/dispatch/ArabicLineCrop.h"

#include "ocr/image/EngineBitmaps.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 30;
constexpr int32_t kBand = 9; // rows 0-8 above the line's box, 21-29 under it

struct Ink {
    const char* what;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    bool stays;
};

// A line cut with room: its letters' bodies in the box, the line's own marks close over and under
// them, and what the lines beside it leave in the room.
const Ink kInk[] = {
    {"the letters' bodies", 5, 10, 34, 19, true},
    {"a hamza close over an alef", 6, 5, 8, 7, true},
    {"a dot close under a tail", 20, 21, 21, 22, true},
    {"ink the crop's top edge cuts", 12, 0, 13, 3, false},
    {"a mark nearer the edge than the box", 17, 1, 18, 2, false},
    {"a mark over no letter", 37, 6, 38, 7, false},
    {"a stroke under the box taller than a dot", 26, 21, 26, 25, false},
};

class ArabicLineCropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocDib(m_line, kWidth, kHeight, 1, 300, 300), 1);
        std::memset(m_line.bits, 0xFF, static_cast<size_t>(dibStride(kWidth, 1) * kHeight));
    }
    void TearDown() override { ReleaseBitmapPtrBlock(&m_line); }

    // Rows from the top; the image is stored bottom-up.
    uint8_t& byteAt(int32_t x, int32_t y) { return m_line.bits[(kHeight - 1 - y) * dibStride(kWidth, 1) + x / 8]; }
    void draw(const Ink& ink)
    {
        for (int32_t y = ink.top; y <= ink.bottom; ++y)
            for (int32_t x = ink.left; x <= ink.right; ++x)
                byteAt(x, y) = static_cast<uint8_t>(byteAt(x, y) & ~(0x80 >> (x % 8)));
    }
    int32_t inkIn(const Ink& ink)
    {
        int32_t n = 0;
        for (int32_t y = ink.top; y <= ink.bottom; ++y)
            for (int32_t x = ink.left; x <= ink.right; ++x)
                n += (byteAt(x, y) & (0x80 >> (x % 8))) == 0 ? 1 : 0;
        return n;
    }

    BitmapPTR m_line {};
};

TEST_F(ArabicLineCropTest, TheRoomKeepsTheLinesMarksAndClearsItsNeighboursInk)
{
    for (const Ink& ink : kInk)
        draw(ink);
    ClearArabicNeighbourInk(m_line, kBand, kBand);
    for (const Ink& ink : kInk) {
        const int32_t area = (ink.right - ink.left + 1) * (ink.bottom - ink.top + 1);
        EXPECT_EQ(inkIn(ink), ink.stays ? area : 0) << ink.what;
    }
}

TEST_F(ArabicLineCropTest, WithoutRoomNothingIsCleared)
{
    for (const Ink& ink : kInk)
        draw(ink);
    ClearArabicNeighbourInk(m_line, 0, 0);
    for (const Ink& ink : kInk)
        EXPECT_GT(inkIn(ink), 0) << ink.what;
}

} // namespace
