// The barcode entry point over zint's symbols drawn as engine pictures: the text widened to 16-bit
// units and ended by 0, nothing read from a blank picture, and an output too small for the text.

#include "ocr/entry/glimmet/BarcodeEntry.h"
#include "ocr/image/barcode/BarcodeRecords.h"
#include "tests/ocr/image/barcode/SymbolPictures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

std::u16string textOf(const std::array<char16_t, 256>& output)
{
    return std::u16string(output.data());
}

TEST(BarcodeEntry, ReadsThirteenDigitsAsThirteenUnits)
{
    const OwnedPicture picture = pictureOfCanvas(drawModules(zintRows("EANX", "590123412345"), drawingAt(3)), 24);
    std::array<char16_t, 256> output {};
    output.fill(u'#');
    ASSERT_EQ(OcrRecognizeBarcode(picture.bitmap().header, kBarcodeAllSymbologies, output), 1);
    EXPECT_EQ(textOf(output), u"5901234123457");
    // The symbology left out of the mask is not read.
    EXPECT_EQ(OcrRecognizeBarcode(picture.bitmap().header, kBarcodeCode128, output), 0);
}

TEST(BarcodeEntry, NothingReadAnswersZero)
{
    GreyCanvas blank;
    blank.width = 120;
    blank.height = 40;
    blank.pixels.assign(120 * 40, 255);
    const OwnedPicture picture = pictureOfCanvas(blank, 8);
    std::array<char16_t, 256> output {};
    EXPECT_EQ(OcrRecognizeBarcode(picture.bitmap().header, kBarcodeAllSymbologies, output), 0);
    EXPECT_EQ(OcrRecognizeBarcode(nullptr, kBarcodeAllSymbologies, output), 0);
}

TEST(BarcodeEntry, AnOutputTooSmallForTheTextIsLeftAlone)
{
    const OwnedPicture picture = pictureOfCanvas(drawModules(zintRows("CODE128", "HELLO-42"), drawingAt(3)), 8);
    std::array<char16_t, 8> small {};
    small.fill(u'#');
    EXPECT_EQ(OcrRecognizeBarcode(picture.bitmap().header, kBarcodeAllSymbologies, small), 0);
    EXPECT_EQ(small[0], u'#');
    std::array<char16_t, 9> exact {};
    EXPECT_EQ(OcrRecognizeBarcode(picture.bitmap().header, kBarcodeAllSymbologies, exact), 1);
    EXPECT_EQ(std::u16string(exact.data()), u"HELLO-42");
}

} // namespace
