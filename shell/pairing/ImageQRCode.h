#pragma once

// QR codes as images, through libqrencode: the text as UTF-8 at error correction level Q, scaled to
// 300 by 300 pixels with each module a block of whole pixels where the size allows.
//
// Pure function of its input; callable from any thread.

#include <QImage>
#include <QString>

namespace ImageQRCode {

inline constexpr int kImageSize = 300;

// A null image when the text cannot be encoded (empty, or too long for a QR code).
QImage generateQRCodeFromString(const QString& text);

} // namespace ImageQRCode
