#include "ocr/image/barcode/BarcodeRows.h"
#include "ocr/image/barcode/BarcodePicture.h"
#include "ocr/image/barcode/ThreePassRows.h"
#include "tests/ocr/image/barcode/ZintRuns.h"
#include "tools/barcode_corpus/GreyCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// A one-row picture of '#' (dark) and '.' (light) pixels.
GreyCanvas rowCanvas(const std::string& pixels)
{
    GreyCanvas canvas;
    canvas.width = static_cast<int32_t>(pixels.size());
    canvas.height = 1;
    for (const char pixel : pixels)
        canvas.pixels.push_back(pixel == '#' ? 0 : 255);
    return canvas;
}

TEST(BarcodeRows, RunsStartAtTheFirstDarkPixelAndDropTheTrailingLightRun)
{
    for (const int32_t depth : {1, 8}) {
        const OwnedPicture picture = pictureOfCanvas(rowCanvas("..###...#.##..."), depth);
        BarcodeRunList runs;
        std::array<int32_t, kMaxBarcodeRuns> ends;
        int32_t count = 0;
        ExtractRowRuns(picture.bitmap(), runs, count, ends, 0);
        ASSERT_EQ(count, 5);
        EXPECT_EQ(std::vector<int32_t>(runs.begin(), runs.begin() + 5), (std::vector<int32_t> {3, 3, 1, 1, 2}));
        EXPECT_EQ(std::vector<int32_t>(ends.begin(), ends.begin() + 5), (std::vector<int32_t> {5, 8, 9, 10, 12}));
        EXPECT_EQ(CountRowColourChanges(picture.bitmap(), 0), 5);

        const OwnedPicture blank = pictureOfCanvas(rowCanvas("......"), depth);
        ExtractRowRuns(blank.bitmap(), runs, count, ends, 0);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(runs[0], 0);
        EXPECT_EQ(CountRowColourChanges(blank.bitmap(), 0), 0);
    }
}

TEST(BarcodeRows, ChangesAndRunsStopAt420)
{
    std::string stripes;
    for (int32_t k = 0; k < 300; ++k)
        stripes += "#.";
    const OwnedPicture picture = pictureOfCanvas(rowCanvas(stripes), 1);
    BarcodeRunList runs;
    std::array<int32_t, kMaxBarcodeRuns> ends;
    int32_t count = 0;
    ExtractRowRuns(picture.bitmap(), runs, count, ends, 0);
    EXPECT_EQ(count, 420);
    EXPECT_EQ(CountRowColourChanges(picture.bitmap(), 0), 420);
}

// Rows are counted many pixels at a time: rows of every width that ends within a byte, at 1 bit
// with dark padding bits past the row's end and at 8 bits, count the changes from the first dark
// pixel on, as a pixel-by-pixel count does.
TEST(BarcodeRows, ChangesCountFromTheFirstDarkPixelAtBothDepths)
{
    uint32_t seed = 12345;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int32_t width = 1; width <= 40; ++width) {
        for (int32_t trial = 0; trial < 8; ++trial) {
            std::string pixels;
            for (int32_t x = 0; x < width; ++x)
                pixels += trial == 0 ? (x % 2 == 0 ? '.' : '#') : (next() % 3 == 0 ? '#' : '.');
            if (trial == 1)
                pixels.back() = '#';
            OwnedPicture oneBit = pictureOfCanvas(rowCanvas(pixels), 1);
            uint8_t* row = oneBit.bitmap().bits;
            const int32_t used = width % 8;
            if (used != 0)
                row[width / 8] &= static_cast<uint8_t>(0xff00 >> used);
            const OwnedPicture grey = pictureOfCanvas(rowCanvas(pixels), 8);
            const size_t first = std::min(pixels.find('#'), pixels.size());
            int32_t expected = 0;
            for (size_t x = first + 1; x < pixels.size(); ++x)
                expected += pixels[x] != pixels[x - 1];
            EXPECT_EQ(CountRowColourChanges(oneBit.bitmap(), 0), expected) << pixels;
            EXPECT_EQ(CountRowColourChanges(grey.bitmap(), 0), expected) << pixels;
        }
    }
}

