// The snapshot and pen-camera operations of the facade, over image files the engine reads itself,
// and their forms over images, which go through a private temporary JPEG file.

#include "ocr/interface/CXOCRController.h"

#include "foundation/image/ImageAdditions.h"
#include "ocr/interface/OcrResultReaders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <memory>
#include <vector>

namespace {

// Capacity of the zeroed line buffer handed to the engine, counted in OcrCharResult records and
// not in bytes.
constexpr size_t kSnapshotRecords = 8192;
constexpr size_t kPenCameraUnits = 1530;
// The value the pen-camera entry point takes in its fifth argument.
constexpr int32_t kPenCameraValue = -2;
constexpr int32_t kLastTurnType = 4;
constexpr double kQuarterTurn = 90;
// Point used by the calibration overloads when the caller names none.
const QPointF kCalibrationPoint(640, 580);

// The snapshot and image forms or these bits into the caller's mode mask before calling the path
// forms, which pass the mask on unchanged. 0x103000 is 0x100000 plus 0x3000, so recognising a
// phrase from an image sets the same bit as calibrating from one and two more.
constexpr uint32_t kSnapshotSource = 0x200000;
constexpr uint32_t kPenCameraSource = 0x100000;
constexpr uint32_t kPenCameraEitherDirection = 0x103000;

// Drops the fraction, then keeps the low 16 bits as a signed number: 640.9 becomes 640, but 40000
// wraps to -25536. Points are therefore meaningful only up to 32767.
int16_t pointCoordinate(double value)
{
    return static_cast<int16_t>(static_cast<int32_t>(value));
}

// The JPEG file of an image in a new private temporary file (read and written by its owner only),
// removed when the object goes unless told otherwise; none when it cannot be written.
std::unique_ptr<QTemporaryFile> temporaryJpeg(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    auto file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("lorimel-image-XXXXXX.jpg")));
    if (!file->open())
        return nullptr;
    QImage written = image;
    // The file holds the picture at its logical size: 1600 by 1200 pixels at ratio 2 are written
    // as 800 by 600. A caller's point must be counted in those units, since it is passed to the
    // engine without scaling.
    if (image.devicePixelRatio() != 1) {
        written = image.scaled((QSizeF(image.size()) / image.devicePixelRatio()).toSize(), Qt::IgnoreAspectRatio,
            Qt::SmoothTransformation);
        written.setDevicePixelRatio(1);
    }
    // The engine opens the file by its name, so bytes still waiting in this object's buffer would
    // be missing from what it reads; hence the flush before the file is handed out.
    if (!written.save(file.get(), "JPEG") || !file->flush())
        return nullptr;
    return file;
}

QByteArray pathBytes(const QString& path)
{
    // The result is a temporary. Its constData() stays valid in the calls below because the
    // temporary lives until the end of the full expression; keeping the pointer for later would
    // leave it dangling.
    return QFile::encodeName(path);
}

WordModel wordModelOf(const std::vector<uint16_t>& list)
{
    // Only the first phrase of the list is used. An empty list gives a default WordModel, so the
    // callers below then return a filled optional and not nullopt: the engine answered but no
    // phrase was read.
    const QList<CXPhraseInfo> phrases = OcrResultReaders::phrasesOfPhraseList(list, list.size());
    if (phrases.isEmpty())
        return WordModel();
    return WordModel {phrases.first().phraseRect, phrases.first().phraseString};
}

} // namespace

std::optional<QList<LineModel>> CXOCRController::snapshptRecognizeFromImageFile(
    const QString& imageFile, uint32_t modeMask)
{
    const std::lock_guard lock(m_lock);
    if (imageFile.isEmpty())
        return std::nullopt;
    std::vector<OcrCharResult> lines(kSnapshotRecords, OcrCharResult {});
    // A refused path and a failed reading differ for the caller: an empty path gives nullopt, a
    // negative answer gives an empty list. The lock is held throughout, so the entries cannot be
    // replaced by setRecognitionEntries during the call.
    if (m_entries.snapshotLines(pathBytes(imageFile).constData(), 0, {-1, -1, -1, -1}, modeMask, lines) < 0)
        return QList<LineModel>();
    return OcrResultReaders::linesOfLineList(lines);
}

