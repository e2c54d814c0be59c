// Where the snapshot and pen-camera entries cut their part of a stored picture, and how the boxes
// come back: checked against the engine's own quarter turns, so the region table and the turns
// agree.

#include "ocr/entry/picture/PictureGeometry.h"
#include "ocr/entry/LineList.h"
#include "ocr/entry/PhraseList.h"
#include "ocr/entry/picture/PictureFiles.h"
#include "ocr/entry/picture/PictureWork.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/QuarterTurns.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An 8-bit picture whose every pixel tells its place: value = (x + 7 * y) % 251, rows from the top.
OwnedBitmap numberedPicture(int32_t width, int32_t height)
{
    OwnedBitmap picture;
    EXPECT_EQ(AllocDib(picture.get(), width, height, 8, 11811, 11811), 1);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            picture.get().bits[(height - 1 - y) * dibStride(width, 8) + x] = static_cast<uint8_t>((x + 7 * y) % 251);
    return picture;
}

uint8_t pixelAt(const BitmapPTR& picture, int32_t x, int32_t y)
{
    const int32_t height = picture.header->height;
    return picture.bits[(height - 1 - y) * dibStride(picture.header->width, 8) + x];
}

class RegionTurns : public ::testing::TestWithParam<int> { };

// A region of the upright picture, found in the stored picture by the region table and turned by
// the turn, is that region; and the origin of the box is the region's corner.
TEST_P(RegionTurns, RegionOfTheStoredPictureTurnsIntoTheUprightRegion)
{
    const int turn = GetParam();
    OwnedBitmap upright = numberedPicture(13, 9);
    OwnedBitmap stored;
    ASSERT_EQ(CloneDib(upright.get(), stored.get(), true), 1);
    ASSERT_EQ(RotateBitmapPtrInPlace(stored.get(), (360 - turn) % 360), 1);
    const PictureRect region {2, 3, 10, 7};
    const StoredBox box = SnapshotRegionRect(stored.width(), stored.height(), turn, region);
    OwnedBitmap copy;
    ASSERT_EQ(CopyDibRegion(stored.get(), copy.get(),
                  {static_cast<int16_t>(box.left), static_cast<int16_t>(box.top), static_cast<int16_t>(box.right),
                      static_cast<int16_t>(box.bottom)},
                  true),
        1);
    ASSERT_EQ(RotateBitmapPtrInPlace(copy.get(), turn), 1);
    ASSERT_EQ(copy.width(), 9);
    ASSERT_EQ(copy.height(), 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 9; ++x)
            ASSERT_EQ(pixelAt(copy.get(), x, y), pixelAt(upright.get(), region.left + x, region.top + y))
                << x << "," << y;
    const UprightOrigin origin = UprightOriginOf(box, stored.width(), stored.height(), turn);
    EXPECT_EQ(origin.x, region.left);
    EXPECT_EQ(origin.y, region.top);
}

INSTANTIATE_TEST_SUITE_P(Turns, RegionTurns, ::testing::Values(0, 90, 180, 270),
    [](const ::testing::TestParamInfo<int>& turn) { return "Turn" + std::to_string(turn.param); });

struct BandCase {
    const char* name;
    int32_t extent; // the picture's height, horizontal text
    int32_t y;
    OcrModeMask mask;
    int32_t from;
    int32_t to;
};

class PenBands : public ::testing::TestWithParam<BandCase> { };

TEST_P(PenBands, BandAroundThePoint)
{
    const BandCase& c = GetParam();
    const PenBand strip = PenStripRect(640, c.extent, 0, 100, c.y, c.mask);
    EXPECT_EQ(strip.from, c.from);
    EXPECT_EQ(strip.to, c.to);
    EXPECT_EQ(strip.x, 100);
    EXPECT_EQ(strip.y, c.y - c.from);
    const StoredBox clamped = ClampStoredBox(strip.box, 640, c.extent);
    EXPECT_EQ(clamped.left, 0);
    EXPECT_EQ(clamped.right, 639);
    EXPECT_EQ(clamped.top, std::min(c.extent - 1, c.extent - 1 - c.from));
}

constexpr OcrModeMask kPenSource = 0x100000;

