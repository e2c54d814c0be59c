// What the picture entries answer before any text is read: bad arguments, pictures too large for
// the engine's boxes, unreadable files, the held picture, the debug pictures, and the size of the
// work image each entry hands the line finder (a double that records it and finds nothing).

#include "ocr/core/LineFinder.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/entry/LineList.h"
#include "ocr/entry/PhraseList.h"
#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/entry/picture/PictureWork.h"
#include "ocr/entry/picture/RegionLines.h"
#include "ocr/image/BmpFile.h"
#include "ocr/image/EngineBitmaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Records the size of every picture an entry asks it for lines of, and finds no lines. The page
// clean-up's look for lines to re-segment (resegment set) comes on top and is not recorded.
class RecordingFinder : public LineFinder {
public:
    int32_t getLineSkew(BitmapPTR image, void*, int, int*, LineBoxRecord*, int, uint16_t, bool resegment) override
    {
        if (!resegment)
            sizes.push_back({image.header->width, image.header->height});
        return -5;
    }
    std::vector<std::pair<int32_t, int32_t>> sizes;
};

class PictureEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        ocrEngineState().values.lineFinder = &finder;
        folder = std::filesystem::temp_directory_path() / ("picture-entries-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        ReleaseHeldPenImage();
        ocrEngineState().reset();
        std::filesystem::remove_all(folder);
    }

    // A white picture of the depth written as a BMP file in the test's folder.
    std::string writePicture(const char* name, int32_t width, int32_t height, int32_t depth)
    {
        OwnedBitmap picture;
        EXPECT_EQ(AllocDib(picture.get(), width, height, depth, 11811, 11811), 1);
        const std::string path = (folder / name).string();
        EXPECT_EQ(WriteBmpFile(path.c_str(), picture.get()), 0);
        return path;
    }

    RecordingFinder finder;
    std::filesystem::path folder;
    std::vector<uint16_t> phrases = std::vector<uint16_t>(kOnePointPhraseUnits, 0x1234);
    std::vector<OcrCharResult> lines = std::vector<OcrCharResult>(64);
};

// A picture wider or taller than the boxes can hold is refused with -2 before any pixel is read,
// and the list is left empty.
TEST_F(PictureEntries, PicturesBeyondSixteenBitsAreRefused)
{
    const uint8_t pixel = 0;
    for (const PixelImage huge : {PixelImage {40000, 10, 8, &pixel}, PixelImage {10, 32768, 8, &pixel}}) {
        phrases[0] = 0x1234;
        EXPECT_EQ(OcrRecognizePhraseAtPoint(huge, 1, 0, 1, 1, OcrEnglish, phrases, nullptr), -2);
        EXPECT_EQ(phrases[0], kPhraseListEnd);
        EXPECT_EQ(OcrRecognizePhraseBetweenPoints(huge, 1, 1, 2, 2, 1, OcrEnglish, phrases), -2);
        EXPECT_EQ(OcrRecogPhraseWithImage(huge, {0, 0, 5, 5}, 1, OcrEnglish, phrases), -2);
        EXPECT_EQ(OcrRecognizePhraseLines(huge, {0, 0, 5, 5}, OcrEnglish, lines), -2);
        EXPECT_EQ(lines[0].count, kLastLineRecordCount);
        std::vector<int16_t> model(100, 7);
        EXPECT_EQ(OcrContextModelFromPixels(huge, OcrEnglish, model), -2);
        EXPECT_EQ(model[0], 0);
    }
    EXPECT_TRUE(finder.sizes.empty());
}

TEST_F(PictureEntries, NoOutputIsABadArgument)
{
    const uint8_t pixel = 0;
    const PixelImage image {1, 1, 8, &pixel};
    EXPECT_EQ(OcrRecognizePhraseAtPoint(image, 0, 0, 0, 0, OcrEnglish, {}, nullptr), -1);
    EXPECT_EQ(OcrRecognizePhraseBetweenPoints(image, 0, 0, 0, 0, 1, OcrEnglish, {}), -1);
    EXPECT_EQ(OcrRecognizePhraseLines(image, {0, 0, 0, 0}, OcrEnglish, {}), -1);
    DaBlock block {};
    EXPECT_EQ(OcrRecognizeLayoutBlock(image, false, OcrEnglish, lines, nullptr, nullptr), -1);
    EXPECT_EQ(RecognizeContextBlock(image, false, OcrEnglish, {}, &block, nullptr, nullptr, nullptr), -1);
}

