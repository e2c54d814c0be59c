#include "ocr/image/barcode/PostnetDecoder.h"
#include "ocr/image/barcode/BarcodeScan.h"
#include "tests/ocr/image/barcode/SymbolPictures.h"
#include "tests/ocr/image/barcode/ZintRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

std::string decodePostnet(const GreyCanvas& canvas)
{
    const OwnedPicture picture = pictureOfCanvas(canvas, 1);
    BarcodeTextSlot text {};
    int32_t score = 0;
    if (!DecodePostnet(picture.bitmap(), text, score, kBarcodePostnet))
        return "(none)";
    return textOf(text) + " " + std::to_string(score);
}

// Shifts every pixel row drift columns further right than the row below it.
GreyCanvas skewed(const GreyCanvas& canvas, int32_t drift)
{
    GreyCanvas out;
    out.width = canvas.width + drift * canvas.height;
    out.height = canvas.height;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 255);
    for (int32_t y = 0; y < canvas.height; ++y) {
        const int32_t shift = drift * (canvas.height - 1 - y);
        for (int32_t x = 0; x < canvas.width; ++x)
            out.at(x + shift, y) = canvas.at(x, y);
    }
    return out;
}

TEST(PostnetDecoder, ReadsEachCodeSizeBothWaysUp)
{
    const struct {
        const char* digits;
        const char* expected;
    } codes[] = {
        {"12345", "12345 30"},
        {"123456789", "123456789 50"},
        {"12345678901", "12345678901 60"},
    };
    for (const auto& code : codes) {
        GreyCanvas canvas = drawModules(zintRows("POSTNET", code.digits), postnetDrawing(2));
        EXPECT_EQ(decodePostnet(canvas), code.expected);
        turnCanvasUpsideDown(canvas);
        EXPECT_EQ(decodePostnet(canvas), code.expected) << "upside down";
    }
}

TEST(PostnetDecoder, MissingShortBarsFollowFromThePitch)
{
    std::vector<std::string> rows = zintRows("POSTNET", "12345678901");
    // Bars are one module wide and one module apart; lose four short ones.
    int32_t lost = 0;
    for (size_t m = 20; m < rows[1].size() && lost < 4; m += 2) {
        if (rows[0][m] == '0') {
            rows[1][m] = '0';
            ++lost;
            m += 10;
        }
    }
    ASSERT_EQ(lost, 4);
    EXPECT_EQ(decodePostnet(drawModules(rows, postnetDrawing(2))), "12345678901 60");
}

TEST(PostnetDecoder, FollowsBarsThatDriftOneColumnARow)
{
    // Bars and gaps 4 pixels wide. Stored row 8 crosses every bar: tall bars are 22 rows high and
    // short ones 10; bars drifting two columns a row are lost after a row or two.
    const GreyCanvas canvas = drawModules(zintRows("POSTNET", "12345"), postnetDrawing(4));
    EXPECT_EQ(decodePostnet(skewed(canvas, 1)), "12345 30");
    for (const int32_t drift : {1, 2}) {
        const OwnedPicture picture = pictureOfCanvas(skewed(canvas, drift), 1);
        PostnetBars bars;
        PostnetBarExtents extents;
        ASSERT_TRUE(MeasureRowBarHeights(picture.bitmap(), bars, 8, extents));
        ASSERT_EQ(bars.count, 32);
        const int32_t tallest = *std::max_element(bars.heights.begin(), bars.heights.begin() + 32);
        if (drift == 1)
            EXPECT_EQ(tallest, 22);
        else
            EXPECT_LT(tallest, 5);
    }
}

// The heights counted for the whole picture at once are those that following each bar gives, on
// ragged random bars in 1- and 8-bit pictures, edge columns included.
TEST(PostnetDecoder, CountedHeightsEqualFollowedOnes)
{
    std::mt19937 random(4242);
    for (int32_t round = 0; round < 20; ++round) {
        GreyCanvas canvas;
        canvas.width = std::uniform_int_distribution<int32_t>(3, 120)(random);
        canvas.height = std::uniform_int_distribution<int32_t>(2, 40)(random);
        for (int32_t k = 0; k < canvas.width * canvas.height; ++k)
            canvas.pixels.push_back(random() % 3 == 0 ? 255 : 0);
        for (const int32_t depth : {1, 8}) {
            const OwnedPicture picture = pictureOfCanvas(canvas, depth);
            for (int32_t row = 0; row < canvas.height; ++row) {
                PostnetBars followed;
                PostnetBarExtents none;
                none.tried = true;
                PostnetBars counted;
                PostnetBarExtents extents;
                extents.tried = true;
                ASSERT_TRUE(extents.make(picture.bitmap()));
                const bool enough = MeasureRowBarHeights(picture.bitmap(), followed, row, none);
                ASSERT_EQ(MeasureRowBarHeights(picture.bitmap(), counted, row, extents), enough);
                if (!enough)
                    continue;
                ASSERT_EQ(counted.count, followed.count);
                // The bars are the row's dark runs, found a word of pixels at a time.
                std::vector<int32_t> starts;
                const int32_t y = canvas.height - 1 - row;
                for (int32_t x = 0; x < canvas.width; ++x) {
                    if (canvas.at(x, y) == 0 && (x == 0 || canvas.at(x - 1, y) != 0))
                        starts.push_back(x);
                }
                starts.resize(std::min<size_t>(starts.size(), kMaxBarcodeRuns));
                ASSERT_EQ(
                    std::vector<int32_t>(counted.columns.begin(), counted.columns.begin() + counted.count), starts);
                for (int32_t k = 0; k < counted.count; ++k)
                    ASSERT_EQ(counted.heights[k], followed.heights[k]) << "round " << round << " row " << row;
            }
        }
    }
}

