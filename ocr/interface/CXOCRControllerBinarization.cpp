// The facade's binarisation of images and RGBA buffers, and its reading of BMP files in memory.

#include "ocr/interface/CXOCRController.h"

#include "foundation/image/ImageAdditions.h"
#include "ocr/image/BmpFile.h"
#include "ocr/image/binarize/BinarizeForRecognition.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <vector>

namespace {

constexpr uint8_t kAnalysisLanguageLimit = 5;

bool clipFits(const QRectF& clip, const QSizeF& size)
{
    return !clip.isEmpty() && QRectF(QPointF(0, 0), size).contains(clip);
}

} // namespace

bool CXOCRController::getBinarizationBitmap(BitmapPTR* bitmap, const QByteArray& rgbaData, const QSizeF& imageSize,
    const QRectF& clipRect, int32_t interpolation)
{
    const std::lock_guard lock(m_lock);
    if (bitmap == nullptr || rgbaData.isEmpty() || !clipFits(clipRect, imageSize))
        return false;
    const auto width = static_cast<int32_t>(imageSize.width());
    const auto height = static_cast<int32_t>(imageSize.height());
    if (width <= 0 || height <= 0 || rgbaData.size() < static_cast<qint64>(width) * height * 4)
        return false;
    // The binariser puts a block of its own into the record.
    if (bitmap->header != nullptr)
        return false;
    const PicturePoint first {static_cast<int32_t>(clipRect.x()), static_cast<int32_t>(clipRect.y())};
    const PicturePoint second {static_cast<int32_t>(clipRect.x() + clipRect.width() - 1),
        static_cast<int32_t>(clipRect.y() + clipRect.height() - 1)};
    const auto* pixels = reinterpret_cast<const uint8_t*>(rgbaData.constData());
    const bool doubling = interpolation != 0;
    const int size = OcrGetBinarizationBitmap(width, height, 32, pixels, nullptr, nullptr, 0, first, second, doubling);
    if (size <= 0)
        return false;
    std::vector<uint8_t> work;
    try {
        work.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return OcrGetBinarizationBitmap(
               width, height, 32, pixels, bitmap, work.data(), work.size(), first, second, doubling)
        >= 0;
}

bool CXOCRController::getBinarizationBitmap(
    BitmapPTR* bitmap, const QImage& image, const QRectF& clipRect, int32_t interpolation)
{
    const std::lock_guard lock(m_lock);
    if (bitmap == nullptr || image.isNull() || !clipFits(clipRect, QSizeF(image.size())))
        return false;
    // The whole image's pixels go to the binariser with the clip, so that the clip is what it
    // binarises and the pixels match the size they are given with.
    const QByteArray rgba = ImageAdditions::dataOfRGBA(image);
    if (rgba.isEmpty())
        return false;
    return getBinarizationBitmap(bitmap, rgba, QSizeF(image.size()), clipRect, interpolation);
}

void CXOCRController::freeBinarizationBitmap(BitmapPTR* bitmap)
{
    const std::lock_guard lock(m_lock);
    ImageAdditions::releaseBitmapPTR(bitmap);
}

QImage CXOCRController::binarizeImageFromImage(const QImage& image)
{
    return binarizeImageFromImage(image, true);
}

QImage CXOCRController::binarizeImageFromImage(const QImage& image, bool interpolation)
{
    CXOCRController& controller = sharedInstance();
    BitmapPTR bitmap;
    QImage result;
    if (controller.getBinarizationBitmap(&bitmap, image, QRectF(QPointF(0, 0), QSizeF(image.size())), interpolation))
        result = ImageAdditions::imageWithBitmapPTR(&bitmap);
    controller.freeBinarizationBitmap(&bitmap);
    return result;
}

std::optional<BitmapPTR> CXOCRController::imageMemoryFromImageData(const QByteArray& imageData)
{
    const std::lock_guard lock(m_lock);
    if (imageData.isEmpty())
        return std::nullopt;
    // The engine's BMP reader checks every offset against the file and turns a top-down picture
    // over in its own block; it reads a private copy of the bytes.
    QTemporaryFile copy(QDir::temp().filePath(QStringLiteral("lorimel-bmp-XXXXXX.bmp")));
    if (!copy.open() || copy.write(imageData) != imageData.size() || !copy.flush())
        return std::nullopt;
    BitmapPTR bitmap;
    if (ReadBmpFile(QFile::encodeName(copy.fileName()).constData(), bitmap) < 0) {
        ImageAdditions::releaseBitmapPTR(&bitmap);
        return std::nullopt;
    }
    return bitmap;
}

void CXOCRController::saveImageToFile(const QVariant&, const QVariant&, const QVariant&)
{
    const std::lock_guard lock(m_lock);
}

int16_t CXOCRController::documentAnalysisLanguageByModeMask(uint32_t modeMask)
{
    return (modeMask & 0xFF) < kAnalysisLanguageLimit ? 2 : 1;
}
