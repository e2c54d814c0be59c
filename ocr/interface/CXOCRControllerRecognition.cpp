// The recognition operations of the facade over pictures in memory: single phrases, phrases at
// points, the page model with its progress notifications, barcodes and line rectangles.

#include "ocr/interface/CXOCRController.h"

#include "foundation/image/ImageAdditions.h"
#include "ocr/entry/glimmet/BarcodeEntry.h"
#include "ocr/entry/glimmet/SinglePhraseEntries.h"
#include "ocr/interface/OcrImagePixels.h"
#include "ocr/interface/OcrResultReaders.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringFormat.h"

#include <QFile>
#include <QSaveFile>

#include <vector>

namespace {

// Result buffers, sized once per call to each entry point's worst case (16-bit units).
constexpr size_t kSinglePhraseUnits = 25600;
// Recognition at one point gets a larger list than recognition between two;
// recognizePhraseWithImage chooses the size together with the entry.
constexpr size_t kPhraseAtPointUnits = 36864;
constexpr size_t kPhrasesBetweenPointsUnits = 25600;
constexpr size_t kPhrasesOfImageUnits = 25600;
constexpr size_t kContextModelUnits = 81925;
constexpr size_t kBarcodeUnits = 256;
constexpr size_t kLineRectUnits = 25600;

// Orientation value for which two of the methods below hand the picture's height to the record
// reader.
constexpr int32_t kVerticalOrientation = 1033;
constexpr int32_t kLastTurnType = 4;
constexpr double kQuarterTurn = 90;

// Describes the pixels without taking them over, so the OcrImagePixels must outlive the engine
// call. The 32 is the number of bits per pixel.
GlimmetPixels glimmetPixelsOf(const OcrImagePixels& image)
{
    const OcrRgbaPixels pixels = image.pixels();
    return GlimmetPixels {pixels.width, pixels.height, 32, pixels.rgba};
}

// A point's coordinate truncated to an integer and then to 16 signed bits.
int32_t pointCoordinate(double value)
{
    return static_cast<int16_t>(static_cast<int32_t>(value));
}

// Called while contextModelWithImage is still running and holding the lock. A record that yields
// no user info is passed over without a notification. The relay in the engine entries ignores the
// returned 0.
int32_t postProgress(const OcrProgressRecord& record, void* /*context*/)
{
    if (const auto userInfo = OcrResultReaders::progressUserInfo(record))
        NotificationCenter::defaultCenter().postNotificationName(
            CXOCRController::kRecognizeImageProcessNotification, QVariant(), *userInfo);
    return 0;
}

} // namespace

void CXOCRController::setRecognitionEntries(const OcrRecognitionEntries& entries)
{
    const std::lock_guard lock(m_lock);
    // The set is copied under the lock, so a recognition already running finishes with the entries
    // it started with and the next one sees the new set.
    m_entries = entries;
}

std::optional<QList<CXPhraseInfo>> CXOCRController::recognizeSinglePhraseWithImage(
    const QImage& image, uint32_t modeMask, int32_t orientation, double* detectedImageRotateAngle)
{
    const std::lock_guard lock(m_lock);
    const auto pixels = OcrImagePixels::of(image);
    if (!pixels)
        return std::nullopt;
    std::vector<uint16_t> records(kSinglePhraseUnits, 0);
    // This entry is called directly and not through m_entries, so replacing the entries does not
    // affect it.
    const int32_t answer
        = OcrRecognizeSinglePhrase(glimmetPixelsOf(*pixels), modeMask, orientation, 0, records, nullptr);
    // The answer is the turn found, 1 to 4; anything else is a failure and leaves the caller's
    // angle untouched.
    if (answer < 1 || answer > kLastTurnType)
        return std::nullopt;
    const double angle = (answer - 1) * kQuarterTurn;
    if (detectedImageRotateAngle != nullptr)
        *detectedImageRotateAngle = angle;
    // Answers 2 and 4 are turns of 90 and 270 degrees, where the picture lies on its side; only
    // then does the reader get the height. A character code without a conversion becomes an empty
    // string.
    const bool quarter = answer == 2 || answer == 4;
    return OcrResultReaders::phrasesOfCharRecords(records,
        quarter ? std::optional<double>(pixels->height()) : std::nullopt,
        [this](char16_t code) { return stringConvertedToSurrogateFromWord(code).value_or(QString()); });
}

