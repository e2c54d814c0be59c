#include "ocr/image/barcode/BarcodeScan.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/barcode/BarcodeMultiScan.h"
#include "ocr/image/barcode/BarcodePicture.h"
#include "tests/ocr/image/barcode/SymbolPictures.h"
#include "tests/ocr/image/barcode/ZintRuns.h"
#include "tools/barcode_corpus/CanvasDegradations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace {

struct ScanCase {
    const char* name;
    std::vector<std::string> rows;
    bool postnet;
    const char* expected;
};

std::vector<ScanCase> scanCases()
{
    return {
        {"Code128", zintRows("CODE128", "Lorimel-2024"), false, "Lorimel-2024"},
        {"Ean13", zintRows("EANX", "590123412345"), false, "5901234123457"},
        // The add-on is not part of the article number; a UPC-A keeps its 12 digits.
        {"Ean13FiveDigitAddOn", zintRows("EANX", "590123412345+52495"), false, "5901234123457"},
        {"UpcAWithTwoDigitAddOn", zintRows("EANX", "003600029145+12"), false, "036000291452"},
        {"Ean8", zintRows("EANX", "9638507"), false, "96385074"},
        {"UpcE", zintRows("UPCE", "0123456"), false, "01234565"},
        {"Code93", zintRows("CODE93", "LORIMEL 93"), false, "LORIMEL 93"},
        {"Code39", zintRows("CODE39", "LORIMEL-39"), false, "LORIMEL-39"},
        {"Industrial2of5", zintRows("C25IND", "20240517"), false, "20240517"},
        {"Interleaved2of5", zintRows("C25INTER", "20240517"), false, "20240517"},
        {"Codabar", zintRows("CODABAR", "A1234B"), false, "A1234B"},
        {"Matrix2of5", matrixTwoToOneRows("20240517"), false, "20240517"},
        {"Postnet", zintRows("POSTNET", "12345678901"), true, "12345678901"},
    };
}

std::string scan(const BitmapPTR& picture, BarcodeSymbologyMask mask = kBarcodeAllSymbologies)
{
    BarcodeResult result {};
    if (!BarcodeScanImage(picture, result, mask))
        return "(none)";
    return textOf(result.text);
}

TEST(BarcodeScan, ReadsEverySymbologyAtEveryDepthBothWaysUp)
{
    for (const ScanCase& symbol : scanCases()) {
        for (int32_t pixels = 2; pixels <= 4; ++pixels) {
            const SymbolDrawing drawing = symbol.postnet ? postnetDrawing(pixels) : drawingAt(pixels);
            GreyCanvas canvas = drawModules(symbol.rows, drawing);
            for (const bool upsideDown : {false, true}) {
                if (upsideDown)
                    turnCanvasUpsideDown(canvas);
                for (const int32_t depth : {1, 8, 24, 32}) {
                    const OwnedPicture picture = pictureOfCanvas(canvas, depth);
                    EXPECT_EQ(scan(picture.bitmap()), symbol.expected)
                        << symbol.name << " at " << pixels << " pixels, depth " << depth
                        << (upsideDown ? ", upside down" : "");
                }
            }
        }
    }
}

TEST(BarcodeScan, ReadsBlurredAndNoisyGreyPictures)
{
    for (const ScanCase& symbol : scanCases()) {
        for (int32_t pixels = 3; pixels <= 4; ++pixels) {
            GreyCanvas canvas = drawModules(symbol.rows, symbol.postnet ? postnetDrawing(pixels) : drawingAt(pixels));
            blurCanvas(canvas);
            addCanvasNoise(canvas, 30, 7);
            const OwnedPicture picture = pictureOfCanvas(canvas, 8);
            EXPECT_EQ(scan(picture.bitmap()), symbol.expected) << symbol.name << " at " << pixels << " pixels";
        }
    }
}