INSTANTIATE_TEST_SUITE_P(Bands, PenBands,
    ::testing::Values(
        // The point stays where it is when the band starts at the picture's top.
        BandCase {"TenRowsBelowTheTopOfASmallPicture", 200, 10, 0, 0, 255},
        BandCase {"AThirdOfAMiddlingPicture", 900, 450, 0, 300, 600},
        BandCase {"FourHundredRowsOfALargePicture", 2000, 1000, 0, 800, 1200},
        BandCase {"PushedBackFromTheBottom", 900, 880, 0, 600, 899},
        BandCase {"PenCameraReachesFarAbove", 900, 450, kPenSource, 200, 700}),
    [](const ::testing::TestParamInfo<BandCase>& band) { return std::string(band.param.name); });

TEST(PenBands, VerticalTextTakesColumns)
{
    const PenBand strip = PenStripRect(900, 300, 0, 450, 40, 0x2000);
    EXPECT_EQ(strip.from, 310); // 280 columns around x
    EXPECT_EQ(strip.to, 590);
    EXPECT_EQ(strip.x, 140);
    EXPECT_EQ(strip.y, 40);
}

TEST(PenBands, TwoPointsWithAMarginOfASixth)
{
    StripPoints points {10, 300, 400, 320};
    const PenBand strip = PenStripRectForPoints(640, 600, 0, points, 0);
    EXPECT_EQ(strip.from, 200);
    EXPECT_EQ(strip.to, 420);
    EXPECT_EQ(points.y1, 100);
    EXPECT_EQ(points.y2, 120);
    EXPECT_EQ(points.x1, 10);
}

TEST(ResultBoxes, LineListMovesUpToItsLastLineRecord)
{
    std::vector<OcrCharResult> lines(4);
    for (OcrCharResult& r : lines)
        r = {1, 2, 3, 4, 1, {u'a'}};
    lines[1].count = kLastLineRecordCount;
    MapCharResultsToImage(lines, {10, 20});
    EXPECT_EQ(lines[0].left, 11);
    EXPECT_EQ(lines[1].bottom, 24);
    EXPECT_EQ(lines[2].left, 1); // after the end: untouched
}

TEST(ResultBoxes, PhraseListMovesEveryRecord)
{
    std::vector<uint16_t> list(64);
    PhraseListWriter writer(list);
    writer.writeRecord({1, 2, 3, 4}, u"ab");
    writer.writeRecord({5, 6, 7, 8}, u"c");
    MapPhraseListToImage(list, {100, 1000});
    EXPECT_EQ(list[0], 101);
    EXPECT_EQ(list[1], 1002);
    EXPECT_EQ(list[8], 105);
    EXPECT_EQ(list[11], 1008);
}

TEST(PictureFiles, KindByExtensionWithoutCase)
{
    EXPECT_EQ(PictureFileKindOf("/tmp/frame"), PictureFileKind::Jpeg);
    EXPECT_EQ(PictureFileKindOf("/tmp/frame.JPG"), PictureFileKind::Jpeg);
    EXPECT_EQ(PictureFileKindOf("/tmp/shot.BMP"), PictureFileKind::Bmp);
    EXPECT_EQ(PictureFileKindOf("/tmp/shot.png"), PictureFileKind::Other);
    EXPECT_EQ(PictureFileKindOf("/tmp/a.dir/frame"), PictureFileKind::Jpeg);
}

TEST(PictureFiles, CameraFrameLowersEveryByteBySixteen)
{
    const uint8_t frame[] {0, 16, 17, 200, 255, 100};
    OwnedBitmap grey;
    ASSERT_TRUE(CreateGreyDibFromCameraBuffer(frame, 3, 2, grey));
    EXPECT_EQ(grey.get().header->bitCount, 8);
    EXPECT_EQ(grey.get().header->xPelsPerMeter, 118110);
    // The buffer's first row is the picture's top row, stored last.
    const uint8_t* top = grey.get().bits + dibStride(3, 8);
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(top[1], 0);
    EXPECT_EQ(top[2], 1);
    EXPECT_EQ(grey.get().bits[0], 184);
    EXPECT_EQ(grey.get().bits[1], 239);
    EXPECT_EQ(grey.get().bits[2], 84);
    EXPECT_FALSE(CreateGreyDibFromCameraBuffer(nullptr, 3, 2, grey));
}

} // namespace
