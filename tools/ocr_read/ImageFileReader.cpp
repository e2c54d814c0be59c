/*
 * Reads an image file into a QImage, choosing the reader by the file's first bytes: BMP and JPEG
 * go through the engine's own readers, the rest through Qt. A failure gives a null image and, when
 * the caller asked for it, a reason in words.
 */
#include "tools/ocr_read/ImageFileReader.h"

#include "foundation/image/ImageAdditions.h"
#include "ocr/image/BmpFile.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/JpegFile.h"

#include <QFile>

namespace {

enum class FileKind { Bmp, Jpeg, Other };

// The content decides, not the extension, so a JPEG named .bmp still reaches the JPEG reader. A
// file that cannot be opened or is too short counts as Other.
FileKind kindOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileKind::Other;
    const QByteArray head = file.read(2);
    if (head == "BM")
        return FileKind::Bmp;
    if (head == QByteArray("\xFF\xD8", 2))
        return FileKind::Jpeg;
    return FileKind::Other;
}

// Why the engine's BMP reader refused a file, in words (its answers are codes).
QString bmpRefusal(int answer)
{
    switch (answer) {
    case -1:
        return QStringLiteral("the file cannot be opened");
    case -3:
        return QStringLiteral("there is not enough memory for its pixels");
    case -4:
        return QStringLiteral("its colour table is cut short");
    case -6:
        return QStringLiteral("its pixel rows are cut short or damaged");
    default:
        return QStringLiteral("its header is damaged or describes a kind of BMP the engine does not read");
    }
}

// Lets each failing path set the reason and return in one statement; error may be null.
QImage failed(QString* error, const QString& reason)
{
    if (error != nullptr)
        *error = reason;
    return QImage();
}

} // namespace

QImage readImageFile(const QString& path, QString* error)
{
    if (!QFile::exists(path))
        return failed(error, QStringLiteral("no such file: %1").arg(path));
    const QByteArray name = QFile::encodeName(path);
    switch (kindOf(path)) {
    case FileKind::Bmp: {
        BitmapPTR bitmap;
        const int answer = ReadBmpFile(name.constData(), bitmap);
        const QImage image = answer >= 0 ? ImageAdditions::imageWithBitmapPTR(&bitmap) : QImage();
        // Released on both outcomes, before the test that may return early.
        ReleaseBitmapPtrBlock(&bitmap);
        if (image.isNull())
            return failed(
                error, QStringLiteral("%1 is not a BMP file the engine reads: %2").arg(path, bmpRefusal(answer)));
        return image;
    }
    case FileKind::Jpeg: {
        BitmapPTR* bitmap = ReadJpegFile(name.constData(), 1, false);
        const QImage image = bitmap != nullptr ? ImageAdditions::imageWithBitmapPTR(bitmap) : QImage();
        FreeBitmapPtrRecord(bitmap);
        if (image.isNull())
            return failed(error, QStringLiteral("not a JPEG file the engine reads: %1").arg(path));
        return image;
    }
    case FileKind::Other:
        break;
    }
    // Only files without a BMP or JPEG signature get here; one that the engine refused is not
    // tried again with Qt.
    QImage image(path);
    if (image.isNull())
        return failed(error, QStringLiteral("not an image: %1").arg(path));
    return image;
}