// The threshold and the two-level picture worked out pixel by pixel in the plainest way, against
// the prepared picture, whose sums run over whole blocks of rows and whose colour rows are
// converted many pixels at a time: odd widths (padding at every row's end), widths past 1,440
// (neighbours two pixels apart), sharp and soft pictures, grey and colour.
TEST(BarcodePicture, PreparedPicturesFollowTheThresholdPixelByPixel)
{
    struct Size {
        int32_t width;
        int32_t height;
    };
    uint32_t seed = 2024;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (const Size size : {Size {1, 1}, Size {3, 2}, Size {17, 5}, Size {33, 9}, Size {1441, 3}, Size {2883, 4}}) {
        for (const int32_t depth : {8, 24, 32}) {
            for (const int32_t spread : {256, 5}) {
                GreyCanvas canvas;
                canvas.width = size.width;
                canvas.height = size.height;
                for (int32_t k = 0; k < size.width * size.height; ++k)
                    canvas.pixels.push_back(static_cast<uint8_t>(
                        100 + static_cast<int32_t>(next() % spread) - spread / 2 + (spread == 256 ? 28 : 0)));
                const OwnedPicture picture = pictureOfCanvas(canvas, depth);
                const BitmapPTR& source = picture.bitmap();
                const int64_t stride = dibStride(size.width, depth);
                std::vector<int32_t> grey;
                for (int32_t r = 0; r < size.height; ++r) {
                    for (int32_t x = 0; x < size.width; ++x) {
                        uint8_t* pixel = source.bits + r * stride + x * (depth / 8);
                        if (depth == 8) {
                            grey.push_back(pixel[0]);
                            continue;
                        }
                        // Colour pixels get channels of their own, each near the canvas grey.
                        for (int32_t c = 0; c < 3; ++c)
                            pixel[c] = static_cast<uint8_t>(
                                std::clamp(pixel[c] + static_cast<int32_t>(next() % 9) - 4, 0, 255));
                        grey.push_back((15 * pixel[0] + 75 * pixel[1] + 38 * pixel[2]) >> 7);
                    }
                }
                const auto g = [&](int32_t r, int32_t x) { return grey[static_cast<size_t>(r * size.width + x)]; };
                const int64_t pixels = int64_t {size.width} * size.height;
                int64_t sum = 0;
                for (const int32_t value : grey)
                    sum += value;
                const int64_t mean = sum / pixels;
                int64_t spreadSum = 0;
                for (const int32_t value : grey)
                    spreadSum += std::abs(value - mean);
                const int64_t deviation = spreadSum / pixels;
                const int32_t d = size.width / 1440 + 1;
                int64_t gradientSum = 0;
                for (int32_t r = d; r < size.height; ++r) {
                    for (int32_t x = d; x < size.width; ++x)
                        gradientSum += std::abs(g(r, x) - g(r - d, x)) + std::abs(g(r, x) - g(r, x - d));
                }
                const int64_t gradient = gradientSum / pixels;
                int64_t t = mean * (deviation - 128);
                t = gradient >= 11 ? t / 512 : (t / 128) / (14 - gradient);
                const auto threshold = static_cast<int32_t>(mean + t);

                BarcodePicture prepared;
                ASSERT_TRUE(prepared.prepare(source));
                const std::string name = std::to_string(size.width) + " x " + std::to_string(size.height) + " at "
                    + std::to_string(depth) + " bits, spread " + std::to_string(spread);
                EXPECT_EQ(prepared.threshold(), threshold) << name;
                const BarcodePixels out = prepared.pixels();
                int32_t wrong = 0;
                for (int32_t r = 0; r < size.height; ++r) {
                    for (int32_t x = 0; x < size.width; ++x)
                        wrong += out.row(r)[x] != (g(r, x) > threshold ? 255 : 0);
                }
                EXPECT_EQ(wrong, 0) << name;
            }
        }
    }
}

TEST(BarcodeScan, ThresholdFollowsALowContrastPicture)
{
    SymbolDrawing drawing = drawingAt(3);
    drawing.dark = 110;
    drawing.light = 170;
    const OwnedPicture picture = pictureOfCanvas(drawModules(zintRows("CODE128", "Lorimel"), drawing), 24);
    EXPECT_EQ(scan(picture.bitmap()), "Lorimel");
}

TEST(BarcodeScan, SymbolOnlyOneRowHighIsReadInTheFirstPassAlone)
{
    SymbolDrawing drawing = drawingAt(3);
    drawing.rowHeight = 1;
    drawing.margin = 6;
    const OwnedPicture picture = pictureOfCanvas(drawModules(zintRows("CODE39", "LORIMEL"), drawing), 1);
    EXPECT_EQ(scan(picture.bitmap()), "LORIMEL");
}