std::optional<QString> CXOCRController::snapshptRecognizeSinglePhraseFromImageFile(
    const QString& imageFile, const QPointF& corrdinate, uint32_t modeMask)
{
    const std::lock_guard lock(m_lock);
    if (imageFile.isEmpty())
        return std::nullopt;
    std::vector<uint16_t> list(kPenCameraUnits, 0);
    std::array<int32_t, 4> rect {};
    // The null last argument asks for no binarised strip, so there is no bitmap to release here.
    // Unlike the line form, a negative answer gives nullopt, and so does a list without phrases.
    if (m_entries.penCameraPhrase(pathBytes(imageFile).constData(), 0, pointCoordinate(corrdinate.x()),
            pointCoordinate(corrdinate.y()), kPenCameraValue, modeMask, list, rect, nullptr)
        < 0)
        return std::nullopt;
    const QList<CXPhraseInfo> phrases = OcrResultReaders::phrasesOfPhraseList(list, list.size());
    if (phrases.isEmpty())
        return std::nullopt;
    return phrases.first().phraseString;
}

std::optional<WordModel> CXOCRController::penCameraCalibrateAndPracticeFromImageFilePath(
    const QString& path, uint32_t modeMask)
{
    return penCameraCalibrateAndPracticeFromImageFilePath(path, modeMask, kCalibrationPoint);
}

std::optional<WordModel> CXOCRController::penCameraCalibrateAndPracticeFromImageFilePath(
    const QString& path, uint32_t modeMask, const QPointF& corrdinate)
{
    // The turn is thrown away; this overload serves callers that want the word alone.
    double angle = 0;
    return penCameraCalibrateAndPracticeFromImageFilePath(path, modeMask, corrdinate, &angle);
}

std::optional<WordModel> CXOCRController::penCameraCalibrateAndPracticeFromImageFilePath(
    const QString& path, uint32_t modeMask, const QPointF& corrdinate, double* rotateAngle)
{
    const std::lock_guard lock(m_lock);
    if (path.isEmpty())
        return std::nullopt;
    std::vector<uint16_t> list(kPenCameraUnits, 0);
    std::array<int32_t, 4> rect {};
    // The answer is the height of the line found, not a turn.
    if (m_entries.penCameraPhrase(pathBytes(path).constData(), 0, pointCoordinate(corrdinate.x()),
            pointCoordinate(corrdinate.y()), kPenCameraValue, modeMask, list, rect, nullptr)
        < 0)
        return std::nullopt;
    // Written on success only, so a caller's variable keeps its old value when recognition fails.
    if (rotateAngle != nullptr)
        *rotateAngle = 0;
    return wordModelOf(list);
}

std::optional<WordModel> CXOCRController::penCameraRecognizeSinglePhraseFromImageFilePath(
    const QString& path, uint32_t modeMask, const QPointF& corrdinate, QImage* binaryImageResult)
{
    double angle = 0;
    return penCameraRecognizeSinglePhraseFromImageFilePath(path, modeMask, corrdinate, binaryImageResult, &angle);
}

std::optional<WordModel> CXOCRController::penCameraRecognizeSinglePhraseFromImageFilePath(
    const QString& path, uint32_t modeMask, const QPointF& corrdinate, QImage* binaryImageResult, double* rotateAngle)
{
    const std::lock_guard lock(m_lock);
    if (path.isEmpty())
        return std::nullopt;
    std::vector<uint16_t> list(kPenCameraUnits, 0);
    std::array<int32_t, 4> rect {};
    BitmapPTR strip;
    const int32_t answer = m_entries.penCameraPhrase(pathBytes(path).constData(), 0, pointCoordinate(corrdinate.x()),
        pointCoordinate(corrdinate.y()), kPenCameraValue, modeMask, list, rect, &strip);
    // With a strip requested, the answer is a turn from 1 to 4, so zero is a failure here although
    // the calibration form accepts it. The strip is released on this path too, whatever the engine
    // left in it.
    if (answer < 1 || answer > kLastTurnType) {
        ImageAdditions::releaseBitmapPTR(&strip);
        return std::nullopt;
    }
    // Answers 1, 2, 3 and 4 stand for 0, 90, 180 and 270 degrees; 3 gives (3 - 1) * 90 = 180.
    if (rotateAngle != nullptr)
        *rotateAngle = (answer - 1) * kQuarterTurn;
    // The image has to be made before the strip is released on the next step.
    if (binaryImageResult != nullptr)
        *binaryImageResult = ImageAdditions::imageWithBitmapPTR(&strip);
    ImageAdditions::releaseBitmapPTR(&strip);
    return wordModelOf(list);
}