TEST(PostnetDecoder, ReadingOfASingleRowIsNotTrusted)
{
    // Bars standing on the bottom row of the picture, and a line at the left edge from the second
    // row up: it spoils every row but the first, which alone reads the code.
    SymbolDrawing drawing = postnetDrawing(2);
    drawing.margin = 0;
    GreyCanvas canvas = drawModules(zintRows("POSTNET", "12345"), drawing);
    ASSERT_EQ(decodePostnet(canvas), "12345 30");
    for (int32_t y = 0; y + 1 < canvas.height; ++y)
        canvas.at(0, y) = 0;
    EXPECT_EQ(decodePostnet(canvas), "(none)");
    const OwnedPicture picture = pictureOfCanvas(canvas, 1);
    BarcodeResult result {};
    EXPECT_FALSE(BarcodeScanImage(picture.bitmap(), result, kBarcodeAllSymbologies));
}

TEST(PostnetDecoder, TwoPassesThatAgreeOutweighTheThird)
{
    // Three codes stacked: the bottom and top ones agree (passes 1 and 2); the middle one, which
    // pass 3 reads, differs.
    const GreyCanvas outer = drawModules(zintRows("POSTNET", "12345"), postnetDrawing(2));
    const GreyCanvas middle = drawModules(zintRows("POSTNET", "67890"), postnetDrawing(2));
    GreyCanvas stacked;
    stacked.width = outer.width;
    stacked.height = 2 * outer.height + middle.height;
    for (const GreyCanvas* part : {&outer, &middle, &outer})
        stacked.pixels.insert(stacked.pixels.end(), part->pixels.begin(), part->pixels.end());
    EXPECT_EQ(decodePostnet(stacked), "12345 30");
}

} // namespace

namespace {

TEST(PostnetDecoder, TallBarsTooCloseForTheirPlacesGiveNoReading)
{
    // 14 tall bars two columns apart span 26 columns, fewer than the 31 places between the frame
    // bars of a 32-bar code: the pitch would be 0.
    PostnetBars bars;
    bars.count = 20;
    for (int32_t k = 0; k < bars.count; ++k) {
        bars.columns[k] = 2 * k;
        bars.heights[k] = k < 14 ? 20 : 4;
    }
    bool crossedFewBars = false;
    EXPECT_FALSE(RegularizePostnetBars(bars, crossedFewBars));
}

// The code's module rows with more rows' worth of print after it: the text, light modules first.
std::vector<std::string> withPrintAfter(std::vector<std::string> rows, const std::string& tall, const std::string& all)
{
    rows.front() += tall;
    rows.back() += all;
    return rows;
}

TEST(PostnetDecoder, ACodeWithBarsGoingOnBesideItIsAPieceOfALongerOne)
{
    const std::vector<std::string> rows = zintRows("POSTNET", "12345");
    ASSERT_EQ(rows.size(), 2u);
    const struct {
        const char* tall;
        const char* all;
        const char* expected;
    } cases[] = {
        // A tall or a short bar at the next place: the rows cross the end of a longer code.
        {"01", "01", "(none)"},
        {"00", "01", "(none)"},
        // A mark three modules away, as printed text beside the code's lower part, is not a bar
        // of it.
        {"0000", "0001", "12345 30"},
    };
    for (const auto& c : cases) {
        GreyCanvas canvas = drawModules(withPrintAfter(rows, c.tall, c.all), postnetDrawing(2));
        EXPECT_EQ(decodePostnet(canvas), c.expected) << c.all;
        turnCanvasUpsideDown(canvas);
        EXPECT_EQ(decodePostnet(canvas), c.expected) << c.all << " upside down";
    }
}

} // namespace