// Interleaved 2 of 5 with short bars, turned: a row leaves the bars through their top or bottom
// before the code ends, and the light beyond looks like a quiet zone. The bars are too short for
// the rows four away to show them going on farther, and two rows of the sweeps read the same piece;
// in the fifth case only the full reading's bottom-up pass reads a piece, and another pass a
// different one. In the sixth the row two away stops a wide space short of where it leaves the
// bars; in the seventh the rows beside both reach the code's end, as far as each other, farther
// than print beside a code reaches. In the last two, at five pixels a module, the row two away ends
// at the same bar as the read row (a wide space follows it), and only the rows four and six away go
// on, each farther. Neither scan may give a piece of the code.
TEST(BarcodeScan, ShortTurnedCodesGiveNoPieceToEitherScan)
{
    struct TurnedCase {
        const char* digits;
        double modulePixels;
        double ratio;
        double barModules;
        double degrees;
    };
    for (const auto& [digits, pixels, ratio, barModules, degrees] : {TurnedCase {"123456789012", 4, 3, 8, 7},
             TurnedCase {"123456789012", 4, 2.5, 12, -7}, TurnedCase {"123456789012", 3, 2.5, 8, 7},
             TurnedCase {"123456789012", 4, 3, 10, -7}, TurnedCase {"123456789012", 1.5, 3, 12, 5},
             TurnedCase {"98765432101234", 4, 3, 12, 7}, TurnedCase {"123456789012", 2, 3, 5, 2.5},
             TurnedCase {"123456789012", 5, 3, 6, 7}, TurnedCase {"123456789012", 5, 3, 6, -7}}) {
        const std::vector<std::string> rows = zintRows("C25INTER", digits);
        SymbolDrawing drawing;
        drawing.modulePixels = pixels;
        drawing.wideRatio = ratio;
        drawing.rowHeight = static_cast<int32_t>(std::lround(barModules * pixels));
        const OwnedPicture picture = pictureOfCanvas(rotatedCanvas(drawModules(rows, drawing), degrees), 8);
        const std::string name = std::to_string(pixels) + "px " + std::to_string(barModules) + " modules high "
            + std::to_string(degrees) + " degrees";
        const std::string single = scan(picture.bitmap());
        EXPECT_TRUE(single == digits || single == "(none)") << name << ": " << single;
        std::string text;
        ScanImageForBarcodes(picture.bitmap(), text, kBarcodeAllSymbologies);
        EXPECT_TRUE(text == digits || text.empty()) << name << ": " << text;
    }
}

// A POSTNET turned a little at a pixel and a half a module: the rows cross the short bars at any
// height, or pass above them, and this code read the other way round passes its check digit too.
// The end the short bars share with the tall ones tells the way up.
TEST(BarcodeScan, TurnedPostnetIsReadTheRightWayUp)
{
    SymbolDrawing drawing;
    drawing.modulePixels = 1.5;
    drawing.rowHeights = {9, 8};
    for (const auto& [degrees, upsideDown] : {std::pair {2.5, false}, std::pair {-2.5, true}, std::pair {0.0, true}}) {
        GreyCanvas canvas = rotatedCanvas(drawModules(zintRows("POSTNET", "98765432109"), drawing), degrees);
        if (upsideDown)
            turnCanvasUpsideDown(canvas);
        EXPECT_EQ(scan(pictureOfCanvas(canvas, 8).bitmap()), "98765432109") << degrees << " " << upsideDown;
    }
}

// The canvas at the top of a page 400 rows taller: the first look's rows around the middle see
// nothing of it.
GreyCanvas onTallPage(GreyCanvas canvas)
{
    canvas.pixels.resize(canvas.pixels.size() + static_cast<size_t>(canvas.width) * 400, 255);
    canvas.height += 400;
    return canvas;
}

bool settledByTheFirstLook(const OwnedPicture& picture)
{
    BarcodeResult result {};
    return LookAtBarcodeRows(picture.bitmap(), result, kBarcodeAllSymbologies);
}

TEST(BarcodeScan, WhereThePassesReadNothingTheMultiScanWayReads)
{
    // Light falling to 40% across the picture darkens the far quiet zone under the threshold, so
    // that no row of the passes has light beside the symbol's last bar; the lower threshold of the
    // second sweep gives it back.
    for (const bool fromLeft : {true, false}) {
        GreyCanvas canvas = onTallPage(drawModules(zintRows("EANX", "5512345"), drawingAt(3)));
        lightUnevenly(canvas, 0.4, fromLeft);
        const OwnedPicture picture = pictureOfCanvas(canvas, 8);
        EXPECT_FALSE(settledByTheFirstLook(picture));
        EXPECT_EQ(scan(picture.bitmap()), "55123457") << fromLeft;
    }
    // Digits printed three modules beside the bars leave rows across them without quiet zones;
    // the rows above them read.
    SymbolDrawing withText = drawingAt(2);
    withText.textGapModules = 3;
    const OwnedPicture picture = pictureOfCanvas(onTallPage(drawModules(zintRows("UPCE", "0123456"), withText)), 8);
    EXPECT_FALSE(settledByTheFirstLook(picture));
    EXPECT_EQ(scan(picture.bitmap()), "01234565");
}