std::optional<QList<CXPhraseInfo>> CXOCRController::recogSinglePhraseWithImage(const QImage& image, uint32_t modeMask,
    int32_t orientation, QString* parameterDetail, bool saveToFiles, const QString& pathOfImageRaw,
    const QString& pathOfSDKResult)
{
    const std::lock_guard lock(m_lock);
    const auto pixels = OcrImagePixels::of(image);
    if (!pixels)
        return std::nullopt;
    std::vector<uint16_t> records(kSinglePhraseUnits, 0);
    const int32_t answer
        = OcrRecognizeSinglePhrase(glimmetPixelsOf(*pixels), modeMask, orientation, 0, records, nullptr);
    // The raw pixels and the parameter text are produced before the answer is checked, so they are
    // there for a failed recognition as well. A file that cannot be opened is skipped without
    // changing the result.
    if (saveToFiles && !pathOfImageRaw.isEmpty()) {
        QFile raw(pathOfImageRaw);
        if (raw.open(QIODevice::WriteOnly))
            raw.write(pixels->rgba());
    }
    // Filled only when the string is null: one that is empty but not null is left alone. The
    // buffer's address is printed as text and means nothing after the call.
    if (parameterDetail != nullptr && parameterDetail->isNull()) {
        const QString address = QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(records.data()), 0, 16);
        *parameterDetail = StringFormat::format(
            QStringLiteral("iResult:%i \nImageWidth:%tu \nImageHeigh:%tu \nbitCount:%i\nmode:%u\niFlowOrient:%i\n"
                           "rightHand:%tu\npResult:%@\nnResultSize:%d\nrawBufferDataLength:%tu"),
            answer, static_cast<quint64>(pixels->width()), static_cast<quint64>(pixels->height()), 32, modeMask,
            orientation, quint64 {0}, address, static_cast<int32_t>(kSinglePhraseUnits),
            static_cast<quint64>(pixels->rgba().size()));
    }
    if (answer < 1 || answer > kLastTurnType)
        return std::nullopt;
    if (saveToFiles && !pathOfSDKResult.isEmpty()) {
        // QSaveFile writes aside and puts the file in place at commit, so an earlier result is not
        // left half overwritten.
        QSaveFile result(pathOfSDKResult);
        if (result.open(QIODevice::WriteOnly)) {
            result.write(reinterpret_cast<const char*>(records.data()), static_cast<qint64>(kSinglePhraseUnits));
            result.commit();
        }
    }
    // The requested orientation decides here whether the height is passed, not the turn in the
    // answer as in recognizeSinglePhraseWithImage.
    return OcrResultReaders::phrasesOfCharRecords(records,
        orientation == kVerticalOrientation ? std::optional<double>(pixels->height()) : std::nullopt,
        [this](char16_t code) { return stringConvertedToSurrogateFromWord(code).value_or(QString()); });
}

std::optional<QList<CXPhraseInfo>> CXOCRController::recognizePhraseWithImage(const QImage& image,
    const QPointF& coordinate1, const QPointF& coordinate2, uint32_t modeMask, int32_t enableInterpolation,
    qint64* lineHeight, QRectF* firstWordRect)
{
    const std::lock_guard lock(m_lock);
    const auto pixels = OcrImagePixels::of(image);
    if (!pixels)
        return std::nullopt;
    const int32_t x1 = pointCoordinate(coordinate1.x());
    const int32_t y1 = pointCoordinate(coordinate1.y());
    const int32_t x2 = pointCoordinate(coordinate2.x());
    const int32_t y2 = pointCoordinate(coordinate2.y());
    // The second point is optional, and a second x of zero or less means there is none. Points
    // (120, 40) and (0, 0) read the phrase at x 120; (120, 40) and (300, 40) read what lies
    // between. The test uses the truncated coordinates, so a second x of 0.8 counts as none.
    const bool onePoint = x1 > 0 && x2 <= 0;
    std::vector<uint16_t> list(onePoint ? kPhraseAtPointUnits : kPhrasesBetweenPointsUnits, 0);
    std::array<int32_t, 4> firstWord {};
    // The one-point entry takes both x values before y1 and has no use for y2. It alone fills
    // firstWord; between two points the box stays at zeros, and so does the rectangle returned.
    const int32_t answer = onePoint
        ? m_entries.phraseAtPoint(pixels->pixels(), x1, x2, y1, enableInterpolation, modeMask, list, firstWord)
        : m_entries.phraseBetweenPoints(pixels->pixels(), x1, y1, x2, y2, enableInterpolation, modeMask, list);
    // Failure gives an empty list and leaves both outputs unwritten; nullopt is kept for an image
    // without usable pixels.
    if (answer < 0)
        return QList<CXPhraseInfo>();
    if (lineHeight != nullptr)
        *lineHeight = static_cast<uint16_t>(answer);
    // The box holds left, top, right and bottom, turned here into a corner and a size: {10, 20,
    // 110, 50} becomes 100 wide and 30 high at (10, 20).
    if (firstWordRect != nullptr)
        *firstWordRect = QRectF(
            firstWord[0], firstWord[1], std::abs(firstWord[2] - firstWord[0]), std::abs(firstWord[3] - firstWord[1]));
    return OcrResultReaders::phrasesOfPhraseList(list, list.size());
}