TEST_F(PictureEntries, ContextModelNeedsTwentyValues)
{
    OwnedBitmap page;
    ASSERT_EQ(AllocDib(page.get(), 50, 50, 8, 11811, 11811), 1);
    std::vector<int16_t> model(19, 7);
    EXPECT_EQ(BuildContextModel(page.get(), OcrEnglish, model, nullptr, nullptr), -1);
    EXPECT_EQ(model[0], 0);
}

TEST_F(PictureEntries, ACancelRequestStopsABlockBeforeItIsRead)
{
    const std::vector<uint8_t> rows(static_cast<size_t>(dibStride(64, 8)) * 64, 255);
    DaBlock block {0, 0, 0, 0, 0, 63, 63, -1, -1, 20};
    OcrRequestCancel();
    EXPECT_EQ(
        RecognizeContextBlock({64, 64, 8, rows.data()}, false, OcrEnglish, lines, &block, nullptr, nullptr, nullptr),
        -6);
    EXPECT_EQ(lines[0].count, kLastLineRecordCount);
    EXPECT_EQ(OcrTakeCancelRequest(), 0);
}

TEST_F(PictureEntries, FilesAreToldByTheirExtension)
{
    const std::string bmp = writePicture("shot.BMP", 40, 30, 1);
    std::filesystem::copy_file(bmp, folder / "shot.png");
    EXPECT_EQ(
        OcrSnapshotRecognizeFromImageFile((folder / "shot.png").c_str(), 0, {-1, 0, 0, 0}, OcrEnglish, lines), -2);
    EXPECT_EQ(lines[0].count, kLastLineRecordCount);
    EXPECT_EQ(
        OcrSnapshotRecognizeFromImageFile((folder / "gone.bmp").c_str(), 0, {-1, 0, 0, 0}, OcrEnglish, lines), -2);
    EXPECT_EQ(OcrSnapshotRecognizeFromImageFile((folder / "gone").c_str(), 0, {-1, 0, 0, 0}, OcrEnglish, lines), -1);
    // A BMP named in capitals is read, and reaches the line finder.
    EXPECT_EQ(OcrSnapshotRecognizeFromImageFile(bmp.c_str(), 0, {-1, 0, 0, 0}, OcrEnglish, lines), -3);
    EXPECT_FALSE(finder.sizes.empty());
    EXPECT_EQ(OcrPenCameraPhraseFromImageFile((folder / "shot.png").c_str(), {}, phrases, nullptr), -2);
    EXPECT_EQ(phrases[0], kPhraseListEnd);
    EXPECT_EQ(OcrPenCameraPhraseFromJpegFile(bmp.c_str(), {}, phrases, nullptr), -1);
}

// The whole upright picture of a file stored turned is read, not the stored width by height.
TEST_F(PictureEntries, TheWholeTurnedPictureIsRead)
{
    const std::string path = writePicture("wide.bmp", 300, 100, 1);
    for (int turn : {90, 270}) {
        finder.sizes.clear();
        EXPECT_EQ(OcrSnapshotRecognizeFromImageFile(path.c_str(), turn, {-1, 0, 0, 0}, OcrEnglish, lines), -3);
        ASSERT_FALSE(finder.sizes.empty());
        EXPECT_EQ(finder.sizes.front(), std::make_pair(100, 300)) << turn;
    }
}

TEST_F(PictureEntries, NothingHeldNothingRead)
{
    EXPECT_EQ(OcrPenCameraPhraseFromHeldImage(0, 10, 10, OcrEnglish, phrases), -1);
    EXPECT_EQ(OcrHoldPenImageFile((folder / "gone.bmp").c_str()), -1);
    EXPECT_EQ(OcrPenCameraPhraseFromHeldImage(0, 10, 10, OcrEnglish, phrases), -1);
    EXPECT_EQ(OcrHoldPenImageFile(writePicture("pen.bmp", 64, 48, 8).c_str()), 1);
    EXPECT_NE(OcrPenCameraPhraseFromHeldImage(0, 10, 10, OcrEnglish, phrases), -1);
    ReleaseHeldPenImage();
    EXPECT_EQ(OcrPenCameraPhraseFromHeldImage(0, 10, 10, OcrEnglish, phrases), -1);
}

