// The facade over the engine as start-up installs it: the interpolation flag of the phrase
// operations reaches the engine. A Turkish line drawn at test time in the held-out font, as a colour
// picture, is read with the flag and without it: with it small text is read at twice its size,
// without it at its own size, where letters of 12 pixels are too small to read. And the page entry,
// which reads its picture grey, reads a colour page in either pixel order as the engine reads the
// page's 32-bit copy.

#include "ocr/interface/EngineRecognitionEntries.h"
#include "foundation/image/ImageAdditions.h"
#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/interface/CXOCRController.h"
#include "ocr/interface/OcrEngineSetup.h"
#include "ocr/interface/OcrImagePixels.h"
#include "tests/ocr/lines/TextPage.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr uint32_t kTurkish = 0x10;
const QString kLine = QStringLiteral("Pijamalı hasta yağız şoföre");

struct DrawnLine {
    QImage image;
    QRect ink;
};

std::optional<DrawnLine> drawLine(int pixelSize)
{
    const std::unique_ptr<FontFace> face = OpenHeldOutFont();
    if (face == nullptr)
        return std::nullopt;
    const QList<uint> units = kLine.toUcs4();
    TextPage page(*face, pixelSize * static_cast<int32_t>(units.size()), pixelSize * 3);
    const LineBoxRecord box = page.addText(std::u32string(units.begin(), units.end()), pixelSize, pixelSize, pixelSize);
    return DrawnLine {ImageAdditions::imageWithBitmapPTR(&page.image()).convertToFormat(QImage::Format_RGB32),
        QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom))};
}