// Rows are read 64 pixels a word: rows of widths on both sides of the word and byte ends, at 1 bit
// with dark padding bits past the row's end and at 8 bits, give the runs and run ends a pixel by
// pixel walk gives.
TEST(BarcodeRows, RunsFollowThePixelsAcrossWordEndsAtBothDepths)
{
    uint32_t seed = 777;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int32_t width = 1; width <= 200; ++width) {
        for (int32_t trial = 0; trial < 4; ++trial) {
            std::string pixels;
            for (int32_t x = 0; x < width; ++x)
                pixels += next() % (trial + 2) == 0 ? '#' : '.';
            if (trial == 1)
                pixels.back() = '#';
            std::vector<int32_t> expectedRuns;
            std::vector<int32_t> expectedEnds;
            size_t x = pixels.find('#');
            if (x == std::string::npos) {
                expectedRuns.push_back(0);
                expectedEnds.push_back(width);
            }
            while (x < pixels.size()) {
                const size_t begin = x;
                while (x < pixels.size() && pixels[x] == pixels[begin])
                    ++x;
                if (pixels[begin] == '.' && x == pixels.size())
                    break;
                expectedRuns.push_back(static_cast<int32_t>(x - begin));
                expectedEnds.push_back(static_cast<int32_t>(x));
            }
            OwnedPicture oneBit = pictureOfCanvas(rowCanvas(pixels), 1);
            if (width % 8 != 0)
                oneBit.bitmap().bits[width / 8] &= static_cast<uint8_t>(0xff00 >> (width % 8));
            const OwnedPicture grey = pictureOfCanvas(rowCanvas(pixels), 8);
            for (const OwnedPicture* picture : std::array<const OwnedPicture*, 2> {&oneBit, &grey}) {
                BarcodeRunList runs;
                std::array<int32_t, kMaxBarcodeRuns> ends;
                int32_t count = 0;
                ExtractRowRuns(picture->bitmap(), runs, count, ends, 0);
                ASSERT_EQ(std::vector<int32_t>(runs.begin(), runs.begin() + count), expectedRuns) << pixels;
                ASSERT_EQ(std::vector<int32_t>(ends.begin(), ends.begin() + count), expectedEnds) << pixels;
            }
        }
    }
}

// A grey row as a camera sees modules of about 1.4 pixels: the narrow space between two bars only
// rises to 150, and noise of a few grey levels rides on the light. Read from the greys it keeps its
// three runs, in quarter pixels, with edges where the grey crosses the middle of the extremes on
// either side.
TEST(BarcodeRows, EdgeRunsKeepANarrowSpaceThatOneThresholdLoses)
{
    GreyCanvas canvas;
    canvas.pixels = {250, 255, 247, 253, 128, 0, 0, 60, 150, 60, 0, 0, 0, 128, 252, 255, 249, 255};
    canvas.width = static_cast<int32_t>(canvas.pixels.size());
    canvas.height = 1;
    const OwnedPicture picture = pictureOfCanvas(canvas, 8);
    BarcodeRunList runs;
    std::array<int32_t, kMaxBarcodeRuns> ends;
    int32_t count = 0;
    ExtractRowEdgeRuns(picture.bitmap(), runs, count, ends, 0);
    ASSERT_EQ(count, 3);
    // Pixel middles at their halves: edges at 4.5 (127.5 between 255 and 0), 7.67 and 9.33 (75
    // between 0 and 150) and 13.5.
    EXPECT_EQ(std::vector<int32_t>(runs.begin(), runs.begin() + 3), (std::vector<int32_t> {13, 6, 17}));
    EXPECT_EQ(std::vector<int32_t>(ends.begin(), ends.begin() + 3), (std::vector<int32_t> {8, 9, 14}));

    // A row of faint noise alone, or of one flat grey, holds no bar.
    for (const std::vector<uint8_t>& flat :
        {std::vector<uint8_t> {200, 204, 199, 203, 200}, std::vector<uint8_t>(9, 90)}) {
        canvas.pixels = flat;
        canvas.width = static_cast<int32_t>(flat.size());
        const OwnedPicture plain = pictureOfCanvas(canvas, 8);
        ExtractRowEdgeRuns(plain.bitmap(), runs, count, ends, 0);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(runs[0], 0);
    }

    // Edges far from the extreme before them and within the row's last sixteen pixels sit where
    // the grey crosses as well: a 20-pixel bar, a 10-pixel space and a 3-pixel bar near the end.
    canvas.pixels.assign(30, 255);
    for (const auto& [grey, pixels] : {std::pair {0, 20}, {255, 10}, {0, 3}, {255, 4}})
        canvas.pixels.insert(canvas.pixels.end(), static_cast<size_t>(pixels), static_cast<uint8_t>(grey));
    canvas.width = static_cast<int32_t>(canvas.pixels.size());
    const OwnedPicture wide = pictureOfCanvas(canvas, 8);
    ExtractRowEdgeRuns(wide.bitmap(), runs, count, ends, 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<int32_t>(runs.begin(), runs.begin() + 3), (std::vector<int32_t> {80, 40, 12}));
    EXPECT_EQ(std::vector<int32_t>(ends.begin(), ends.begin() + 3), (std::vector<int32_t> {50, 60, 63}));
}

