#include "shell/pairing/ImageQRCode.h"

#include <qrencode.h>

#include <QPainter>

#include <memory>

namespace ImageQRCode {

QImage generateQRCodeFromString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return QImage();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0, QR_ECLEVEL_Q),
        &QRcode_free);
    if (!code || code->width <= 0)
        return QImage();

    // The quiet zone of four modules around the symbol keeps it readable on any background.
    constexpr int kQuietZone = 4;
    const int modules = code->width + 2 * kQuietZone;
    QImage symbol(modules, modules, QImage::Format_Grayscale8);
    symbol.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        uchar* row = symbol.scanLine(y + kQuietZone);
        for (int x = 0; x < code->width; ++x) {
            if (code->data[y * code->width + x] & 1)
                row[x + kQuietZone] = 0;
        }
    }
    // Whole pixels per module, centred, so that no module is smeared by the scaling.
    const int scale = std::max(1, kImageSize / modules);
    QImage image(kImageSize, kImageSize, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int side = modules * scale;
    const int offset = std::max(0, (kImageSize - side) / 2);
    painter.drawImage(QRect(offset, offset, std::min(side, kImageSize), std::min(side, kImageSize)), symbol);
    return image;
}

} // namespace ImageQRCode