// Strict: one less the edit distance over the expected length (a look-alike is an error), spaces
// left out (they belong to no phrase).
double accuracyOf(const std::optional<QList<CXPhraseInfo>>& phrases)
{
    QString read;
    for (const CXPhraseInfo& phrase : phrases.value_or(QList<CXPhraseInfo>()))
        read += phrase.phraseString;
    read.remove(u' ');
    const QString expected = QString(kLine).remove(u' ');
    std::vector<qsizetype> row(static_cast<size_t>(read.size()) + 1);
    std::iota(row.begin(), row.end(), qsizetype {0});
    for (qsizetype i = 1; i <= expected.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= read.size(); ++j) {
            const qsizetype above = row[static_cast<size_t>(j)];
            row[static_cast<size_t>(j)] = std::min(
                {above + 1, row[static_cast<size_t>(j) - 1] + 1, diagonal + (expected[i - 1] == read[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    const qsizetype errors = std::min(row.back(), expected.size());
    return 1.0 - static_cast<double>(errors) / static_cast<double>(expected.size());
}

TEST(EngineRecognitionEntries, SmallTextIsReadAtTwiceItsSizeOnlyWithTheInterpolationFlag)
{
    const auto line = drawLine(12);
    SKIP_UNLESS_INSTALLED(line.has_value(), "fonts-liberation2");
    installOcrEngine();
    CXOCRController& facade = CXOCRController::sharedInstance();
    const QPointF from(line->ink.left() + 1, line->ink.center().y());
    const QPointF to(line->ink.right() - 1, line->ink.center().y());
    for (const int32_t interpolation : {1, 0}) {
        const double wholeImage
            = accuracyOf(CXOCRController::recogPhraseWithImage(line->image, kTurkish, interpolation));
        const double betweenPoints = accuracyOf(
            facade.recognizePhraseWithImage(line->image, from, to, kTurkish, interpolation, nullptr, nullptr));
        RecordProperty("whole_image_12px_interpolation_" + std::to_string(interpolation), std::to_string(wholeImage));
        RecordProperty(
            "between_points_12px_interpolation_" + std::to_string(interpolation), std::to_string(betweenPoints));
        if (interpolation > 0) {
            EXPECT_GE(wholeImage, 0.9);
            EXPECT_GE(betweenPoints, 0.9);
        } else {
            EXPECT_LE(wholeImage, 0.5) << "read at its own size";
            EXPECT_LE(betweenPoints, 0.5) << "read at its own size";
        }
    }
}

TEST(EngineRecognitionEntries, TheLineHeightAtAPointIsTheDoubledPicturesWithTheInterpolationFlag)
{
    const auto line = drawLine(20);
    SKIP_UNLESS_INSTALLED(line.has_value(), "fonts-liberation2");
    installOcrEngine();
    CXOCRController& facade = CXOCRController::sharedInstance();
    // A point inside the second word, no second point.
    const QPointF point(line->ink.left() + line->ink.width() / 2, line->ink.center().y());
    qint64 doubled = 0, own = 0;
    ASSERT_TRUE(facade.recognizePhraseWithImage(line->image, point, QPointF(), kTurkish, 1, &doubled, nullptr));
    ASSERT_TRUE(facade.recognizePhraseWithImage(line->image, point, QPointF(), kTurkish, 0, &own, nullptr));
    ASSERT_GT(own, 0);
    EXPECT_NEAR(static_cast<double>(doubled), 2.0 * static_cast<double>(own), 2.0);
}

// Three lines of olive ink on sky-blue paper: weighed with red and blue in each other's place, ink and
// paper come out the same grey (140; 114 and 180 rightly weighed), and the page reads blank.
QImage colourPage()
{
    const std::unique_ptr<FontFace> face = OpenHeldOutFont();
    if (face == nullptr)
        return {};
    TextPage page(*face, 640, 240);
    for (int line = 0; line < 3; ++line) {
        const QList<uint> units = kLine.toUcs4();
        page.addText(std::u32string(units.begin(), units.end()), 28, 20, 20 + 70 * line);
    }
    QImage image = ImageAdditions::imageWithBitmapPTR(&page.image()).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qGray(row[x]) < 128 ? qRgb(140, 170, 5) : qRgb(40, 170, 255);
    }
    return image;
}

std::vector<uint16_t> pageModelOf(const OcrRgbaPixels& pixels)
{
    std::vector<uint16_t> model(81925, 0);
    engineRecognitionEntries().contextModel(pixels, kTurkish, model, nullptr, nullptr);
    return model;
}

TEST(EngineRecognitionEntries, ThePageEntryReadsEitherPixelOrderAsTheEngineReadsThe32BitPage)
{
    const QImage page = colourPage();
    SKIP_UNLESS_INSTALLED(!page.isNull(), "fonts-liberation2");
    installOcrEngine();
    // The engine's own 32-bit picture: blue first, the bottom row first.
    const QImage bottomUp = page.mirrored(false, true);
    std::vector<int16_t> expected(81925, 0);
    const PixelImage engineCopy {bottomUp.width(), bottomUp.height(), 32, bottomUp.constBits()};
    ASSERT_EQ(OcrContextModelFromPixels(engineCopy, kTurkish, expected), 0);
    ASSERT_GE(expected[0], 1) << "no block read";
    const std::vector<uint16_t> engineModel(expected.begin(), expected.end());

    const auto asTheyLie = OcrImagePixels::asTheyLie(page);
    ASSERT_TRUE(asTheyLie);
    EXPECT_EQ(asTheyLie->pixels().order, OcrPixelOrder::BgraTopDown);
    EXPECT_EQ(asTheyLie->pixels().rgba.data(), page.constBits()) << "a 32-bit page is not copied";
    EXPECT_EQ(pageModelOf(asTheyLie->pixels()), engineModel);

    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        const auto rgba = OcrImagePixels::of(page.convertToFormat(format));
        ASSERT_TRUE(rgba);
        EXPECT_EQ(rgba->pixels().order, OcrPixelOrder::RgbaBottomUp);
        EXPECT_EQ(pageModelOf(rgba->pixels()), engineModel) << "format " << format;
    }
}

} // namespace