std::optional<QList<CXPhraseInfo>> CXOCRController::recogPhraseWithImage(
    const QImage& image, uint32_t modeMask, int32_t enableInterpolation)
{
    CXOCRController& controller = sharedInstance();
    // The lock and the entries must belong to the same controller, here the shared one, so locking
    // this object's own would protect nothing used below.
    const std::lock_guard lock(controller.m_lock);
    const auto pixels = OcrImagePixels::of(image);
    if (!pixels)
        return std::nullopt;
    std::vector<uint16_t> list(kPhrasesOfImageUnits, 0);
    const std::array<int32_t, 4> region {0, 0, pixels->width(), pixels->height()};
    // Zero alone is success for this entry, where the point entries report failure by a negative
    // answer. The region covers the whole picture.
    if (controller.m_entries.phrasesOfImage(pixels->pixels(), region, enableInterpolation, modeMask, list) != 0)
        return std::nullopt;
    return OcrResultReaders::phrasesOfPhraseList(list, list.size());
}

std::optional<ContextModel> CXOCRController::contextModelWithImage(
    const QImage& image, uint32_t modeMask, const QRectF& clipRect)
{
    const std::lock_guard lock(m_lock);
    if (image.isNull())
        return std::nullopt;
    const QRectF bounds(0, 0, image.width(), image.height());
    // A clip that is not empty must lie wholly within the picture: in one 800 wide, a clip at x
    // 700 with width 200 reaches 900 and is refused. An empty clip passes, which the shorter
    // overload relies on.
    if (!clipRect.isEmpty() && !bounds.contains(clipRect))
        return std::nullopt;
    // A page is tens of megabytes, read grey: a copy in another order would cost more than the reading
    // of its layout.
    const auto pixels = OcrImagePixels::asTheyLie(image);
    if (!pixels)
        return std::nullopt;
    ContextModel model;
    model.imageSize = bounds.size();
    std::vector<uint16_t> array(kContextModelUnits, 0);
    // The answer is not read: the array holds whatever blocks were found.
    m_entries.contextModel(pixels->pixels(), modeMask, array, postProgress, nullptr);
    OcrResultReaders::readContextModel(array, model);
    return model;
}

std::optional<ContextModel> CXOCRController::contextModelWithImage(const QImage& image, uint32_t modeMask)
{
    return contextModelWithImage(image, modeMask, QRectF());
}

std::optional<QString> CXOCRController::recognizeImage(const QImage& image, uint32_t withBarcodeMode)
{
    const std::lock_guard lock(m_lock);
    BitmapPTR bitmap;
    if (image.isNull() || !ImageAdditions::createBitmapPTR(&bitmap, image))
        return std::nullopt;
    std::array<char16_t, kBarcodeUnits> text {};
    // Only the low 16 bits of the mode reach the reader. An answer of zero means no barcode.
    const int32_t answer = OcrRecognizeBarcode(bitmap.header, static_cast<uint16_t>(withBarcodeMode & 0xFFFF), text);
    // Released before the answer is examined, so both ways out are covered; the text lies in its
    // own array.
    ImageAdditions::releaseBitmapPTR(&bitmap);
    if (answer == 0)
        return std::nullopt;
    // Reads up to the first zero unit, not the full 256.
    return QString::fromUtf16(text.data());
}

std::optional<QList<CXPhraseInfo>> CXOCRController::extractLineRectDataFromImage(
    const QImage& image, int32_t orientation, uint32_t modeMask, const QList<uint16_t>& abbyyResult)
{
    const std::lock_guard lock(m_lock);
    // The boxes are input to the extraction, so an empty list is refused before any pixels are
    // converted.
    if (abbyyResult.isEmpty())
        return std::nullopt;
    const auto pixels = OcrImagePixels::of(image);
    if (!pixels)
        return std::nullopt;
    std::vector<uint16_t> records(kLineRectUnits, 0);
    const std::span<const uint16_t> boxList(abbyyResult.constData(), static_cast<size_t>(abbyyResult.size()));
    // The box list is lent as a span over the caller's data, and any answer but zero is a failure,
    // reported as an empty list.
    if (OcrExtractLineRects(glimmetPixelsOf(*pixels), modeMask, orientation, 0, boxList, records) != 0)
        return QList<CXPhraseInfo>();
    return OcrResultReaders::phrasesOfCharRecords(records,
        orientation == kVerticalOrientation ? std::optional<double>(pixels->height()) : std::nullopt,
        [this](char16_t code) { return stringConvertedToSurrogateFromWord(code).value_or(QString()); });
}
