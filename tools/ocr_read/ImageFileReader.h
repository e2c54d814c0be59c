#pragma once

// Image files as ocr_read opens them: JPEG and BMP files through the engine's own readers (so that
// a file reads as the engine's file entry points read it), any other format through Qt.

#include <QImage>
#include <QString>

// The picture of the file; a null image with the reason in the error when it cannot be read.
QImage readImageFile(const QString& path, QString* error);