TEST(BarcodeScan, TheFirstLookSettlesWhatItsRowsReadAndLeavesTheRestToTheFullReading)
{
    const auto look = [](const BitmapPTR& picture) {
        BarcodeResult result {};
        std::memset(result.text.data(), 'x', result.text.size());
        const bool settled = LookAtBarcodeRows(picture, result, kBarcodeAllSymbologies);
        EXPECT_EQ(settled, result.text[0] != 'x');
        return settled ? textOf(result.text) : "(left)";
    };
    // A checked symbology settles on its first row, one without a check character once a second
    // row reads the same, at every depth; the full reading gives the same text.
    for (const int32_t depth : {1, 8, 24, 32}) {
        for (const auto& [type, data] : {std::pair {"CODE128", "Lorimel-2024"}, {"CODE39", "LORIMEL-39"}}) {
            const OwnedPicture picture = pictureOfCanvas(drawModules(zintRows(type, data), drawingAt(2)), depth);
            EXPECT_EQ(look(picture.bitmap()), data) << type << " at " << depth << " bits";
            EXPECT_EQ(scan(picture.bitmap()), data) << type << " at " << depth << " bits";
        }
    }
    // At 1.4 pixels a module one grey level loses narrow spaces; the row's greys keep them. Code 39
    // at 2:1 then shows its bars on an even pitch, as POSTNET does, which must not end the look.
    for (const auto& [type, data] :
        {std::pair {"CODE128", "Lorimel-2024"}, {"EANX", "590123412345"}, {"CODE39", "LORIMEL-39"}}) {
        SymbolDrawing thinModules = drawingAt(2);
        thinModules.modulePixels = 1.4;
        thinModules.wideRatio = 2;
        const OwnedPicture picture = pictureOfCanvas(drawModules(zintRows(type, data), thinModules), 8);
        EXPECT_NE(look(picture.bitmap()), "(left)") << type;
        EXPECT_EQ(look(picture.bitmap()), scan(picture.bitmap())) << type;
    }
    // Light falling to 20% across the print, sharp or defocused and noisy: the middle of the row's
    // extremes lies above the spaces on its dark side; each stretch of bars is made two-level at
    // the middle of the greys around it.
    for (const bool fromLeft : {true, false}) {
        GreyCanvas sharp = drawModules(zintRows("CODE128", "Lorimel-2024"), drawingAt(3));
        lightUnevenly(sharp, 0.2, fromLeft);
        EXPECT_EQ(look(pictureOfCanvas(sharp, 8).bitmap()), "Lorimel-2024") << fromLeft;
        GreyCanvas soft = drawModules(zintRows("EANX", "5512345"), drawingAt(3));
        gaussianBlurCanvas(soft, 1);
        lightUnevenly(soft, 0.2, fromLeft);
        addCanvasNoise(soft, 10, 7);
        EXPECT_EQ(look(pictureOfCanvas(soft, 8).bitmap()), "55123457") << fromLeft;
    }
    // Blurred twice at two pixels a module with noise of +-50: every row's bars are broken, while
    // the mean greys of a band of rows keep them. Code 39 settles where two bands read the same.
    for (const auto& [type, data] : {std::pair {"CODE128", "Lorimel-2024"}, {"CODE39", "LORIMEL-39"}}) {
        SymbolDrawing tall = drawingAt(2);
        tall.rowHeight = 100;
        GreyCanvas noisy = drawModules(zintRows(type, data), tall);
        blurCanvas(noisy);
        blurCanvas(noisy);
        addCanvasNoise(noisy, 50, 11);
        const OwnedPicture picture = pictureOfCanvas(noisy, 24);
        EXPECT_EQ(look(picture.bitmap()), data) << type;
    }
    // Defocused by half a module: the narrow bars stay lighter than the middle of the extremes
    // around them, and their edges between extremes move; a band's mean grey keeps them.
    for (const auto& [type, data, pixels, expected] :
        {std::tuple {"CODE93", "TEST.2024", 2, "TEST.2024"}, std::tuple {"EANX", "9638507", 3, "96385074"}}) {
        GreyCanvas soft = drawModules(zintRows(type, data), drawingAt(pixels));
        gaussianBlurCanvas(soft, pixels / 2.0);
        EXPECT_EQ(look(pictureOfCanvas(soft, 8).bitmap()), expected) << type;
    }
    // A symbol one row high gives no second row: the Code 39 reading is left to the full reading.
    SymbolDrawing oneRow = drawingAt(3);
    oneRow.rowHeight = 1;
    oneRow.margin = 6;
    const OwnedPicture thin = pictureOfCanvas(drawModules(zintRows("CODE39", "LORIMEL"), oneRow), 8);
    EXPECT_EQ(look(thin.bitmap()), "(left)");
    EXPECT_EQ(scan(thin.bitmap()), "LORIMEL");
    // A symbol at the top of a tall page lies outside the rows around the middle.
    const OwnedPicture tall = pictureOfCanvas(onTallPage(drawModules(zintRows("EANX", "9638507"), drawingAt(2))), 8);
    EXPECT_EQ(look(tall.bitmap()), "(left)");
    EXPECT_EQ(scan(tall.bitmap()), "96385074");
    // POSTNET is read over the whole picture, not from a row's runs.
    const OwnedPicture postnet = pictureOfCanvas(drawModules(zintRows("POSTNET", "12345678901"), drawingAt(3)), 8);
    EXPECT_EQ(look(postnet.bitmap()), "(left)");
    EXPECT_EQ(scan(postnet.bitmap()), "12345678901");
    // A picture the scan refuses is refused here too.
    BarcodeResult result {};
    EXPECT_FALSE(LookAtBarcodeRows(BitmapPTR {}, result, kBarcodeAllSymbologies));
}

