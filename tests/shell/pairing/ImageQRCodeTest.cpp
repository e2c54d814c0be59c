/*
 * Reads generated QR codes back with ZXing to prove that text, size and error correction level
 * come out as expected, and checks that text which cannot be encoded yields a null image.
 */
#include "shell/pairing/ImageQRCode.h"

#include <gtest/gtest.h>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace {

// What ZXing reads in the picture, with the error correction level; empty when it finds no QR code.
std::pair<QString, QString> decode(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The view only borrows the pixels, so gray must outlive the read. The row stride is passed
    // because QImage pads rows to four bytes: a width of 301 would take 304.
    const ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    const ZXing::Result result
        = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    if (!result.isValid())
        return {};
    return {QString::fromStdString(result.text()), QString::fromStdString(result.ecLevel())};
}

TEST(ImageQRCodeTest, EncodesTheTextIntoA300PixelSquareThatReadsBack)
{
    // The last text is not ASCII, so it also covers UTF-8 in both directions.
    for (const QString& text : {QStringLiteral("aitq://?device_id=LM0012345&ver=3&platform=Mac"),
             QStringLiteral("https://ai.example/redirect/appStore?connectionId=hub-connection-1"),
             QStringLiteral("語音輸入 ✓")}) {
        SCOPED_TRACE(text.toStdString());
        const QImage image = ImageQRCode::generateQRCodeFromString(text);
        ASSERT_EQ(image.size(), QSize(ImageQRCode::kImageSize, ImageQRCode::kImageSize));
        EXPECT_EQ(decode(image), std::make_pair(text, QStringLiteral("Q")));
    }
}

TEST(ImageQRCodeTest, TextsThatCannotBeEncodedGiveNoImage)
{
    EXPECT_TRUE(ImageQRCode::generateQRCodeFromString(QString()).isNull());
    EXPECT_TRUE(ImageQRCode::generateQRCodeFromString(QString(4000, u'x')).isNull()); // beyond version 40 at level Q
}

} // namespace