std::optional<QList<LineModel>> CXOCRController::snapshptRecognizeFromSnapshotFile(
    const QString& imageFile, uint32_t modeMask)
{
    // The call goes to the shared instance, so its lock and its entries are used even when this
    // method is called on another controller.
    return sharedInstance().snapshptRecognizeFromImageFile(imageFile, modeMask | kSnapshotSource);
}

std::optional<QList<LineModel>> CXOCRController::snapshptRecognizeFromImage(const QImage& image, uint32_t modeMask)
{
    // The JPEG is written before any lock is taken, so a slow encoding does not hold up other
    // recognitions. The file object must stay in scope until the return value is ready, as its
    // destructor deletes the file the engine reads.
    const auto file = temporaryJpeg(image);
    if (file == nullptr)
        return std::nullopt;
    return snapshptRecognizeFromSnapshotFile(file->fileName(), modeMask);
}

std::optional<QString> CXOCRController::snapshotRecognizeSinglePhraseFromImageFile(
    const QString& imageFile, const QPointF& corrdinate, uint32_t modeMask)
{
    return sharedInstance().snapshptRecognizeSinglePhraseFromImageFile(
        imageFile, corrdinate, modeMask | kSnapshotSource);
}

std::optional<QString> CXOCRController::snapshotRecognizeSinglePhraseFromImage(
    const QImage& image, const QPointF& corrdinate, uint32_t modeMask)
{
    const auto file = temporaryJpeg(image);
    if (file == nullptr)
        return std::nullopt;
    return snapshotRecognizeSinglePhraseFromImageFile(file->fileName(), corrdinate, modeMask);
}

std::optional<WordModel> CXOCRController::penCameraCalibrateAndPracticeFromImage(const QImage& image, uint32_t modeMask)
{
    return penCameraCalibrateAndPracticeFromImage(image, modeMask, kCalibrationPoint);
}

std::optional<WordModel> CXOCRController::penCameraCalibrateAndPracticeFromImage(
    const QImage& image, uint32_t modeMask, const QPointF& corrdinate)
{
    const auto file = temporaryJpeg(image);
    if (file == nullptr)
        return std::nullopt;
    // The mask gains the pen-camera bit here, while the path form called directly takes the mask
    // as it is.
    return sharedInstance().penCameraCalibrateAndPracticeFromImageFilePath(
        file->fileName(), modeMask | kPenCameraSource, corrdinate);
}

std::optional<WordModel> CXOCRController::penCameraRecognizeSinglePhraseFromImage(
    const QImage& image, uint32_t modeMask, const QPointF& corrdinate, QImage* binaryImageResult, double* rotateAngle)
{
    const auto file = temporaryJpeg(image);
    if (file == nullptr)
        return std::nullopt;
    // Both output pointers may be null; the path form checks them before writing.
    return sharedInstance().penCameraRecognizeSinglePhraseFromImageFilePath(
        file->fileName(), modeMask | kPenCameraEitherDirection, corrdinate, binaryImageResult, rotateAngle);
}

QString CXOCRController::imageFilePathStringFromNSImage(const QImage& image)
{
    const auto file = temporaryJpeg(image);
    if (file == nullptr)
        return QString();
    // Without this the file would vanish on return and the path would name nothing. The file now
    // outlives the call, and deleting it falls to the caller. An empty string means that nothing
    // was written.
    file->setAutoRemove(false);
    return file->fileName();
}