struct TrimCase {
    const char* name;
    std::vector<int32_t> wideAt; // indices of 300-pixel runs among 4-pixel ones
    int32_t count;
    int32_t start;
    int32_t stretch;
};

TEST(BarcodeRows, PostnetBarsShowAsALongRowOnAnEvenPitch)
{
    const auto count = [](const std::vector<int32_t>& runs) {
        return CountEvenPitchBars(runs.data(), static_cast<int32_t>(runs.size()));
    };
    // Every row of a POSTNET code, at each size: all its bars, as the bottom row crosses them.
    for (const int32_t pixels : {2, 3, 4}) {
        for (const char* data : {"12345", "123456789", "12345678901"}) {
            const std::vector<int32_t> runs = zintRuns("POSTNET", data, pixels);
            ASSERT_FALSE(runs.empty());
            EXPECT_EQ(count(runs), (static_cast<int32_t>(runs.size()) + 1) / 2) << data << " at " << pixels;
        }
    }
    // A pitch that drifts by a third at most from bar to bar (a slanted print) goes on; a step
    // beyond it starts a new row of bars, which ends with the bar it reached.
    EXPECT_EQ(count({2, 4, 2, 5, 2, 6, 2, 7, 2}), 5);
    EXPECT_EQ(count({2, 4, 2, 4, 2, 9, 2, 4, 2, 4, 2, 4, 2}), 4);
    EXPECT_EQ(count({3}), 1);
    EXPECT_EQ(count({}), 0);
    // A list longer than any row's goes on counting past its first few hundred runs.
    EXPECT_EQ(count(std::vector<int32_t>(501, 2)), 251);
    // Width symbologies vary their bars and spaces: no long row of bars on one pitch.
    for (const auto& [type, data] : {std::pair {"CODE128", "Lorimel-2024"}, {"EANX", "590123412345"},
             {"CODE39", "LORIMEL-39"}, {"C25INTER", "20240517"}, {"CODABAR", "A1234B"}}) {
        EXPECT_LT(count(zintRuns(type, data, 2)), kPostnetEvenPitchBars) << type;
    }
}

TEST(BarcodeRows, TrimmingKeepsTheRunsBetweenTheQuietZonesNearestTheMiddle)
{
    const TrimCase cases[] = {
        {"wide spaces both sides", {5, 41}, 51, 6, 35},
        {"wide bars both sides", {6, 40}, 51, 8, 31},
        {"nearest of several", {3, 9, 45, 47}, 51, 10, 35},
        {"none", {}, 51, 0, 51},
        {"too few runs", {5, 41}, 45, 0, 45},
        {"wide space at the middle", {25}, 51, 0, 0},
        {"wide bar at the middle", {26}, 53, 0, 0},
    };
    for (const TrimCase& trim : cases) {
        std::vector<int32_t> runs(static_cast<size_t>(trim.count), 4);
        for (const int32_t wide : trim.wideAt)
            runs[static_cast<size_t>(wide)] = 300;
        int32_t start = -1;
        int32_t stretch = -1;
        EXPECT_TRUE(TrimRunsToQuietZones(runs.data(), trim.count, start, stretch));
        EXPECT_EQ(stretch, trim.stretch) << trim.name;
        if (stretch > 0) {
            EXPECT_EQ(start, trim.start) << trim.name;
        }
    }
    // Runs under 3 pixels wide on average are left whole.
    std::vector<int32_t> narrow(60, 2);
    narrow[10] = 40;
    int32_t start = -1;
    int32_t stretch = -1;
    TrimRunsToQuietZones(narrow.data(), 60, start, stretch);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(stretch, 60);
}

TEST(BarcodeRows, ThirdPassWorksOutwardsFromTheMiddle)
{
    std::vector<int32_t> thirdPass;
    const ThreePassRows rows = visitThreePasses(30, [&](int32_t row, RowPass pass) {
        if (pass == MiddleOutPass)
            thirdPass.push_back(row);
        return (pass == BottomUpPass && row == 10) || (pass == TopDownPass && row == 14);
    });
    EXPECT_EQ(rows.firstRow, 10);
    EXPECT_EQ(rows.secondRow, 14);
    EXPECT_EQ(thirdPass, (std::vector<int32_t> {12, 13, 11}));

    // Without a first-pass hit nothing else is visited.
    int32_t visits = 0;
    visitThreePasses(5, [&](int32_t, RowPass pass) {
        visits += pass;
        return false;
    });
    EXPECT_EQ(visits, 0);
}