// Pictures below 1,024 pixels both ways are read at twice their size; 1,024 is not small.
TEST_F(PictureEntries, SmallPenPicturesAreDoubled)
{
    for (const auto& [width, doubled] : {std::pair {1023, true}, std::pair {1024, false}}) {
        OwnedBitmap picture;
        ASSERT_EQ(AllocDib(picture.get(), width, 200, 8, 11811, 11811), 1);
        finder.sizes.clear();
        EXPECT_EQ(
            RecognizePenCameraPhrase(picture.get(), {0, 100, 100, -2, OcrEnglish}, phrases, nullptr, nullptr, 0), -5);
        ASSERT_EQ(finder.sizes.size(), 1U);
        EXPECT_EQ(finder.sizes[0].first, doubled ? 2 * width : width);
    }
}

// Finds no lines in the picture once asked for them, after answering the size query; records the
// size of each picture it runs on.
class RunFailingFinder : public LineFinder {
public:
    int32_t getLineSkew(BitmapPTR image, void* pool, int, int*, LineBoxRecord*, int, uint16_t, bool resegment) override
    {
        if (pool == nullptr)
            return 64;
        if (!resegment)
            sizes.push_back({image.header->width, image.header->height});
        return -1;
    }
    std::vector<std::pair<int32_t, int32_t>> sizes;
};

// Small print can vanish at its own size: when no line is found there, the phrase and line entries
// look again at twice the size before answering that there is no line. Without interpolation the
// picture is read once, at its size.
TEST_F(PictureEntries, ARegionWithoutLinesAtItsSizeIsLookedAtDoubled)
{
    RunFailingFinder failing;
    ocrEngineState().values.lineFinder = &failing;
    const std::vector<uint8_t> white(static_cast<size_t>(120) * 40 * 4, 0xFF);
    const PixelImage image {120, 40, 32, white.data()};
    const std::vector<std::pair<int32_t, int32_t>> ownThenDoubled {{120, 40}, {240, 80}};
    EXPECT_EQ(OcrRecogPhraseWithImage(image, {0, 0, 119, 39}, 1, OcrEnglish, phrases), -3);
    EXPECT_EQ(failing.sizes, ownThenDoubled);
    failing.sizes.clear();
    EXPECT_EQ(OcrRecognizePhraseLines(image, {0, 0, 119, 39}, OcrEnglish, lines), -3);
    EXPECT_EQ(failing.sizes, ownThenDoubled);
    failing.sizes.clear();
    EXPECT_EQ(OcrRecogPhraseWithImage(image, {0, 0, 119, 39}, 0, OcrEnglish, phrases), -3);
    EXPECT_EQ(failing.sizes, (std::vector<std::pair<int32_t, int32_t>> {{120, 40}}));
}

// Regions of more than 5,099,999 pixels are never doubled, and are not even looked at to decide.
TEST_F(PictureEntries, LargeRegionsAreNotDoubled)
{
    const uint8_t pixel = 0;
    const PixelImage image {2550, 2000, 8, &pixel};
    OwnedBitmap work;
    FoundLines found;
    EXPECT_EQ(PrepareRegionLines(image, {0, 0, 2549, 1999}, OcrEnglish, work, found), RegionScale::TooLarge);
    EXPECT_EQ(
        PrepareRegionLinesForResegmenting(image, {0, 0, 2549, 1999}, OcrEnglish, work, found), RegionScale::TooLarge);
    EXPECT_TRUE(finder.sizes.empty());
}

// Debug pictures go only into the debug folder, and only once one is set.
TEST_F(PictureEntries, DebugPicturesOnlyIntoTheDebugFolder)
{
    OwnedBitmap page;
    ASSERT_EQ(AllocDib(page.get(), 80, 60, 1, 11811, 11811), 1);
    const PixelImage image {80, 60, 1, page.get().bits};
    DaBlock block {0, 0, 0, 5, 6, 70, 50, -1, -1, 60};
    EXPECT_EQ(SaveBlockBitmap(image, false, &block, nullptr), -1);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    ASSERT_EQ(OcrSetDebugFolder(folder.c_str()), 1);
    EXPECT_EQ(SaveBlockBitmap(image, false, &block, nullptr), 0);
    EXPECT_EQ(SavePenFrameBitmap(image, false, &block, nullptr, nullptr, true), 0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2U);
    EXPECT_TRUE(names[0].starts_with("Frame[")) << names[0];
    EXPECT_EQ(names[1].front(), '[');
    EXPECT_TRUE(names[1].ends_with("(5,6)(70,50).bmp")) << names[1];
    BitmapPTR written {};
    ASSERT_EQ(ReadBmpFile((folder / names[1]).c_str(), written), 0);
    EXPECT_EQ(written.header->width, 66);
    EXPECT_EQ(written.header->height, 45);
    ReleaseBitmapPtrBlock(&written);
}

} // namespace