TEST(BarcodeScan, OnlyTheDecodersOfTheMaskRead)
{
    const OwnedPicture picture = pictureOfCanvas(drawModules(zintRows("CODE39", "LORIMEL"), drawingAt(3)), 1);
    EXPECT_EQ(scan(picture.bitmap(), kBarcodeCode39), "LORIMEL");
    // Busy rows but nothing read: false, and the text is emptied.
    BarcodeResult result {};
    std::memset(result.text.data(), 'x', result.text.size());
    EXPECT_FALSE(BarcodeScanImage(picture.bitmap(), result, kBarcodeAllSymbologies & ~kBarcodeCode39));
    EXPECT_EQ(result.text[0], '\0');
}

TEST(BarcodeScan, ReadingsLongerThanTheResultAreNotReturned)
{
    const OwnedPicture picture
        = pictureOfCanvas(drawModules(zintRows("CODE128", std::string(40, 'L')), drawingAt(2)), 1);
    EXPECT_EQ(scan(picture.bitmap()), "(none)");
}

TEST(BarcodeScan, PicturesItCannotReadLeaveTheRecordAlone)
{
    BitmapPTR picture;
    for (const int32_t depth : {4, 16}) {
        ASSERT_EQ(AllocDib(picture, 200, 40, depth, 0, 0), 1);
        BarcodeResult result {};
        std::memset(result.text.data(), 'x', result.text.size());
        EXPECT_FALSE(BarcodeScanImage(picture, result, kBarcodeAllSymbologies)) << depth;
        EXPECT_EQ(result.text[0], 'x') << depth;
        ReleaseBitmapPtrBlock(&picture);
    }

    // A blank page: no busy row.
    GreyCanvas blank;
    blank.width = 300;
    blank.height = 50;
    blank.pixels.assign(300 * 50, 255);
    BarcodeResult result {};
    std::memset(result.text.data(), 'x', result.text.size());
    for (const int32_t depth : {1, 8}) {
        const OwnedPicture page = pictureOfCanvas(blank, depth);
        EXPECT_FALSE(BarcodeScanImage(page.bitmap(), result, kBarcodeAllSymbologies));
        EXPECT_EQ(result.text[0], 'x');
    }

    // A symbol whose header claims a top-down (negative) height or no width has no rows to read.
    OwnedPicture symbol = pictureOfCanvas(drawModules(zintRows("CODE39", "LORIMEL"), drawingAt(3)), 8);
    ASSERT_EQ(scan(symbol.bitmap()), "LORIMEL");
    symbol.bitmap().header->height = -symbol.bitmap().header->height;
    EXPECT_FALSE(BarcodeScanImage(symbol.bitmap(), result, kBarcodeAllSymbologies));
    symbol.bitmap().header->height = -symbol.bitmap().header->height;
    symbol.bitmap().header->width = 0;
    EXPECT_FALSE(BarcodeScanImage(symbol.bitmap(), result, kBarcodeAllSymbologies));
    EXPECT_EQ(result.text[0], 'x');
}

} // namespace