TEST(BarcodeRows, RowsWithMoreThan16ChangesAreBusy)
{
    RowProfile profile;
    const OwnedPicture sixteen = pictureOfCanvas(rowCanvas("#.#.#.#.#.#.#.#.#"), 8);
    EXPECT_FALSE(MeasureRowProfile(sixteen.bitmap(), 9, 10, profile));
    const OwnedPicture seventeen = pictureOfCanvas(rowCanvas("#.#.#.#.#.#.#.#.#."), 8);
    ASSERT_TRUE(MeasureRowProfile(seventeen.bitmap(), 9, 10, profile));
    EXPECT_EQ(profile.threshold, 15);
}

TEST(BarcodePicture, TwoLevelsFromAGreyCopyAreThoseOfThePreparedSource)
{
    // The lower threshold's picture is made from the grey copy, over the first picture's pixels:
    // the same bytes and threshold as preparing the source again, with the threshold given or
    // computed, in a block of the same size, of another size or none.
    uint32_t seed = 52;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    GreyCanvas other;
    other.width = 5;
    other.height = 2;
    other.pixels.assign(10, 40);
    const OwnedPicture otherPicture = pictureOfCanvas(other, 8);
    for (const int32_t width : {17, 1441}) {
        for (const int32_t depth : {8, 24, 32}) {
            GreyCanvas canvas;
            canvas.width = width;
            canvas.height = 3;
            for (int32_t k = 0; k < width * canvas.height; ++k)
                canvas.pixels.push_back(static_cast<uint8_t>(next() % 256));
            const OwnedPicture picture = pictureOfCanvas(canvas, depth);
            BarcodePicture grey;
            ASSERT_TRUE(grey.prepareGrey(picture.bitmap()));
            for (const int32_t threshold : {0, 90}) {
                BarcodePicture expected;
                ASSERT_TRUE(expected.prepare(picture.bitmap(), threshold));
                const BarcodePixels want = expected.pixels();
                const auto bytes = static_cast<size_t>(want.stride * want.height);
                BarcodePicture sameSize;
                ASSERT_TRUE(sameSize.prepare(picture.bitmap()));
                BarcodePicture otherSize;
                ASSERT_TRUE(otherSize.prepare(otherPicture.bitmap()));
                BarcodePicture empty;
                for (BarcodePicture* made : {&sameSize, &otherSize, &empty}) {
                    ASSERT_TRUE(made->prepareFromGrey(grey, threshold));
                    const BarcodePixels got = made->pixels();
                    ASSERT_EQ(got.width, want.width);
                    ASSERT_EQ(got.height, want.height);
                    EXPECT_EQ(made->threshold(), expected.threshold());
                    EXPECT_EQ(std::memcmp(got.bits, want.bits, bytes), 0) << width << " " << depth << " " << threshold;
                }
            }
        }
    }
    BarcodePicture none;
    BarcodePicture target;
    EXPECT_FALSE(target.prepareFromGrey(none, 90));
}

// The blocks of pictures done with serve the next pictures: pictures prepared at once, after
// larger and smaller ones were done with, each keep their own pixels.
TEST(BarcodePicture, PicturesPreparedAfterOthersKeepTheirOwnPixels)
{
    const auto flat = [](int32_t width, uint8_t grey) {
        GreyCanvas canvas;
        canvas.width = width;
        canvas.height = 4;
        canvas.pixels.assign(static_cast<size_t>(width) * 4, grey);
        return pictureOfCanvas(canvas, 24);
    };
    const OwnedPicture wide = flat(900, 30);
    const OwnedPicture narrow = flat(40, 30);
    for (const OwnedPicture* first : {&wide, &narrow}) {
        {
            BarcodePicture before;
            BarcodePicture alsoBefore;
            ASSERT_TRUE(before.prepareGrey(first->bitmap()));
            ASSERT_TRUE(alsoBefore.prepareGrey(wide.bitmap()));
        }
        BarcodePicture dark;
        BarcodePicture light;
        ASSERT_TRUE(dark.prepareGrey(narrow.bitmap()));
        const OwnedPicture lightSource = flat(40, 220);
        ASSERT_TRUE(light.prepareGrey(lightSource.bitmap()));
        ASSERT_NE(dark.bitmap().bits, light.bitmap().bits);
        const BarcodePixels darkPixels = dark.pixels();
        const BarcodePixels lightPixels = light.pixels();
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                ASSERT_EQ(darkPixels.row(y)[x], 30) << x << "," << y;
                ASSERT_EQ(lightPixels.row(y)[x], 220) << x << "," << y;
            }
        }
    }
}

} // namespace
