#include "tools/ocr_read/ImageFileReader.h"

#include "foundation/image/ImageAdditions.h"
#include "ocr/image/BmpFile.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/JpegFile.h"

#include <QFile>

namespace {

enum class FileKind { Bmp, Jpeg, Other };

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
        ReleaseBitmapPtrBlock(&bitmap);
        if (image.isNull())
            return failed(error, QStringLiteral("not a BMP file the engine reads (%1): %2").arg(answer).arg(path));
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
    QImage image(path);
    if (image.isNull())
        return failed(error, QStringLiteral("not an image: %1").arg(path));
    return image;
}
